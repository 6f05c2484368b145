// A 65535-point square-wave run through its loop against the in-process instrument and its
// cell, on virtual time: points per second through the whole path (the instrument's
// square-wave stream, the readers, the point pipeline, the live plot on a discarding context)
// beside what the standard link carries: 115200 baud, ten bits a byte, two 2-byte codes a point.
#include <benchmark/benchmark.h>

#include "app/Globals.h"
#include "tools/runcheck/RunCheckBench.h"

namespace {

void BM_SquareWaveRunOf65535Points(benchmark::State& state)
{
    long points = 0;
    for (auto _ : state) {
        emu::CellParams p;
        p.resistance = 1;
        p.capacitance = 1e-7;
        runcheck::Bench b{p};
        g_nDataLength = 262144;  // three curves of 65535 points
        auto r = b.Engine(8);
        r->InitE = 0.3f;
        r->FinalE = -0.3f;
        r->IncrE = 0.6f / 65535;
        r->Amplitude = 0.025f;
        r->Frequency = 500;  // mode 1: two 2-byte codes a point
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
        b.Run(*r);
        if (r->PointCount != 65535) state.SkipWithError("the run stopped early");
        points += r->PointCount;
    }
    state.counters["points/s"] = benchmark::Counter(double(points), benchmark::Counter::kIsRate);
    state.counters["link points/s"] = 115200.0 / 10 / 4;
}
BENCHMARK(BM_SquareWaveRunOf65535Points)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
