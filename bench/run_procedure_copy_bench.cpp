// The run procedure's post-run copy of two 16M-point buffers into the document and one
// accumulation pass of a repetitive batch, beside memcpy of the same bytes. Each reports its
// points and the sum of what it wrote, and fails when they are not what docs/benchmarks.md
// states.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "StatedWork.h"
#include "run/RunProcedure.h"

namespace {
constexpr int kPoints = 16 * 1024 * 1024;

// x all 1 and y all 2 copied: 3 a point.
void Copied(benchmark::State& state, const std::vector<float>& dx, const std::vector<float>& dy) {
    Stated(state, "points", kPoints, 16777216);
    Stated(state, "result",
           SumOfMagnitudes(dx.data(), kPoints) + SumOfMagnitudes(dy.data(), kPoints),
           3.0 * 16777216);
}

void BM_RunBufferCopy(benchmark::State& state) {
    std::vector<float> x(kPoints, 1.0f), y(kPoints, 2.0f), dx(kPoints), dy(kPoints);
    for (auto _ : state) {
        RunProcedure::CopyRunBuffers(x.data(), y.data(), kPoints, dx.data(), dy.data());
        benchmark::DoNotOptimize(dx.data());
        benchmark::DoNotOptimize(dy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * kPoints * int64_t(sizeof(float)));
    Copied(state, dx, dy);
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
    Copied(state, dx, dy);
}
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond);

void BM_BatchAccumulation(benchmark::State& state) {
    std::vector<float> sum(kPoints, 0.0f), y(kPoints, 2.0f);
    for (auto _ : state) {
        RunProcedure::AddRunToSum(sum.data(), y.data(), kPoints);
        benchmark::DoNotOptimize(sum.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kPoints * int64_t(sizeof(float)));
    // Every pass adds 2 to every point.
    Stated(state, "points", kPoints, 16777216);
    Stated(state, "result", SumOfMagnitudes(sum.data(), kPoints),
           2.0 * double(state.iterations()) * 16777216, kFloatSum);
}
BENCHMARK(BM_BatchAccumulation)->Unit(benchmark::kMillisecond);
}  // namespace

BENCHMARK_MAIN();
