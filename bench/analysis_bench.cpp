// Data File Report's per-file measurement over 20 stored CVs of 1,048,576 points ("Original"
// and "Semi-derivative"), time per file beside a plain load of the same files through the
// data file reader. The stored currents are noiseless: away from the peak they are exactly
// zero, a long flat stretch whose every point is a peak candidate. Each reports the files and
// points it took and what it found (the points loaded; the peaks, their places and heights
// summed), and fails when that is not what docs/benchmarks.md states.
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "StatedWork.h"
#include "app/DisplayFields.h"
#include "dataproc/FileMeasurement.h"
#include "dataproc/testing/AnalysisFixtures.h"

namespace {

constexpr int kFiles = 20;
constexpr int kPoints = 1048576;

// Twenty cycles 0.5 -> -0.5 -> 0.5 V of 524,288 points a sweep with a peak at -0.25 V,
// written once into a scratch folder that goes when the program ends.
class StoredCycles {
public:
    StoredCycles() {
        char tmpl[] = "/tmp/qel_bench_XXXXXX";
        if (!mkdtemp(tmpl)) return;
        m_folder = tmpl;
        SweepFixture f;
        CDataFile r = SweepRecord(f);
        const int sweep = kPoints / 2;
        const float dE = 1.0f / float(sweep);
        r.m_data.PointCount = kPoints, Disp::ShownEnd(r.m_data) = kPoints;
        r.m_data.SampleInterval = dE;
        r.m_rawX.resize(kPoints), r.m_rawY.resize(kPoints);
        for (int k = 0; k < kFiles; ++k) {
            for (int i = 0; i < kPoints; ++i) {
                const bool falling = i < sweep;
                const double e = falling ? 0.5 - dE * i : -0.5 + dE * (i - sweep);
                const double u = (e + 0.25) / 0.03;
                r.m_rawX[size_t(i)] = float(e);
                r.m_rawY[size_t(i)] = float((falling ? 1e-6 * (k + 1) : -1e-6) * std::exp(-u * u));
            }
            m_files.push_back(m_folder + "/cycle" + std::to_string(k) + ".bin");
            WriteRecord(m_files.back(), r);
        }
    }
    ~StoredCycles() {
        std::error_code ec;
        if (!m_folder.empty()) std::filesystem::remove_all(m_folder, ec);
    }
    const std::vector<std::string>& Files() const { return m_files; }

private:
    std::string m_folder;
    std::vector<std::string> m_files;
};

const StoredCycles& Cycles() {
    static const StoredCycles cycles;
    return cycles;
}

// One file measured before either side's clock runs. The C library gives a large array back to
// the system when it is freed at the top of the heap, until a larger block has been freed: after
// the measurement's first file, freed arrays stay in the heap and later loads reuse their pages
// without faulting. Without this the plain load, run first or alone, paid a page fault for every
// page of every file (about a second a pass here) and after a measurement paid none, whichever
// order the repetitions took; now both sides run in the state the report is in after its first
// file.
void SettleTheHeap() {
    FilePeaks peaks;
    MeasureFilePeaks(Cycles().Files().front(), 1, 1, peaks);
}

void BM_PlainLoad(benchmark::State& state) {
    Cycles();  // written before the clock starts
    SettleTheHeap();
    double points = 0;
    for (auto _ : state) {
        points = 0;
        for (const std::string& path : Cycles().Files()) {
            CDataFile file;
            file.m_bLoading = 1;
            file.m_bShowErrors = 0;
            if (!file.m_file.Open(path, DataFileHandle::kRead) || !file.SerializeBin()) state.SkipWithError("load");
            benchmark::DoNotOptimize(file.m_rawY.data());
            points += double(file.m_rawY.size());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFiles);
    Stated(state, "files", double(Cycles().Files().size()), 20);
    Stated(state, "points", points, 20.0 * 1048576);
}
BENCHMARK(BM_PlainLoad)->Unit(benchmark::kMillisecond);

void BM_ReportMeasurement(benchmark::State& state) {
    const int dataType = int(state.range(0));
    Cycles();
    SettleTheHeap();
    double found = 0, heights = 0, places = 0;
    for (auto _ : state) {
        found = heights = places = 0;
        for (const std::string& path : Cycles().Files()) {
            FilePeaks peaks;
            if (!MeasureFilePeaks(path, 1, dataType, peaks)) state.SkipWithError("measure");
            // Not a height: GCC's register alternative of DoNotOptimize on a float gave heights
            // that changed from pass to pass.
            benchmark::DoNotOptimize(peaks.count);
            found += peaks.count;
            for (int p = 0; p < peaks.count; ++p) {
                heights += std::fabs(double(peaks.height[p]));
                places += std::fabs(double(peaks.x[p]));
            }
        }
    }
    Stated(state, "files", double(Cycles().Files().size()), 20);
    Stated(state, "peaks", found, 20);  // one a file
    Stated(state, "peak_x", places, dataType == 0 ? 4.99991035 : 4.76621819, kFloatSum);
    // "Original": the files' peaks of 1 to 20 uA, 210 uA together.
    Stated(state, "heights", heights, dataType == 0 ? 2.1000000003823516e-04 : 1.0893731505348114e-03,
           kFloatSum);
    state.SetItemsProcessed(state.iterations() * kFiles);
    state.SetLabel(dataType == 0 ? "Original" : "Semi-derivative");
}
BENCHMARK(BM_ReportMeasurement)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
