// The CV simulation kernel: "E" over 2,000 points, "Square Scheme" over 2,000 points (second-
// order step, several passes per point) and "E" over 1,000,000 points (the time per point must
// stay flat: the active grid grows only with the logarithm of the time), beside a plain
// explicit finite-difference simulation of the same reversible voltammogram on a uniform grid,
// refined until its peak is within 1 % of Randles-Sevcik's 0.4463.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "StatedWork.h"
#include "cvsim/CvKernel.h"

namespace {

CvKernelInputs Mechanism(const std::string& letters, const std::vector<std::string>& lines) {
    CvKernelInputs in;
    in.m_nSpecies = int(letters.size());
    for (size_t p = 0; p < letters.size(); ++p) in.m_speciesLetter[p + 1] = uint16_t(letters[p]);
    in.m_nReactions = int(lines.size());
    for (size_t j = 0; j < lines.size(); ++j)
        for (size_t k = 0; k < lines[j].size(); ++k) in.m_reactionText[j + 1][k] = uint16_t(lines[j][k]);
    in.m_initE = in.m_highE = 0.5f;
    in.m_lowE = -0.5f;  // 2,000 points at 1 mV over two segments
    for (int j = 1; j <= 13; ++j) in.m_alpha[size_t(j)] = 0.5;
    for (int p = 1; p <= 9; ++p) in.m_diffCoef[size_t(p)] = 1e-5;
    in.m_conc[1] = 0.001;
    in.m_bDimensionless = 1;
    return in;
}

// What a simulation states: its points, grid and peak current (dimensionless).
struct StatedRun {
    long points, grid;
    double peak;
};

void Simulate(benchmark::State& state, const CvKernelInputs& in, const StatedRun& stated) {
    CvKernel k;
    CvKernelHooks hooks;
    double peak = 0;
    for (auto _ : state) {
        if (!k.RunWaveform(in, hooks)) state.SkipWithError("refused");
        peak = *std::max_element(k.m_current.begin(), k.m_current.begin() + k.m_nPoints);
        benchmark::DoNotOptimize(peak);
    }
    state.SetItemsProcessed(state.iterations() * k.m_nPoints);
    Stated(state, "points", k.m_nPoints, double(stated.points));
    Stated(state, "grid", k.m_nGrid, double(stated.grid));
    Stated(state, "psi_p", peak, stated.peak, kFloatSum);
}

void BM_KernelE2000(benchmark::State& state) {
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_kfKo[1] = 1e4;
    Simulate(state, in, {2000, 44, 0.4462870359});
}
BENCHMARK(BM_KernelE2000)->Unit(benchmark::kMillisecond);

void BM_KernelSquareScheme2000(benchmark::State& state) {
    CvKernelInputs in = Mechanism("ABCD", {"A+e=B", "C+e=D", "A=C", "B=D", "A+D=C+B"});
    in.m_kfKo[1] = in.m_kfKo[2] = 1;
    in.m_kbEo[1] = -0.1;
    in.m_kbEo[2] = 0.2;
    in.m_kfKo[3] = 1, in.m_kbEo[3] = 10;
    in.m_kfKo[4] = 1, in.m_kbEo[4] = 1e-5;
    in.m_kfKo[5] = 1e6, in.m_kbEo[5] = 1e-4;
    Simulate(state, in, {2000, 55, 0.4176869392});
}
BENCHMARK(BM_KernelSquareScheme2000)->Unit(benchmark::kMillisecond);

void BM_KernelE1M(benchmark::State& state) {
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_kfKo[1] = 1e4;
    in.m_nDataLength = 0x20000 << 3;
    in.m_sweepSegments = 1000;  // 1,000 V of sweep at 1 mV
    Simulate(state, in, {999999, 59, 0.4462870359});
}
BENCHMARK(BM_KernelE1M)->Unit(benchmark::kMillisecond)->Iterations(1);

// The yardstick: A + e = B, Nernstian, equal D, explicit Euler on a uniform grid in units of
// sqrt(D tau); `substeps` time steps per mV of the ramp.
void BM_ExplicitUniformGrid2000(benchmark::State& state) {
    const int substeps = int(state.range(0));
    const double f = 96485.3 / (8.31451 * 298.15);
    const double stepTime = 0.001 * f;  // one mV in units of tau
    const double dt = stepTime / substeps, lambda = 0.45, dx = std::sqrt(dt / lambda);
    const int points = 2000;
    const int cells = int(6 * std::sqrt(points * stepTime) / dx) + 3;
    double peak = 0;
    for (auto _ : state) {
        std::vector<double> c(size_t(cells), 1.0), next(size_t(cells), 1.0);
        double e = 0.5;
        peak = 0;
        for (int i = 0; i < points; ++i) {
            for (int s = 0; s < substeps; ++s) {
                // A true ramp: the potential moves with every time step, not in 1 mV stairs
                // (a staircase sampled at its step ends reads some 6 % low).
                e += (i < points / 2 ? -0.001 : 0.001) / substeps;
                const double surface = 1 / (1 + std::exp(-f * e));  // c_A at the electrode
                c[0] = surface;
                for (int g = 1; g < cells - 1; ++g)
                    next[size_t(g)] = c[size_t(g)] + lambda * (c[size_t(g - 1)] - 2 * c[size_t(g)] + c[size_t(g + 1)]);
                std::swap(c, next);
                c[0] = surface;
                c[size_t(cells - 1)] = 1;
            }
            const double psi = (-3 * c[0] + 4 * c[1] - c[2]) / (2 * dx);
            peak = std::max(peak, psi);
        }
        benchmark::DoNotOptimize(peak);
    }
    state.SetItemsProcessed(state.iterations() * points);
    Stated(state, "points", points, 2000);
    Stated(state, "grid", cells, substeps == 16 ? 723 : substeps == 64 ? 1443 : 2883);
    // 256 steps a mV bring the peak within 1 % of the exact 0.4463.
    Stated(state, "psi_p", peak,
           substeps == 16   ? 0.4371455803
           : substeps == 64 ? 0.4416932194
                            : 0.4439851317,
           kFloatSum);
    if (substeps == 256 && std::fabs(peak - 0.4463) > 0.01 * 0.4463 && !state.error_occurred())
        state.SkipWithError("the finest grid's peak is not within 1 % of 0.4463");
}
// The error falls only as the square root of the time step: 256 steps per mV reach 1 %.
BENCHMARK(BM_ExplicitUniformGrid2000)->Arg(16)->Arg(64)->Arg(256)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
