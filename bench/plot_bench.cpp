// Point plotting throughput of the graph drawer: 4,194,304 line-style points through a
// context that only counts what it is asked to draw, one by one and as a batch, beside a plain
// loop over the same data. Each reports its points and what a pass asked the context to draw
// (the plain loop: the sum of its mapped coordinates), and fails when that is not what
// docs/benchmarks.md states.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "StatedWork.h"
#include "plot/CurveBatch.h"
#include "plot/GraphDraw.h"

namespace {

constexpr int kPoints = 4194304;

class CountingDrawContext : public DrawContext {
public:
    long long calls = 0;
    void Polyline(const POINT*, int) override { ++calls; }
    void Polygon(const POINT*, int) override { ++calls; }
    void Rectangle(int, int, int, int) override { ++calls; }
    void FillRect(const RECT&, COLORREF) override { ++calls; }
    void Ellipse(int, int, int, int) override { ++calls; }
    void Arc(int, int, int, int, int, int, int, int) override { ++calls; }
    void SetPixel(int, int, COLORREF) override { ++calls; }
    void TextOut(int, int, const std::string&) override { ++calls; }
    void DrawImage(const RECT&, const PixelImage&) override { ++calls; }
    TextMetrics GetTextMetrics() override { return SyntheticTextMetrics(m_font); }
    SIZE GetTextExtent(const std::string& t) override { return SyntheticTextExtent(m_font, t); }
    int GetDeviceCaps(int) const override { return 0; }

protected:
    void DoLine(POINT, POINT) override { ++calls; }
};

// A voltammogram-like sweep: potential up and down, current a sine with a slope.
struct Data {
    std::vector<float> x, y;
    Data() : x(kPoints), y(kPoints) {
        for (int i = 0; i < kPoints; ++i) {
            const double t = double(i) / kPoints;
            x[i] = float(t < 0.5 ? -0.2 + 1.6 * t : 1.4 - 1.6 * t);
            y[i] = float(3e-6 * std::sin(12.0 * t) + 1e-6 * t);
        }
    }
};

const Data& TheData() {
    static const Data data;
    return data;
}

// The drawer over the data's plot ranges, its tools created.
void SetUp(CGraphDraw& g, DrawContext& dc) {
    g.m_fXMin = -0.2f;
    g.m_fXMax = 0.6f;
    g.m_fYMin = -4e-6f;
    g.m_fYMax = 4e-6f;
    g.CreateTools(dc);
    g.PrepareSymbol(dc);
}

// plot(g, dc, d) each iteration from a lifted pen, on a context that counts the draw calls; the
// points and the draw calls of one plot.
template <class Plot>
void CountDrawCalls(benchmark::State& state, double statedCalls, Plot plot) {
    const Data& d = TheData();
    CountingDrawContext dc;
    CGraphDraw g;
    SetUp(g, dc);
    for (auto _ : state) {
        g.m_bPenUp = 1;
        plot(g, dc, d);
    }
    benchmark::DoNotOptimize(dc.calls);
    g.ReleaseTools(dc);
    state.SetItemsProcessed(state.iterations() * kPoints);
    Stated(state, "points", kPoints, 4194304);
    Stated(state, "draw_calls", double(dc.calls) / double(state.iterations()), statedCalls);
}

void BM_PlotPointCounting(benchmark::State& state) {
    CountDrawCalls(state, 4194303, [](CGraphDraw& g, CountingDrawContext& dc, const Data& d) {
        for (int i = 0; i < kPoints; ++i) g.PlotPoint(dc, d.x[i], d.y[i]);
    });
}
BENCHMARK(BM_PlotPointCounting)->Unit(benchmark::kMillisecond);

// The same points through a batch over the arrays (what the view's paint and the live plot's
// redraws use).
void BM_PlotRangeCounting(benchmark::State& state) {
    CountDrawCalls(state, 44922, [](CGraphDraw& g, CountingDrawContext& dc, const Data& d) {
        CurveScope curve(g, dc);
        CurveBatch points(g, dc);
        points.PlotRange(0, kPoints, 1, [&](long i, float& x, float& y) {
            x = d.x[size_t(i)];
            y = d.y[size_t(i)];
            return CurveBatch::Act::Plot;
        });
    });
}
BENCHMARK(BM_PlotRangeCounting)->Unit(benchmark::kMillisecond);

// The same mapping as a plain loop, for scale.
void BM_PlainMappingLoop(benchmark::State& state) {
    const Data& d = TheData();
    long long sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (int i = 0; i < kPoints; ++i) {
            const float x = d.x[i], y = d.y[i];
            if (x < -0.2f || x > 0.6f || y < -4e-6f || y > 4e-6f) continue;
            sum += int(7500.0 * (double(x) + 0.2) / 0.8) + int(7500.0 * (double(y) + 4e-6) / 8e-6);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    Stated(state, "points", kPoints, 4194304);
    Stated(state, "result", double(sum), 3.35726648e+10, 1e-9);
}
BENCHMARK(BM_PlainMappingLoop)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
