// The copy of the setup set into the data set after a run, at the largest data length
// (setting 7: 16,777,216 points per array): the field-table walk over the parameter block,
// the texts and the two acquisition arrays copied into the data arrays of a real document,
// beside a plain memcpy of the same bytes between arrays already written once. Both report the
// points copied and whether the copies equal their sources; a run that copies otherwise than
// docs/benchmarks.md states fails.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "StatedWork.h"
#include "app/EcDoc.h"
#include "app/EcParamBlock.h"
#include "app/Globals.h"
#include "platform/Locations.h"
#include "testing/ProgramParts.h"

namespace {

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

void BM_CopySetupToDataSetting7(benchmark::State& state) {
    // The document keeps its configuration file in a scratch program folder.
    char tmpl[] = "/tmp/qel_bench_XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no scratch folder");
        return;
    }
    setenv("QEL_HOME", tmpl, 1);
    Locations::ResetForTests();
    g_nDataLengthSetting = 7;
    {
        auto doc = std::make_unique<CEcDoc>();
        if (!doc->Initialize() || doc->Capacity() != (0x20000 << 7)) {
            state.SkipWithError("document arrays not allocated");
        } else {
            for (int i = 0; i < doc->Capacity(); ++i) {
                doc->NewStoredValues().x[i] = float(i) * 1e-6f;
                doc->NewStoredValues().y[i] = float(i) * 1e-9f;
            }
            // After a run the data arrays have held data before: their pages are made outside
            // the clock, as the baseline's are.
            doc->CopySetupToData();
            for (auto _ : state) {
                doc->CopySetupToData();
                benchmark::DoNotOptimize(doc->m_pDataY.get());
                benchmark::ClobberMemory();
            }
            state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(doc->Capacity()) *
                                    int64_t(sizeof(float)));
            const size_t bytes = size_t(doc->Capacity()) * sizeof(float);
            Stated(state, "points", doc->Capacity(), 16777216);
            Stated(state, "unlike_source",
                   std::memcmp(doc->m_pDataX.get(), doc->AcqX(), bytes) != 0 ||
                       std::memcmp(doc->m_pDataY.get(), doc->AcqY(), bytes) != 0,
                   0);
        }
    }
    unsetenv("QEL_HOME");
    Locations::ResetForTests();
    std::filesystem::remove_all(tmpl);
}
BENCHMARK(BM_CopySetupToDataSetting7)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same bytes (two arrays of 16,777,216 floats) copied with memcpy.
void BM_PlainMemcpy(benchmark::State& state) {
    constexpr size_t kPoints = size_t(0x20000) << 7;
    std::vector<float> x(kPoints, 1.0f), y(kPoints, 2.0f), dx(kPoints), dy(kPoints);
    for (auto _ : state) {
        std::memcpy(dx.data(), x.data(), kPoints * sizeof(float));
        std::memcpy(dy.data(), y.data(), kPoints * sizeof(float));
        benchmark::DoNotOptimize(dy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(kPoints * sizeof(float)));
    Stated(state, "points", double(kPoints), 16777216);
    Stated(state, "unlike_source", dx != x || dy != y, 0);
}
BENCHMARK(BM_PlainMemcpy)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
