// The numerical work object's heavy kernels on 16,777,216 points (2^24 for the transform;
// the semi-integral on 1,048,576 points), each beside a plain read-and-write pass over the
// same array.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "kernels/DataProc.h"

namespace {

constexpr long kPoints = 16777216;
constexpr long kSemiPoints = 1048576;

CDataProc& Work() {
    static CDataProc* proc = new CDataProc(kPoints);
    return *proc;
}

void Fill(CDataProc& p, long n) {
    for (long i = 0; i < n; ++i) p.m_pY[i] = 1e-6f * std::sin(1e-3f * float(i)) + 1e-8f * float(i % 7);
    p.m_fInterval = 0.001f;
}

// Each iteration refills the points untimed, then times `work` over them.
template <class Routine>
void Refilled(benchmark::State& state, long n, Routine work) {
    CDataProc& p = Work();
    for (auto _ : state) {
        state.PauseTiming();
        Fill(p, n);
        state.ResumeTiming();
        work(p);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainPass(benchmark::State& state) {
    CDataProc& p = Work();
    const long n = state.range(0);
    for (auto _ : state) {
        for (long i = 0; i < n; ++i) p.m_pY[i] = p.m_pY[i] * 0.5f + 1.0f;
        benchmark::DoNotOptimize(p.m_pY[n / 2]);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_PlainPass)->Arg(kPoints)->Arg(kSemiPoints)->Unit(benchmark::kMillisecond);

void BM_SmoothLeastSquares(benchmark::State& state) {
    Work().m_iSmoothMode = 0;
    Work().m_nSmoothPoints = int(state.range(0));
    Refilled(state, kPoints, [&](CDataProc& p) { p.Smooth(0, int(kPoints)); });
}
BENCHMARK(BM_SmoothLeastSquares)->Arg(7)->Arg(49)->Unit(benchmark::kMillisecond);

void BM_SmoothFourier(benchmark::State& state) {
    CDataProc& w = Work();
    w.m_iSmoothMode = 1, w.m_iTechnique = 4, w.m_fCutoff = 30;
    Refilled(state, kPoints, [&](CDataProc& p) { p.Smooth(0, int(kPoints)); });
}
BENCHMARK(BM_SmoothFourier)->Unit(benchmark::kMillisecond);

void BM_Derivative(benchmark::State& state) {
    Work().m_iDerivOrder = int(state.range(0));
    Work().m_nDerivPoints = int(state.range(1));
    Refilled(state, kPoints, [&](CDataProc& p) { p.Derivative(0, int(kPoints)); });
}
BENCHMARK(BM_Derivative)->Args({1, 7})->Args({3, 15})->Unit(benchmark::kMillisecond);

void BM_FftForward(benchmark::State& state) {
    CDataProc& p = Work();
    for (auto _ : state) {
        state.PauseTiming();
        for (long i = 0; i < kPoints; ++i) p.m_pRe[i] = std::sin(1e-3f * float(i)), p.m_pIm[i] = 0;
        state.ResumeTiming();
        p.Fft(kPoints);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_FftForward)->Unit(benchmark::kMillisecond);

void BM_Integrate(benchmark::State& state) {
    CDataProc& p = Work();
    Fill(p, kPoints);
    for (auto _ : state) {
        p.Integrate(0, int(kPoints));
        benchmark::DoNotOptimize(p.m_pY[kPoints - 1]);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_Integrate)->Unit(benchmark::kMillisecond);

void BM_SemiIntegral(benchmark::State& state) {
    Refilled(state, kSemiPoints, [&](CDataProc& p) { p.SemiIntegral(0, int(kSemiPoints)); });
}
BENCHMARK(BM_SemiIntegral)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
