// The live plot's axis growth: RescaleLivePlot replots every stored point, 1M and 16M of them,
// into a context that draws nothing, beside a plain pass over the same arrays.
#include <benchmark/benchmark.h>

#include <cmath>

#include "platform/RecordingDrawContext.h"
#include "run/EcRun.h"

namespace {

void Fill(CEcRun& r, int n) {
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        r.MainX[i] = float(t < 0.5 ? -0.2 + 1.6 * t : 1.4 - 1.6 * t);
        r.MainY[i] = float(3e-6 * std::sin(12.0 * t) + 1e-6 * t);
    }
    r.PointCount = n;
}

void BM_RescaleReplot(benchmark::State& state) {
    const int n = int(state.range(0));
    CEcRun r(n);
    if (!r.MainBuffersOk()) {
        state.SkipWithError("no memory for the buffers");
        return;
    }
    Fill(r, n);
    DiscardDrawContext dc(800, 600);
    r.Plot.m_fXMin = -0.2f;
    r.Plot.m_fXMax = 0.6f;
    r.Plot.m_iCurveStyle = 0;
    r.Plot.CreateTools(dc);
    bool grow = true;
    for (auto _ : state) {
        // Alternate between two magnitudes, so every call rescales and replots.
        r.YAxisMagnitude = grow ? 1e-9f : 1e-3f;
        r.Plot.m_fYMax = 1e-9f;
        r.RescaleLivePlot(dc, 4e-6f);
        grow = !grow;
    }
    r.Plot.ReleaseTools(dc);
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainPass(benchmark::State& state) {
    const int n = int(state.range(0));
    CEcRun r(n);
    if (!r.MainBuffersOk()) {
        state.SkipWithError("no memory for the buffers");
        return;
    }
    Fill(r, n);
    for (auto _ : state) {
        double s = 0;
        for (int i = 0; i < n; ++i) s += double(r.MainX[i]) * 0.5 + double(r.MainY[i]);
        benchmark::DoNotOptimize(s);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

BENCHMARK(BM_RescaleReplot)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainPass)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
