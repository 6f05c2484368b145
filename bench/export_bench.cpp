// Convert to Text on large data sets as the menu writes it (memo, parameters, results and
// numbers), beside a plain loop that prints the same values with printf into a file and
// syncs it as the listing does, and the exponent format per call. Each listing and loop also
// reports the peak memory of one run of it in a child process ("peak_MiB"), data included, and
// its points and the bytes it wrote; a listing of another length than docs/benchmarks.md states
// fails the run.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "StatedWork.h"
#include "catalogue/TechniqueId.h"
#include "export/ListData.h"

namespace {

std::string Scratch() { return "/tmp/qel-export-bench-" + std::to_string(getpid()) + ".txt"; }

// The menu's sections; `results` off leaves the numbers-only listing of the same record.
void Sections(CListData& l, bool results) {
    l.m_bMemo = l.m_bParams = l.m_bNumData = 1;
    l.m_bResults = results ? 1 : 0;
    l.m_bRepPeakE = l.m_bRepHalfE = l.m_bRepPeakI = l.m_bRepArea = 1;
    l.m_iSegFrom = 1, l.m_iSegTo = 2;
    l.m_strHeader = "bench";
}

// A CV from 0 V up to 1 V and down to -1 V in n points: a Gaussian oxidation peak on the way
// up, a reduction peak on the way down, over a small charging current, with a little noise as
// a measured current has, or none (a simulated current: away from its peaks it is exactly
// flat, and every point of a flat stretch is a peak candidate).
void FillSweep(CListData& l, long n, bool results, float noiseAmplitude) {
    Sections(l, results);
    l.m_iTechnique = 0;
    l.m_nPoints = int(n);
    const float step = 3.0f / float(n);
    l.m_fInitE = 0, l.m_fHighE = 1, l.m_fLowE = -1, l.m_fInitPN = 1;
    l.m_fSampleInterval = step, l.m_fScanRate = 0.1f, l.m_fSegments = 2;
    l.m_pX.resize(size_t(n));
    l.m_pY.resize(size_t(n));
    const long up = n / 3;
    unsigned state = 1;
    for (long i = 0; i < n; ++i) {
        state = state * 1664525u + 1013904223u;
        const float noise = noiseAmplitude * (float(state >> 8) / float(1u << 24) - 0.5f);
        const bool rising = i < up;
        const float e = rising ? float(i) * step : 1.0f - float(i - up) * step;
        const float u = (e - (rising ? 0.45f : 0.39f)) / 0.05f;
        l.m_pX[size_t(i)] = e;
        l.m_pY[size_t(i)] =
            noise + (rising ? 1e-5f * std::exp(-u * u) + 2e-7f : -8e-6f * std::exp(-u * u) - 2e-7f);
    }
}

void FillCv(CListData& l, long n, bool results) { FillSweep(l, n, results, 1e-9f); }
void FillCvNoiseless(CListData& l, long n, bool results) { FillSweep(l, n, results, 0.0f); }

// One chronoamperometric step of n points: the Cottrell current.
void FillCa(CListData& l, long n, bool results) {
    Sections(l, results);
    l.m_iTechnique = 4;
    l.m_nPoints = int(n);
    l.m_fSampleInterval = 1e-4f, l.m_fSegments = 1, l.m_nStepPoints = int(n);
    l.m_pX.resize(size_t(n));
    l.m_pY.resize(size_t(n));
    for (long i = 0; i < n; ++i) {
        l.m_pX[size_t(i)] = float(i + 1) * 1e-4f;
        l.m_pY[size_t(i)] = 1e-6f / std::sqrt(l.m_pX[size_t(i)]);
    }
}

using Fill = void (*)(CListData&, long, bool);

// The peak resident memory of one run of `work` in a child process, in MiB; made once per
// name, as it does not change between repetitions.
double PeakMiB(const std::string& name, const std::function<void()>& work) {
    static std::map<std::string, double> made;
    if (auto it = made.find(name); it != made.end()) return it->second;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        work();
        _exit(0);
    }
    int status = 0;
    rusage use{};
    double mib = -1;
    if (child > 0 && wait4(child, &status, 0, &use) == child && WIFEXITED(status))
        mib = double(use.ru_maxrss) / 1024.0;  // kilobytes on Linux
    return made[name] = mib;
}

// The bytes each listing writes, by its name and points.
double StatedBytes(const std::string& name, long points) {
    static const std::map<std::string, double> bytes = {
        {"cv1048576", 19923444},
        {"cv16777216", 318767458},
        {"cv-numbers1048576", 19923246},
        {"cv-numbers16777216", 318767406},
        {"plain-cv1048576", 20971520},
        {"plain-cv16777216", 335544320},
        {"cv-noiseless1048576", 19923445},
        {"cv-noiseless16777216", 318767605},
        {"plain-cv-noiseless1048576", 20971520},
        {"plain-cv-noiseless16777216", 335544320},
        {"ca1048576", 20971909},
        {"ca16777216", 335544709},
        {"ca-numbers1048576", 20971814},
        {"ca-numbers16777216", 335544614},
        {"plain-ca1048576", 23068672},
        {"plain-ca16777216", 369098752},
    };
    const auto it = bytes.find(name + std::to_string(points));
    return it == bytes.end() ? -1 : it->second;
}

void Report(benchmark::State& state, const std::string& name, long lines, double peak) {
    FILE* f = std::fopen(Scratch().c_str(), "rb");
    long bytes = 0;
    if (f) {
        std::fseek(f, 0, SEEK_END);
        bytes = std::ftell(f);
        std::fclose(f);
    }
    state.counters["lines/s"] = benchmark::Counter(double(lines), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["MB/s"] = benchmark::Counter(double(bytes) / 1e6, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["peak_MiB"] = peak;
    std::remove(Scratch().c_str());
    Stated(state, "points", double(lines), lines == (1L << 20) ? 1048576 : 16777216);
    // A few bytes' leeway: the listing names its file, whose name holds the process number.
    Stated(state, "bytes", double(bytes), StatedBytes(name, lines), 1e-6);
}

void Convert(benchmark::State& state, Fill fill, bool results, const char* name) {
    const long n = state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        CListData l;
        fill(l, n, results);
        l.m_strTextFile = Scratch();
        state.ResumeTiming();
        benchmark::DoNotOptimize(l.WriteTextFile());
    }
    const double peak = PeakMiB(name + std::to_string(n), [&] {
        CListData l;
        fill(l, n, results);
        l.m_strTextFile = Scratch() + ".peak";
        l.WriteTextFile();
        std::remove(l.m_strTextFile.c_str());
    });
    Report(state, name, n, peak);
}

// The baseline: the listing's two columns of the same record ("%.4f" or "%.3e" for X as the
// listing chooses, "%.3e" for the current) through one buffered stream, synced and closed.
void Plain(benchmark::State& state, Fill fill, const char* name) {
    const long n = state.range(0);
    auto loop = [n](const CListData& l, const std::string& path) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return;
        const char* format = l.m_iTechnique == TechniqueId::Cv ? (l.m_fSampleInterval <= 0.000999f ? "%.4f, %.3e\r\n" : "%.3f, %.3e\r\n")
                                                 : "%.3e, %.3e\r\n";
        for (long i = 0; i < n; ++i)
            std::fprintf(f, format, double(l.m_pX[size_t(i)]), double(l.m_pY[size_t(i)]));
        std::fflush(f);
        fsync(fileno(f));
        std::fclose(f);
    };
    for (auto _ : state) {
        state.PauseTiming();
        CListData l;
        fill(l, n, false);
        state.ResumeTiming();
        loop(l, Scratch());
    }
    const double peak = PeakMiB(name + std::to_string(n), [&] {
        CListData l;
        fill(l, n, false);
        loop(l, Scratch() + ".peak");
        std::remove((Scratch() + ".peak").c_str());
    });
    Report(state, name, n, peak);
}

void BM_ConvertCv(benchmark::State& state) { Convert(state, FillCv, true, "cv"); }
void BM_ConvertCvNumbersOnly(benchmark::State& state) { Convert(state, FillCv, false, "cv-numbers"); }
void BM_PlainLoopCv(benchmark::State& state) { Plain(state, FillCv, "plain-cv"); }
void BM_ConvertCvNoiseless(benchmark::State& state) { Convert(state, FillCvNoiseless, true, "cv-noiseless"); }
void BM_PlainLoopCvNoiseless(benchmark::State& state) { Plain(state, FillCvNoiseless, "plain-cv-noiseless"); }
void BM_ConvertCa(benchmark::State& state) { Convert(state, FillCa, true, "ca"); }
void BM_ConvertCaNumbersOnly(benchmark::State& state) { Convert(state, FillCa, false, "ca-numbers"); }
void BM_PlainLoopCa(benchmark::State& state) { Plain(state, FillCa, "plain-ca"); }
constexpr long k1M = 1L << 20, k16M = 1L << 24;
BENCHMARK(BM_ConvertCv)->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConvertCvNumbersOnly)->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainLoopCv)->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConvertCvNoiseless)->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainLoopCvNoiseless)->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConvertCa)->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_ConvertCaNumbersOnly)->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_PlainLoopCa)->Arg(k1M)->Arg(k16M)->Unit(benchmark::kMillisecond)->Iterations(1);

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
    // The texts of all the values: the C library's (BM_PlainSnprintf's), but for the listing's
    // exponent without a leading zero ("e-05" written "e-5").
    double chars = 0, differ = 0;
    char buf[32];
    for (float x : v) {
        const std::string text = CListData::FormatExp(x, 3);
        chars += double(text.size());
        std::string c(buf, size_t(std::snprintf(buf, sizeof buf, "%.3e", double(x))));
        if (c.size() > 4 && c[c.size() - 2] == '0' &&
            (c[c.size() - 3] == '-' || c[c.size() - 3] == '+'))
            c.erase(c.size() - 2, 1);
        differ += text != c;
    }
    Stated(state, "values", double(v.size()), 4096);
    Stated(state, "chars", chars, 35797);
    Stated(state, "unlike_c_library", differ, 0);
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
    double chars = 0;
    for (float x : v) chars += double(std::snprintf(buf, sizeof buf, "%.3e", double(x)));
    Stated(state, "values", double(v.size()), 4096);
    Stated(state, "chars", chars, 38912);
}
BENCHMARK(BM_PlainSnprintf);

}  // namespace

BENCHMARK_MAIN();
