// An 8191-point square-wave run on the standard 250000-baud link, each side on its own, on
// virtual time. The run is made once against the in-process instrument and its cell with the
// link recorded. The program's side: the run through its loop (the readers, the point
// pipeline, the live plot on a discarding context) reading the recorded bytes as fast as it
// takes them. The instrument's side: a fresh instrument and cell answering the recorded writes
// at their times, and beneath it the emulated cell alone through the same half periods (what
// most of that side costs). Each beside what the link carries: 250000 baud, ten bits a byte,
// two 2-byte codes a point, 6250 points a second.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "Cell.h"
#include "ExchangeReplay.h"
#include "ProgramSide.h"
#include "StatedWork.h"
#include "WaveformStreams.h"
#include "app/Globals.h"
#include "control/ControlHooks.h"
#include "impedance/ImpRunLoops.h"
#include "loops/TimeBaseRunLoops.h"
#include "loops/VoltammetryRunLoops.h"
#include "run/EcRun.h"
#include "tools/runcheck/RunCheckBench.h"

namespace {

// At the default amplitude the emulated cell takes a few minutes a 65535-point run on a loaded
// machine; an eighth of that is timed, the cost a point being the same.
constexpr int kPoints = 8191;
constexpr double kLinkPointsPerSecond = 250000.0 / 10 / 4;

// What the instrument held the cell at, phase by phase, and how finely it stepped.
struct Programme {
    std::vector<emu::CellSample> phases;
    double window = 0;
    double maxStep = 0;
};

using benchreplay::ProgramSide;

// The run, at the technique's default amplitude (25 mV): each half period's change of
// potential is then a jump the emulated cell resolves with microsecond sub-steps, which is
// what the instrument's side costs in a run as users make it. The loop's work (the bytes,
// their decoding, the pipeline, the plot) is the same at any amplitude. On the fast link two
// 2-byte codes a point are sent above 1200 Hz.
int RunSquareWave(DrawContext& dc, Programme* out = nullptr, emu::EmulatedCell* cell = nullptr)
{
    g_iBaud = 1;
    g_nDataLength = 262144;  // room for three curves of the run
    CEcRun r;
    r.TechniqueId = 8;
    r.QuietTime = 0;
    r.Filter1 = r.Filter2 = r.Filter3 = 0;
    r.CurrentPolarity = 1;
    // Steps of 2^-16 V, exact in float, so the plan counts exactly kPoints of them.
    r.IncrE = 1.0f / 65536;
    r.InitE = 0.5f;
    r.FinalE = r.InitE - float(kPoints) * r.IncrE;
    r.Amplitude = 0.025f;
    r.Frequency = 2000;
    r.Sensitivity = 1e-4f;
    r.SensitivityIndex = 3;
    r.Run(dc);
    if (r.TransferMode != 1) return -1;
    if (out && cell) {
        out->phases = cell->Samples();
        // The stream's sub-step: a tenth of the shorter of the half period and twice the
        // window of the instrument's averages.
        const auto& s = out->phases;
        const double half = s.size() > 2 ? s[2].time - s[1].time : 1e-3;
        out->window = std::max(double(r.AveragingCount), 1.0) * emu::kConversionSeconds;
        out->maxStep = std::max(std::min(half, 2 * out->window) / 10, 1e-6);
    }
    return r.PointCount;
}

// The run made once against the instrument, its link recorded.
struct RecordedRun {
    benchreplay::Recording link;
    Programme programme;
    int points = 0;
};

const RecordedRun& TheRecordedRun()
{
    static const RecordedRun rec = [] {
        RecordedRun out;
        runcheck::Bench b{runcheck::ClosedFormCell()};
        if (!benchreplay::RecordLink(b.inst, out.link, 250000)) return out;
        out.points = RunSquareWave(b.Context(), &out.programme, b.cell.get());
        return out;
    }();
    return rec;
}

bool UsableRecording(benchmark::State& state)
{
    const RecordedRun& rec = TheRecordedRun();
    if (rec.points != kPoints || rec.link.Empty()) {
        state.SkipWithError("the recorded run did not send every point in mode 1");
        return false;
    }
    return true;
}

void BM_SquareWaveProgramSide(benchmark::State& state)
{
    if (!UsableRecording(state)) return;
    benchreplay::TimeProgramSide<ProgramSide>(state, TheRecordedRun().link, kPoints, kLinkPointsPerSecond,
                                              [](DrawContext& dc) { return RunSquareWave(dc); });
}
BENCHMARK(BM_SquareWaveProgramSide)->Unit(benchmark::kMillisecond)->UseRealTime();

// A fresh instrument and cell through the recorded writes, as they came.
void BM_SquareWaveInstrumentSide(benchmark::State& state)
{
    if (!UsableRecording(state)) return;
    const benchreplay::Recording& link = TheRecordedRun().link;
    size_t sent = 0;
    for (auto _ : state) {
        benchreplay::CellRig rig{runcheck::ClosedFormCell()};
        sent = benchreplay::AnswerRecordedWrites(*rig.inst, link);
    }
    if (sent < link.ReadBytes()) state.SkipWithError("the instrument sent less than the program read");
    state.counters["points/s"] =
        benchmark::Counter(double(kPoints) * double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["times_link_rate"] = benchmark::Counter(
        double(kPoints) * double(state.iterations()) / kLinkPointsPerSecond, benchmark::Counter::kIsRate);
    state.counters["sent_bytes"] = double(sent);
}
BENCHMARK(BM_SquareWaveInstrumentSide)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

// The cell alone: a fresh cell through the half periods the instrument recorded in the run,
// each advanced to its averaging window and through it, as the stream does; no link, no loop.
void BM_CellAloneThroughTheSameHalfPeriods(benchmark::State& state)
{
    if (!UsableRecording(state)) return;
    const Programme& prog = TheRecordedRun().programme;
    if (prog.phases.size() != 2 * size_t(kPoints)) {
        state.SkipWithError("the cell did not keep every half period");
        return;
    }
    double sum = 0;
    for (auto _ : state) {
        emu::Cell cell(runcheck::ClosedFormCell());
        for (const emu::CellSample& s : prog.phases) {
            cell.AdvanceTo(s.time - prog.window, s.applied, prog.maxStep);
            const double q0 = cell.PassedCharge();
            cell.AdvanceTo(s.time, s.applied, prog.maxStep);
            sum += cell.PassedCharge() - q0;
        }
    }
    benchmark::DoNotOptimize(sum);
    state.counters["points/s"] =
        benchmark::Counter(double(kPoints) * double(state.iterations()), benchmark::Counter::kIsRate);
    Stated(state, "points", kPoints, 8191);
    Stated(state, "half_periods", double(prog.phases.size()), 16382);
    state.counters["times_link_rate"] = benchmark::Counter(
        double(kPoints) * double(state.iterations()) / kLinkPointsPerSecond, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CellAloneThroughTheSameHalfPeriods)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
