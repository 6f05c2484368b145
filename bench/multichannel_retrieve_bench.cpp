// The multi-channel retrieve's parse of an eight-channel run log (interleaved records, every
// channel recorded) at the smallest and the largest data length, in MB/s of log, beside a
// plain copy of the same bytes. The largest length needs about 1.2 GB (the log and the nine
// arrays). The parse reports the points it stored and the sum of their magnitudes, the copy its
// bytes; a run that does other work than docs/benchmarks.md states fails.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "StatedWork.h"
#include "app/DocDataSet.h"
#include "series/MultiChannelRetrieve.h"

namespace {

std::vector<uint8_t> EightChannelLog(long points) {
    std::vector<int32_t> header(185, 0);
    header[0] = 105;
    header[7] = 0;
    for (int w = 23; w <= 30; ++w) header[size_t(w)] = 1;  // channels 1..8
    std::vector<uint8_t> log(header.size() * 4 + size_t(points) * 9 * 4);
    std::memcpy(log.data(), header.data(), header.size() * 4);
    float* v = reinterpret_cast<float*>(log.data() + header.size() * 4);
    for (long i = 0; i < points; ++i)
        for (int c = 0; c < 9; ++c) v[i * 9 + c] = float(i) * 1e-3f + float(c);
    return log;
}

void BM_MultiChannelParse(benchmark::State& state) {
    const long L = long(state.range(0));
    const std::vector<uint8_t> log = EightChannelLog(L);
    mclog::Points points;
    for (auto _ : state) {
        mclog::Header h;
        if (!mclog::ParseHeader(log.data(), log.size(), h)) state.SkipWithError("header");
        mclog::ReadPoints(log.data(), log.size(), h, L, points);
        benchmark::DoNotOptimize(points.n);
    }
    if (points.n != L) state.SkipWithError("points lost");
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(log.size()));
    double sum = SumOfMagnitudes(points.x.data(), points.n);
    for (const std::vector<float>& y : points.y) sum += SumOfMagnitudes(y.data(), points.n);
    Stated(state, "points", points.n, L == 131072 ? 131072 : 16777216);
    Stated(state, "result", sum, L == 131072 ? 82027417.18 : 1.26724136e+12, kFloatSum);
}

void BM_PlainCopy(benchmark::State& state) {
    const long L = long(state.range(0));
    const std::vector<uint8_t> log = EightChannelLog(L);
    std::vector<uint8_t> copy(log.size());
    for (auto _ : state) {
        std::memcpy(copy.data(), log.data(), log.size());
        benchmark::DoNotOptimize(copy.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(log.size()));
    // The header and nine values a point.
    Stated(state, "bytes", double(log.size()), 740 + 36.0 * (L == 131072 ? 131072 : 16777216));
    Stated(state, "unlike_source", copy != log, 0);
}

const int64_t kSmallest = DataLengthForSetting(0, 0), kLargest = DataLengthForSetting(7, 0);
BENCHMARK(BM_MultiChannelParse)->Arg(kSmallest)->Arg(kLargest)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainCopy)->Arg(kSmallest)->Arg(kLargest)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
