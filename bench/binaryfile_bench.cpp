// Writing and reading a full-size data array (16,777,216 floats, the largest data length)
// through BinaryWriter/BinaryReader beside plain fwrite/fread of the same bytes (the write
// synced to the disk, as the writer's save is).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "StatedWork.h"
#include "platform/BinaryFile.h"

namespace {

// 2 to the 24th, so the floats take 67,108,864 bytes, and the count fits the uint32_t that stands
// before them in the file.
constexpr size_t kCount = 16777216;

// Filled on the first call and shared by all the benchmarks. Each of them calls it before its
// timed loop, so the filling is not measured.
const std::vector<float>& Data() {
    static std::vector<float> data = [] {
        std::vector<float> v(kCount);
        // An index below 2 to the 24th converts to float exactly, and no value is NaN, so ReadBack
        // can compare with ==.
        for (size_t i = 0; i < kCount; ++i) v[i] = float(i) * 0.001f;
        return v;
    }();
    return data;
}

// The bytes written: the count and the 16,777,216 floats.
void Written(benchmark::State& state, const std::string& path) {
    struct stat st {};
    // A file that cannot be examined counts as -1 bytes, which never matches the stated
    // 67,108,868, so the run fails.
    const double bytes = stat(path.c_str(), &st) == 0 ? double(st.st_size) : -1;
    Stated(state, "bytes", bytes, 4 + 4.0 * 16777216);
}

// The values read back: as many as written, each the one written.
void ReadBack(benchmark::State& state, const std::vector<float>& out) {
    Stated(state, "values", double(out.size()), 16777216);
    // Vectors compare their sizes first, then each element. One differing value gives 1, which the
    // zero tolerance against 0 rejects.
    Stated(state, "unlike_written", out == Data() ? 0 : 1, 0);
}

std::string TempPath(const char* name) {
    const char* dir = std::getenv("TMPDIR");
    // The process id keeps two runs at the same time apart, and `name` keeps the benchmarks of one
    // run apart. An unset or empty TMPDIR falls back to /tmp.
    return std::string(dir && *dir ? dir : "/tmp") + "/qel_bench_" + std::to_string(getpid()) +
           "_" + name;
}

void BM_BinaryWriterSave(benchmark::State& state) {
    const std::vector<float>& data = Data();
    std::string path = TempPath("writer.bin");
    for (auto _ : state) {
        BinaryWriter w;
        // The 4 is for the count written ahead of the floats.
        w.Reserve(kCount * sizeof(float) + 4);
        w.U32(uint32_t(kCount));
        w.Floats(data.data(), kCount);
        if (!w.Save(path)) state.SkipWithError("save failed");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCount * sizeof(float)));
    // Looks at the file the last pass left, so it must come before the unlink.
    Written(state, path);
    unlink(path.c_str());
}

void BM_PlainWrite(benchmark::State& state) {
    const std::vector<float>& data = Data();
    std::string path = TempPath("plain.bin");
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) {
            state.SkipWithError("open failed");
            // SkipWithError does not leave the loop body by itself; without the break the null
            // file would reach fwrite.
            break;
        }
        uint32_t n = uint32_t(kCount);
        std::fwrite(&n, sizeof n, 1, f);
        std::fwrite(data.data(), sizeof(float), kCount, f);
        // The writer's save reaches the disk before it returns; so does this one.
        std::fflush(f);
        // Syncs only what the kernel already holds, hence the fflush before it.
        fdatasync(fileno(f));
        std::fclose(f);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCount * sizeof(float)));
    Written(state, path);
    unlink(path.c_str());
}

void BM_BinaryReaderLoad(benchmark::State& state) {
    std::string path = TempPath("reader.bin");
    {
        BinaryWriter w;
        w.U32(uint32_t(kCount));
        w.Floats(Data().data(), kCount);
        w.Save(path);
    }
    std::vector<float> out;
    for (auto _ : state) {
        BinaryReader r;
        // The count is read as the argument of Floats, so it is taken from the file before the
        // values, and only once Open has succeeded.
        if (!r.Open(path) || !r.Floats(out, r.U32())) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCount * sizeof(float)));
    ReadBack(state, out);
    unlink(path.c_str());
}

void BM_PlainRead(benchmark::State& state) {
    std::string path = TempPath("plainread.bin");
    {
        FILE* f = std::fopen(path.c_str(), "wb");
        uint32_t n = uint32_t(kCount);
        std::fwrite(&n, sizeof n, 1, f);
        std::fwrite(Data().data(), sizeof(float), kCount, f);
        // Closing flushes what stdio still buffers, so the timed loop finds the whole file.
        std::fclose(f);
    }
    std::vector<float> out;
    for (auto _ : state) {
        FILE* f = std::fopen(path.c_str(), "rb");
        uint32_t n = 0;
        if (!f || std::fread(&n, sizeof n, 1, f) != 1) {
            state.SkipWithError("read failed");
            if (f) std::fclose(f);
            break;
        }
        // Only the first pass allocates and zeroes the array; later ones find it at this size
        // already.
        out.resize(n);
        size_t got = std::fread(out.data(), sizeof(float), n, f);
        std::fclose(f);
        if (got != n) state.SkipWithError("short read");
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kCount * sizeof(float)));
    ReadBack(state, out);
    unlink(path.c_str());
}

}  // namespace

// Wall-clock time, because waiting for the disk uses no CPU time and would otherwise be missing
// from the byte rate.
BENCHMARK(BM_BinaryWriterSave)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BinaryReaderLoad)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
