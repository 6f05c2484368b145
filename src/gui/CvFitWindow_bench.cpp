// The CV fit as the window runs it beside the fit alone, on the same 1,800-point CV ("A + e = B",
// ko 0.01 cm/s, Eo 0.05 V, alpha 0.5, 5 uF, 0.5 V to -0.4 V and back at 0.1 V/s in 1 mV steps)
// from the same start: the window's fit draws through the image surface of the program's shown
// view widget, with the program's event pump at every poll; the fit alone records its drawing and
// pumps nothing, and the fit that draws nothing discards it (recording a fit's million lines
// can take longer than the fit). A run fails when its fitted values differ from the fit alone,
// or the fit alone's from those docs/benchmarks.md states (kRoundTripSkip0).
// The two fits without the window each run in a fresh process of this program that makes no
// window: a process that has run Qt may carry state into the arithmetic (the upper halves of the
// vector registers left in use), and a baseline must not share it. Their times are the fit's
// own, taken in that process, without its start.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

#include "app/ActivityFlags.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/testing/FitFixture.h"
#include "cvsim/SimParamDialogs.h"
#include "gui/EventPump.h"
#include "gui/ImageSurface.h"
#include "gui/ViewWidget.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

namespace {

QApplication* App() {
    static int argc = 1;
    static char name[] = "cvfit_window_bench";
    static char* argv[] = {name, nullptr};
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

CvKernelInputs Measurement() { return OneElectronCouple(0.5f, -0.4f, 0.01, 0.05, 5); }

// The measured curve, placed on the window's plot as the fit draws it.
void LoadDrawn(CCvFitEngine& fit, const CvKernelInputs& in, const CvKernel& k) {
    LoadMeasured(fit, in, k);
    fit.m_fXMax = 0.5f, fit.m_fXMin = -0.4f, fit.m_fXScale = 7500 / -0.9f, fit.m_fYScale = 7500 / 6e-4f;
    fit.m_fYMin = -3e-4f, fit.m_fYMax = 3e-4f;
    for (long i = 0; i < k.m_nPoints; ++i) {
        fit.m_plotX[size_t(i)] = int((k.m_potential[size_t(i)] - fit.m_fXMax) * fit.m_fXScale + 1500);
        fit.m_plotY[size_t(i)] = int((k.m_current[size_t(i)] - fit.m_fYMin) * fit.m_fYScale + 2000);
    }
}


struct Result {
    double ko = 0, eo = 0, alpha = 0, error = 0;
    long evaluations = 0;
    bool operator==(const Result&) const = default;
};
Result g_alone, g_window;

// The program's view widget, shown once and kept, as a document's view is between fits.
ViewWidget& Window() {
    App();
    static ViewWidget* widget = [] {
        auto* w = new ViewWidget;
        w->resize(1280, 800);
        w->show();
        QCoreApplication::processEvents();
        return w;
    }();
    return *widget;
}

enum class Drawing { Recorded, Discarded, Window };

// The measured curve, made once.
const CvKernel& Measured() {
    static CvKernel k;
    if (k.m_nPoints == 0) {
        CvKernelHooks hooks;
        k.RunWaveform(Measurement(), hooks);
    }
    return k;
}

// One fit with the tolerance of the command-line bench, drawn as `drawing` says.
Result FitOnce(Drawing drawing) {
    static const CvKernelInputs in = Measurement();
    const CvKernel& k = Measured();
    ResetCvFitMemory();
    VirtualClock clock(1000);  // the closing prompt's waits take no time
    SetClock(&clock);
    ScriptedUi ui;
    auto fit = std::make_unique<CCvFitEngine>();
    LoadDrawn(*fit, in, k);
    ui.QueueDialog(CvSimText::kCaptionCvFit, [](HeadlessDialogHost& h) {
        h.SetText(SimParamId::kCapacitance, "5");
        h.SetCheck(SimParamId::kCapacitanceFix, 1);
        h.SetText(SimParamId::kTolerance, "0.0006");
        h.Press(IDOK);
    });
    CCvFitEngine& f = *fit;
    auto click = [&f] {
        if (f.m_bStopRequest == 0 && f.m_bestError < 1e-3) f.m_bClickRequest = 1;
    };
    f.m_bStopRequest = 0;
    if (drawing == Drawing::Window) {
        ImageSurface& surface = Window().Surface();
        SetPumpHook([&] {
            click();
            PumpProgramEvents();
        });
        surface.SetPaintHandler([&](DrawContext& dc) {
            dc.SetMapMode(MM_ANISOTROPIC);
            dc.SetWindowExt(10000, 10000);
            dc.SetViewportOrg(0, 800);
            dc.SetViewportExt(int(0.8 * 1280), -800);
            int shown = 0;
            Modes().Enter(Mode::CvFit);
            f.SetFitting(1, shown);
            f.Fit(dc);
            f.SetFitting(0, shown);
            Modes().Leave(Mode::CvFit);
        });
        surface.RenderPass();
        QCoreApplication::processEvents();
    } else if (drawing == Drawing::Recorded) {
        SetPumpHook(click);
        RecordingDrawContext dc;
        f.Fit(dc);
    } else {
        SetPumpHook(click);
        DiscardDrawContext dc(1280, 800);
        f.Fit(dc);
    }
    SetPumpHook({});
    SetClock(nullptr);
    return {f.m_kfKo[1], f.m_kbEo[1], f.m_alpha[1], f.m_bestError, f.m_nEvaluations};
}

void Report(benchmark::State& state, const Result& r) {
    state.counters["evaluations"] = double(r.evaluations);
    state.counters["points"] = double(Measured().m_nPoints);
    state.counters["ko"] = r.ko;
    state.counters["Eo"] = r.eo;
    state.counters["alpha"] = r.alpha;
    state.counters["error"] = r.error;
}

double Seconds(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) + 1e-9 * double(t.tv_nsec);
}

constexpr const char* kChildFlag = "--fit-in-a-fresh-process";

// The child's side: one fit, its values in hexadecimal (exact) and its wall and CPU seconds.
int RunChild(const char* drawing) {
    const Drawing d = std::strcmp(drawing, "discarded") == 0 ? Drawing::Discarded : Drawing::Recorded;
    const double wall = Seconds(CLOCK_MONOTONIC), cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
    const Result r = FitOnce(d);
    std::printf("%a %a %a %a %ld %.9f %.9f\n", r.ko, r.eo, r.alpha, r.error, r.evaluations,
                Seconds(CLOCK_MONOTONIC) - wall, Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu);
    return 0;
}

// The parent's side: runs this program again with the child's flag and reads its line.
bool FitInAFreshProcess(const char* drawing, Result& r, double& wall, double& cpu) {
    char self[4096] = {};
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    const std::string command = "'" + std::string(self, size_t(n)) + "' " + kChildFlag + " " + drawing;
    FILE* child = popen(command.c_str(), "r");
    if (!child) return false;
    const int got = std::fscanf(child, "%la %la %la %la %ld %lf %lf", &r.ko, &r.eo, &r.alpha, &r.error,
                                &r.evaluations, &wall, &cpu);
    return pclose(child) == 0 && got == 7;
}

void FitAloneInAFreshProcess(benchmark::State& state, const char* drawing, Result& r) {
    for (auto _ : state) {
        double wall = 0, cpu = 0;
        if (!FitInAFreshProcess(drawing, r, wall, cpu)) {
            state.SkipWithError("the fit's own process failed");
            return;
        }
        state.SetIterationTime(wall);
        state.counters["fit_cpu_s"] = cpu;
    }
    Report(state, r);
}

void BM_CvFitAlone(benchmark::State& state) {
    FitAloneInAFreshProcess(state, "recorded", g_alone);
    std::fprintf(stderr, "alone: ko %.17g Eo %.17g alpha %.17g error %.17g evaluations %ld\n", g_alone.ko,
                 g_alone.eo, g_alone.alpha, g_alone.error, g_alone.evaluations);
    const FitOutcome stated = kRoundTripSkip0;
    if (!SameFit({g_alone.evaluations, g_alone.ko, g_alone.eo, g_alone.alpha, g_alone.error},
                 stated))
        state.SkipWithError(
            "the fit alone is not the one docs/benchmarks.md states (kRoundTripSkip0)");
}
BENCHMARK(BM_CvFitAlone)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

void BM_CvFitDrawingNothing(benchmark::State& state) {
    Result r;
    FitAloneInAFreshProcess(state, "discarded", r);
    if (g_alone.evaluations > 0 && !(r == g_alone))
        state.SkipWithError("the fit drawing nothing differs from the fit alone");
}
BENCHMARK(BM_CvFitDrawingNothing)->Unit(benchmark::kSecond)->Iterations(1)->UseManualTime();

void BM_CvFitInTheWindow(benchmark::State& state) {
    Window();
    for (auto _ : state) {
        const double cpu = Seconds(CLOCK_PROCESS_CPUTIME_ID);
        g_window = FitOnce(Drawing::Window);
        state.counters["fit_cpu_s"] = Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpu;
    }
    Report(state, g_window);
    if (g_alone.evaluations > 0 && !(g_window == g_alone)) state.SkipWithError("the window's fit differs from the fit alone");
}
BENCHMARK(BM_CvFitInTheWindow)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], kChildFlag) == 0) return RunChild(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
