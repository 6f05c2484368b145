// Pointer moves over a plot of 16,777,216 displayed points: the read-out alone, and with the
// cursor lock, whose crosshair snaps to the nearest point along the scan. Beside them a plain
// loop that scans to the same data x each move stands for. The plot is a CV's, whose potential
// axis runs from high to low: the moves over the right half of the plot stand for data x 0.2
// down to -0.136, a scan of the first 8.4 down to 1.3 million points (4.87 million on
// average). Both report the points a cycle of the 64 moves scans, which must be equal; after
// the timed moves the cursor lock's crosshair is checked at each of them and at one fixed
// spot. A run that lands elsewhere than stated fails.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "StatedWork.h"
#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "plot/EcView.h"
#include "testing/ProgramParts.h"

namespace {

constexpr long kPoints = 16777216;

// A surface whose image takes the drawing and keeps nothing.
class NullSurface : public ViewSurface {
public:
    NullSurface() : ViewSurface(1000, 1000), m_dc(1000, 1000) {}

protected:
    DrawContext& ImageContext() override { return m_dc; }

private:
    DiscardDrawContext m_dc;
};

struct Bed {
    CEcDoc doc;
    NullSurface surface;
    std::unique_ptr<CEcView> view;
    Bed() {
        doc.m_nCapacity = int(kPoints);
        // Left uninitialised: the loop below writes every value.
        auto uncleared = [] { return DocArray(new float[size_t(kPoints)]); };
        doc.TakeStoredArrays(uncleared(), uncleared());
        doc.m_pDataX = uncleared(), doc.m_pDataY = uncleared();
        const DocDataSet::StoredValues stored = doc.NewStoredValues();
        for (long i = 0; i < kPoints; ++i) {
            const float x = -0.2f + 0.8f * float(i) / float(kPoints);
            doc.m_pDataX[i] = stored.x[i] = x;
            doc.m_pDataY[i] = stored.y[i] = 1e-6f * std::sin(8 * x);
        }
        for (EcParamBlock* b : {&doc.NextRunParams(SetupWriter::TestBed),
                                &doc.DataSetParams(DataSetWriter::TestBed)}) {
            b->TechniqueId = 0;
            b->PointCount = int(kPoints);
            Disp::FirstShownPoint(*b) = 0;
            Disp::ShownEnd(*b) = int(kPoints);
        }
        doc.m_bAutoRange = 1;
        view = std::make_unique<CEcView>(doc);
        // One device pixel per page unit; the plot spans the data.
        view->m_nOriginX = 0, view->m_nOriginY = 10000;
        view->m_nExtentX = 10000, view->m_nExtentY = 10000;
        view->m_fXMin = -0.2f, view->m_fXMax = 0.6f, view->m_fYMin = -1e-6f, view->m_fYMax = 1e-6f;
        view->Attach(surface);
    }
};

Bed& TheBed() {
    static Bed* bed = new Bed;
    return *bed;
}

// The pointer's 64 places, swept across the right half of the plot.
constexpr int kMoves = 64;
int MoveX(int k) {
    return 5750 + (k % kMoves) * 50;
}

// The points at or below `target` from the start: where a scan up the X array stops.
long ScanTo(const float* x, float target) {
    long i = 0;
    while (i < kPoints && x[i] <= target) ++i;
    return i;
}

// The points a cycle of the 64 moves scans, with the cursor lock and plainly alike.
constexpr double kScannedPerCycle = 311385164;

void Moves(benchmark::State& state, int lock) {
    Bed& b = TheBed();
    GraphPrefs().cursorLock = lock;
    b.view->m_nSkipMoves = 2;
    int k = 0;
    for (auto _ : state) {
        b.view->OnMouseMove(0, {MoveX(k++), 10000 - 5000});
        benchmark::ClobberMemory();
    }
    state.counters["moves/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    if (lock) {
        // Each move once more: the crosshair stands on the point where a scan to the move's
        // data x stops, or the one before it.
        const float* x = b.doc.m_pDataX.get();
        double scanned = 0;
        long off = 0;
        for (int m = 0; m < kMoves; ++m) {
            const long i = ScanTo(x, b.view->LogicalToDataX(MoveX(m)));
            scanned += double(i);
            b.view->OnMouseMove(0, {MoveX(m), 10000 - 5000});
            const int at = b.view->m_ptCross.x;
            const long stop = std::min(i, kPoints - 1), before = std::max(i - 1, 0L);
            off += at != b.view->DataToLogicalX(x[stop]) && at != b.view->DataToLogicalX(x[before]);
        }
        Stated(state, "scanned", scanned, kScannedPerCycle);
        Stated(state, "cross_off", double(off), 0);
    }
    // Onto page x 5000: data x 0.28, 0.6 of the way along.
    b.view->m_bCrossShown = 0;
    b.view->m_nSkipMoves = 2;
    b.view->OnMouseMove(0, {5000, 10000 - 5000});
    Stated(state, "points", double(kPoints), 16777216);
    Stated(state, "cross_shown", b.view->m_bCrossShown, lock);
    if (lock) {
        Stated(state, "cross_x", b.view->m_ptCross.x, 5001);
        Stated(state, "cross_y", b.view->m_ptCross.y, 8691);
    }
    GraphPrefs().cursorLock = 0;
}

void BM_MoveReadoutOnly(benchmark::State& state) { Moves(state, 0); }
void BM_MoveWithCursorLock(benchmark::State& state) { Moves(state, 1); }

// Baseline: a plain scan of the same array to the data x of each of the same moves.
void BM_PlainNearestScan(benchmark::State& state) {
    Bed& b = TheBed();
    const float* x = b.doc.m_pDataX.get();
    float targets[kMoves];
    for (int m = 0; m < kMoves; ++m) targets[m] = b.view->LogicalToDataX(MoveX(m));
    int k = 0;
    for (auto _ : state) {
        const long i = ScanTo(x, targets[k++ % kMoves]);
        benchmark::DoNotOptimize(i);
    }
    double scanned = 0;
    for (const float target : targets) scanned += double(ScanTo(x, target));
    Stated(state, "points", double(kPoints), 16777216);
    Stated(state, "scanned", scanned, kScannedPerCycle);
}

BENCHMARK(BM_MoveReadoutOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveWithCursorLock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNearestScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
