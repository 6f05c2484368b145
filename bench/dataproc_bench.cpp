// The numerical work object's heavy kernels on 16,777,216 points (2^24 for the transform;
// the semi-integral on 1,048,576 points), each beside a plain read-and-write pass over the
// same array. Each reports its points and a sum of its result's magnitudes, and fails when they
// are not those docs/benchmarks.md states.
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

#include "StatedWork.h"
#include "kernels/DataProc.h"

namespace {

constexpr long kPoints = 16777216;
constexpr long kSemiPoints = 1048576;

// The work object, its technique that of BM_SmoothFourier's data whichever benchmark runs first:
// the benchmarks run in any order and each result must be the same.
CDataProc& Work() {
    static CDataProc* proc = [] {
        auto* p = new CDataProc(kPoints);
        p->m_iTechnique = 4;
        return p;
    }();
    return *proc;
}

void Fill(CDataProc& p, long n) {
    for (long i = 0; i < n; ++i) p.m_pY[i] = 1e-6f * std::sin(1e-3f * float(i)) + 1e-8f * float(i % 7);
    p.m_fInterval = 0.001f;
}

// Each iteration refills the points untimed, then times `work` over them; the last one's
// result is the work's on the fixed input.
template <class Routine>
void Refilled(benchmark::State& state, long n, Routine work, double stated) {
    CDataProc& p = Work();
    for (auto _ : state) {
        state.PauseTiming();
        Fill(p, n);
        state.ResumeTiming();
        work(p);
    }
    state.SetItemsProcessed(state.iterations() * n);
    Stated(state, "points", double(n), n == kSemiPoints ? 1048576 : 16777216);
    Stated(state, "result", SumOfMagnitudes(p.m_pY, n), stated, kFloatSum);
}

void BM_PlainPass(benchmark::State& state) {
    CDataProc& p = Work();
    const long n = state.range(0);
    for (auto _ : state) {
        for (long i = 0; i < n; ++i) p.m_pY[i] = p.m_pY[i] * 0.5f + 1.0f;
        benchmark::DoNotOptimize(p.m_pY[n / 2]);
    }
    state.SetItemsProcessed(state.iterations() * n);
    Stated(state, "points", double(n), n == kSemiPoints ? 1048576 : 16777216);
}
BENCHMARK(BM_PlainPass)->Arg(kPoints)->Arg(kSemiPoints)->Unit(benchmark::kMillisecond);

void BM_SmoothLeastSquares(benchmark::State& state) {
    Work().m_iSmoothMode = 0;
    Work().m_nSmoothPoints = int(state.range(0));
    Refilled(
        state, kPoints, [&](CDataProc& p) { p.Smooth(0, int(kPoints)); },
        state.range(0) == 7 ? 10.68631206 : 10.68539539);
}
BENCHMARK(BM_SmoothLeastSquares)->Arg(7)->Arg(49)->Unit(benchmark::kMillisecond);

void BM_SmoothFourier(benchmark::State& state) {
    CDataProc& w = Work();
    w.m_iSmoothMode = 1, w.m_iTechnique = 4, w.m_fCutoff = 30;
    Refilled(
        state, kPoints, [&](CDataProc& p) { p.Smooth(0, int(kPoints)); }, 10.68539592);
}
BENCHMARK(BM_SmoothFourier)->Unit(benchmark::kMillisecond);

void BM_Derivative(benchmark::State& state) {
    Work().m_iDerivOrder = int(state.range(0));
    Work().m_nDerivPoints = int(state.range(1));
    Refilled(
        state, kPoints, [&](CDataProc& p) { p.Derivative(0, int(kPoints)); },
        state.range(0) == 1 ? 71.90226076 : 2952252.694);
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
    Stated(state, "points", double(kPoints), 16777216);
    Stated(state, "result", SumOfMagnitudes(p.m_pRe, kPoints) + SumOfMagnitudes(p.m_pIm, kPoints),
           130809914.6, kFloatSum);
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
    // Each iteration integrates the last one's integral; the result is one integral's.
    Fill(p, kPoints);
    p.Integrate(0, int(kPoints));
    Stated(state, "points", double(kPoints), 16777216);
    Stated(state, "result", SumOfMagnitudes(p.m_pY, kPoints), 4236.748398, kFloatSum);
}
BENCHMARK(BM_Integrate)->Unit(benchmark::kMillisecond);

void BM_SemiIntegral(benchmark::State& state) {
    Refilled(
        state, kSemiPoints, [&](CDataProc& p) { p.SemiIntegral(0, int(kSemiPoints)); },
        0.9061261374);
}
BENCHMARK(BM_SemiIntegral)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
