// The copy of the setup set into the data set after a run, at the largest data length
// (setting 7: 16,777,216 points per array): the field-table walk over the parameter block
// and the two acquisition arrays copied into the data arrays.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>

#include "app/EcParamBlock.h"
#include "app/Globals.h"

namespace {

constexpr int kDataLengthSetting = 7;
constexpr size_t kPoints = size_t(0x20000) << kDataLengthSetting;

void BM_CopySetupBlockToData(benchmark::State& state) {
    EcParamBlock setup{}, data{};
    int k = 0;
    for (const ParamField& f : ParamFieldTable()) SetParamValue(setup, f, k++);
    for (auto _ : state) {
        CopySetupBlockToData(setup, data, 1, 0);
        benchmark::DoNotOptimize(data);
    }
}
BENCHMARK(BM_CopySetupBlockToData);

// The block walk plus the two array copies the document makes, with its arrays as the
// document allocates them.
void BM_CopySetupToDataSetting7(benchmark::State& state) {
    EcParamBlock setup{}, data{};
    std::unique_ptr<float[]> acqX(new float[kPoints]), acqY(new float[kPoints]);
    std::unique_ptr<float[]> dataX(new float[kPoints]()), dataY(new float[kPoints]());
    for (size_t i = 0; i < kPoints; ++i) {
        acqX[i] = float(i) * 1e-6f;
        acqY[i] = float(i) * 1e-9f;
    }
    for (auto _ : state) {
        CopySetupBlockToData(setup, data, 1, 0);
        std::memcpy(dataX.get(), acqX.get(), kPoints * sizeof(float));
        std::memcpy(dataY.get(), acqY.get(), kPoints * sizeof(float));
        benchmark::DoNotOptimize(dataX.get());
        benchmark::DoNotOptimize(dataY.get());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * kPoints * sizeof(float)));
}
BENCHMARK(BM_CopySetupToDataSetting7)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
