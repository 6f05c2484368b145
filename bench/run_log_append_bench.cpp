// Values per second through the run engine's log writer, one system write per value. The
// fastest link carries about 5765 points (11530 values) a second; the log must keep far
// ahead of it. It reports the values the log file grew by, and fails unless that is every value
// handed to it, four bytes each.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "StatedWork.h"
#include "app/Globals.h"
#include "platform/Locations.h"
#include "run/EcRun.h"
#include "run/RunLog.h"

namespace {

void BM_RunLogAppend(benchmark::State& state)
{
    char tmpl[] = "/tmp/qel_bench_runlog_XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    setenv("QEL_HOME", tmpl, 1);
    Locations::ResetForTests();
    g_bSaveRetrieve = 1;
    {
        CEcRun run;
        run.CaptureRunLogHeader();
        run.OpenRunLog();
        if (!run.LogOpen) {
            state.SkipWithError("log did not open");
        } else {
            auto size = [] {
                struct stat st {};
                return stat(RunLogPath().c_str(), &st) == 0 ? double(st.st_size) : -1.0;
            };
            const double before = size();
            float v = 0;
            for (auto _ : state) {
                run.LogValue(&v);
                v += 1e-6f;
            }
            state.counters["values_per_s"] =
                benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
            Stated(state, "values_logged", (size() - before) / 4, double(state.iterations()));
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(tmpl, ec);
    unsetenv("QEL_HOME");
    Locations::ResetForTests();
}
BENCHMARK(BM_RunLogAppend)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
