// The circuit simulator: fits of a Randles spectrum (61 and 2599 points, closed form and drawn
// circuit), a 17-element drawn circuit simulated over 2600 points and the model-2 pair search
// on 500 points, each beside the same number of plain complex evaluations.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>

#include "impsim/ImpCircuit.h"
#include "platform/RecordingDrawContext.h"

namespace {

using cd = std::complex<double>;

cd Randles(double w) {
    const cd j(0, 1), zw = (1.0 - j) / (1e-3 * std::sqrt(2 * w));
    const cd a = 500.0 + zw, zc = 1.0 / (j * w * 2e-5);
    return 20.0 + a * zc / (a + zc);
}

// A Randles spectrum from 100 kHz down to 0.1 Hz in n points, loaded for a fit.
std::unique_ptr<CImpCircuit> RandlesFit(int n, bool drawn) {
    auto c = std::make_unique<CImpCircuit>();
    c->LoadModel(1);
    if (drawn) c->m_nModel = 0;
    for (int i = 0; i < n; ++i) {
        const double f = std::pow(10.0, 5 - 6.0 * i / (n - 1));
        const cd z = Randles(2 * M_PI * f);
        c->m_f[i] = float(f);
        c->m_zRe[i] = float(z.real());
        c->m_zIm[i] = float(z.imag());
    }
    c->m_nMeasuredCount = c->m_nPointCount = n;
    c->m_nFirstPoint = 0;
    c->m_nEndPoint = c->m_nWindowCount = n;
    return c;
}

long g_lastSimulations = 0;

void BM_Fit(benchmark::State& state, int n, bool drawn) {
    for (auto _ : state) {
        state.PauseTiming();
        auto c = RandlesFit(n, drawn);
        c->PrepareFitData();
        g_bImpFitStop = 0;
        DiscardDrawContext dc(10000, 10000);
        state.ResumeTiming();
        c->Fit(dc);
        g_lastSimulations = c->m_nSimulations;
        state.counters["simulations"] = double(c->m_nSimulations);
        state.counters["error"] = c->m_fError;
    }
    state.SetItemsProcessed(state.iterations() * g_lastSimulations * n);
}

// As many Randles points in std::complex as the fit before it simulated.
void BM_PlainComplexRandles(benchmark::State& state, int n) {
    const long count = g_lastSimulations > 0 ? g_lastSimulations * n : 100000L * n;
    for (auto _ : state) {
        double sum = 0;
        for (long k = 0; k < count; ++k) sum += Randles(1.0 + double(k % n)).real();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
}

// 17 elements between the terminals: a ladder of R | C rungs with a bridge in the middle.
std::unique_ptr<CImpCircuit> Ladder() {
    auto c = std::make_unique<CImpCircuit>();
    int left = 1;
    for (int k = 0; k < 8; ++k) {
        const int r = ++c->m_nElementCount;
        c->InitResistor();
        c->m_elements[r].param[0] = 10.0f * float(k + 1);
        const int cap = ++c->m_nElementCount;
        c->InitCapacitor();
        c->m_elements[cap].param[0] = 1e-6f * float(k + 1);
        c->Connect(left, -r);
        c->Connect(left, -cap);
        c->Connect(r, cap);  // the rung's far ends meet
        left = r;
    }
    const int bridge = ++c->m_nElementCount;
    c->InitResistor();
    c->Connect(3, -bridge);  // across rungs two and three
    c->Connect(bridge, 7);
    c->Connect(left, -2);
    c->m_fLowFreq = 1e-5f;
    c->m_fHighFreq = 1e8f;
    c->m_nPointsPerDecade = 200;
    return c;
}

void BM_Simulate17Elements(benchmark::State& state) {
    auto c = Ladder();
    DiscardDrawContext dc(10000, 10000);
    for (auto _ : state) {
        c->Simulate(dc);
        benchmark::DoNotOptimize(c->m_simRe[100]);
    }
    state.SetItemsProcessed(state.iterations() * c->m_nMeasuredCount);
}

void BM_Plain17ElementEvaluations(benchmark::State& state) {
    const cd j(0, 1);
    for (auto _ : state) {
        cd sum = 0;
        for (int i = 0; i < 2600; ++i) {
            const double w = 1e-4 + i;
            for (int k = 0; k < 17; ++k) sum += 1.0 / (1.0 / (10.0 * (k + 1)) + j * w * 1e-6 * double(k + 1));
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 2600);
}

void BM_Model2PairSearch(benchmark::State& state) {
    auto c = RandlesFit(500, false);
    c->LoadModel(2);
    c->PrepareFitData();
    for (auto _ : state) {
        g_bImpFitStop = 0;
        benchmark::DoNotOptimize(c->FitModel2());
    }
    state.SetItemsProcessed(state.iterations() * 500 * 499 / 2);
}

void BM_PlainPairEvaluations(benchmark::State& state) {
    const cd j(0, 1);
    for (auto _ : state) {
        double sum = 0;
        for (long p = 0; p < 500L * 499 / 2; ++p)
            for (int i = 0; i < 500; ++i) {
                const cd zc = 1.0 / (j * (1.0 + i) * 1e-6);
                sum += (15.0 + 820.0 * zc / (820.0 + zc)).real();
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * 500 * 499 / 2);
}

}  // namespace

BENCHMARK_CAPTURE(BM_Fit, randles_61_model1, 61, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlainComplexRandles, same_count_61, 61)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Fit, randles_61_drawn, 61, true)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_Fit, randles_2599_model1, 2599, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlainComplexRandles, same_count_2599, 2599)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Simulate17Elements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain17ElementEvaluations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Model2PairSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainPairEvaluations)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_MAIN();
