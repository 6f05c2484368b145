// Full draws of a 200 x 200 probe image in both surface plots (40 000 cells, or the mesh),
// on a context that draws nothing, and the projection alone, which runs only when the view
// changes. After the timed draws, one draw into a recording context reports the primitives a
// draw asks for; a run whose image or drawing differs from what docs/benchmarks.md states fails.
#include <benchmark/benchmark.h>

#include "StatedWork.h"
#include "platform/RecordingDrawContext.h"
#include "probe/ProbeSurfaceScenes.h"
#include "probe/RotPlotScene.h"
#include "probe/SecmPlot3D.h"
#include "probe/SecmRotPlot3D.h"

namespace {

// The image's rows and the primitives of one draw into a recording context of the same size.
template <class Draw>
void Drawn(benchmark::State& state, int rows, double stated, Draw draw) {
    RecordingDrawContext recorded(1200, 900);
    draw(recorded);
    Stated(state, "rows", rows, 200);
    Stated(state, "primitives", double(recorded.Primitives().size()), stated);
}

void SurfaceDraw(benchmark::State& state) {
    const ProbeTestImage hill = HillImage(200);
    CSecmPlot3D plot;
    plot.m_rcWindow = RECT{0, 0, 1200, 900};
    ProbeImageSource src = hill.source;
    src.wireFrame = int(state.range(0));
    plot.Load(src);
    DiscardDrawContext dc(1200, 900);
    for (auto _ : state) benchmark::DoNotOptimize(plot.Redraw(dc, true));
    Drawn(state, src.imageRows, state.range(0) ? 79793 : 40196,
          [&](DrawContext& r) { plot.Redraw(r, true); });
}
BENCHMARK(SurfaceDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void SurfaceProjection(benchmark::State& state) {
    const ProbeTestImage hill = HillImage(200);
    CSecmPlot3D plot;
    plot.m_rcWindow = RECT{0, 0, 1200, 900};
    plot.Load(hill.source);
    DiscardDrawContext dc(1200, 900);
    plot.Redraw(dc, false);
    for (auto _ : state) plot.PrepareView();
    Drawn(state, hill.source.imageRows, 40196, [&](DrawContext& r) { plot.Redraw(r, true); });
}
BENCHMARK(SurfaceProjection)->Unit(benchmark::kMillisecond);

void RotPlotDraw(benchmark::State& state) {
    CSecmRotPlot3D plot;
    plot.m_rcClient = RECT{0, 0, 1200, 900};
    LoadRotPlotHill(plot, 200);
    plot.m_bMesh = int(state.range(0));
    DiscardDrawContext dc(1200, 900);
    for (auto _ : state) plot.Draw(dc);
    Drawn(state, 200, state.range(0) ? 79821 : 40221, [&](DrawContext& r) { plot.Draw(r); });
}
BENCHMARK(RotPlotDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RotPlotProjection(benchmark::State& state) {
    CSecmRotPlot3D plot;
    plot.m_rcClient = RECT{0, 0, 1200, 900};
    LoadRotPlotHill(plot, 200);
    DiscardDrawContext dc(1200, 900);
    plot.Draw(dc);
    for (auto _ : state) plot.Project();
    Drawn(state, 200, 40221, [&](DrawContext& r) { plot.Draw(r); });
}
BENCHMARK(RotPlotProjection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
