// The CV fit's objective: one evaluation of "A + e = B" over a 2,000-point CV (0.5 V to -0.5 V
// and back in 1 mV steps) at strides 1 and 4, beside the shared kernel's own waveform run of
// the same voltammogram (the plain cost of one simulation); and a whole fit that recovers ko,
// Eo and alpha from a simulated CV, with the number of simulations it ran.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>

#include "cvsim/CvFitEngine.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/testing/FitFixture.h"
#include "cvsim/SimParamDialogs.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

namespace {

CvKernelInputs ReversibleE(float highE, float lowE, double kf, double Eo, double capacitance) {
    CvKernelInputs in;
    in.m_nSpecies = 2;
    in.m_speciesLetter[1] = 'A', in.m_speciesLetter[2] = 'B';
    in.m_nReactions = 1;
    const char* line = "A+e=B";
    for (int c = 0; line[c]; ++c) in.m_reactionText[1][size_t(c)] = uint16_t(line[c]);
    in.m_initE = in.m_highE = highE;
    in.m_lowE = lowE;
    in.m_capacitance = capacitance;
    in.m_kfKo[1] = kf, in.m_kbEo[1] = Eo, in.m_alpha[1] = 0.5;
    in.m_conc[1] = 0.001;
    in.m_diffCoef[1] = in.m_diffCoef[2] = 1e-5;
    return in;
}


void KernelWaveform(benchmark::State& state) {
    const CvKernelInputs in = ReversibleE(0.5f, -0.5f, 0.01, 0, 0);
    CvKernel k;
    CvKernelHooks hooks;
    for (auto _ : state) {
        k.RunWaveform(in, hooks);
        benchmark::DoNotOptimize(k.m_current.data());
    }
}
BENCHMARK(KernelWaveform)->Unit(benchmark::kMillisecond);

void FitEvaluation(benchmark::State& state) {
    const CvKernelInputs in = ReversibleE(0.5f, -0.5f, 0.01, 0, 0);
    CvKernel k;
    CvKernelHooks hooks;
    k.RunWaveform(in, hooks);
    CCvFitEngine fit;
    LoadMeasured(fit, in, k);
    fit.PrepareFit();
    fit.m_stride = int(state.range(0));
    fit.RecomputeStep();
    double v[44] = {0, 0.02, 0.01, 0.45, 1};
    for (auto _ : state) benchmark::DoNotOptimize(fit.EvaluateParameters(v, 1));
    state.counters["evaluations/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FitEvaluation)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// The round trip of the tests: ko 0.01 cm/s, Eo 0.05 V, alpha 0.5, 5 uF, 0.5 V to -0.4 V and
// back at 0.1 V/s in 1 mV steps, fitted with the capacitance fixed from the engine's own start
// values down to an error of 6e-4, at point skip 1 and 2.
void RoundTripFit(benchmark::State& state) {
    const CvKernelInputs in = ReversibleE(0.5f, -0.4f, 0.01, 0.05, 5);
    CvKernel k;
    CvKernelHooks hooks;
    k.RunWaveform(in, hooks);
    VirtualClock clock(1000);  // the closing prompt's waits take no time
    SetClock(&clock);
    ScriptedUi ui;
    CCvFitEngine* running = nullptr;
    SetPumpHook([&] {
        if (running && running->m_bStopRequest == 0 && running->m_bestError < 1e-3) running->m_bClickRequest = 1;
    });
    long evaluations = 0;
    double ko = 0, eo = 0, alpha = 0, error = 0;
    for (auto _ : state) {
        ResetCvFitMemory();
        CCvFitEngine fit;
        LoadMeasured(fit, in, k);
        fit.m_fXMax = 0.5f, fit.m_fXMin = -0.4f, fit.m_fXScale = 7500 / -0.9f, fit.m_fYScale = 7500 / 6e-4f;
        running = &fit;
        const int skip = int(state.range(0)) - 1;
        ui.QueueDialog(CvSimText::kCaptionCvFit, [skip](HeadlessDialogHost& h) {
            h.SetText(SimParamId::kCapacitance, "5");
            h.SetCheck(SimParamId::kCapacitanceFix, 1);
            h.SetText(SimParamId::kTolerance, "0.0006");
            h.Select(SimParamId::kSkipList, skip);
            h.Press(IDOK);
        });
        RecordingDrawContext dc;
        fit.m_bStopRequest = 0;
        benchmark::DoNotOptimize(fit.Fit(dc));
        evaluations = fit.m_nEvaluations;
        ko = fit.m_kfKo[1], eo = fit.m_kbEo[1], alpha = fit.m_alpha[1], error = fit.m_bestError;
        running = nullptr;
    }
    SetPumpHook({});
    SetClock(nullptr);
    state.counters["evaluations"] = double(evaluations);
    state.counters["ko"] = ko;
    // In full, to compare the result value by value between builds.
    std::fprintf(stderr, "skip %d: ko %.17g Eo %.17g alpha %.17g error %.17g evaluations %ld\n",
                 int(state.range(0)) - 1, ko, eo, alpha, error, evaluations);
}
BENCHMARK(RoundTripFit)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
