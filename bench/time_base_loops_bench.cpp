// The bounded store of the time-based loops over 16M readings (readings per second), beside a
// plain running mean into the same buffer as the baseline; and a 262,120-reading amperometric
// record in mode 2 through its loop against the in-process instrument and its cell, on
// virtual time.
#include <benchmark/benchmark.h>

#include <vector>

#include "app/Globals.h"
#include "tools/runcheck/RunCheckBench.h"
#include "variants/loops/StoredPoints.h"

namespace {

constexpr int kLength = 131072;
constexpr int64_t kReadings = int64_t(1) << 24;

void BM_StoredPointsOver16MReadings(benchmark::State& state)
{
    std::vector<float> x(kLength), y(kLength);
    for (auto _ : state) {
        loops::StoredPoints store(x.data(), y.data(), kLength, 1, loops::Compaction::PairMeans);
        for (int64_t k = 0; k < kReadings; ++k) {
            if (store.Add(float(k), float(k & 1023)) >= 0) store.CompactIfFull();
        }
        benchmark::DoNotOptimize(y.data());
        if (store.Count() <= 0) state.SkipWithError("nothing stored");
    }
    state.counters["readings/s"] = benchmark::Counter(double(kReadings) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_StoredPointsOver16MReadings)->Unit(benchmark::kMillisecond);

// The baseline: every reading summed into fixed groups of 128, no halving.
void BM_PlainGroupMeansOver16MReadings(benchmark::State& state)
{
    std::vector<float> x(kLength), y(kLength);
    constexpr int64_t kGroup = kReadings / kLength;
    for (auto _ : state) {
        double sum = 0;
        for (int64_t k = 0; k < kReadings; ++k) {
            sum += float(k & 1023);
            if ((k + 1) % kGroup == 0) {
                const int64_t j = k / kGroup;
                x[size_t(j)] = float(k);
                y[size_t(j)] = float(sum / kGroup);
                sum = 0;
            }
        }
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["readings/s"] = benchmark::Counter(double(kReadings) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainGroupMeansOver16MReadings)->Unit(benchmark::kMillisecond);

void BM_AmperometricRecordOf262120Readings(benchmark::State& state)
{
    long readings = 0;
    for (auto _ : state) {
        runcheck::Bench b{emu::CellParams()};
        auto r = b.Engine(11);
        r->InitE = -0.3f;
        r->HighE = 0.3f;
        r->LowE = -0.3f;
        r->SampleInterval = 0.001f;  // mode 2: 2-byte means
        r->RunTime = 262.12f;
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
        b.Run(*r);
        if (r->TransferMode != 2 || r->PointCount <= 0) state.SkipWithError("the record did not run in mode 2");
        readings += 262120;
    }
    state.counters["readings/s"] = benchmark::Counter(double(readings), benchmark::Counter::kIsRate);
    state.counters["link readings/s"] = 115200.0 / 10 / 2;
}
BENCHMARK(BM_AmperometricRecordOf262120Readings)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
