// One full paint of the plot window over a 16,777,216-point chronoamperogram onto a
// 1920 x 1080 image (the drawn-point cap raises the step to 4), beside a plain drawing of the
// same points: every 4th point mapped and each pixel column's envelope drawn with QPainter.
// Both report the points shown, the step and the points drawn, and fail when these are not the
// ones docs/benchmarks.md states.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <memory>

#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "bench/StatedWork.h"
#include "gui/QPainterDrawContext.h"
#include "plot/EcView.h"
#include "plot/ViewPaint.h"
#include "testing/ProgramParts.h"
#include "testing/plot/ViewScenes.h"

namespace {

CEcDoc& HugeCa() {
    static const std::unique_ptr<CEcDoc> doc = ViewSceneDocument("huge-ca");
    return *doc;
}

void BM_ViewPaintHugeCa(benchmark::State& state) {
    CEcDoc& doc = HugeCa();
    ResetViewGlobalsForTests();
    GraphPrefs().showParams = GraphPrefs().showResult = 0;  // the plot alone
    QImage image(1920, 1080, QImage::Format_RGB32);
    CEcView view(doc);
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainterDrawContext dc(&image);
        view.OnDraw(dc);
        dc.End();
        benchmark::DoNotOptimize(image.constBits());
    }
    const long shown = long(Disp::ShownEnd(doc.m_data)) - long(Disp::FirstShownPoint(doc.m_data));
    const int step = PointStepFor(doc.m_setup, doc.m_nCurveInterval[0], shown);
    Stated(state, "shown_points", double(shown), 16777216);
    Stated(state, "step", step, 4);
    Stated(state, "drawn_points", double((shown + step - 1) / step), 4194304);
}
BENCHMARK(BM_ViewPaintHugeCa)->Unit(benchmark::kMillisecond);

// The same drawing done the plain way: the points the paint draws (every step-th point of the
// shown range, the paint's own step), each mapped to a pixel with a float scale, and per pixel
// column a line from its lowest to its highest point and one on to the next column, drawn with
// QPainter onto an image of the same size.
void BM_PlainDrawHugeCa(benchmark::State& state) {
    CEcDoc& doc = HugeCa();
    const float* X = doc.m_pDataX.get();
    const float* Y = doc.m_pDataY.get();
    const long first = Disp::FirstShownPoint(doc.m_data), end = Disp::ShownEnd(doc.m_data);
    const int step = PointStepFor(doc.m_setup, doc.m_nCurveInterval[0], end - first);
    const float x0 = X[first], xs = 1900.0f / (X[end - 1] - X[first]);
    const float ys = 1000.0f / 6e-6f;
    QImage image(1920, 1080, QImage::Format_RGB32);
    long drawn = 0;
    for (auto _ : state) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(Qt::blue);
        int column = -1, low = 0, high = 0, last = 0;
        drawn = 0;
        for (long i = first; i < end; i += step, ++drawn) {
            const int x = int((X[i] - x0) * xs) + 10;
            const int y = 1040 - int((Y[i] + 3e-6f) * ys);
            if (x != column) {
                if (column >= 0) {
                    p.drawLine(column, low, column, high);
                    p.drawLine(column, last, x, y);
                }
                column = x, low = high = y;
            } else {
                low = std::min(low, y), high = std::max(high, y);
            }
            last = y;
        }
        if (column >= 0) p.drawLine(column, low, column, high);
        p.end();
        benchmark::DoNotOptimize(image.constBits());
    }
    Stated(state, "step", step, 4);
    Stated(state, "drawn_points", double(drawn), 4194304);
}
BENCHMARK(BM_PlainDrawHugeCa)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication app(argc, argv);  // fonts for the axis labels
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
