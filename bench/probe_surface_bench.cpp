// Full draws of a 200 x 200 probe image in both surface plots (40 000 cells, or the mesh),
// on a context that draws nothing, and the projection alone, which runs only when the view
// changes.
#include <benchmark/benchmark.h>

#include "platform/RecordingDrawContext.h"
#include "probe/ProbeSurfaceScenes.h"
#include "probe/SecmPlot3D.h"
#include "probe/RotPlotScene.h"
#include "probe/SecmRotPlot3D.h"

namespace {

void SurfaceDraw(benchmark::State& state) {
    const ProbeTestImage hill = HillImage(200);
    CSecmPlot3D plot;
    plot.m_rcWindow = RECT{0, 0, 1200, 900};
    ProbeImageSource src = hill.source;
    src.wireFrame = int(state.range(0));
    plot.Load(src);
    DiscardDrawContext dc(1200, 900);
    for (auto _ : state) benchmark::DoNotOptimize(plot.Redraw(dc, true));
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
}
BENCHMARK(SurfaceProjection)->Unit(benchmark::kMillisecond);

void RotPlotDraw(benchmark::State& state) {
    CSecmRotPlot3D plot;
    plot.m_rcClient = RECT{0, 0, 1200, 900};
    LoadRotPlotHill(plot, 200);
    plot.m_bMesh = int(state.range(0));
    DiscardDrawContext dc(1200, 900);
    for (auto _ : state) plot.Draw(dc);
}
BENCHMARK(RotPlotDraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void RotPlotProjection(benchmark::State& state) {
    CSecmRotPlot3D plot;
    plot.m_rcClient = RECT{0, 0, 1200, 900};
    LoadRotPlotHill(plot, 200);
    DiscardDrawContext dc(1200, 900);
    plot.Draw(dc);
    for (auto _ : state) plot.Project();
}
BENCHMARK(RotPlotProjection)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
