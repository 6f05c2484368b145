// Paints of a plot window (1366 x 768, a context that draws nothing) showing the 1,000-point CV
// a run wrote (testdata/datafile/cv-1000.bin), alone (BM_RepaintWithoutOverlay) and with the
// 16,770,000-point CV a run of its settings writes at the largest data length overlaid
// (bench/RunShapedFile.h: the run's header, steps of 0.1 mV over 1,677 segments, all shown,
// the software instrument's couple read with noise of one converter count)
// (BM_RepaintWithLargeOverlay), each repaint at the window's size, as a window uncovered or
// shown again repaints. The same two resized at every paint, each paint at another of 64
// heights (BM_ResizeWithoutOverlay, BM_ResizeWithLargeOverlay): a resize traces the overlay's
// curve from its points again. Beside them the overlay's drawn points drawn the plain way
// (BM_PlainDrawOfTheOverlayPoints: every drawn point mapped to its device column and row, each
// column's first, lowest, highest and last row drawn). Reduced per column, this overlay's curve
// is kept, so a repaint draws it untraced: its goal is within 1.5 times the plain draw; a resize
// traces it again at each size: within 10 times.
// Then Graphics/New Overlay Plots of the 16M-point file in the window of the small CV, to
// the window drawn twice (the command's update and the window uncovered as its dialog closes)
// (BM_NewOverlayOfLargeFile), beside File/Open of the same file into a window drawn twice
// (BM_OpenLargeFileAndPaint): the goal is the overlay within 1.3 times the open.
// Each benchmark counts the work it did and fails when it differs from what is stated here:
// the overlay points drawn in a paint (overlay_points: every one of the file's 16,770,000
// points, whether traced this paint or kept from the last; 0 without), the overlay curves traced from
// their points (overlay_traced: none in a repaint, one in a resize), the vertices drawn (the
// count stated below for each window: a repaint draws those of every paint at its size, a
// resize those of its 64 heights together), the files read (files_read: none in a paint, one
// for each new overlay).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/InterleavedMain.h"
#include "RunShapedFile.h"
#include "PlainColumns.h"
#include "PlainRead.h"
#include "StatedWork.h"
#include "LargeCvStated.h"
#include "OpenedWindow.h"
#include "ScratchHome.h"
#include "app/AppIds.h"
#include "catalogue/TechniqueCatalogue.h"
#include "catalogue/TechniqueId.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "techniques/M2360.h"
#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "platform/RecordingDrawContext.h"
#include "plot/EcView.h"
#include "plot/KeptCurve.h"
#include "plot/SeriesRecordCache.h"
#include "plot/ViewPaint.h"
#include "testing/ProgramParts.h"
#include "datafile/FileCommands.h"

namespace {

constexpr int kWidth = 1366, kHeight = 768, kResizedHeight = 740;

// Draws nothing, counts the vertices it was handed.
class CountingContext : public DiscardDrawContext {
public:
    using DiscardDrawContext::DiscardDrawContext;
    void Polyline(const POINT*, int n) override { vertices += n; }
    long vertices = 0;

protected:
    void DoLine(POINT, POINT) override { ++vertices; }
};

// What a paint of the overlay draws: the file's points from first to end at the point step.
constexpr long kOverlayFirst = 0, kOverlayEnd = 16770000, kOverlayStep = 1;
constexpr long kOverlayPoints = 16770000;

// The vertices a window draws: a paint at its size, and the 64 paints of a resize through its
// heights together, without and with the overlay. They follow from the small CV, the large
// file's curve and the plot's layout, so a fixture drawn otherwise (another High E, another
// number of segments) draws other vertices.
constexpr long kRepaintVertices[2] = {1168, 4119732};
constexpr long kResizeVertices[2] = {74752, 263639314};

// What the overlaid file holds is stated in LargeCvStated.h.
using FileSums = LargeCvSums;

// The 16M-point CV as its window shows it whole: every sweep (segments 1 to the last) rather
// than the first alone, so that a curve of it covers every point.
bool WriteWholeLargeCv(const std::string& path, FileSums& sums) {
    CDataFile r;
    if (!MakeRunShaped(kRunShapes[0], r)) return false;
    sums = FileSums(r);
    Disp::FirstShownSegment(r.m_data) = 1;
    Disp::LastShownSegment(r.m_data) = Disp::Segments(r.m_data);
    r.m_bLoading = 0;
    return r.m_file.Open(path, DataFileHandle::kWrite) && r.SerializeBin() && r.m_file.Close();
}

struct Files {
    ScratchHome home;
    std::string small, large;
    FileSums sums;  // of what was written
    Files() {
        if (!home.Ok()) return;
        small = home.Path() + "/small.bin";
        large = home.Path() + "/large.bin";
        std::error_code ec;
        std::filesystem::copy_file(RunFile(kRunShapes[0]), small, ec);
        if (ec || !WriteWholeLargeCv(large, sums)) small.clear(), large.clear();
        // A file changed moments ago is read at every paint, its times not yet telling a
        // later change from this one; the files a user overlays were written before.
        std::this_thread::sleep_for(std::chrono::milliseconds(2200));
    }
    bool Ok() const { return !large.empty(); }
    // Fails the benchmark unless the overlaid file holds what is stated.
    void Stated(benchmark::State& state) const { sums.Check(state); }
};

Files& TheFiles() {
    static Files files;
    return files;
}

// A window of a document at the largest data length.
struct Window : OpenedWindow {
    // One paint as the window's render pass makes it; the vertices drawn.
    long Paint(int height = kHeight) {
        CountingContext dc(kWidth, height);
        doc->m_bAutoRange = 1;
        view->OnDraw(dc);
        return dc.vertices;
    }
    // The overlay plot of one further file, as Overlay Plots leaves it.
    void Overlay(const std::string& path) {
        doc->m_strSeriesList = doc->m_strSeriesRest = path;
        doc->m_nSeriesFiles = 1;
        doc->m_nDisplayMode = 1;
    }
};

// The heights a resized window takes in turn.
constexpr int kResizes = 64;
int ResizedHeight(long paint) { return kHeight - int(paint % kResizes); }

void Paints(benchmark::State& state, bool overlay, bool resize) {
    Files& files = TheFiles();
    if (!files.Ok()) return state.SkipWithError("no data files");
    files.Stated(state);  // a fixture not as stated fails before any paint
    Window w;
    if (!w.Open(files.small)) return state.SkipWithError("the small CV did not open");
    if (overlay) w.Overlay(files.large);
    w.Paint();  // the first paint reads what it shows
    // The vertices each height draws, every height drawn once outside the clock: a resize
    // draws those of its 64 heights in turn.
    long perHeights = 0;
    if (resize)
        for (int k = 0; k < kResizes; ++k) perHeights += w.Paint(ResizedHeight(k));
    const long stated = resize ? kResizeVertices[overlay] : kRepaintVertices[overlay];
    const long once = resize ? perHeights : w.Paint();
    const long expected = overlay ? kOverlayPoints : 0;
    const long loads = SeriesRecordCache::Loads(), points = SeriesPointsDrawn();
    const long traced = KeptCurve::Traced();
    long vertices = 0, paint = 0;
    bool sameVertices = true;
    for (auto _ : state) {
        const long drawn = w.Paint(resize ? ResizedHeight(++paint) : kHeight);
        sameVertices = sameVertices && (resize || drawn == once);
        vertices += drawn;
    }
    const long paints = std::max<long>(1, long(state.iterations()));
    const long perPaint = (SeriesPointsDrawn() - points) / paints;
    const double tracedPerPaint = double(KeptCurve::Traced() - traced) / double(paints);
    state.counters["overlay_points"] = double(perPaint);
    state.counters["overlay_traced"] = tracedPerPaint;
    state.counters["files_read"] = double(SeriesRecordCache::Loads() - loads);
    state.counters["vertices"] = double(vertices) / double(paints);
    if (SeriesRecordCache::Loads() != loads) state.SkipWithError("a paint read its files again");
    if (perPaint != expected)
        state.SkipWithError("a paint drew another number of overlay points");
    // The run's CV of 1,677 sweeps, reduced, draws about 4.1M vertices, which a kept curve
    // holds (KeptCurve: 8M coordinates): a repaint draws them again untraced, a resize traces.
    if (tracedPerPaint != (overlay && resize ? 1.0 : 0.0))
        state.SkipWithError("a paint traced another number of overlay curves");
    if (!sameVertices) state.SkipWithError("a repaint drew other vertices than the first paint");
    Stated(state, resize ? "vertices_of_64_heights" : "vertices_a_paint", double(once), double(stated));
}

void BM_RepaintWithoutOverlay(benchmark::State& state) {
    Paints(state, false, false);
}
void BM_RepaintWithLargeOverlay(benchmark::State& state) {
    Paints(state, true, false);
}
void BM_ResizeWithoutOverlay(benchmark::State& state) {
    Paints(state, false, true);
}
void BM_ResizeWithLargeOverlay(benchmark::State& state) {
    Paints(state, true, true);
}

// The baseline: the overlay's drawn points (the same step over the same arrays) mapped with a
// float scale onto the plot's 1366 columns and 768 rows, each column drawn as four lines.
void BM_PlainDrawOfTheOverlayPoints(benchmark::State& state) {
    CDataFile cv;
    if (!MakeRunShaped(kRunShapes[0], cv)) return state.SkipWithError("no data");
    FileSums(cv).Check(state);
    const float* x = cv.m_rawX.data();
    const float* y = cv.m_rawY.data();
    // The plot's ranges about the curve's: 1.2 V and 1.2 uA.
    const float xs = float(kWidth) / 1.2f, ys = float(kHeight) / 1.2e-6f;
    long drawn = 0;
    CountingContext dc(kWidth, kHeight);
    for (auto _ : state) {
        PlainColumn c;
        ForEachDrawnPoint(kOverlayFirst, kOverlayEnd, kOverlayStep, [&](long i) {
            ++drawn;
            const int col = int((x[i] + 0.3f) * xs), row = int((0.6e-6f - y[i]) * ys);
            if (!c.Take(col, row, i)) {
                c.Draw(dc);
                c = {col, row, row, row, row, i, i};
            }
        });
        c.Draw(dc);
    }
    const long perPass = drawn / std::max<long>(1, long(state.iterations()));
    state.counters["overlay_points"] = double(perPass);
    if (perPass != kOverlayPoints) state.SkipWithError("another number of points");
}

// What a paint of the large CV holds in memory beyond the window's document: the high-water
// mark of the resident pages started afresh before the paints (clear_refs) and read after.
long ResidentKb(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    long kb = -1;
    char line[256];
    const size_t len = std::strlen(key);
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, len) == 0) kb = std::atol(line + len);
    if (f) std::fclose(f);
    return kb;
}

// The large CV opened in a window of its own, painted at every paint at another of the 64
// heights (a resize), as opened (BM_ResizeOpenedLargeCv) and held: the same window after a
// technique chosen anew for the next run left the data shown (BM_ResizeHeldLargeCv), which
// draws them as their own file's page. The goal: held data paint within 1.2 times the same
// data opened, holding no more memory (`paint_peak_MiB`: the growth of the resident pages
// over the paints).
void LargeCvPaints(benchmark::State& state, bool held) {
    Files& files = TheFiles();
    if (!files.Ok()) return state.SkipWithError("no data files");
    files.Stated(state);
    Window w;
    if (!w.Open(files.large)) return state.SkipWithError("the large CV did not open");
    if (held) {
        int row = 0;
        while (TechniqueCatalogue::OfferedAt(row) != TechniqueId::Ca) ++row;
        ScriptedUi& ui = files.home.Ui();
        ui.QueueDialog("Electrochemical Techniques", [row](HeadlessDialogHost& h) {
            h.Select(CM2360::IDC_LIST, row);
            h.Press(IDOK);
        });
        ui.QueueDialogResult(std::string(TechniqueCatalogue::Row(TechniqueId::Ca).longName) +
                                 " Parameters",
                             IDCANCEL);
        if (!w.doc->Commands().Invoke(AppIds::ID_SETUP_TECHNIQUE) || !w.doc->DataParamsWhole())
            return state.SkipWithError("the data were not held");
    }
    const long first = w.Paint();  // the first paint reads what it shows
    if (first < kWidth) return state.SkipWithError("the curve was not drawn");
    if (std::FILE* c = std::fopen("/proc/self/clear_refs", "w")) std::fputs("5", c), std::fclose(c);
    const long rssBefore = ResidentKb("VmRSS:");
    long paint = 0, vertices = 0;
    for (auto _ : state) vertices += w.Paint(ResizedHeight(++paint));
    state.counters["paint_peak_MiB"] = double(ResidentKb("VmHWM:") - rssBefore) / 1024.0;
    state.counters["vertices"] = double(vertices) / double(std::max<long>(1, paint));
}
void BM_ResizeOpenedLargeCv(benchmark::State& state) {
    LargeCvPaints(state, false);
}
void BM_ResizeHeldLargeCv(benchmark::State& state) {
    LargeCvPaints(state, true);
}


// Graphics/New Overlay Plots: the 16M-point file chosen in the window of the small CV; the
// window made outside the clock.
void BM_NewOverlayOfLargeFile(benchmark::State& state) {
    Files& files = TheFiles();
    if (!files.Ok()) return state.SkipWithError("no data files");
    files.Stated(state);  // a fixture not as stated fails before any paint
    long loads = 0, points = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Window w;
        if (!w.Open(files.small)) return state.SkipWithError("the small CV did not open");
        w.Paint();
        FileAnswer a;
        a.ok = true;
        a.paths = {files.large};
        files.home.Ui().QueueFileOpen(a);
        const long loadsBefore = SeriesRecordCache::Loads(), pointsBefore = SeriesPointsDrawn();
        state.ResumeTiming();
        if (!w.doc->Commands().Invoke(AppIds::ID_GRAPHICS_OVERLAYPLOTS) ||
            w.doc->m_nDisplayMode != 1)
            return state.SkipWithError("the overlay was not made");
        w.Paint();
        w.Paint(kResizedHeight);
        state.PauseTiming();
        loads += SeriesRecordCache::Loads() - loadsBefore;
        points += SeriesPointsDrawn() - pointsBefore;
        if (SeriesPointsDrawn() - pointsBefore != 2 * kOverlayPoints)
            return state.SkipWithError("the two paints drew another number of overlay points");
        w.Close();
        state.ResumeTiming();
    }
    const double n = double(std::max<long>(1, long(state.iterations())));
    state.counters["files_read"] = double(loads) / n;
    state.counters["overlay_points"] = double(points) / n;
    if (loads != long(state.iterations()))
        state.SkipWithError("the overlay read its file more than once");
}

// The baseline: File/Open of the same file into a window of its own, drawn twice.
void BM_OpenLargeFileAndPaint(benchmark::State& state) {
    Files& files = TheFiles();
    if (!files.Ok()) return state.SkipWithError("no data files");
    files.Stated(state);  // a fixture not as stated fails before any paint
    for (auto _ : state) {
        state.PauseTiming();
        Window w;
        ResetGlobalsForTests();
        CEcDoc::ResetProcessStateForTests();
        g_nDataLengthSetting = 7;
        w.doc = std::make_unique<CEcDoc>();
        if (!w.doc->Initialize()) return state.SkipWithError("the document was refused");
        state.ResumeTiming();
        if (!OnOpenDocument(*w.doc, files.large) || w.doc->m_data.PointCount != kOverlayPoints)
            return state.SkipWithError("the file did not open");
        w.view = std::make_unique<CEcView>(*w.doc);
        const long drawn = w.Paint() + w.Paint(kResizedHeight);
        state.PauseTiming();
        if (drawn < kWidth) return state.SkipWithError("the curve was not drawn");
        w.Close();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_RepaintWithoutOverlay)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_RepaintWithLargeOverlay)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ResizeWithoutOverlay)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ResizeWithLargeOverlay)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_PlainDrawOfTheOverlayPoints)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ResizeOpenedLargeCv)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_ResizeHeldLargeCv)->Unit(benchmark::kMillisecond)->Repetitions(5);
BENCHMARK(BM_NewOverlayOfLargeFile)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);
BENCHMARK(BM_OpenLargeFileAndPaint)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1)
    ->Repetitions(5);

// Repetitions run interleaved in random order unless asked otherwise, so that each figure and
// its baseline share the stretches of a loaded machine.
int main(int argc, char** argv) {
    return RunInterleavedBenchmarks(argc, argv);
}
