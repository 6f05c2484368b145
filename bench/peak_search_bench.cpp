// The results panel's peak search on the CV files of bench/RunShapedFile.h, as a run writes
// them at the largest data length: the run's header (with its search settings), its potentials
// swept in steps of 0.1 mV (BM_PanelPeakSearch/0: 1,677 segments of 10,000 points) and of 1 mV
// (/1: 16,777 segments of 1,000), the software instrument's cell for the currents (a couple
// at 0.3 V: an oxidation peak on every sweep up, a reduction peak on every sweep back), read
// with noise of one converter count. Every segment the file's header counts is searched on its
// own, its range and direction as the panel takes them (SearchedRange), on the work object
// over the caller's arrays as the panel makes it. Beside it the least-squares derivative alone
// over all of the first file's points, and a plain read of the first file's bytes into fresh
// memory, the baseline of the open (warm: the file read once before, then timed). The open of
// such a file is to reach its first paint within twice the plain read, and this search is the
// largest part of that paint.
// Each states what the search must find, and fails on anything else: the points and the
// segments of the file, the peaks of all segments (count, the sums of their potentials and
// heights), the first two segments' and the last segment's peaks as the panel prints them
// (potential to the millivolt, height to four digits), the derivative's magnitudes, the bytes
// read.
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

// What the panel's search of a file must find. The peaks printed: "Ep" and "ip" of the first
// peak of the first two segments and of the last segment.
struct SearchWork {
    double points, searched, segments, peaks, peakX, peakHeight;
    const char* printed[3][2];
};
// clang-format off
const SearchWork kSearchWork[] = {
    // CV, 0.1 mV steps: one peak a sweep, the oxidation near 0.329 V up, the reduction near
    // 0.271 V back
    {16770000, 16770000, 1677, 1677, 503.1302060186863, 0.0006635956432887724,
     {{"0.328", "-3.983e-007"}, {"0.271", "3.951e-007"}, {"0.329", "-3.964e-007"}}},
    // CV, 1 mV steps: the run's plan gives 16,776,999 points (its float arithmetic), the last
    // segment one point short
    {16776999, 16776998, 16777, 16777, 5032.838159412146, 0.006611603478745565,
     {{"0.329", "-3.967e-007"}, {"0.271", "3.937e-007"}, {"0.329", "-3.940e-007"}}},
};
// clang-format on
const RunShapeRow* const kSearchedFiles[] = {&kRunShapes[0], &kCvInMillivoltSteps};

const CDataFile& Large(int file) {
    static CDataFile* files[2] = {};
    if (!files[file]) {
        files[file] = new CDataFile;
        if (!MakeRunShaped(*kSearchedFiles[file], *files[file])) files[file]->m_rawY.clear();
    }
    return *files[file];
}

// A segment's range and direction as the panel searches it when the segment is shown.
SweepRange SegmentRange(const EcParamBlock& d, int segment, long points) {
    EcParamBlock shown = d;
    Disp::FirstShownSegment(shown) = segment;
    Disp::LastShownSegment(shown) = segment;
    SweepRange r;
    if (!SearchedRange(shown, points, r)) r = SweepRange{0, 0, 0};
    return r;
}

std::string PrintedPotential(float e) { return Format("%.3f", double(e)); }
std::string PrintedHeight(float i) { return Format("%.3e", double(i)); }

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
    const int file = int(state.range(0));
    const SearchWork& work = kSearchWork[file];
    state.SetLabel(kSearchedFiles[file]->name);
    const CDataFile& r = Large(file);
    if (r.m_rawY.empty()) return state.SkipWithError("no data");
    std::vector<float> x(r.m_rawX), y(r.m_rawY);
    const long points = long(std::min<size_t>(size_t(std::max(0, r.m_data.PointCount)), y.size()));
    const int segments = int(Disp::Segments(r.m_data));
    std::vector<SweepRange> ranges;
    for (int s = 1; s <= segments; ++s) ranges.push_back(SegmentRange(r.m_data, s, points));
    double peaks = 0, where = 0, heights = 0;
    long searched = 0;
    std::string printed[3][2];
    for (auto _ : state) {
        peaks = where = heights = 0;
        searched = 0;
        for (size_t s = 0; s < ranges.size(); ++s) {
            CDataProc proc(x.data(), y.data(), long(x.size()));
            SetPeakSearchInputs(proc, r.m_data);  // as the results panel sets them
            proc.m_search.direction = ranges[s].direction;
            proc.FindPeaks(int(ranges[s].start), int(ranges[s].end));
            benchmark::DoNotOptimize(proc.m_nPeaks);
            const int found = std::min(proc.m_nPeaks, CDataProc::kMaxPeaks);
            searched += ranges[s].end - ranges[s].start;
            peaks += found;
            where += SumOfMagnitudes(proc.m_fPeakX, found);
            heights += SumOfMagnitudes(proc.m_fPeakHeight, found);
            const int row = s == 0 ? 0 : s == 1 ? 1 : s + 1 == ranges.size() ? 2 : -1;
            if (row >= 0)
                printed[row][0] = found ? PrintedPotential(proc.m_fPeakX[0]) : "none",
                printed[row][1] = found ? PrintedHeight(proc.m_fPeakHeight[0]) : "none";
        }
    }
    state.SetItemsProcessed(state.iterations() * searched);
    Stated(state, "points", double(points), work.points);
    Stated(state, "segments", segments, work.segments);
    Stated(state, "searched", double(searched), work.searched);
    Stated(state, "peaks", peaks, work.peaks);
    Stated(state, "peak_x", where, work.peakX, kFloatSum);
    Stated(state, "peak_height", heights, work.peakHeight, kFloatSum);
    const char* names[3][2] = {{"segment1_Ep", "segment1_ip"},
                               {"segment2_Ep", "segment2_ip"},
                               {"last_segment_Ep", "last_segment_ip"}};
    for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 2; ++k) StatedText(state, names[row][k], printed[row][k], work.printed[row][k]);
}

// The 49-point first derivative at every point of the first file, as the search makes it
// segment by segment.
void BM_DerivativeLargeCv(benchmark::State& state) {
    const CDataFile& r = Large(0);
    if (r.m_rawY.empty()) return state.SkipWithError("no data");
    std::vector<float> x(r.m_rawX), y(r.m_rawY);
    const int sweep = int(y.size());
    CDataProc proc(x.data(), y.data(), long(x.size()));
    proc.BuildSgTable(24, 2, 1);
    std::unique_ptr<float[]> out(new float[size_t(sweep)]);
    for (auto _ : state) {
        proc.SgValues(proc.m_pWeight, 24, 0, sweep, 0, sweep, out.get());
        benchmark::DoNotOptimize(out[sweep / 2]);
    }
    state.SetItemsProcessed(state.iterations() * sweep);
    Stated(state, "points", sweep, 16770000);
    Stated(state, "result", SumOfMagnitudes(out.get(), sweep), 0.0011863696610307103, kFloatSum);
}

// The baseline: the first file's bytes read into fresh memory, warm (read once before each
// timed read, outside the clock, so that the file is in the page cache as an open finds it).
void BM_PlainReadLargeCv(benchmark::State& state) {
    const std::string& path = LargePath();
    if (path.empty()) return state.SkipWithError("no data file");
    const size_t size = size_t(std::filesystem::file_size(path));
    PlainRead read;
    for (auto _ : state) {
        state.PauseTiming();
        read.Free();
        if (!PlainRead::Warm(path)) return state.SkipWithError("the file could not be read");
        state.ResumeTiming();
        const bool ok = read.Read(path, {size});
        benchmark::DoNotOptimize(read.Block(0));
        if (!ok) return state.SkipWithError("short read");
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(size));
    Stated(state, "bytes", double(size), 134162764);
}

}  // namespace

BENCHMARK(BM_PanelPeakSearch)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_DerivativeLargeCv)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);
BENCHMARK(BM_PlainReadLargeCv)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(5);

BENCHMARK_MAIN();
