// The current-controlled paths at full size. The instrument's side: steps per second of the
// emulated cell under a set current beside the same cell under a set potential. The whole
// path: a 100000-point chronopotentiogram (two 20 s segments at 0.4 ms) through the loop
// against the in-process instrument and its cell, on virtual time, beside what the standard
// link carries: 115200 baud, ten bits a byte, four bytes a point (status, a 3-byte sum).
#include <benchmark/benchmark.h>

#include <string>

#include "Cell.h"
#include "app/Globals.h"
#include "tools/runcheck/RunCheckBench.h"
#include "variants/loops/GalvanostaticRunLoops.h"

namespace {

constexpr int kSteps = 100000;

emu::CellParams Couple()
{
    emu::CellParams p;
    p.reduced = 1e-6;
    p.resistance = 1;
    p.capacitance = 1e-7;
    return p;
}

// A square wave of the applied potential about E°': the cell's step as the potential-controlled
// streams take it.
void BM_CellStepsUnderASetPotential(benchmark::State& state)
{
    for (auto _ : state) {
        emu::Cell cell{Couple()};
        double t = 0, sum = 0;
        for (int k = 0; k < kSteps; ++k) {
            t += 1e-4;
            sum += cell.AdvanceTo(t, (k / 1000) % 2 ? 0.05 : -0.05, 1e-4);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_CellStepsUnderASetPotential)->Unit(benchmark::kMillisecond);

// The same number of steps with the current switching sign as often.
void BM_CellStepsUnderASetCurrent(benchmark::State& state)
{
    for (auto _ : state) {
        emu::Cell cell{Couple()};
        double t = 0, sum = 0;
        for (int k = 0; k < kSteps; ++k) {
            t += 1e-4;
            sum += cell.AdvanceCurrentTo(t, (k / 1000) % 2 ? 5e-6 : -5e-6, 1e-4);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}
BENCHMARK(BM_CellStepsUnderASetCurrent)->Unit(benchmark::kMillisecond);

void BM_ChronopotentiometryRunOf100000Points(benchmark::State& state)
{
    long points = 0;
    for (auto _ : state) {
        runcheck::Bench b{Couple()};
        RegisterGalvanostaticRunLoops();
        g_nDataLength = 262144;  // the run without a compaction
        auto r = b.Engine(15);
        r->Current = r->AnodicCurrent = 2e-6f;
        r->HighE = 0.5f;
        r->LowE = -0.5f;
        // At 0.4 ms the time priority keeps the interval: two 20 s segments of 50000 points.
        r->SampleInterval = 4e-4f;
        r->SweepSegments = 2;
        r->SwitchByTime = 1;
        r->StepTime[0] = r->StepTime[1] = 20;
        b.Run(*r);
        if (r->PointCount != 100000) {
            const std::string why = "the run stopped early: " + std::to_string(r->PointCount) + " points";
            state.SkipWithError(why.c_str());
        }
        points += r->PointCount;
    }
    state.counters["points/s"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
    state.counters["link points/s"] = 115200.0 / 10 / 4;
}
BENCHMARK(BM_ChronopotentiometryRunOf100000Points)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
