// The results panel's peak search on the 16,777,216-point CV (its first sweep, 8,388,608
// points, as the panel searches the first segment), on the work object over the caller's
// arrays as the panel makes it, and the least-squares derivative alone over that sweep;
// beside a plain read of the file's bytes into fresh memory, the baseline of the open. The
// open of the file is to reach its first paint within twice the plain read, and this search
// is the largest part of that paint. Each reports its points and what it found (the peaks and
// their places, the derivative's magnitudes, the bytes read), and fails when that is
// not what docs/benchmarks.md states.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "LargeCvFile.h"
#include "PlainRead.h"
#include "StatedWork.h"
#include "kernels/DataProc.h"
#include "plot/interact/SweepRange.h"

namespace {

constexpr int kSweep = kLargeCvPoints / 2;

const CDataFile& LargeCv() {
    static CDataFile* r = [] {
        auto* f = new CDataFile;
        MakeLargeCv(*f);
        return f;
    }();
    return *r;
}

// The file on disk for the plain read, written once; its folder goes when the program ends.
class LargeCvOnDisk {
public:
    LargeCvOnDisk() {
        char tmpl[] = "/tmp/qel_peak_bench_XXXXXX";
        if (!mkdtemp(tmpl)) return;
        m_folder = tmpl;
        if (WriteLargeCv(m_folder + "/large.bin")) m_path = m_folder + "/large.bin";
    }
    ~LargeCvOnDisk() {
        std::error_code ec;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder, m_path;
};

const std::string& LargeCvPath() {
    static const LargeCvOnDisk file;
    return file.Path();
}

void BM_PanelPeakSearchLargeCv(benchmark::State& state) {
    const CDataFile& r = LargeCv();
    std::vector<float> x(r.m_rawX), y(r.m_rawY);
    double peaks = 0, where = 0;
    for (auto _ : state) {
        CDataProc proc(x.data(), y.data(), long(x.size()));
        SetPeakSearchInputs(proc, r.m_data);  // as the results panel sets them
        proc.FindPeaks(0, kSweep);
        benchmark::DoNotOptimize(proc.m_nPeaks);
        peaks = proc.m_nPeaks;
        where = SumOfMagnitudes(proc.m_fPeakX, proc.m_nPeaks);
    }
    state.SetItemsProcessed(state.iterations() * kSweep);
    Stated(state, "points", kSweep, 8388608);
    Stated(state, "peaks", peaks, 30);
    Stated(state, "peak_x", where, 6.11954248, kFloatSum);
}

// The 49-point first derivative at every point of the sweep, as the search makes it.
void BM_DerivativeLargeCv(benchmark::State& state) {
    const CDataFile& r = LargeCv();
    std::vector<float> x(r.m_rawX), y(r.m_rawY);
    CDataProc proc(x.data(), y.data(), long(x.size()));
    proc.BuildSgTable(24, 2, 1);
    std::unique_ptr<float[]> out(new float[kSweep]);
    for (auto _ : state) {
        proc.SgValues(proc.m_pWeight, 24, 0, kSweep, 0, kSweep, out.get());
        benchmark::DoNotOptimize(out[kSweep / 2]);
    }
    state.SetItemsProcessed(state.iterations() * kSweep);
    Stated(state, "points", kSweep, 8388608);
    Stated(state, "result", SumOfMagnitudes(out.get(), kSweep), 1.000000145e-06, kFloatSum);
}

// The baseline: the file's bytes read into fresh memory.
void BM_PlainReadLargeCv(benchmark::State& state) {
    const std::string& path = LargeCvPath();
    if (path.empty()) return state.SkipWithError("no data file");
    const size_t size = size_t(std::filesystem::file_size(path));
    PlainRead read;
    for (auto _ : state) {
        const bool ok = read.Read(path, {size});
        benchmark::DoNotOptimize(read.Block(0));
        state.PauseTiming();
        read.Free();
        state.ResumeTiming();
        if (!ok) return state.SkipWithError("short read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    Stated(state, "bytes", double(size), 134220492);
}

}  // namespace

BENCHMARK(BM_PanelPeakSearchLargeCv)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_DerivativeLargeCv)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_PlainReadLargeCv)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

BENCHMARK_MAIN();
