// The results panel's peak search on the 16,777,216-point files of the CV and LSV runs'
// shapes (bench/RunShapedFile.h: each run's header, with its search settings, and its shape:
// the CV's couple over two sweeps, the LSV's peak on a wave, noise of one converter count),
// each sweep searched on its own as the panel searches a segment, on the work object over the
// caller's arrays as the panel makes it (BM_PanelPeakSearch/0 the CV, /1 the LSV); the
// least-squares derivative alone over the CV's first segment; beside a plain read of the CV
// file's bytes into fresh memory, the baseline of the open. The open of such a file is to
// reach its first paint within twice the plain read, and this search is the largest part of
// that paint. Each reports its points and what it found (the peaks and their places, the
// bounds of the last candidate each search measured, the derivative's magnitudes, the bytes
// read), and fails when that is not what is stated here.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "PlainRead.h"
#include "RunShapedFile.h"
#include "StatedWork.h"
#include "kernels/DataProc.h"
#include "plot/interact/SweepRange.h"

namespace {

// What the panel's search of a run shape's file must do and find: the segments it searches
// (a CV shows both of its two; an LSV has one), the peaks of all of them, the sum of the
// magnitudes of their places, and the sum of the bounds of each search's last candidate
// (which move with any change of the values, peaks or none).
struct SearchWork {
    int segments;
    double peaks, peakX, lastBounds;
};
// clang-format off
constexpr SearchWork kSearchWork[] = {
    {2, 0, 0, 49282478},  // CV
    {1, 0, 0, 32505332},  // LSV
};
// clang-format on

const CDataFile& Large(int shape) {
    static CDataFile* files[2] = {};
    if (!files[shape]) {
        files[shape] = new CDataFile;
        if (!MakeRunShaped(kRunShapes[shape], *files[shape])) files[shape]->m_rawY.clear();
    }
    return *files[shape];
}

// The CV file on disk for the plain read, written once; its folder goes when the program ends.
class LargeOnDisk {
public:
    LargeOnDisk() {
        char tmpl[] = "/tmp/qel_peak_bench_XXXXXX";
        if (!mkdtemp(tmpl)) return;
        m_folder = tmpl;
        if (WriteRunShaped(kRunShapes[0], m_folder + "/large.bin")) m_path = m_folder + "/large.bin";
    }
    ~LargeOnDisk() {
        std::error_code ec;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_folder, m_path;
};

const std::string& LargePath() {
    static const LargeOnDisk file;
    return file.Path();
}

void BM_PanelPeakSearch(benchmark::State& state) {
    const int shape = int(state.range(0));
    const SearchWork& work = kSearchWork[shape];
    state.SetLabel(kRunShapes[shape].name);
    const CDataFile& r = Large(shape);
    if (r.m_rawY.empty()) return state.SkipWithError("no data");
    std::vector<float> x(r.m_rawX), y(r.m_rawY);
    const int points = int(std::min<size_t>(size_t(r.m_data.PointCount), y.size()));
    const int segment = points / work.segments;
    double peaks = 0, where = 0, bounds = 0;
    for (auto _ : state) {
        peaks = where = bounds = 0;
        for (int s = 0; s < work.segments; ++s) {
            CDataProc proc(x.data(), y.data(), long(x.size()));
            SetPeakSearchInputs(proc, r.m_data);  // as the results panel sets them
            proc.FindPeaks(s * segment, (s + 1) * segment);
            benchmark::DoNotOptimize(proc.m_nPeaks);
            peaks += proc.m_nPeaks;
            where += SumOfMagnitudes(proc.m_fPeakX, proc.m_nPeaks);
            bounds += double(proc.m_iBoundLeft) + double(proc.m_iBoundRight);
        }
    }
    state.SetItemsProcessed(state.iterations() * points);
    Stated(state, "points", points, 16777216);
    Stated(state, "peaks", peaks, work.peaks);
    Stated(state, "peak_x", where, work.peakX, kFloatSum);
    Stated(state, "last_bounds", bounds, work.lastBounds);
}

// The 49-point first derivative at every point of the CV's first segment, as the search makes it.
void BM_DerivativeLargeCv(benchmark::State& state) {
    const CDataFile& r = Large(0);
    if (r.m_rawY.empty()) return state.SkipWithError("no data");
    std::vector<float> x(r.m_rawX), y(r.m_rawY);
    const int sweep = int(y.size() / 2);
    CDataProc proc(x.data(), y.data(), long(x.size()));
    proc.BuildSgTable(24, 2, 1);
    std::unique_ptr<float[]> out(new float[size_t(sweep)]);
    for (auto _ : state) {
        proc.SgValues(proc.m_pWeight, 24, 0, sweep, 0, sweep, out.get());
        benchmark::DoNotOptimize(out[sweep / 2]);
    }
    state.SetItemsProcessed(state.iterations() * sweep);
    Stated(state, "points", sweep, 8388608);
    Stated(state, "result", SumOfMagnitudes(out.get(), sweep), 2.2895582954965757e-06, kFloatSum);
}

// The baseline: the CV file's bytes read into fresh memory.
void BM_PlainReadLargeCv(benchmark::State& state) {
    const std::string& path = LargePath();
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

BENCHMARK(BM_PanelPeakSearch)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_DerivativeLargeCv)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_PlainReadLargeCv)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

BENCHMARK_MAIN();
