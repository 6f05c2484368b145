// A 65535-point square-wave run through its loop against the in-process instrument and its
// cell, on virtual time: points per second through the whole path (the instrument's
// square-wave stream, the readers, the point pipeline, the live plot on a discarding context).
// Beside it, two baselines: the emulated cell alone through the same half periods at the
// instrument's sub-steps (what the path costs without the loop and the link), and what the
// standard link carries: 115200 baud, ten bits a byte, two 2-byte codes a point.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

#include "Cell.h"
#include "WaveformStreams.h"
#include "app/Globals.h"
#include "tools/runcheck/RunCheckBench.h"

namespace {

constexpr int kPoints = 65535;

// What the instrument held the cell at, phase by phase, and how finely it stepped.
struct Programme {
    std::vector<emu::CellSample> phases;
    double window = 0;
    double maxStep = 0;
};

// The run through the loop. A 4 mV amplitude keeps each half period's change of potential
// below the jump the emulated cell resolves with microsecond sub-steps, so the cell costs
// tens of implicit steps a point instead of thousands; the loop's work (the bytes, their
// decoding, the pipeline, the plot) is the same at any amplitude.
int RunSquareWave(Programme* out)
{
    runcheck::Bench b{runcheck::ClosedFormCell()};
    g_nDataLength = 262144;  // three curves of 65535 points
    auto r = b.Engine(8);
    // Steps of 2^-16 V, exact in float, so the plan counts exactly 65535 of them.
    r->IncrE = 1.0f / 65536;
    r->InitE = 0.5f;
    r->FinalE = r->InitE - float(kPoints) * r->IncrE;
    r->Amplitude = 0.004f;
    r->Frequency = 500;  // mode 1: two 2-byte codes a point
    r->Sensitivity = 1e-4f;
    r->SensitivityIndex = 3;
    b.Run(*r);
    if (out) {
        out->phases = b.cell->Samples();
        // The stream's sub-step: a tenth of the shorter of the half period and twice the
        // window of the instrument's averages.
        const auto& s = out->phases;
        const double half = s.size() > 2 ? s[2].time - s[1].time : 1e-3;
        out->window = std::max(double(r->AveragingCount), 1.0) * emu::kConversionSeconds;
        out->maxStep = std::max(std::min(half, 2 * out->window) / 10, 1e-6);
    }
    return r->PointCount;
}

void BM_SquareWaveRunOf65535Points(benchmark::State& state)
{
    long points = 0;
    for (auto _ : state) {
        const int n = RunSquareWave(nullptr);
        if (n != kPoints) state.SkipWithError("the run stopped early");
        points += n;
    }
    state.counters["points/s"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
    state.counters["link points/s"] = 115200.0 / 10 / 4;
}
BENCHMARK(BM_SquareWaveRunOf65535Points)->Unit(benchmark::kSecond)->Iterations(1);

// The baseline: a fresh cell through the half periods the instrument recorded in a run, each
// advanced to its averaging window and through it, as the stream does; no link, no loop.
void BM_CellAloneThroughTheSameHalfPeriods(benchmark::State& state)
{
    Programme prog;
    if (RunSquareWave(&prog) != kPoints || prog.phases.size() != 2 * size_t(kPoints)) {
        state.SkipWithError("the run stopped early");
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
}
BENCHMARK(BM_CellAloneThroughTheSameHalfPeriods)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
