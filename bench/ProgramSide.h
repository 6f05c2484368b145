#pragma once
// The program's side of a replayed run: the program as it starts, without an instrument (the
// loops and hooks it registers, the view's size), its link on whatever port is installed, and
// a context that draws nothing.
#include <benchmark/benchmark.h>

#include "ExchangeReplay.h"
#include "app/Globals.h"
#include "control/ControlHooks.h"
#include "impedance/ImpRunLoops.h"
#include "tools/runcheck/RunCheckBench.h"
#include "loops/TimeBaseRunLoops.h"
#include "loops/VoltammetryRunLoops.h"

namespace benchreplay {

class ProgramSide : public runcheck::BenchHome {
public:
    ProgramSide()
    {
        RegisterImpedanceRunLoops();
        RegisterControlEngineHooks();
        RegisterVoltammetryRunLoops();
        RegisterTimeBaseRunLoops();
        g_nViewWidth = 800;
        g_nViewHeight = 600;
    }
    DiscardDrawContext dc{800, 600};
};

// Times the program's side of a recorded run: `run` (the run on a context, its point count)
// with a fresh program each time on a port replaying `link`, which must give `points` points
// a run; the point rate and its multiple of the link's `linkPointsPerSecond`, under `rateName`.
template <class Side, class Run>
void TimeProgramSide(benchmark::State& state, const Recording& link, int points, double linkPointsPerSecond,
                     Run run, const char* rateName = "times_link_rate")
{
    long total = 0, mismatches = 0;
    for (auto _ : state) {
        Side p;
        if (!ReplayLink(link, mismatches)) {
            state.SkipWithError("no port");
            break;
        }
        const int n = run(p.dc);
        if (n != points) {
            state.SkipWithError("the replayed run stopped early");
            break;
        }
        total += n;
    }
    if (mismatches) state.SkipWithError("the program wrote other bytes than in the recording");
    state.counters["points/s"] = benchmark::Counter(double(total), benchmark::Counter::kIsRate);
    state.counters[rateName] =
        benchmark::Counter(double(total) / linkPointsPerSecond, benchmark::Counter::kIsRate);
    state.counters["stream_bytes"] = double(link.ReadBytes());
    state.counters["points"] = points;  // a run that stores fewer has failed above
}

}  // namespace benchreplay
