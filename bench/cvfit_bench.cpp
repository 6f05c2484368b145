// The CV fit's objective: one evaluation of "A + e = B" over a 2,000-point CV (0.5 V to -0.5 V
// and back in 1 mV steps) at strides 1 and 4, beside the shared kernel's own waveform run of
// the same voltammogram (the plain cost of one simulation); a whole fit that recovers ko, Eo
// and alpha from a simulated CV, with the number of simulations it ran; and fits of the same
// kind of curve with noise on it, whose mean values must not move off the fit without noise.
// Every benchmark reports what it did as counters (points, simulations, values); a fit whose
// simulations or values differ from those docs/benchmarks.md states fails its run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "StatedWork.h"
#include "cvsim/CvFitEngine.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimParamDialogs.h"
#include "cvsim/testing/FitFixture.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/TextFormat.h"

namespace {

// What docs/benchmarks.md states the benchmarks do: the fit error of FitEvaluation at strides 1
// and 4, and the simulations of all NoisyFit's fits together.
constexpr double kEvaluationError1 = 0.038016893895247518, kEvaluationError4 = 0.037144189196940867;
constexpr long kNoisyEvaluations = 80776;
constexpr FitOutcome kDefaults = kDefaultsFit;

void KernelWaveform(benchmark::State& state) {
    const CvKernelInputs in = OneElectronCouple(0.5f, -0.5f, 0.01, 0, 0);
    CvKernel k;
    CvKernelHooks hooks;
    for (auto _ : state) {
        k.RunWaveform(in, hooks);
        benchmark::DoNotOptimize(k.m_current.data());
    }
    state.counters["points"] = k.m_nPoints;
    state.counters["peak_A"] =
        *std::max_element(k.m_current.begin(), k.m_current.begin() + k.m_nPoints);
    if (k.m_nPoints != 2000) state.SkipWithError("the voltammogram is not the 2,000 points stated");
}
BENCHMARK(KernelWaveform)->Unit(benchmark::kMillisecond);

void FitEvaluation(benchmark::State& state) {
    const CvKernelInputs in = OneElectronCouple(0.5f, -0.5f, 0.01, 0, 0);
    CvKernel k;
    CvKernelHooks hooks;
    k.RunWaveform(in, hooks);
    CCvFitEngine fit;
    LoadMeasured(fit, in, k);
    fit.PrepareFit();
    fit.m_stride = int(state.range(0));
    fit.RecomputeStep();
    double v[44] = {0, 0.02, 0.01, 0.45, 1};
    double error = 0;
    for (auto _ : state) benchmark::DoNotOptimize(error = fit.EvaluateParameters(v, 1));
    state.counters["evaluations/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    const long points = (fit.m_nPoints + fit.m_stride - 1) / fit.m_stride;
    state.counters["points"] = double(points);
    state.counters["error"] = error;
    const double stated = fit.m_stride == 1 ? kEvaluationError1 : kEvaluationError4;
    if (fit.m_nPoints != 2000 || std::fabs(error - stated) > 1e-9 * stated)
        state.SkipWithError(
            Format("the evaluation changed: %ld points simulated, error %.17g (%.17g stated)",
                   points, error, stated)
                .c_str());
}
BENCHMARK(FitEvaluation)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

// One fit of `in`'s curve, made by the kernel, from the engine's own start values, answered by
// `answer` in the fit dialog and ended by a click once the error is below `clickBelow`; its
// drawing recorded (as the tests keep it) or discarded.
FitOutcome FitCurve(const CvKernelInputs& in, const CvKernel& k, const std::vector<float>* noisy,
                    const std::function<void(HeadlessDialogHost&)>& answer, double clickBelow,
                    bool record, const std::function<void(const CCvFitEngine&)>& after = {}) {
    FitRig rig(in, k);
    CCvFitEngine& fit = *rig.engine;
    if (noisy) {
        std::copy(noisy->begin(), noisy->end(), fit.m_measured.begin());
        MarkExtremes(fit);
    }
    SetPumpHook([&] {
        if (fit.m_bStopRequest == 0 && fit.m_bestError < clickBelow) fit.m_bClickRequest = 1;
    });
    rig.ui.QueueDialog(CvSimText::kCaptionCvFit, answer);
    RecordingDrawContext recorded;
    DiscardDrawContext discarded(1280, 800);
    fit.m_bStopRequest = 0;
    fit.Fit(record ? static_cast<DrawContext&>(recorded) : discarded);
    SetPumpHook({});
    if (after) after(fit);
    return {fit.m_nEvaluations, fit.m_kfKo[1], fit.m_kbEo[1], fit.m_alpha[1], fit.m_bestError};
}

void Report(benchmark::State& state, const FitOutcome& r, long points) {
    state.counters["evaluations"] = double(r.evaluations);
    state.counters["points"] = double(points);
    state.counters["ko"] = r.ko;
    state.counters["Eo"] = r.eo;
    state.counters["alpha"] = r.alpha;
    state.counters["error"] = r.error;
}

// A fit whose simulations or values differ from those the benchmarks page states is another
// fit: its time says nothing about the one measured before, and the run fails.
void Expect(benchmark::State& state, const FitOutcome& r, const FitOutcome& expected) {
    if (SameFit(r, expected)) return;
    state.SkipWithError(
        Format(
            "the fit changed: %ld simulations to ko %.17g Eo %.17g alpha %.17g error %.17g, where "
            "%ld to ko %.9g Eo %.9g alpha %.9g error %.6g are stated",
            r.evaluations, r.ko, r.eo, r.alpha, r.error, expected.evaluations, expected.ko,
            expected.eo, expected.alpha, expected.error)
            .c_str());
}

// The round trip of the tests: ko 0.01 cm/s, Eo 0.05 V, alpha 0.5, 5 uF, 0.5 V to -0.4 V and
// back at 0.1 V/s in 1 mV steps (1,800 points), fitted with the capacitance fixed from the
// engine's own start values down to an error of 6e-4, at point skip 0 and 1.
void RoundTripFit(benchmark::State& state) {
    const CvKernelInputs in = OneElectronCouple(0.5f, -0.4f, 0.01, 0.05, 5);
    CvKernel k;
    CvKernelHooks hooks;
    k.RunWaveform(in, hooks);
    const int skip = int(state.range(0)) - 1;
    FitOutcome r;
    for (auto _ : state) {
        r = FitCurve(
            in, k, nullptr,
            [skip](HeadlessDialogHost& h) {
                h.SetText(SimParamId::kCapacitance, "5");
                h.SetCheck(SimParamId::kCapacitanceFix, 1);
                h.SetText(SimParamId::kTolerance, "0.0006");
                h.Select(SimParamId::kSkipList, skip);
                h.Press(IDOK);
            },
            1e-3, true);
    }
    Report(state, r, k.m_nPoints);
    // In full, to compare the result value by value between builds.
    std::fprintf(stderr, "skip %d: ko %.17g Eo %.17g alpha %.17g error %.17g evaluations %ld\n",
                 skip, r.ko, r.eo, r.alpha, r.error, r.evaluations);
    Expect(state, r, skip == 0 ? kRoundTripSkip0 : kRoundTripSkip1);
    // Every point fitted: the fit must find the curve's own ko, not merely the one stated.
    if (skip == 0 && std::fabs(r.ko - in.m_kfKo[1]) > 0.01 * in.m_kfKo[1] &&
        !state.error_occurred())
        state.SkipWithError(Format("the fit ended at ko %.9g, more than 1 %% off the curve's %.9g",
                                   r.ko, in.m_kfKo[1])
                                .c_str());
}
BENCHMARK(RoundTripFit)->Arg(1)->Arg(2)->Unit(benchmark::kSecond)->Iterations(1);

// std::mt19937_64 through Box-Muller: the same numbers on every library.
class Noise {
public:
    explicit Noise(uint64_t seed) : m_random(seed) {}
    double operator()() {
        if (m_has) return m_has = false, m_spare;
        const double u = (double(m_random() >> 11) + 1) / 9007199254740993.0;
        const double v = double(m_random() >> 11) / 9007199254740992.0;
        const double r = std::sqrt(-2 * std::log(u));
        m_spare = r * std::sin(2 * M_PI * v), m_has = true;
        return r * std::cos(2 * M_PI * v);
    }

private:
    std::mt19937_64 m_random;
    double m_spare = 0;
    bool m_has = false;
};

void WriteCurve(const std::string& path, const CvKernelInputs& in, const CvKernel& k,
                const std::vector<float>& y, double noise) {
    FILE* f = std::fopen(path.c_str(), "w");
    if (!f) return;
    std::fprintf(
        f, "# ko %.9g\n# eo %.9g\n# alpha %.9g\n# init_e %.9g\n# scan_rate %.9g\n# noise %.9g\n",
        in.m_kfKo[1], in.m_kbEo[1], in.m_alpha[1], double(in.m_initE), double(in.m_scanRate),
        noise);
    for (int i = 0; i < k.m_nPoints; ++i)
        std::fprintf(f, "%.9g %.9g\n", double(k.m_potential[size_t(i)]), double(y[size_t(i)]));
    std::fclose(f);
}

// The kernel's curve with Gaussian noise of `noise` times its peak on every point.
std::vector<float> WithNoise(const CvKernel& k, double noise, uint64_t seed) {
    std::vector<float> y(k.m_current.begin(), k.m_current.begin() + k.m_nPoints);
    float peak = 0;
    for (float v : y) peak = std::max(peak, std::fabs(v));
    Noise gauss{seed};
    if (seed > 0)
        for (float& v : y) v = float(v + noise * peak * gauss());
    return y;
}

// The fit a user waits for: the round trip's curve with 0.5 % noise (seed 1, as a measured
// curve has) fitted with the fit dialog as it opens
// (tolerance 1e-7, which the search never reaches, so it runs to its last restart; the
// capacitance free from its estimate; the window around the peaks; every point), as Sim > CV
// Fitting runs it with OK pressed at once. Reports the simulations, the evaluations taken back,
// the time per simulation and what the search spent besides simulating.
void DefaultsFit(benchmark::State& state) {
    const CvKernelInputs in = OneElectronCouple(0.5f, -0.4f, 0.01, 0.05, 5);
    CvKernel k;
    CvKernelHooks hooks;
    k.RunWaveform(in, hooks);
    const std::vector<float> y = WithNoise(k, 0.005, 1);
    FitOutcome r;
    long takenBack = 0;
    double simulating = 0, searching = 0;
    for (auto _ : state) {
        r = FitCurve(
            in, k, &y, [](HeadlessDialogHost& h) { h.Press(IDOK); }, -1, false,
            [&](const CCvFitEngine& f) {
                takenBack = f.m_nTakenBack;
                simulating = f.m_simulationSeconds;
                searching = f.m_searchSeconds;
            });
    }
    Report(state, r, k.m_nPoints);
    Stated(state, "taken_back", double(takenBack), 30479);
    state.counters["ms_a_simulation"] =
        r.evaluations > 0 ? simulating / double(r.evaluations) * 1e3 : 0;
    state.counters["simulating_s"] = simulating;
    state.counters["search_s"] = searching;
    Expect(state, r, kDefaults);
}
BENCHMARK(DefaultsFit)->Unit(benchmark::kSecond)->Iterations(1);

// The fit on noisy data: "A + e = B" with ko 0.01 cm/s, Eo 0.05 V, alpha 0.4 and no capacitance,
// 0.5 V to -0.4 V and back at 0.1 V/s in 1 mV steps, with Gaussian noise of 0.5 % of the peak
// current on every point (seeds 1..kNoisyCurves), each fitted with the dialog's tolerance of
// 1e-7 (never reached: the search runs to its end) and the capacitance fixed at 0; beside them
// the same fit of the curve without noise. The means must stay within 3 standard errors (and
// 0.1 % of ko) of the clean fit: the fit of one curve is no benchmark of the fit's bias. With
// QEL_CVFIT_CURVES naming a folder, the curves and the fitted values are written there for
// bench/cvfit_scipy.py, which fits the same curves by scipy's least squares.
constexpr int kNoisyCurves = 12;
void NoisyFit(benchmark::State& state) {
    CvKernelInputs in = OneElectronCouple(0.5f, -0.4f, 0.01, 0.05, 0);
    in.m_alpha[1] = 0.4;
    CvKernel k;
    CvKernelHooks hooks;
    k.RunWaveform(in, hooks);
    const size_t n = size_t(k.m_nPoints);
    const double noise = 0.005;
    auto answer = [](HeadlessDialogHost& h) {
        h.SetText(SimParamId::kCapacitance, "0");
        h.SetCheck(SimParamId::kCapacitanceFix, 1);
        h.Press(IDOK);
    };
    const char* folder = std::getenv("QEL_CVFIT_CURVES");
    std::vector<FitOutcome> fits;
    long evaluations = 0;
    for (auto _ : state) {
        fits.clear();
        evaluations = 0;
        for (int c = 0; c <= kNoisyCurves; ++c) {
            const std::vector<float> y = WithNoise(k, noise, uint64_t(c));
            fits.push_back(FitCurve(in, k, &y, answer, -1, false));
            evaluations += fits.back().evaluations;
            if (folder)
                WriteCurve(std::string(folder) +
                               (c == 0 ? "/curve-clean.txt" : Format("/curve-%02d.txt", c)),
                           in, k, y, noise);
        }
    }
    if (folder) {
        if (FILE* f = std::fopen((std::string(folder) + "/engine.txt").c_str(), "w")) {
            std::fprintf(f, "# ko Eo alpha error evaluations; the clean curve first\n");
            for (const FitOutcome& r : fits)
                std::fprintf(f, "%.9g %.9g %.9g %.6g %ld\n", r.ko, r.eo, r.alpha, r.error,
                             r.evaluations);
            std::fclose(f);
        }
    }
    auto stats = [&](double FitOutcome::*value) {
        double sum = 0, squares = 0;
        for (size_t c = 1; c < fits.size(); ++c) sum += fits[c].*value;
        const double mean = sum / kNoisyCurves;
        for (size_t c = 1; c < fits.size(); ++c)
            squares += (fits[c].*value - mean) * (fits[c].*value - mean);
        return std::pair{mean, std::sqrt(squares / (kNoisyCurves - 1) / kNoisyCurves)};
    };
    const auto [ko, koSe] = stats(&FitOutcome::ko);
    const auto [eo, eoSe] = stats(&FitOutcome::eo);
    const auto [alpha, alphaSe] = stats(&FitOutcome::alpha);
    state.counters["curves"] = kNoisyCurves;
    state.counters["points"] = double(n);
    state.counters["evaluations"] = double(evaluations);
    state.counters["clean_alpha"] = fits[0].alpha;
    state.counters["clean_ko"] = fits[0].ko;
    state.counters["alpha"] = alpha;
    state.counters["alpha_se"] = alphaSe;
    state.counters["ko"] = ko;
    state.counters["ko_se"] = koSe;
    state.counters["Eo"] = eo;
    state.counters["Eo_se"] = eoSe;
    const FitOutcome& clean = fits[0];
    if (std::fabs(clean.alpha - 0.4) > 1e-5 || std::fabs(clean.ko - 0.01) > 1e-7 ||
        std::fabs(clean.eo - 0.05) > 1e-6)
        state.SkipWithError("the fit of the clean curve missed its values");
    else if (std::fabs(alpha - clean.alpha) > 3 * alphaSe + 1e-4 ||
             std::fabs(ko - clean.ko) > 3 * koSe + 1e-5 ||
             std::fabs(eo - clean.eo) > 3 * eoSe + 1e-5)
        state.SkipWithError("the noisy fits' means moved off the clean fit");
    else if (evaluations != kNoisyEvaluations)
        state.SkipWithError(
            Format("the fits changed: %ld simulations, %ld stated", evaluations, kNoisyEvaluations)
                .c_str());
}
BENCHMARK(NoisyFit)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
