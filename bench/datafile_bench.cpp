// Data files at the largest data set: saving and loading a 16,777,216-point CV (128 MiB of
// arrays) beside a plain write + fsync and a plain read of the arrays' bytes of the same file
// into fresh memory (malloc, nothing cleared first), and into fresh memory whose pages are
// made in one call as the loader makes its arrays'. The targets: saving at least half the
// plain throughput, loading at least 0.9 of the plain read into fresh memory. Beside them, the
// file checksum over a cached block against a plain pass over the same bytes.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "PlainRead.h"
#include "StatedWork.h"
#include "bench/InterleavedMain.h"
#include "datafile/Crc32c.h"
#include "datafile/DataFile.h"
#include "datafile/DataFileFormat.h"
#include "platform/BinaryFile.h"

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

// The file's size: the record's 128 MiB of values and what frames them.
void FileWritten(benchmark::State& state, const std::string& path) {
    struct stat st {};
    Stated(state, "bytes", stat(path.c_str(), &st) == 0 ? double(st.st_size) : -1, 134220492);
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
    Stated(state, "points", double(r.m_rawY.size()), 16777216);
    FileWritten(state, path);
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
    Stated(state, "points", double(r.m_rawY.size()), 16777216);
    struct stat st {};
    Stated(state, "bytes", stat(path.c_str(), &st) == 0 ? double(st.st_size) : -1, 134217728);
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
    double points = 0;
    bool same = false;
    for (auto _ : state) {
        CDataFile in;
        in.m_bLoading = 1;
        in.m_bShowErrors = 0;
        in.m_file.Open(path, DataFileHandle::kRead);
        if (!in.SerializeBin()) state.SkipWithError("load failed");
        benchmark::DoNotOptimize(in.m_rawY.data());
        state.PauseTiming();
        points = double(in.m_rawY.size());
        same = in.m_rawX == Record().m_rawX && in.m_rawY == Record().m_rawY;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * FileBytes());
    Stated(state, "points", points, 16777216);
    Stated(state, "unlike_saved", same ? 0 : 1, 0);
}

// As many bytes as the arrays hold, read from the same file into fresh memory (malloc, nothing
// cleared first), as the loader's arrays are, the file read once before (warm); with `present`, the memory's pages are made in one call first,
// as the loader makes its arrays' pages.
void ReadPlainly(benchmark::State& state, bool present) {
    const std::string& path = LoadFile();
    if (path.empty()) {
        state.SkipWithError("no data file");
        return;
    }
    PlainRead read;
    if (!PlainRead::Warm(path)) return state.SkipWithError("the file could not be read");
    for (auto _ : state) {
        if (!read.Read(path, {kPoints * 4, kPoints * 4}, present)) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(read.Block(1));
        read.Free();
    }
    state.SetBytesProcessed(state.iterations() * FileBytes());
    Stated(state, "bytes", double(FileBytes()), 134217728);
}

void BM_PlainRead(benchmark::State& state) {
    ReadPlainly(state, false);
}

void BM_PlainReadIntoPresentPages(benchmark::State& state) {
    ReadPlainly(state, true);
}

// The checksum over a block the size the reader checks at a time (256 KiB, in the cache as it
// is there), beside a plain pass summing the same bytes eight at a time.
std::vector<uint64_t>& CacheBlock() {
    static std::vector<uint64_t> block = [] {
        std::vector<uint64_t> b(256 * 1024 / 8);
        for (size_t i = 0; i < b.size(); ++i) b[i] = i * 0x9E3779B97F4A7C15ull;
        return b;
    }();
    return block;
}

void BM_Crc32cOfACachedBlock(benchmark::State& state) {
    const std::vector<uint64_t>& b = CacheBlock();
    Crc32cUseTableForTests(state.range(0) != 0);
    uint32_t crc = 0;
    for (auto _ : state) benchmark::DoNotOptimize(crc = Crc32c(b.data(), b.size() * 8));
    Crc32cUseTableForTests(false);
    state.SetBytesProcessed(state.iterations() * int64_t(b.size() * 8));
    Stated(state, "bytes", double(b.size() * 8), 262144);
    Stated(state, "crc", crc, 1978817076);
}

void BM_PlainSumOfACachedBlock(benchmark::State& state) {
    const std::vector<uint64_t>& b = CacheBlock();
    uint64_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (uint64_t v : b) sum += v;
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(b.size() * 8));
    Stated(state, "bytes", double(b.size() * 8), 262144);
    Stated(state, "sum_low_bits", double(sum & 0xFFFFFFFF), 16433152);
}

}  // namespace

// 0: the processor's instruction where it has one; 1: the table.
BENCHMARK(BM_Crc32cOfACachedBlock)->Arg(0)->Arg(1);
BENCHMARK(BM_PlainSumOfACachedBlock);
BENCHMARK(BM_SaveDataFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainWriteFsync)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_LoadDataFile)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();
BENCHMARK(BM_PlainReadIntoPresentPages)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

// Repetitions run interleaved in random order unless asked otherwise: on a shared machine a
// fixed order gives each benchmark its own stretch of the machine's load, and the wall times
// then compare the stretches rather than the benchmarks.
int main(int argc, char** argv) { return RunInterleavedBenchmarks(argc, argv); }
