// The bounded store of the time-based loops over 16M readings (readings per second), beside a
// plain running mean into the same buffer as the baseline; and a 262,120-reading amperometric
// record in mode 2 on the standard 250000-baud link, each side on its own, on virtual time:
// the record is made once against the in-process instrument and its cell with the link
// recorded, then the program's loop reads the recorded bytes as fast as it takes them, and a
// fresh instrument and cell answer the recorded writes with nobody reading. Each beside what
// the link carries: ten bits a byte, a 2-byte mean a reading, 12500 readings a second.
#include <benchmark/benchmark.h>

#include <vector>

#include "ExchangeReplay.h"
#include "ProgramSide.h"
#include "StatedWork.h"
#include "app/Globals.h"
#include "catalogue/TechniqueId.h"
#include "control/ControlHooks.h"
#include "impedance/ImpRunLoops.h"
#include "loops/StoredPoints.h"
#include "loops/TimeBaseRunLoops.h"
#include "loops/VoltammetryRunLoops.h"
#include "run/EcRun.h"
#include "tools/runcheck/RunCheckBench.h"

namespace {

constexpr int kLength = 131072;
constexpr int64_t kReadings = int64_t(1) << 24;
constexpr long kRecordReadings = 262120;
constexpr double kLinkReadingsPerSecond = 250000.0 / 10 / 2;

void BM_StoredPointsOver16MReadings(benchmark::State& state)
{
    std::vector<float> x(kLength), y(kLength);
    double stored = 0;
    for (auto _ : state) {
        loops::StoredPoints store(x.data(), y.data(), kLength, 1, loops::Compaction::PairMeans);
        for (int64_t k = 0; k < kReadings; ++k) {
            if (store.Add(float(k), float(k & 1023)) >= 0) store.CompactIfFull();
        }
        benchmark::DoNotOptimize(y.data());
        if (store.Count() <= 0) state.SkipWithError("nothing stored");
        stored = store.Count();
    }
    state.counters["readings/s"] = benchmark::Counter(double(kReadings) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    Stated(state, "readings", double(kReadings), 16777216);
    Stated(state, "stored", stored, 65536);
    Stated(state, "result", SumOfMagnitudes(y.data(), long(stored)), 33521664, kFloatSum);
}
BENCHMARK(BM_StoredPointsOver16MReadings)->Unit(benchmark::kMillisecond);

// The baseline: every reading summed into fixed groups of 128, no halving.
void BM_PlainGroupMeansOver16MReadings(benchmark::State& state)
{
    std::vector<float> x(kLength), y(kLength);
    constexpr int64_t kGroup = kReadings / kLength;
    for (auto _ : state) {
        double sum = 0;
        for (int64_t k = 0; k < kReadings; ++k) {
            sum += float(k & 1023);
            if ((k + 1) % kGroup == 0) {
                const int64_t j = k / kGroup;
                x[size_t(j)] = float(k);
                y[size_t(j)] = float(sum / kGroup);
                sum = 0;
            }
        }
        benchmark::DoNotOptimize(y.data());
    }
    state.counters["readings/s"] = benchmark::Counter(double(kReadings) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
    Stated(state, "readings", double(kReadings), 16777216);
    Stated(state, "stored", kLength, 131072);
    Stated(state, "result", SumOfMagnitudes(y.data(), kLength), 67043328, kFloatSum);
}
BENCHMARK(BM_PlainGroupMeansOver16MReadings)->Unit(benchmark::kMillisecond);

using benchreplay::ProgramSide;

// The record on whatever link is open, on the fast link; false unless it ran in mode 2.
bool RunRecord(DrawContext& dc)
{
    g_iBaud = 1;
    CEcRun r;
    r.TechniqueId = TechniqueId::AmperometricIt;
    r.QuietTime = 0;
    r.Filter1 = r.Filter2 = r.Filter3 = 0;
    r.CurrentPolarity = 1;
    r.InitE = -0.3f;
    r.HighE = 0.3f;
    r.LowE = -0.3f;
    r.SampleInterval = 0.001f;  // mode 2: 2-byte means
    r.RunTime = 262.12f;
    r.Sensitivity = 1e-4f;
    r.SensitivityIndex = 3;
    r.Run(dc);
    return r.TransferMode == 2 && r.PointCount > 0;
}

const benchreplay::Recording& TheRecordedRecord()
{
    static const benchreplay::Recording rec = [] {
        benchreplay::Recording out;
        runcheck::Bench b{emu::CellParams()};
        if (!benchreplay::RecordLink(b.inst, out, 250000) || !RunRecord(b.Context())) out = benchreplay::Recording{};
        return out;
    }();
    return rec;
}

// A 262,120-reading amperometric record through its loop (the readers, the bounded store, the
// live plot on a discarding context), reading the bytes recorded once from the in-process
// instrument as fast as it takes them.
void BM_AmperometricRecordProgramSide(benchmark::State& state)
{
    const benchreplay::Recording& link = TheRecordedRecord();
    if (link.Empty()) {
        state.SkipWithError("the recorded record did not run in mode 2");
        return;
    }
    benchreplay::TimeProgramSide<ProgramSide>(state, link, int(kRecordReadings), kLinkReadingsPerSecond,
                                              [](DrawContext& dc) { return RunRecord(dc) ? int(kRecordReadings) : 0; });
}
BENCHMARK(BM_AmperometricRecordProgramSide)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh instrument and cell through the recorded writes, as they came.
void BM_AmperometricRecordInstrumentSide(benchmark::State& state)
{
    const benchreplay::Recording& link = TheRecordedRecord();
    if (link.Empty()) {
        state.SkipWithError("the recorded record did not run in mode 2");
        return;
    }
    size_t sent = 0;
    for (auto _ : state) {
        benchreplay::CellRig rig{emu::CellParams()};
        sent = benchreplay::AnswerRecordedWrites(*rig.inst, link);
    }
    if (sent < link.ReadBytes()) state.SkipWithError("the instrument sent less than the program read");
    const double readings = double(kRecordReadings) * double(state.iterations());
    state.counters["readings/s"] = benchmark::Counter(readings, benchmark::Counter::kIsRate);
    state.counters["times_link_rate"] =
        benchmark::Counter(readings / kLinkReadingsPerSecond, benchmark::Counter::kIsRate);
    state.counters["sent_bytes"] = double(sent);
}
BENCHMARK(BM_AmperometricRecordInstrumentSide)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
