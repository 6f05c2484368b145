// The live plot's axis growth: RescaleLivePlot replots every stored point, 1M and 16M of them,
// into a context that draws nothing, beside a plain pass that maps the same points and draws
// their column envelope.
#include <benchmark/benchmark.h>

#include <cmath>

#include "PlainColumns.h"
#include "platform/RecordingDrawContext.h"
#include "run/EcRun.h"

namespace {

// The arrays of a voltammogram-like sweep; false (the benchmark skipped) without memory.
bool Fill(CEcRun& r, int n, benchmark::State& state) {
    if (!r.MainBuffersOk()) {
        state.SkipWithError("no memory for the buffers");
        return false;
    }
    for (int i = 0; i < n; ++i) {
        const double t = double(i) / n;
        r.MainX[i] = float(t < 0.5 ? -0.2 + 1.6 * t : 1.4 - 1.6 * t);
        r.MainY[i] = float(3e-6 * std::sin(12.0 * t) + 1e-6 * t);
    }
    r.PointCount = n;
    return true;
}

// The live plot's x range and a line curve, its tools created.
void SetUpPlot(CEcRun& r, DrawContext& dc) {
    r.Plot.m_fXMin = -0.2f;
    r.Plot.m_fXMax = 0.6f;
    r.Plot.m_iCurveStyle = 0;
    r.Plot.CreateTools(dc);
}

void BM_RescaleReplot(benchmark::State& state) {
    const int n = int(state.range(0));
    CEcRun r(n);
    if (!Fill(r, n, state)) return;
    DiscardDrawContext dc(800, 600);
    SetUpPlot(r, dc);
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

// The same work done the plain way: every point mapped to its device column and row with a
// float scale, and per column the first, lowest, highest and last point drawn in point order,
// on the frame and ranges the replot uses (taken from one replot before the timing).
void BM_PlainPass(benchmark::State& state) {
    const int n = int(state.range(0));
    CEcRun r(n);
    if (!Fill(r, n, state)) return;
    DiscardDrawContext dc(800, 600);
    SetUpPlot(r, dc);
    r.YAxisMagnitude = 1e-9f;
    r.Plot.m_fYMax = 1e-9f;
    r.RescaleLivePlot(dc, 4e-6f);
    const CGraphDraw& p = r.Plot;
    const float x0 = p.m_fXMin, x1 = p.m_fXMax, y0 = p.m_fYMin, y1 = p.m_fYMax;
    const float ax = float(p.m_iRight - p.m_iLeft) / (x1 - x0), bx = p.m_iLeft - x0 * ax;
    const float ay = float(p.m_iTop - p.m_iBottom) / (y1 - y0), by = p.m_iBottom - y0 * ay;
    const float* X = r.MainX;
    const float* Y = r.MainY;
    for (auto _ : state) {
        PlainColumn c;
        for (long i = 0; i < n; ++i) {
            const float x = X[i], y = Y[i];
            if (!(x >= x0 && x <= x1 && y >= y0 && y <= y1)) continue;
            const int col = int(x * ax + bx), row = int(y * ay + by);
            if (!c.Take(col, row, i)) {
                c.Draw(dc);
                c = {col, row, row, row, row, i, i};
            }
        }
        c.Draw(dc);
    }
    r.Plot.ReleaseTools(dc);
    state.SetItemsProcessed(state.iterations() * n);
}

// Only reading the arrays, for scale: the floor of any pass over them.
void BM_PlainRead(benchmark::State& state) {
    const int n = int(state.range(0));
    CEcRun r(n);
    if (!Fill(r, n, state)) return;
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
BENCHMARK(BM_PlainRead)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
