// The run procedure's post-run copy of two 16M-point buffers into the document and one
// accumulation pass of a repetitive batch, beside memcpy of the same bytes.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "run/RunProcedure.h"

namespace {
constexpr int kPoints = 16 * 1024 * 1024;

void BM_RunBufferCopy(benchmark::State& state) {
    std::vector<float> x(kPoints, 1.0f), y(kPoints, 2.0f), dx(kPoints), dy(kPoints);
    for (auto _ : state) {
        RunProcedure::CopyRunBuffers(x.data(), y.data(), kPoints, dx.data(), dy.data());
        benchmark::DoNotOptimize(dx.data());
        benchmark::DoNotOptimize(dy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kPoints * int64_t(sizeof(float)));
}
BENCHMARK(BM_RunBufferCopy)->Unit(benchmark::kMillisecond);

void BM_Memcpy(benchmark::State& state) {
    std::vector<float> x(kPoints, 1.0f), y(kPoints, 2.0f), dx(kPoints), dy(kPoints);
    for (auto _ : state) {
        std::memcpy(dx.data(), x.data(), kPoints * sizeof(float));
        std::memcpy(dy.data(), y.data(), kPoints * sizeof(float));
        benchmark::DoNotOptimize(dx.data());
        benchmark::DoNotOptimize(dy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kPoints * int64_t(sizeof(float)));
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_BatchAccumulation(benchmark::State& state) {
    std::vector<float> sum(kPoints, 0.0f), y(kPoints, 2.0f);
    for (auto _ : state) {
        RunProcedure::AddRunToSum(sum.data(), y.data(), kPoints);
        benchmark::DoNotOptimize(sum.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPoints * int64_t(sizeof(float)));
}
BENCHMARK(BM_BatchAccumulation)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
