// The live plot's axis growth: RescaleLivePlot replots every stored point, 1M and 16M of them,
// into a context that draws nothing, beside a plain pass that maps the same points and draws
// their column envelope.
#include <benchmark/benchmark.h>

#include <climits>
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

// One device column of a curve: its first, lowest, highest and last row, in point order.
struct Column {
    int col = INT_MIN, first = 0, low = 0, high = 0, last = 0;
    long lowAt = 0, highAt = 0;
};

void DrawColumn(DrawContext& dc, Column c) {
    if (c.col == INT_MIN) return;
    dc.LineTo(c.col, c.first);
    dc.LineTo(c.col, c.lowAt < c.highAt ? c.low : c.high);
    dc.LineTo(c.col, c.lowAt < c.highAt ? c.high : c.low);
    dc.LineTo(c.col, c.last);
}

// The same work done the plain way: every point mapped to its device column and row with a
// float scale, and per column the first, lowest, highest and last point drawn in point order,
// on the frame and ranges the replot uses (taken from one replot before the timing).
void BM_PlainPass(benchmark::State& state) {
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
        Column c;
        for (long i = 0; i < n; ++i) {
            const float x = X[i], y = Y[i];
            if (!(x >= x0 && x <= x1 && y >= y0 && y <= y1)) continue;
            const int col = int(x * ax + bx), row = int(y * ay + by);
            if (col != c.col) {
                DrawColumn(dc, c);
                c = {col, row, row, row, row, i, i};
                continue;
            }
            if (row < c.low) c.low = row, c.lowAt = i;
            if (row > c.high) c.high = row, c.highAt = i;
            c.last = row;
        }
        DrawColumn(dc, c);
    }
    r.Plot.ReleaseTools(dc);
    state.SetItemsProcessed(state.iterations() * n);
}

// Only reading the arrays, for scale: the floor of any pass over them.
void BM_PlainRead(benchmark::State& state) {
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
BENCHMARK(BM_PlainRead)->Arg(1 << 20)->Arg(1 << 24)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
