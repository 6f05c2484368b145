// The live probe image's full redraw, which runs after every colour-range growth: a whole
// 512 x 512 raster (262 144 cells, one or two panels) on a context that draws nothing. After
// the timed redraws one into a recording context reports what a redraw draws; a run that draws
// otherwise than docs/benchmarks.md states fails.
#include <benchmark/benchmark.h>

#include <cmath>

#include "StatedWork.h"
#include "app/Globals.h"
#include "catalogue/TechniqueId.h"
#include "platform/RecordingDrawContext.h"
#include "probe/ProbeEngine.h"
#include "run/EcRun.h"

namespace {

void Fill(CEcRun& r)
{
    const int side = CEcRun::kProbeImageSide;
    r.TechniqueId = TechniqueId::ProbeImage;
    r.ControlMode = 0;
    r.IncrDist = 1;
    ProbeOf(r).m_iPointsX = ProbeOf(r).m_iPointsY = side;
    ProbeOf(r).m_iRowsDone = side;
    r.Plot.m_fXMin = r.Plot.m_fYMin = 0;
    r.Plot.m_fXMax = r.Plot.m_fYMax = float(side);
    r.Plot.m_fImageStep = 1;
    for (int iy = 0; iy < side; ++iy)
        for (int ix = 0; ix < side; ++ix) {
            const double q = std::hypot(ix - side / 2.0, iy - side / 2.0) / side;
            r.ProbeImage[iy * side + ix] = float(1e-9 * (1 + std::exp(-20 * q * q)));
            r.ProbeImage2[iy * side + ix] = float(-2e-10 * std::exp(-20 * q * q) - 1e-12);
        }
    ProbeOf(r).m_fImageMin = ProbeOf(r).m_fImageMin1 = 1e-9f;
    ProbeOf(r).m_fImageMax = ProbeOf(r).m_fImageMax1 = 2e-9f;
    ProbeOf(r).m_fImageMin2 = -2e-10f;
    ProbeOf(r).m_fImageMax2 = 0;
}

void BM_RedrawSecmImage(benchmark::State& state)
{
    g_nViewWidth = 1200;
    g_nViewHeight = 900;
    CEcRun r;
    if (!r.ProbeBuffersOk()) {
        state.SkipWithError("no memory for the images");
        return;
    }
    Fill(r);
    DiscardDrawContext dc(1200, 900);
    const bool dual = state.range(0) != 0;
    for (auto _ : state) {
        if (dual) RedrawProbeImageDual(r, dc);
        else RedrawProbeImage(r, dc);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(CEcRun::kProbeImageSide) * CEcRun::kProbeImageSide);
    RecordingDrawContext recorded(1200, 900);
    if (dual)
        RedrawProbeImageDual(r, recorded);
    else
        RedrawProbeImage(r, recorded);
    Stated(state, "side", CEcRun::kProbeImageSide, 512);
    Stated(state, "primitives", double(recorded.Primitives().size()), dual ? 788399 : 525592);
}
BENCHMARK(BM_RedrawSecmImage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
