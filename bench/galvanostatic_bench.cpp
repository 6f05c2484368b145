// The current-controlled paths at full size. The emulated cell: steps per second under a set
// current beside the same cell under a set potential. A 100000-point chronopotentiogram (two
// 20 s segments at 0.4 ms) on the default 115200-baud link, each side on its own, on virtual
// time: the run is made once against the in-process instrument and its cell with the link
// recorded, then the program's loop reads the recorded bytes as fast as it takes them, and a
// fresh instrument and cell answer the recorded writes with nobody reading. Each beside what
// the link carries: ten bits a byte, four bytes a point (status, a 3-byte sum).
#include <benchmark/benchmark.h>

#include "Cell.h"
#include "ExchangeReplay.h"
#include "ProgramSide.h"
#include "StatedWork.h"
#include "loops/GalvanostaticRunLoops.h"
#include "run/EcRun.h"
#include "tools/runcheck/RunCheckBench.h"

namespace {

constexpr int kSteps = 100000;
constexpr int kPoints = 100000;
constexpr int kBaud = 115200;
constexpr double kLinkPointsPerSecond = kBaud / 10.0 / 4;

emu::CellParams Couple()
{
    emu::CellParams p;
    p.reduced = 1e-6;
    p.resistance = 1;
    p.capacitance = 1e-7;
    return p;
}

// kSteps steps of 0.1 ms on a fresh cell, the setting changing sign every thousand:
// step(cell, t, negative) takes the one to t and gives what the cell answers; their sum.
template <class Step>
void CellSteps(benchmark::State& state, double stated, Step step)
{
    double result = 0;
    for (auto _ : state) {
        emu::Cell cell{Couple()};
        double t = 0, sum = 0;
        for (int k = 0; k < kSteps; ++k) {
            t += 1e-4;
            sum += step(cell, t, (k / 1000) % 2 == 0);
        }
        benchmark::DoNotOptimize(result = sum);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
    Stated(state, "steps", kSteps, 100000);
    Stated(state, "result", result, stated, kFloatSum);
}

// A square wave of the applied potential about E°': the cell's step as the potential-controlled
// streams take it.
void BM_CellStepsUnderASetPotential(benchmark::State& state)
{
    CellSteps(state, -0.03991668292, [](emu::Cell& cell, double t, bool negative) {
        return cell.AdvanceTo(t, negative ? -0.05 : 0.05, 1e-4);
    });
}
BENCHMARK(BM_CellStepsUnderASetPotential)->Unit(benchmark::kMillisecond);

// The same number of steps with the current switching sign as often.
void BM_CellStepsUnderASetCurrent(benchmark::State& state)
{
    CellSteps(state, 20.60198082, [](emu::Cell& cell, double t, bool negative) {
        return cell.AdvanceCurrentTo(t, negative ? -5e-6 : 5e-6, 1e-4);
    });
}
BENCHMARK(BM_CellStepsUnderASetCurrent)->Unit(benchmark::kMillisecond);

// The program as it starts, with the current-controlled loops.
class ProgramSide : public benchreplay::ProgramSide {
public:
    ProgramSide() { RegisterGalvanostaticRunLoops(); }
};

// The chronopotentiogram on whatever link is open; the points it stored.
int RunChronopotentiogram(DrawContext& dc)
{
    g_nDataLength = 262144;  // the run without a compaction
    CEcRun r;
    r.TechniqueId = 15;
    r.QuietTime = 0;
    r.Filter1 = r.Filter2 = r.Filter3 = 0;
    r.CurrentPolarity = 1;
    r.Current = r.AnodicCurrent = 2e-6f;
    r.HighE = 0.5f;
    r.LowE = -0.5f;
    // At 0.4 ms the time priority keeps the interval: two 20 s segments of 50000 points.
    r.SampleInterval = 4e-4f;
    r.SweepSegments = 2;
    r.SwitchByTime = 1;
    r.StepTime[0] = r.StepTime[1] = 20;
    r.Run(dc);
    return r.PointCount;
}

const benchreplay::Recording& TheRecordedRun()
{
    static const benchreplay::Recording rec = [] {
        benchreplay::Recording out;
        runcheck::Bench b{Couple()};
        RegisterGalvanostaticRunLoops();
        if (!benchreplay::RecordLink(b.inst, out, kBaud) || RunChronopotentiogram(b.Context()) != kPoints)
            out = benchreplay::Recording{};
        return out;
    }();
    return rec;
}

bool UsableRecording(benchmark::State& state)
{
    if (!TheRecordedRun().Empty()) return true;
    state.SkipWithError("the recorded run did not store 100000 points");
    return false;
}

// The run through its loop (the readers, the point store, the live plot on a discarding
// context), reading the recorded bytes as fast as it takes them.
void BM_ChronopotentiometryProgramSide(benchmark::State& state)
{
    if (!UsableRecording(state)) return;
    benchreplay::TimeProgramSide<ProgramSide>(state, TheRecordedRun(), kPoints, kLinkPointsPerSecond,
                                              RunChronopotentiogram);
}
BENCHMARK(BM_ChronopotentiometryProgramSide)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh instrument and cell through the recorded writes, as they came.
void BM_ChronopotentiometryInstrumentSide(benchmark::State& state)
{
    if (!UsableRecording(state)) return;
    const benchreplay::Recording& link = TheRecordedRun();
    size_t sent = 0;
    for (auto _ : state) {
        benchreplay::CellRig rig{Couple()};
        sent = benchreplay::AnswerRecordedWrites(*rig.inst, link);
    }
    if (sent < link.ReadBytes()) state.SkipWithError("the instrument sent less than the program read");
    const double points = double(kPoints) * double(state.iterations());
    state.counters["points/s"] = benchmark::Counter(points, benchmark::Counter::kIsRate);
    state.counters["times_link_rate"] = benchmark::Counter(points / kLinkPointsPerSecond, benchmark::Counter::kIsRate);
    state.counters["sent_bytes"] = double(sent);
    Stated(state, "points", kPoints, 100000);
}
BENCHMARK(BM_ChronopotentiometryInstrumentSide)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
