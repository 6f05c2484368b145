// The drawing itself of the large CV a run of its settings writes at the largest data length
// (bench/RunShapedFile.h: the run's header, 16,770,000 points in steps of 0.1 mV over 1,677
// segments, all shown): the plot window of 1366 x 768 painted by the program onto an image of
// that size through QPainter, as its window's image takes it (RGB32) (BM_PaintLargeCvOntoImage),
// beside the plain reduction of the same points: each point mapped with a float scale to its
// device column and row, each column's first, lowest, highest and last row kept in point
// order, handed to a context that draws nothing (BM_PlainReductionOfTheLargeCv) and drawn with
// QPainter as one polyline onto an image of the same size (BM_PlainReductionDrawn). The paint
// within 1.5 times the plain reduction drawn is the goal.
// Each states and checks the file (its points, segments, potentials, currents and noise) and
// the vertices it hands on, so that a fixture of other noise, another seed or another number
// of segments fails with a message naming what differs.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "bench/LargeCvStated.h"
#include "bench/OpenedWindow.h"
#include "bench/PlainColumns.h"
#include "bench/RunShapedFile.h"
#include "bench/ScratchHome.h"
#include "bench/StatedWork.h"
#include "datafile/FileCommands.h"
#include "gui/QPainterDrawContext.h"
#include "plot/EcView.h"
#include "plot/ViewPaint.h"
#include "platform/RecordingDrawContext.h"
#include "testing/ProgramParts.h"

namespace {

constexpr int kWidth = 1366, kHeight = 768;

// The vertices each side hands on in one drawing of the curve (the paint's also those of its
// axes and frame; the plain side four a column, however few points it holds): they follow from
// the file and the mapping, so another fixture draws others.
constexpr double kPaintVertices = 4060010;
constexpr double kPlainVertices = 7640416;
// The lines the painter is given for the paint's vertices when lines of one colour are held and
// drawn together (merged along columns, repeats dropped).
constexpr double kHeldLinesPainted = 10696;
// The same when every line is handed to the painter as it comes.
constexpr double kEveryLinePainted = 4060010;

// The program's context onto an image, counting the vertices it was handed.
class CountingPainter : public QPainterDrawContext {
public:
    using QPainterDrawContext::QPainterDrawContext;
    void Polyline(const POINT* pts, int n) override {
        vertices += n;
        QPainterDrawContext::Polyline(pts, n);
    }
    long vertices = 0;

protected:
    void DoLine(POINT from, POINT to) override {
        ++vertices;
        QPainterDrawContext::DoLine(from, to);
    }
};

// A context that draws nothing and counts the vertices it was handed.
class CountingDiscard : public DiscardDrawContext {
public:
    using DiscardDrawContext::DiscardDrawContext;
    void Polyline(const POINT*, int n) override { vertices += n; }
    long vertices = 0;

protected:
    void DoLine(POINT, POINT) override { ++vertices; }
};

struct Fixture {
    ScratchHome home;
    CDataFile cv;
    std::string path;
    LargeCvSums sums;
    Fixture() {
        if (!home.Ok() || !MakeRunShaped(kRunShapes[0], cv)) return;
        sums = LargeCvSums(cv);
        // Every sweep shown, so that the curve covers every point.
        Disp::FirstShownSegment(cv.m_data) = 1;
        Disp::LastShownSegment(cv.m_data) = Disp::Segments(cv.m_data);
        cv.m_bLoading = 0;
        const std::string p = home.Path() + "/large.bin";
        if (cv.m_file.Open(p, DataFileHandle::kWrite) && cv.SerializeBin() && cv.m_file.Close())
            path = p;
    }
    bool Ok() const { return !path.empty(); }
};

Fixture& TheFixture() {
    static Fixture f;
    return f;
}


// A checksum of the picture (FNV-1a over its pixels), so that a run shows what it painted.
double Checksum(const QImage& image) {
    uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* p = image.constScanLine(y);
        for (int k = 0; k < image.width() * 4; ++k) h = (h ^ p[k]) * 1099511628211ull;
    }
    return double(h >> 11);  // 53 bits: exact as a counter
}

// Pixels in which two pictures of one size differ.
long Unlike(const QImage& a, const QImage& b) {
    long n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

// The program's paint of the window onto its image; `everyLine`: each line handed to the
// painter as it comes, none held back (the picture the held lines must paint).
struct WindowPaint {
    OpenedWindow& w;
    QImage image{kWidth, kHeight, QImage::Format_RGB32};
    long vertices = 0, lines = 0;
    void operator()(bool everyLine) {
        image.fill(Qt::white);
        CountingPainter dc(&image);
        dc.DrawEveryLine(everyLine);
        w.doc->m_bAutoRange = 1;
        w.view->OnDraw(dc);
        dc.End();
        benchmark::DoNotOptimize(image.constBits());
        vertices = dc.vertices;
        lines = dc.LinesPainted();
    }
};

// The paint as the window makes it (`everyLine` false), or with every line drawn as it comes.
void PaintLargeCv(benchmark::State& state, bool everyLine) {
    Fixture& f = TheFixture();
    if (!f.Ok()) return state.SkipWithError("no data file");
    f.sums.Check(state);
    OpenedWindow w;
    if (!w.Open(f.path)) return state.SkipWithError("the large CV did not open");
    WindowPaint paint{w};
    paint(true);  // the first paint reads what it shows
    const QImage reference = paint.image.copy();
    paint(everyLine);
    const long first = paint.vertices;
    for (auto _ : state) paint(everyLine);
    Stated(state, "vertices", double(first), kPaintVertices);
    Stated(state, "lines_painted", double(paint.lines),
           everyLine ? kEveryLinePainted : kHeldLinesPainted);
    state.counters["image_checksum"] = Checksum(paint.image);
    const long unlike = Unlike(reference, paint.image);
    state.counters["pixels_unlike_every_line"] = double(unlike);
    if (paint.vertices != first) state.SkipWithError("a repaint drew other vertices than the first");
    if (unlike != 0 && !state.error_occurred())
        state.SkipWithError(
            (std::to_string(unlike) + " pixels unlike every line drawn as it comes").c_str());
}

void BM_PaintLargeCvOntoImage(benchmark::State& state) { PaintLargeCv(state, false); }
void BM_PaintLargeCvEveryLineAsItComes(benchmark::State& state) { PaintLargeCv(state, true); }

// The same paint handed to a context that draws nothing: the tracing alone.
void BM_PaintLargeCvDrawingNothing(benchmark::State& state) {
    Fixture& f = TheFixture();
    if (!f.Ok()) return state.SkipWithError("no data file");
    f.sums.Check(state);
    OpenedWindow w;
    if (!w.Open(f.path)) return state.SkipWithError("the large CV did not open");
    long vertices = 0;
    auto paint = [&] {
        CountingDiscard dc(kWidth, kHeight);
        w.doc->m_bAutoRange = 1;
        w.view->OnDraw(dc);
        return dc.vertices;
    };
    const long first = paint();
    for (auto _ : state) vertices = paint();
    Stated(state, "vertices", double(vertices), kPaintVertices);
    if (vertices != first) state.SkipWithError("a repaint drew other vertices than the first");
}

// The plain reduction's mapping: the plot's ranges about the curve's, 1.2 V and 1.2 uA.
struct PlainMap {
    float xs = float(kWidth) / 1.2f, ys = float(kHeight) / 1.2e-6f;
    int Col(float x) const { return int((x + 0.3f) * xs); }
    int Row(float y) const { return int((0.6e-6f - y) * ys); }
};

// Each point of the file mapped and reduced per column, the columns handed to `draw`.
template <class Draw>
void PlainReduction(const CDataFile& cv, Draw&& draw) {
    const float* x = cv.m_rawX.data();
    const float* y = cv.m_rawY.data();
    const long n = long(std::min(cv.m_rawX.size(), cv.m_rawY.size()));
    const PlainMap m;
    PlainColumn c;
    for (long i = 0; i < n; ++i) {
        const int col = m.Col(x[i]), row = m.Row(y[i]);
        if (!c.Take(col, row, i)) {
            draw(c);
            c = {col, row, row, row, row, i, i};
        }
    }
    draw(c);
}

void BM_PlainReductionOfTheLargeCv(benchmark::State& state) {
    Fixture& f = TheFixture();
    if (!f.Ok()) return state.SkipWithError("no data file");
    f.sums.Check(state);
    long vertices = 0;
    for (auto _ : state) {
        CountingDiscard dc(kWidth, kHeight);
        PlainReduction(f.cv, [&dc](const PlainColumn& c) { c.Draw(dc); });
        vertices = dc.vertices;
    }
    Stated(state, "vertices", double(vertices), kPlainVertices);
}

void BM_PlainReductionDrawn(benchmark::State& state) {
    Fixture& f = TheFixture();
    if (!f.Ok()) return state.SkipWithError("no data file");
    f.sums.Check(state);
    QImage image(kWidth, kHeight, QImage::Format_RGB32);
    QPolygon line;
    for (auto _ : state) {
        image.fill(Qt::white);
        line.clear();
        PlainReduction(f.cv, [&line](const PlainColumn& c) {
            if (c.col == INT_MIN) return;
            const bool lowFirst = c.lowAt < c.highAt;
            line << QPoint(c.col, c.first) << QPoint(c.col, lowFirst ? c.low : c.high)
                 << QPoint(c.col, lowFirst ? c.high : c.low) << QPoint(c.col, c.last);
        });
        QPainter p(&image);
        p.setPen(Qt::blue);
        p.drawPolyline(line);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    Stated(state, "vertices", double(line.size()), kPlainVertices);
}

}  // namespace

BENCHMARK(BM_PaintLargeCvOntoImage)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PaintLargeCvEveryLineAsItComes)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PaintLargeCvDrawingNothing)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainReductionOfTheLargeCv)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainReductionDrawn)->Unit(benchmark::kMillisecond)->Repetitions(5);

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);  // fonts for the axis labels
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
