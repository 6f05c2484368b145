// The DC run path at full size: the emulated cell's samples per second over a 262120-point
// CV, and a 258000-point buffered CV (sampling mode 1, near the 262120-point limit) through
// the run sequence and the CV loop against the unthrottled in-process instrument on virtual
// time, drawn on a counting context. A 250000-baud line carries about 12500 two-byte points per second; the loop
// should manage at least twenty times that.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>
#include <string>

#include "AnalogFrontEnd.h"
#include "Cell.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "RunActivity.h"
#include "app/Globals.h"
#include "control/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"

namespace {

constexpr int kPoints = 262120;

// Counts what a run draws and draws nothing.
class CountingDrawContext : public DiscardDrawContext {
public:
    CountingDrawContext() : DiscardDrawContext(800, 600) {}
    void Polyline(const POINT*, int) override { ++calls; }
    void TextOut(int, int, const std::string&) override { ++calls; }
    long calls = 0;
};

void BM_CellSamplesOfALongCv(benchmark::State& state)
{
    for (auto _ : state) {
        emu::Cell cell{emu::CellParams()};
        double e = 0.3, dir = -1, t = 0, sum = 0;
        for (int k = 0; k < kPoints; ++k) {
            t += 0.001;
            sum += cell.AdvanceTo(t, e, 0.001);
            e += dir * 0.0001 * 10;
            if (e < -0.3 || e > 0.3) dir = -dir;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_CellSamplesOfALongCv)->Unit(benchmark::kMillisecond);

void BM_BufferedCvThroughTheLoop(benchmark::State& state)
{
    char tmpl[] = "/tmp/qel_run_bench_XXXXXX";
    if (!mkdtemp(tmpl)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    const std::string home = tmpl;
    setenv("QEL_HOME", home.c_str(), 1);
    Locations::ResetForTests();
    VirtualClock clock{1000};
    SetClock(&clock);
    ScriptedUi ui;
    long points = 0, drawn = 0;
    for (auto _ : state) {
        ResetGlobalsForTests();
        g_nDataLength = 2 * kPoints;
        g_nViewWidth = 800;
        g_nViewHeight = 600;
        ResetLinkGlobals();
        ResetCalibrationGlobals();
        ResetRunFlags();
        auto inst = std::make_shared<emu::Instrument>();
        SetSerialPortFactory([inst] { return std::make_unique<emu::EmulatorPort>(inst); });
        SerialPort* port = ReplaceLinkPort();
        if (!port || !port->Open(1, 115200)) {
            state.SkipWithError("no port");
            break;
        }
        auto fe = emu::AnalogFrontEnd::Attach(*inst);
        auto signals = emu::AttachCellSignals(*inst, fe);
        // The loop's own cost: the instrument answers with a ready-made stream (the cell's
        // cost is the benchmark above).
        emu::StreamScript script;
        script.generator = [](int index) -> std::optional<std::vector<uint8_t>> {
            if (index >= kPoints) return std::nullopt;
            return emu::StreamScript::Value(uint64_t(32768 + (index % 2000) - 1000), 2);
        };
        emu::PlayStreamOnRunCommands(*inst, script, {13});
        CEcRun r;
        r.TechniqueId = 0;
        r.InitE = r.HighE = 3.0f;
        r.LowE = -3.0f;
        r.ScanRate = 10;  // buffered, mode 1
        r.SweepSegments = r.SweepSegments2 = 43;  // 258000 points at 1 mV
        r.QuietTime = 0;
        r.Sensitivity = 1e-3f;
        r.SensitivityIndex = 2;
        r.SampleInterval = r.SampleInterval2 = 0.001f;
        r.Filter1 = r.Filter2 = r.Filter3 = 0;
        r.CurrentPolarity = 1;
        CountingDrawContext dc;
        r.Run(dc);
        points += r.PointCount;
        drawn += dc.calls;
        if (r.TransferMode != 1) state.SkipWithError("the plan did not choose the buffered mode 1");
        ResetLinkGlobals();
        SetSerialPortFactory({});
    }
    state.SetItemsProcessed(points);
    state.counters["points_per_run"] = benchmark::Counter(double(points) / double(std::max<int64_t>(1, state.iterations())));
    state.counters["draw_calls_per_run"] = benchmark::Counter(double(drawn) / double(std::max<int64_t>(1, state.iterations())));
    state.counters["times_wire_limit"] =
        benchmark::Counter(double(points) / 12500.0, benchmark::Counter::kIsRate);
    SetClock(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    unsetenv("QEL_HOME");
    Locations::ResetForTests();
}
BENCHMARK(BM_BufferedCvThroughTheLoop)->Unit(benchmark::kMillisecond)->Iterations(2)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
