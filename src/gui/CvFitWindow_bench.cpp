// The CV fit as the window runs it beside the fit alone, on the same 1,800-point CV ("A + e = B",
// ko 0.01 cm/s, Eo 0.05 V, alpha 0.5, 5 uF, 0.5 V to -0.4 V and back at 0.1 V/s in 1 mV steps)
// from the same start: the window's fit draws through the image surface of the program's shown
// view widget, with the program's event pump at every poll; the fit alone records its drawing and
// pumps nothing, and the fit that draws nothing discards it (recording a fit's million lines
// can take longer than the fit). A run fails when its fitted values differ from the fit alone.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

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

CvKernelInputs Measurement() {
    CvKernelInputs in;
    in.m_nSpecies = 2;
    in.m_speciesLetter[1] = 'A', in.m_speciesLetter[2] = 'B';
    in.m_nReactions = 1;
    const char* line = "A+e=B";
    for (int c = 0; line[c]; ++c) in.m_reactionText[1][size_t(c)] = uint16_t(line[c]);
    in.m_initE = in.m_highE = 0.5f;
    in.m_lowE = -0.4f;
    in.m_capacitance = 5;
    in.m_kfKo[1] = 0.01, in.m_kbEo[1] = 0.05, in.m_alpha[1] = 0.5;
    in.m_conc[1] = 0.001;
    in.m_diffCoef[1] = in.m_diffCoef[2] = 1e-5;
    return in;
}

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

// One fit with the tolerance of the command-line bench, drawn as `drawing` says.
Result FitOnce(Drawing drawing) {
    static const CvKernelInputs in = Measurement();
    static CvKernel k;
    if (k.m_nPoints == 0) {
        CvKernelHooks hooks;
        k.RunWaveform(in, hooks);
    }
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
            ++g_nCvFitDepth;
            f.SetFitting(1, shown);
            f.Fit(dc);
            f.SetFitting(0, shown);
            --g_nCvFitDepth;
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
    state.counters["ko"] = r.ko;
    state.counters["Eo"] = r.eo;
    state.counters["alpha"] = r.alpha;
    state.counters["error"] = r.error;
}

void BM_CvFitAlone(benchmark::State& state) {
    for (auto _ : state) g_alone = FitOnce(Drawing::Recorded);
    std::fprintf(stderr, "alone: ko %.17g Eo %.17g alpha %.17g error %.17g evaluations %ld\n", g_alone.ko,
                 g_alone.eo, g_alone.alpha, g_alone.error, g_alone.evaluations);
    Report(state, g_alone);
}
BENCHMARK(BM_CvFitAlone)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CvFitDrawingNothing(benchmark::State& state) {
    Result r;
    for (auto _ : state) r = FitOnce(Drawing::Discarded);
    Report(state, r);
    if (g_alone.evaluations > 0 && !(r == g_alone))
        state.SkipWithError("the fit drawing nothing differs from the fit alone");
}
BENCHMARK(BM_CvFitDrawingNothing)->Unit(benchmark::kSecond)->Iterations(1);

void BM_CvFitInTheWindow(benchmark::State& state) {
    Window();
    for (auto _ : state) g_window = FitOnce(Drawing::Window);
    Report(state, g_window);
    if (g_alone.evaluations > 0 && !(g_window == g_alone)) state.SkipWithError("the window's fit differs from the fit alone");
}
BENCHMARK(BM_CvFitInTheWindow)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
