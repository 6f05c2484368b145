// The text writer on large data sets, beside a plain loop that prints the same number of
// values with "%.3e" into a file, and the exponent format per call.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "export/ListData.h"

namespace {

std::string Scratch() { return "/tmp/qel-export-bench-" + std::to_string(getpid()) + ".txt"; }

void FillCv(CListData& l, long n) {
    l.m_iTechnique = 0;
    l.m_nPoints = int(n);
    l.m_bNumData = 1, l.m_bCharge = 1, l.m_bTime = 1;
    l.m_fInitE = 0, l.m_fHighE = 1, l.m_fLowE = -1, l.m_fInitPN = 1;
    l.m_fSampleInterval = 1e-6f, l.m_fScanRate = 0.1f, l.m_fSegments = 2;
    l.m_iSegFrom = 1, l.m_iSegTo = 2;
    l.m_pX.resize(size_t(n));
    l.m_pY.resize(size_t(n));
    for (long i = 0; i < n; ++i) {
        l.m_pX[size_t(i)] = float(i) * 1e-6f;
        l.m_pY[size_t(i)] = 1e-6f * std::sin(float(i) * 1e-3f);
    }
}

void FillCa(CListData& l, long n) {
    l.m_iTechnique = 4;
    l.m_nPoints = int(n);
    l.m_bNumData = 1;
    l.m_fSampleInterval = 1e-4f, l.m_fSegments = 1, l.m_nStepPoints = int(n);
    l.m_pX.resize(size_t(n));
    l.m_pY.resize(size_t(n));
    for (long i = 0; i < n; ++i) {
        l.m_pX[size_t(i)] = float(i + 1) * 1e-4f;
        l.m_pY[size_t(i)] = 1e-6f / std::sqrt(l.m_pX[size_t(i)]);
    }
}

void Report(benchmark::State& state, long lines, long values) {
    FILE* f = std::fopen(Scratch().c_str(), "rb");
    long bytes = 0;
    if (f) {
        std::fseek(f, 0, SEEK_END);
        bytes = std::ftell(f);
        std::fclose(f);
    }
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["values/s"] = benchmark::Counter(double(values), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    std::remove(Scratch().c_str());
}

void BM_WriteCv4M(benchmark::State& state) {
    const long n = 4194304;
    for (auto _ : state) {
        state.PauseTiming();
        CListData l;
        FillCv(l, n);
        l.m_strTextFile = Scratch();
        state.ResumeTiming();
        benchmark::DoNotOptimize(l.WriteTextFile());
    }
    Report(state, n, 4 * n);
}
BENCHMARK(BM_WriteCv4M)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_WriteCa16M(benchmark::State& state) {
    const long n = 16777216;
    for (auto _ : state) {
        state.PauseTiming();
        CListData l;
        FillCa(l, n);
        l.m_strTextFile = Scratch();
        state.ResumeTiming();
        benchmark::DoNotOptimize(l.WriteTextFile());
    }
    Report(state, n, 2 * n);
}
BENCHMARK(BM_WriteCa16M)->Unit(benchmark::kMillisecond)->Iterations(1);

// The baseline: the same count of values, "%.3e" each, through one buffered stream.
void PlainLoop(benchmark::State& state, long values) {
    for (auto _ : state) {
        FILE* f = std::fopen(Scratch().c_str(), "wb");
        for (long i = 0; i < values; i += 2)
            std::fprintf(f, "%.3e, %.3e\r\n", double(i) * 1e-6, 1e-6 * std::sin(double(i)));
        std::fclose(f);
    }
    Report(state, values / 2, values);
}
void BM_PlainLoopCv4M(benchmark::State& state) { PlainLoop(state, 4 * 4194304L); }
void BM_PlainLoopCa16M(benchmark::State& state) { PlainLoop(state, 2 * 16777216L); }
BENCHMARK(BM_PlainLoopCv4M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainLoopCa16M)->Unit(benchmark::kMillisecond)->Iterations(1);

// Values of every size a listing meets (from 1e-12 to 1e+12, both signs), taken in turn; a
// value grown by a factor each call would soon be infinite, which both formatters dismiss.
const std::vector<float>& Values() {
    static const std::vector<float> values = [] {
        std::vector<float> v(4096);
        for (size_t i = 0; i < v.size(); ++i)
            v[i] = float((i % 2 ? -1.0 : 1.0) * 1.2345678 * std::pow(10.0, double(i % 25) - 12.0) *
                         (1.0 + double(i) / 4096.0));
        return v;
    }();
    return values;
}

void BM_FormatExp(benchmark::State& state) {
    const std::vector<float>& v = Values();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(CListData::FormatExp(v[i++ & 4095], 3));
}
BENCHMARK(BM_FormatExp);

void BM_PlainSnprintf(benchmark::State& state) {
    const std::vector<float>& v = Values();
    char buf[32];
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(std::snprintf(buf, sizeof buf, "%.3e", double(v[i++ & 4095])));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainSnprintf);

}  // namespace

BENCHMARK_MAIN();
