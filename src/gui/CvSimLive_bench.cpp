// The live CV simulation's cost: the 2,000-step "E" wave with its profile panel drawn through
// the engine onto a 1280 x 800 image, beside the kernel alone on the same inputs. The
// difference per step is what the display adds.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <cstdlib>

#include "app/Globals.h"
#include "cvsim/CvSimEngine.h"
#include "cvsim/CvSimTestInputs.h"
#include "gui/QPainterDrawContext.h"
#include "run/RunFlags.h"

namespace {

QApplication* App() {
    static int argc = 1;
    static char name[] = "cvsim_live_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// +0.5 V to -0.5 V and back in 1 mV steps: 2,000 steps.
void TwoThousandSteps(CvKernelInputs& in) {
    ReversibleEInputs(in);
    in.m_initE = in.m_highE = 0.5f;
    in.m_lowE = -0.5f;
}

void BM_KernelAlone(benchmark::State& state) {
    int steps = 0;
    for (auto _ : state) {
        CvKernel kernel;
        CvKernelInputs in;
        TwoThousandSteps(in);
        CvKernelHooks undisturbed;
        kernel.RunWaveform(in, undisturbed);
        steps = kernel.m_nPoints;
        benchmark::DoNotOptimize(kernel.m_current.data());
    }
    state.counters["steps"] = steps;
    state.counters["us_per_step"] = benchmark::Counter(
        double(steps) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_KernelAlone)->Unit(benchmark::kMillisecond);

void BM_LiveEngineWithProfiles(benchmark::State& state) {
    App();
    QImage img(1280, 800, QImage::Format_RGB32);
    QPainterDrawContext dc(&img);
    g_nViewWidth = 1280;
    g_nViewHeight = 800;
    g_bStopRun = g_bPauseRun = g_bReverseScan = g_bLivePlotRepaint = 0;
    int steps = 0;
    for (auto _ : state) {
        img.fill(Qt::white);
        CCvSimEngine engine;
        TwoThousandSteps(engine.m_in);
        engine.m_bShowProfile = 1;
        std::copy(std::begin(g_crCurve), std::end(g_crCurve), engine.m_curveColour);
        engine.m_lfLabel = g_lfAxisLabel;
        engine.m_lfTitle = g_lfAxisTitle;
        engine.m_lfText = g_lfNumerical;
        engine.Run(dc);
        dc.End();
        steps = engine.m_nPoints;
        benchmark::DoNotOptimize(img.constBits());
    }
    state.counters["steps"] = steps;
    state.counters["us_per_step"] = benchmark::Counter(
        double(steps) * 1e-6, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LiveEngineWithProfiles)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
