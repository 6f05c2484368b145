// The circuit simulator: fits of five model circuits (Randles, two time constants nested, one
// and two constant phase elements, two time constants in series) to 70-point spectra, through
// the closed forms and through the network reduction of the same circuits drawn, each beside
// the same number of plain complex evaluations; a Randles fit on 2599 points; a 17-element
// drawn circuit simulated over 2600 points; and the model-2 pair search on 500 points.
// Then seven circuits as a user draws them (Randles; R-(R|Q); R-(R|C)-(R|C); Randles with a
// Warburg element; R-(R|(C-(R|C))); R-(R|Q)-(R|Q); R-((R-W)|Q)) fitted to 70 noisy points,
// each beside as many plain complex evaluations of its closed form as the fit asked simulated
// points for. Every fit reports its simulations and error, every baseline the evaluations it
// made, and a run whose counts or results are not those docs/benchmarks.md states fails.
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <memory>
#include <tuple>
#include <vector>

#include "StatedWork.h"
#include "impsim/ImpCircuit.h"
#include "impsim/testing/FitCircuits.h"
#include "platform/RecordingDrawContext.h"

namespace {

using cd = std::complex<double>;

cd Par(cd a, cd b) { return a * b / (a + b); }
cd Cap(double C, double w) { return 1.0 / (cd(0, w) * C); }
cd Cpe(double y0, double n, double w) { return 1.0 / (y0 * std::pow(cd(0, w), n)); }
cd War(double y0, double w) { return cd(1, -1) / (y0 * std::sqrt(2 * w)); }

// A model circuit: its number, its parameter values (element, index, value) and its impedance.
struct Circuit {
    const char* name;
    int model;
    std::vector<std::tuple<int, int, double>> values;
    cd (*z)(double w);
};

const Circuit kCircuits[5] = {
    {"randles", 1, {{3, 0, 20}, {4, 0, 500}, {5, 0, 1e-3}, {6, 0, 2e-5}},
     [](double w) { return 20.0 + Par(500.0 + War(1e-3, w), Cap(2e-5, w)); }},
    {"two_rc_nested", 6, {{3, 0, 15}, {4, 0, 200}, {5, 0, 1e-5}, {6, 0, 1000}, {7, 0, 1e-3}},
     [](double w) { return 15.0 + Par(Cap(1e-5, w), 200.0 + Par(Cap(1e-3, w), 1000.0)); }},
    {"cpe", 7, {{3, 0, 15}, {4, 0, 250}, {5, 0, 1e-5}, {5, 1, 0.82}, {6, 0, 1200}, {7, 0, 2e-4}},
     [](double w) { return 15.0 + Par(250.0 + Par(1200.0, Cap(2e-4, w)), Cpe(1e-5, 0.82, w)); }},
    {"two_cpe", 8,
     {{3, 0, 15}, {4, 0, 250}, {5, 0, 1e-5}, {5, 1, 0.82}, {6, 0, 1200}, {7, 0, 2e-4}, {7, 1, 0.9}},
     [](double w) {
         return 15.0 + Par(250.0 + Par(Cpe(2e-4, 0.9, w), 1200.0), Cpe(1e-5, 0.82, w));
     }},
    {"two_rc_series", 9, {{3, 0, 10}, {4, 0, 100}, {5, 0, 1e-6}, {6, 0, 1000}, {7, 0, 1e-4}},
     [](double w) { return 10.0 + Par(100.0, Cap(1e-6, w)) + Par(1000.0, Cap(1e-4, w)); }},
};

// The circuit loaded as its model (or drawn, for the general path), its spectrum over seven
// decades from 100 kHz down in n points (70: ten a decade), and start values 1.6 times the
// true scales.
std::unique_ptr<CImpCircuit> LoadFit(const Circuit& k, int n, bool drawn) {
    auto c = std::make_unique<CImpCircuit>();
    c->LoadModel(k.model);
    if (drawn) c->m_nModel = 0;
    for (const auto& [element, index, value] : k.values)
        c->m_elements[element].param[index] = float(index == 1 ? value : 1.6 * value);
    for (int i = 0; i < n; ++i) {
        const double f = 1e5 * std::pow(10.0, -7.0 * i / n);
        const cd z = k.z(2 * M_PI * f);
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

// What each fit of kCircuits states: simulations and error, through the closed form and drawn,
// at 70 points (and Randles' closed form at 2599).
struct StatedFit {
    long simulations;
    double error;
};
StatedFit Stated70(int circuit, bool drawn) {
    static const StatedFit model[5] = {{16756, 7.783354476e-07},
                                       {9496, 6.058592135e-07},
                                       {159503, 2.209207014e-05},
                                       {186960, 0.0001705361938},
                                       {10226, 8.855787996e-07}};
    static const StatedFit network[5] = {{13630, 4.429877265e-07},
                                         {9495, 6.364382443e-07},
                                         {157885, 1.956531196e-05},
                                         {185317, 0.0001705371687},
                                         {10226, 8.852823612e-07}};
    return (drawn ? network : model)[circuit];
}
StatedFit StatedFitOf(int circuit, int n, bool drawn) {
    return n == 2599 ? StatedFit{9481, 7.309552075e-07} : Stated70(circuit, drawn);
}
// The closed form of circuit `circuit` evaluated at n points, as often as the fit simulated.
void StatedEvaluations(benchmark::State& state, long count, long stated) {
    Stated(state, "evaluations", double(count), double(stated));
}

void BM_Fit(benchmark::State& state, int circuit, int n, bool drawn) {
    for (auto _ : state) {
        state.PauseTiming();
        auto c = LoadFit(kCircuits[circuit], n, drawn);
        c->PrepareFitData();
        g_bImpFitStop = 0;
        DiscardDrawContext dc(10000, 10000);
        state.ResumeTiming();
        c->Fit(dc);
        g_lastSimulations = c->m_nSimulations;
        state.counters["error"] = c->m_fError;
    }
    state.SetItemsProcessed(state.iterations() * g_lastSimulations * n);
    const StatedFit want = StatedFitOf(circuit, n, drawn);
    Stated(state, "points", n, n == 2599 ? 2599 : 70);
    Stated(state, "simulations", double(g_lastSimulations), double(want.simulations));
    Stated(state, "error", state.counters["error"].value, want.error, 1e-6);
}

// As many points of the circuit in std::complex as its fit simulates (the stated count: the
// benchmarks run in any order).
void BM_PlainComplex(benchmark::State& state, int circuit, int n, bool drawn) {
    const long count = StatedFitOf(circuit, n, drawn).simulations * n;
    std::vector<double> w(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) w[size_t(i)] = 2 * M_PI * 1e5 * std::pow(10.0, -7.0 * i / n);
    for (auto _ : state) {
        double sum = 0;
        for (long k = 0; k < count; ++k) sum += kCircuits[circuit].z(w[size_t(k % n)]).real();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
    StatedEvaluations(state, count, StatedFitOf(circuit, n, drawn).simulations * n);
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
    // 2,600 points down from 9.94e7 Hz (1e-5 to 1e8 Hz would make 2,601, more than a
    // simulation holds, and the simulation would be refused).
    c->m_fLowFreq = 1e-5f;
    c->m_fHighFreq = 9.94e7f;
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
    c->Simulate(dc);  // the curve afresh, untouched by DoNotOptimize's register round trip
    Stated(state, "elements", c->m_nElementCount - 2, 17);  // less the two terminals
    Stated(state, "points", c->m_nMeasuredCount, 2600);
    Stated(state, "result",
           SumOfMagnitudes(c->m_simRe, c->m_nMeasuredCount) +
               SumOfMagnitudes(c->m_simIm, c->m_nMeasuredCount),
           520085.0266, kFloatSum);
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
    Stated(state, "points", 2600, 2600);
}

void BM_Model2PairSearch(benchmark::State& state) {
    auto c = LoadFit(kCircuits[0], 500, false);
    c->LoadModel(2);
    c->PrepareFitData();
    double found = 0;
    for (auto _ : state) {
        g_bImpFitStop = 0;
        benchmark::DoNotOptimize(found = double(c->FitModel2()));
    }
    state.SetItemsProcessed(state.iterations() * 500 * 499 / 2);
    Stated(state, "pairs", 500 * 499 / 2, 124750);
    Stated(state, "error", found, 66.81214142, 1e-6);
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
    Stated(state, "pairs", 500 * 499 / 2, 124750);
}

long g_drawnSimulations[7] = {};

// The simulations and error of each drawn fit, as FitResults_test records them, and the
// simulations it computed rather than took from its cache.
const long kDrawnComputed[7] = {32566, 53282, 95612, 54617, 71030, 65692, 58943};
const StatedFit kDrawnStated[7] = {{54048, 0.006954025943},  {75121, 0.006934663281},
                                   {135787, 0.006841037422}, {86533, 0.006960144266},
                                   {149685, 0.006724981125}, {163621, 0.006807274185},
                                   {129646, 0.006957815029}};

void BM_DrawnFit(benchmark::State& state, int circuit) {
    const auto& k = impsim_fit::Circuits()[size_t(circuit)];
    double computed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto c = impsim_fit::Load(k);
        c->PrepareFitData();
        g_bImpFitStop = 0;
        DiscardDrawContext dc(10000, 10000);
        state.ResumeTiming();
        c->Fit(dc);
        g_drawnSimulations[circuit] = c->m_nSimulations;
        computed = double(c->m_cache->misses);
        state.counters["error"] = c->m_fError;
    }
    state.SetItemsProcessed(state.iterations() * g_drawnSimulations[circuit] * impsim_fit::kPoints);
    Stated(state, "points", impsim_fit::kPoints, 70);
    Stated(state, "computed", computed, double(kDrawnComputed[circuit]));
    Stated(state, "simulations", double(g_drawnSimulations[circuit]),
           double(kDrawnStated[circuit].simulations));
    Stated(state, "error", state.counters["error"].value, kDrawnStated[circuit].error, 1e-6);
}

// The baseline: every simulated point the fit asked for, as one std::complex evaluation of the
// circuit's closed form in a plain loop.
void BM_DrawnPlain(benchmark::State& state, int circuit) {
    const auto& k = impsim_fit::Circuits()[size_t(circuit)];
    const int n = impsim_fit::kPoints;
    const long count = kDrawnStated[circuit].simulations * n;
    std::vector<double> w(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) w[size_t(i)] = 2 * M_PI * 1e5 * std::pow(10.0, -i / 10.0);
    for (auto _ : state) {
        double sum = 0;
        for (long j = 0; j < count; ++j) sum += k.z(w[size_t(j % n)]).real();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * count);
    StatedEvaluations(state, count, kDrawnStated[circuit].simulations * n);
}

}  // namespace

#define QEL_FIT_BENCH(index, name)                                               \
    BENCHMARK_CAPTURE(BM_Fit, name##_70_model, index, 70, false)                 \
        ->Unit(benchmark::kMillisecond)                                          \
        ->Iterations(1);                                                         \
    BENCHMARK_CAPTURE(BM_PlainComplex, name##_same_count, index, 70, false)      \
        ->Unit(benchmark::kMillisecond)                                          \
        ->Iterations(1);                                                         \
    BENCHMARK_CAPTURE(BM_Fit, name##_70_drawn, index, 70, true)                  \
        ->Unit(benchmark::kMillisecond)                                          \
        ->Iterations(1);                                                         \
    BENCHMARK_CAPTURE(BM_PlainComplex, name##_same_count_drawn, index, 70, true) \
        ->Unit(benchmark::kMillisecond)                                          \
        ->Iterations(1)
QEL_FIT_BENCH(0, randles);
QEL_FIT_BENCH(1, two_rc_nested);
QEL_FIT_BENCH(2, cpe);
QEL_FIT_BENCH(3, two_cpe);
QEL_FIT_BENCH(4, two_rc_series);
BENCHMARK_CAPTURE(BM_Fit, randles_2599_model, 0, 2599, false)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_PlainComplex, randles_same_count_2599, 0, 2599, false)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK(BM_Simulate17Elements)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Plain17ElementEvaluations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Model2PairSearch)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainPairEvaluations)->Unit(benchmark::kMillisecond)->Iterations(1);
#define QEL_DRAWN_FIT_BENCH(index, name)                                                      \
    BENCHMARK_CAPTURE(BM_DrawnFit, name##_drawn_noisy, index)->Unit(benchmark::kMillisecond);   \
    BENCHMARK_CAPTURE(BM_DrawnPlain, name##_plain_same_points, index)->Unit(benchmark::kMillisecond)
QEL_DRAWN_FIT_BENCH(0, randles);
QEL_DRAWN_FIT_BENCH(1, r_rq);
QEL_DRAWN_FIT_BENCH(2, two_rc_series);
QEL_DRAWN_FIT_BENCH(3, randles_warburg);
QEL_DRAWN_FIT_BENCH(4, r_r_c_rc);
QEL_DRAWN_FIT_BENCH(5, two_cpe);
QEL_DRAWN_FIT_BENCH(6, r_rw_cpe);
BENCHMARK_MAIN();
