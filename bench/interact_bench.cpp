// Pointer moves over a plot of 16,777,216 displayed points: the read-out alone, and with the
// cursor lock, whose crosshair snaps to the nearest point along the scan. Beside them a plain
// loop that finds the same point. After the timed moves one more move to a fixed spot reports
// where the crosshair stands (and the plain loop the point it found there); a run that lands
// elsewhere than stated fails.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "StatedWork.h"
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
        for (auto* p : {&doc.m_pAcqX, &doc.m_pAcqY, &doc.m_pDataX, &doc.m_pDataY})
            *p = std::unique_ptr<float[]>(new float[size_t(kPoints)]());
        for (long i = 0; i < kPoints; ++i) {
            const float x = -0.2f + 0.8f * float(i) / float(kPoints);
            doc.m_pDataX[i] = doc.m_pAcqX[i] = x;
            doc.m_pDataY[i] = doc.m_pAcqY[i] = 1e-6f * std::sin(8 * x);
        }
        for (EcParamBlock* b : {&doc.m_setup, &doc.m_data}) {
            b->TechniqueId = 0;
            b->PointCount = int(kPoints);
            b->DisplayFirstPoint = 0;
            b->DisplayLastPoint = int(kPoints);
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

void Moves(benchmark::State& state, int lock) {
    Bed& b = TheBed();
    g_bCursorLock = lock;
    b.view->m_nSkipMoves = 2;
    int k = 0;
    for (auto _ : state) {
        // Back and forth over the right half of the plot.
        const int x = 5750 + (k++ % 64) * 50;
        b.view->OnMouseMove(0, {x, 10000 - 5000});
        benchmark::ClobberMemory();
    }
    state.counters["moves/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    // Onto data x 0.2: the point 0.5 of the way along, at page x 5000.
    b.view->m_bCrossShown = 0;
    b.view->m_nSkipMoves = 2;
    b.view->OnMouseMove(0, {5000, 10000 - 5000});
    Stated(state, "points", double(kPoints), 16777216);
    Stated(state, "cross_shown", b.view->m_bCrossShown, lock);
    if (lock) {
        Stated(state, "cross_x", b.view->m_ptCross.x, 5001);
        Stated(state, "cross_y", b.view->m_ptCross.y, 8691);
    }
    g_bCursorLock = 0;
}

void BM_MoveReadoutOnly(benchmark::State& state) { Moves(state, 0); }
void BM_MoveWithCursorLock(benchmark::State& state) { Moves(state, 1); }

// Baseline: the nearest point by a plain scan of the same array.
void BM_PlainNearestScan(benchmark::State& state) {
    Bed& b = TheBed();
    const float* x = b.doc.m_pDataX.get();
    int k = 0;
    for (auto _ : state) {
        const float target = 0.2f + 0.0032f * float(k++ % 64);
        long i = 0;
        while (i < kPoints && x[i] <= target) ++i;
        benchmark::DoNotOptimize(i);
    }
    long i = 0;
    while (i < kPoints && x[i] <= 0.2f) ++i;
    Stated(state, "points", double(kPoints), 16777216);
    Stated(state, "found", double(i), 8388609);
}

BENCHMARK(BM_MoveReadoutOnly)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MoveWithCursorLock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainNearestScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
