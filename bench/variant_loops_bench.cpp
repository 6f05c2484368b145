// A 65535-point staircase run through its loop against the in-process instrument and its
// cell, on virtual time: points per second through the whole path (the instrument's
// staircase stream, the readers, the point pipeline, the live plot on a discarding context)
// beside what the standard link carries: 250000 baud, ten bits a byte, a 4-byte code a point.
#include <benchmark/benchmark.h>

#include "tools/runcheck/RunCheckBench.h"

namespace {

void BM_StaircaseRunOf65535Points(benchmark::State& state)
{
    long points = 0;
    for (auto _ : state) {
        emu::CellParams p;
        p.resistance = 1;
        p.capacitance = 1e-7;
        runcheck::Bench b{p};
        auto r = b.Engine(2);
        r->InitE = 0.3f;
        r->FinalE = -0.3f;
        r->IncrE = 0.6f / 65535;
        r->Period = 0.002f;
        r->SampleWidth = 0.0005f;
        r->SweepSegments = 1;
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
        b.Run(*r);
        points += r->PointCount;
    }
    state.counters["points/s"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
    state.counters["link points/s"] = 250000.0 / 10 / 4;
}
BENCHMARK(BM_StaircaseRunOf65535Points)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
