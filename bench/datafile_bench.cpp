// Data files at the largest data set: saving and loading a 16,777,216-point CV (128 MiB of
// arrays) beside a plain write + fsync and a plain read of the arrays' bytes of the same file
// into fresh memory (malloc, nothing cleared first), and into fresh memory whose pages are
// made in one call as the loader makes its arrays'. The targets: saving at least half the
// plain throughput, loading at least 0.9 of the plain read into fresh memory.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "datafile/DataFile.h"
#include "datafile/DataFileFormat.h"
#include "platform/BinaryFile.h"
#include "platform/FreshMemory.h"

namespace {

constexpr size_t kPoints = 16777216;

// A scratch folder per benchmark, removed with everything in it when the benchmark ends.
class ScratchFolder {
public:
    ScratchFolder() {
        char tmpl[] = "/tmp/qel_bench_XXXXXX";
        if (mkdtemp(tmpl)) m_path = tmpl;
    }
    ~ScratchFolder() {
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    bool Ok() const { return !m_path.empty(); }
    std::string File(const char* name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

CDataFile& Record() {
    static CDataFile rec = [] {
        CDataFile r;
        r.m_data.TechniqueId = 0;
        r.m_data.PointCount = int(kPoints);
        r.m_strTechShortName = "CV";
        r.m_strTechLongName = "Cyclic Voltammetry";
        r.m_rawX.resize(kPoints);
        r.m_rawY.resize(kPoints);
        for (size_t i = 0; i < kPoints; ++i) {
            r.m_rawX[i] = float(i) * 1e-6f;
            r.m_rawY[i] = float(i % 1000) * 1e-9f;
        }
        return r;
    }();
    return rec;
}

int64_t FileBytes() {
    return int64_t(2 * kPoints * sizeof(float));
}

void BM_SaveDataFile(benchmark::State& state) {
    const ScratchFolder folder;
    if (!folder.Ok()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string path = folder.File("save.bin");
    // The record is made before the clock runs: filling 128 MiB of fresh arrays is not a save.
    CDataFile& r = Record();
    for (auto _ : state) {
        r.m_bLoading = 0;
        if (!r.m_file.Open(path, DataFileHandle::kWrite) || !r.SerializeBin() || !r.m_file.Close())
            state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(state.iterations() * FileBytes());
}

void BM_PlainWriteFsync(benchmark::State& state) {
    const ScratchFolder folder;
    if (!folder.Ok()) {
        state.SkipWithError("no scratch folder");
        return;
    }
    const std::string path = folder.File("plain.raw");
    const CDataFile& r = Record();
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        bool ok = fd >= 0 && write(fd, r.m_rawX.data(), kPoints * 4) == ssize_t(kPoints * 4) &&
                  write(fd, r.m_rawY.data(), kPoints * 4) == ssize_t(kPoints * 4) && fsync(fd) == 0;
        if (fd >= 0) close(fd);
        if (!ok) state.SkipWithError("write failed");
    }
    state.SetBytesProcessed(state.iterations() * FileBytes());
}

// The 16M-point file both reading benchmarks read, written once: the same bytes in the same
// state of the system's file cache on both sides.
const std::string& LoadFile() {
    static const ScratchFolder folder;
    static const std::string path = [] {
        if (!folder.Ok()) return std::string();
        const std::string p = folder.File("load.bin");
        CDataFile& r = Record();
        r.m_bLoading = 0;
        const bool ok = r.m_file.Open(p, DataFileHandle::kWrite) && r.SerializeBin() && r.m_file.Close();
        return ok ? p : std::string();
    }();
    return path;
}

void BM_LoadDataFile(benchmark::State& state) {
    const std::string& path = LoadFile();
    if (path.empty()) {
        state.SkipWithError("no data file");
        return;
    }
    for (auto _ : state) {
        CDataFile in;
        in.m_bLoading = 1;
        in.m_bShowErrors = 0;
        in.m_file.Open(path, DataFileHandle::kRead);
        if (!in.SerializeBin()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(in.m_rawY.data());
    }
    state.SetBytesProcessed(state.iterations() * FileBytes());
}

// As many bytes as the arrays hold, read from the same file into fresh memory (malloc, nothing cleared first),
// as the loader's arrays are; with `present`, the memory's pages are made in one call first,
// as the loader makes its arrays' pages.
void PlainRead(benchmark::State& state, bool present) {
    const std::string& path = LoadFile();
    if (path.empty()) {
        state.SkipWithError("no data file");
        return;
    }
    for (auto _ : state) {
        float* x = static_cast<float*>(std::malloc(kPoints * 4));
        float* y = static_cast<float*>(std::malloc(kPoints * 4));
        if (present) {
            MakePagesPresent(x, kPoints * 4);
            MakePagesPresent(y, kPoints * 4);
        }
        const int fd = open(path.c_str(), O_RDONLY);
        bool ok = x && y && fd >= 0 && read(fd, x, kPoints * 4) == ssize_t(kPoints * 4) &&
                  read(fd, y, kPoints * 4) == ssize_t(kPoints * 4);
        if (fd >= 0) close(fd);
        if (!ok) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(y);
        std::free(x);
        std::free(y);
    }
    state.SetBytesProcessed(state.iterations() * FileBytes());
}

void BM_PlainRead(benchmark::State& state) {
    PlainRead(state, false);
}

void BM_PlainReadIntoPresentPages(benchmark::State& state) {
    PlainRead(state, true);
}

}  // namespace

BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainWriteFsync)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainReadIntoPresentPages)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Repetitions run interleaved in random order unless asked otherwise: on a shared machine a
// fixed order gives each benchmark its own stretch of the machine's load, and the wall times
// then compare the stretches rather than the benchmarks.
int main(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    std::string interleave = "--benchmark_enable_random_interleaving=true";
    bool given = false;
    for (int i = 1; i < argc; ++i)
        given = given || std::string(argv[i]).rfind("--benchmark_enable_random_interleaving", 0) == 0;
    if (!given) args.insert(args.begin() + 1, interleave.data());
    int n = int(args.size());
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
