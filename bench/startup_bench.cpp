// Start-up at the default data length (setting 1, 262,144 points) and at the largest (setting
// 7, 16,777,216 points): the first document made as the program makes it at start (settings
// file, port, the six data arrays and the zero-correction tables, defaults, the setup set
// copied into the data set), beside a plain baseline doing the same array work (six cleared
// arrays and four small tables from the system, given back) and, for comparison, the six
// arrays cleared point by point. Then the same start with the 1,000-point CV a run wrote
// (testdata/datafile/cv-1000.bin) opened. The goal is a start, and an open of a short file,
// with the largest length within 0.5 s of the default. Last, File/Open of the files of four
// runs at the largest length (bench/RunShapedFile.h: the CV, LSV, CA and impedance runs'
// headers): the CV as a run writes it (16,770,000 points in steps of 0.1 mV, 1,677 segments),
// the CA (16,777,216 points at 1 ms), the impedance run at its own 61 frequencies (a small
// file), and the LSV stress case (one sweep of 16,777,216 points in steps of 0.06 uV, which no
// run writes), from the file to a document whose values the first paint has read, beside a
// plain read of the file's bytes into fresh memory and the same read of its values, with the
// memory each holds: the open within 1.3 times the plain read, in time and in memory (the LSV
// stress case within 1.5: its display takes the one segment's values through the segment
// selection; the small impedance file within 0.5 s of the plain read). Both the open and the
// read are warm: the file is read once before each, outside the clock.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "RunShapedFile.h"
#include "PlainRead.h"
#include "ScratchHome.h"
#include "StatedWork.h"
#include "LargeCvStated.h"
#include "app/DisplayFields.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "bench/InterleavedMain.h"
#include "catalogue/TechniqueId.h"
#include "datafile/DataFile.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "testing/ProgramParts.h"
#include "datafile/FileCommands.h"

namespace {

// The first document of a process with the given data-length setting; null when refused.
std::unique_ptr<CEcDoc> FirstDocument(int setting) {
    ResetGlobalsForTests();
    CEcDoc::ResetProcessStateForTests();
    g_nDataLengthSetting = setting;
    auto doc = std::make_unique<CEcDoc>();
    if (!doc->Initialize()) return nullptr;
    return doc;
}

// The first document of a fresh process with the given data-length setting; the settings
// file of the first pass holds the setting for the passes after it.
void BM_StartDocument(benchmark::State& state) {
    ScratchHome home;
    if (!home.Ok()) return state.SkipWithError("no scratch folder");
    const int setting = int(state.range(0));
    int capacity = 0;
    const uint32_t slept = home.Slept();
    for (auto _ : state) {
        auto doc = FirstDocument(setting);
        if (!doc) return state.SkipWithError("the document was refused");
        capacity = doc->Capacity();
        benchmark::DoNotOptimize(doc->m_pDataY.get());
    }
    if (capacity != DataLengthForSetting(setting, 0))
        return state.SkipWithError("the data length did not follow the setting");
    Stated(state, "points", capacity, setting == 1 ? 262144 : 16777216);
    state.counters["slept_ms"] = double(home.Slept() - slept) / double(std::max<int64_t>(1, state.iterations()));
}

// The 1,000-point CV a run wrote, copied into `folder`; empty when it could not be copied.
std::string ShortFile(const std::string& folder) {
    const std::string path = folder + "/short.bin";
    std::error_code ec;
    std::filesystem::copy_file(RunFile(kRunShapes[0]), path, ec);
    return ec ? "" : path;
}

// The first document opening a 1,000-point file, as `qel file.bin` does: the open must cost
// no more at the largest data length than at the default, the file using so little of either.
void BM_StartAndOpenShortFile(benchmark::State& state) {
    const ScratchHome home;
    if (!home.Ok()) return state.SkipWithError("no scratch folder");
    const std::string path = ShortFile(home.Path());
    if (path.empty()) return state.SkipWithError("no data file");
    const int setting = int(state.range(0));
    for (auto _ : state) {
        auto doc = FirstDocument(setting);
        if (!doc) return state.SkipWithError("the document was refused");
        if (!OnOpenDocument(*doc, path) || doc->m_data.PointCount != 1000)
            return state.SkipWithError("the file did not open");
        benchmark::DoNotOptimize(doc->m_pDataY.get());
    }
    Stated(state, "points", DataLengthForSetting(setting, 0), setting == 1 ? 262144 : 16777216);
    Stated(state, "file_points", 1000, 1000);
}

// ---- a 16,777,216-value file, whole --------------------------------------------------------

// What each large file holds, as the benchmark states it: its points and segments, and its
// values (CurveValues: potentials, currents, noise) read plainly from its bytes and from the
// document's arrays after the open (the same but for the impedance file, whose document keeps
// its values in its own order). Any change of the fixture (its noise, its seed, its
// potentials, its segments) fails the run and the message names what changed.
struct LargeWork {
    int points;
    float segments;
    CurveValues file, open;
};
// clang-format off
constexpr LargeWork kLargeWork[] = {
    // CV, 1,677 segments of 0.1 mV steps
    {int(kLargeCvPoints), float(kLargeCvSegments), kLargeCvValues, kLargeCvValues},
    // LSV, the one-segment stress case
    {16777216, 1,    {5704253.255833447, 178.92655755465043, 0.05814632806350328},
                     {5704253.255833447, 178.92655755465043, 0.05814632806350328}},
    // CA at 1 ms: its potentials are the times
    {16777216, 4,    {140737503428.60645, 38.542469082547626, 0.5874188996067957},
                     {140737503428.60645, 38.542469082547626, 0.5874188996067957}},
    // impedance: the run's 61 frequencies (the potentials' place) and impedances (the
    // currents'), four blocks a point in the file, two in the document's own order. So few
    // values let no count of the noise move: a maths library that rounds one of them otherwise
    // fails the row, and its values are learnt again (QEL_BENCH_LEARN).
    {61,       2,    {1145493.3748691082, 19100.574980683625, 4481.2525091171265},
                     {580298.7600711584, 23097.00468815863, 5104.693413451314}},
};
// clang-format on
static_assert(std::size(kLargeWork) == std::size(kRunShapes));

// The large file of run shape `shape` written into `folder`; empty when it could not be.
std::string LargeFile(const std::string& folder, int shape) {
    const std::string path = folder + "/large-" + kRunShapes[shape].name + ".bin";
    return WriteRunShaped(kRunShapes[shape], path) ? path : "";
}

// A field of /proc/self/status or /proc/self/smaps_rollup in kB; -1 when it is not there.
long ProcKb(const char* file, const char* key) {
    std::FILE* f = std::fopen(file, "r");
    long kb = -1;
    char line[256];
    const size_t len = std::strlen(key);
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, len) == 0) kb = std::atol(line + len);
    if (f) std::fclose(f);
    return kb;
}

// What a step holds in memory: the high-water mark of the resident pages is started afresh
// before it (clear_refs), and read with the proportional size (Pss) after it. The resident
// count takes a page mapped at two places twice; Pss counts it once.
struct MemoryUse {
    long rssBefore = 0, pssBefore = 0;
    void Start() {
        if (std::FILE* c = std::fopen("/proc/self/clear_refs", "w")) std::fputs("5", c), std::fclose(c);
        rssBefore = ProcKb("/proc/self/status", "VmRSS:");
        pssBefore = ProcKb("/proc/self/smaps_rollup", "Pss:");
    }
    void Report(benchmark::State& state) const {
        state.counters["peak_rss_MiB"] = double(ProcKb("/proc/self/status", "VmHWM:") - rssBefore) / 1024.0;
        state.counters["pss_MiB"] = double(ProcKb("/proc/self/smaps_rollup", "Pss:") - pssBefore) / 1024.0;
    }
};

const std::string& LargeFilePath(const ScratchHome& home, int shape) {
    static std::string paths[std::size(kRunShapes)];
    if (paths[shape].empty()) paths[shape] = LargeFile(home.Path(), shape);
    return paths[shape];
}

ScratchHome& LargeHome() {
    static ScratchHome home;
    return home;
}

// The values of the arrays as the benchmark states them; the first paint's axis ranging reads
// every point as this does.
CurveValues ValuesOfArrays(const float* x, const float* y, size_t n) {
    return ValuesOf(x, y, long(n));
}
// The same where a file's bytes hold the values, wherever they lie.
CurveValues ValuesOfBytes(const char* x, const char* y, size_t n) {
    CurveValues v;
    float before = 0;
    for (size_t i = 0; i < n; ++i) {
        float u = 0, w = 0;
        std::memcpy(&u, x + 4 * i, 4);
        std::memcpy(&w, y + 4 * i, 4);
        v.potentials += std::isfinite(u) ? std::fabs(double(u)) : 1;
        v.currents += std::isfinite(w) ? std::fabs(double(w)) : 1;
        if (i > 0) {
            const double d = double(w) - double(before);
            v.noise += std::isfinite(d) ? std::fabs(d) : 1;
        }
        before = w;
    }
    return v;
}

// The values each array of a data file holds, from its header; 0 when it cannot be read.
size_t ValuesInFile(const std::string& path) {
    uint32_t values = 0;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        if (std::fseek(f, 40, SEEK_SET) != 0 || std::fread(&values, 4, 1, f) != 1) values = 0;
        std::fclose(f);
    }
    return std::min<size_t>(values, size_t(kRunShapedValues));
}

// File/Open of the 16M-point file into the first document at the largest data length, from
// the file to a document whose display arrays the first paint has read once (its axis ranging
// reads every point): the loader leaves pages that no one has read yet mapped to the file, so
// the first read is the open's too, and takes several times the rest. The document is made
// and given back outside the clock. The time to the loader's return (open_ms) and of the first
// read (first_read_ms) are counted apart. Memory is read after the first read, when every
// page the arrays hold is mapped.
void BM_OpenLargeFile(benchmark::State& state) {
    ScratchHome& home = LargeHome();
    const int shape = int(state.range(0));
    const LargeWork& work = kLargeWork[shape];
    state.SetLabel(kRunShapes[shape].name);
    const std::string& path = LargeFilePath(home, shape);
    if (path.empty()) return state.SkipWithError("no data file");
    // The values the file holds: the arrays beyond them hold what the document had before.
    const size_t values = ValuesInFile(path);
    MemoryUse memory;
    double openMs = 0, readMs = 0, points = 0, segments = 0;
    CurveValues got;
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = FirstDocument(7);
        if (!doc) return state.SkipWithError("the document was refused");
        if (!PlainRead::Warm(path)) return state.SkipWithError("the file could not be read");
        memory.Start();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (!OnOpenDocument(*doc, path)) return state.SkipWithError("the file did not open");
        const auto opened = std::chrono::steady_clock::now();
        got = ValuesOfArrays(doc->m_pDataX.get(), doc->m_pDataY.get(), values);
        benchmark::DoNotOptimize(got);
        points = doc->m_data.PointCount;
        segments = Disp::Segments(doc->m_data);
        const auto read = std::chrono::steady_clock::now();
        state.PauseTiming();
        openMs += std::chrono::duration<double, std::milli>(opened - start).count();
        readMs += std::chrono::duration<double, std::milli>(read - opened).count();
        memory.Report(state);
        doc.reset();
        state.ResumeTiming();
    }
    const double n = double(std::max<int64_t>(1, state.iterations()));
    state.counters["open_ms"] = openMs / n;
    state.counters["first_read_ms"] = readMs / n;
    Stated(state, "points", points, work.points);
    Stated(state, "segments", segments, work.segments);
    StatedValues(state, "opened", got, work.open);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(std::filesystem::file_size(path)));
}

// The baseline: the same file's bytes read into fresh memory (malloc, nothing cleared) whose
// pages are made in one call first, as the loader makes its arrays', then the same sum over
// its values, so that both read every value once after the file.
void BM_PlainReadOfTheLargeFile(benchmark::State& state) {
    ScratchHome& home = LargeHome();
    const int shape = int(state.range(0));
    const LargeWork& work = kLargeWork[shape];
    state.SetLabel(kRunShapes[shape].name);
    const std::string& path = LargeFilePath(home, shape);
    if (path.empty()) return state.SkipWithError("no data file");
    const size_t size = size_t(std::filesystem::file_size(path));
    MemoryUse memory;
    PlainRead read;
    double points = 0;
    CurveValues got;
    for (auto _ : state) {
        state.PauseTiming();
        if (!PlainRead::Warm(path)) return state.SkipWithError("the file could not be read");
        memory.Start();
        state.ResumeTiming();
        const bool ok = read.Read(path, {size}, true);
        if (!ok) return state.SkipWithError("short read");
        const char* bytes = read.Block(0);
        const char* x = bytes + ValuesOffset(bytes);  // not aligned to a float: the strings
        int32_t stored = 0;
        uint32_t values = 0;
        std::memcpy(&stored, bytes + 36, 4);  // the header's point count
        std::memcpy(&values, bytes + 40, 4);  // and the values an array holds
        points = stored;
        values = std::min<uint32_t>(values, uint32_t(kRunShapedValues));
        got = ValuesOfBytes(x, x + 4 * size_t(values), values);
        benchmark::DoNotOptimize(got);
        state.PauseTiming();
        memory.Report(state);
        read.Free();
        state.ResumeTiming();
    }
    Stated(state, "points", points, work.points);
    StatedValues(state, "file", got, work.file);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
}

// The same array work done plainly: six cleared arrays and the four zero-correction tables
// taken from the system and given back.
void BM_PlainArrays(benchmark::State& state) {
    const size_t n = size_t(DataLengthForSetting(int(state.range(0)), 0));
    for (auto _ : state) {
        float* a[10];
        for (int k = 0; k < 10; ++k)
            a[k] = static_cast<float*>(std::calloc(k < 6 ? n : 108, sizeof(float)));
        for (float* p : a)
            if (!p) state.SkipWithError("no memory");
        benchmark::DoNotOptimize(a[5]);
        for (float* p : a) std::free(p);
    }
    Stated(state, "points", double(n), state.range(0) == 1 ? 262144 : 16777216);
}

// For comparison, what the six arrays cost when every point is written as zero.
void BM_ArraysClearedByHand(benchmark::State& state) {
    const size_t n = size_t(DataLengthForSetting(int(state.range(0)), 0));
    for (auto _ : state) {
        std::unique_ptr<float[]> a[6];
        for (auto& p : a) p.reset(new float[n]());
        benchmark::DoNotOptimize(a[5].get());
    }
    Stated(state, "points", double(n), state.range(0) == 1 ? 262144 : 16777216);
}

}  // namespace

BENCHMARK(BM_StartDocument)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_StartAndOpenShortFile)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
// The open and its plain read alternate, so that both see the same stretch of a shared machine.
// Each run shape: 0 CV, 1 LSV, 2 CA, 3 impedance.
BENCHMARK(BM_OpenLargeFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PlainReadOfTheLargeFile)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1)->Repetitions(5);
BENCHMARK(BM_PlainArrays)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ArraysClearedByHand)->Arg(1)->Arg(7)->Unit(benchmark::kMillisecond)->UseRealTime();
// Repetitions run interleaved in random order unless asked otherwise, so that the open and its
// plain read share the stretches of a loaded machine.
int main(int argc, char** argv) { return RunInterleavedBenchmarks(argc, argv); }
