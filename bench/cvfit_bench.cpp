// The CV fit's objective: one evaluation of "A + e = B" over a 2,000-point CV (0.5 V to -0.5 V
// and back in 1 mV steps) at strides 1 and 4, beside the shared kernel's own waveform run of
// the same voltammogram (the plain cost of one simulation).
#include <benchmark/benchmark.h>

#include <algorithm>

#include "cvsim/CvFitEngine.h"
#include "cvsim/CvKernel.h"

namespace {

CvKernelInputs ReversibleE() {
    CvKernelInputs in;
    in.m_nSpecies = 2;
    in.m_speciesLetter[1] = 'A', in.m_speciesLetter[2] = 'B';
    in.m_nReactions = 1;
    const char* line = "A+e=B";
    for (int c = 0; line[c]; ++c) in.m_reactionText[1][size_t(c)] = uint16_t(line[c]);
    in.m_initE = in.m_highE = 0.5f;
    in.m_lowE = -0.5f;
    in.m_kfKo[1] = 0.01, in.m_kbEo[1] = 0, in.m_alpha[1] = 0.5;
    in.m_conc[1] = 0.001;
    in.m_diffCoef[1] = in.m_diffCoef[2] = 1e-5;
    return in;
}

void KernelWaveform(benchmark::State& state) {
    const CvKernelInputs in = ReversibleE();
    CvKernel k;
    CvKernelHooks hooks;
    for (auto _ : state) {
        k.RunWaveform(in, hooks);
        benchmark::DoNotOptimize(k.m_current.data());
    }
}
BENCHMARK(KernelWaveform)->Unit(benchmark::kMillisecond);

void FitEvaluation(benchmark::State& state) {
    const CvKernelInputs in = ReversibleE();
    CvKernel k;
    CvKernelHooks hooks;
    k.RunWaveform(in, hooks);
    CCvFitEngine fit;
    fit.m_nSystem = 0, fit.m_nReactions = 1, fit.m_nSpecies = 2;
    fit.m_speciesLetter[1] = 'A', fit.m_speciesLetter[2] = 'B';
    const char* line = "A+e=B";
    for (int c = 0; line[c]; ++c) fit.m_reactionText[c] = int16_t(line[c]);
    fit.m_initE = fit.m_highE = 0.5f, fit.m_lowE = -0.5f;
    fit.m_scanRate = 0.1f, fit.m_segments = 2, fit.m_sampleInterval = k.m_stepE;
    fit.m_fEvalLow = -0.5f, fit.m_fEvalHigh = 0.5f;
    fit.m_bDimensionless = 0;
    fit.m_diffCoef[1] = fit.m_diffCoef[2] = 1e-5;
    fit.LoadPoints(k.m_nPoints);
    std::copy_n(k.m_current.begin(), k.m_nPoints, fit.m_measured.begin());
    fit.PrepareFit();
    fit.m_stride = int(state.range(0));
    double v[44] = {0, 0.02, 0.01, 0.45, 1};
    for (auto _ : state) benchmark::DoNotOptimize(fit.EvaluateParameters(v, 1));
    state.counters["evaluations/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(FitEvaluation)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
