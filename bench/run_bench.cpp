// The DC run path at full size, each side on its own. The instrument's side: the emulated
// cell's samples per second over a 262120-point CV. The program's side: a 258000-point
// buffered CV (sampling mode 1, near the 262120-point limit) through the run sequence and the
// CV loop, reading a byte stream recorded once from the in-process instrument and replayed as
// fast as the loop takes it, on virtual time, drawn on a counting context. The run is made on
// the standard 250000-baud link (the fast link configured), which carries 12500 two-byte points
// a second, the rate both sides are measured against; each side should manage at least fifty
// times that.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "AnalogFrontEnd.h"
#include "Cell.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "ExchangeReplay.h"
#include "Instrument.h"
#include "RunActivity.h"
#include "StatedWork.h"
#include "app/Globals.h"
#include "control/ControlHooks.h"
#include "link/CalibrationGlobals.h"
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
    double result = 0;
    for (auto _ : state) {
        emu::Cell cell{emu::CellParams()};
        double e = 0.3, dir = -1, t = 0, sum = 0;
        for (int k = 0; k < kPoints; ++k) {
            t += 0.001;
            sum += cell.AdvanceTo(t, e, 0.001);
            e += dir * 0.0001 * 10;
            if (e < -0.3 || e > 0.3) dir = -dir;
        }
        benchmark::DoNotOptimize(result = sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
    Stated(state, "samples", kPoints, 262120);
    Stated(state, "result", result, 0.1920218466, kFloatSum);
    state.counters["times_wire_limit"] = benchmark::Counter(
        double(state.iterations()) * kPoints / 12500.0, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_CellSamplesOfALongCv)->Unit(benchmark::kMillisecond);

// The process state a run starts from.
void ResetForRun() {
    ResetGlobalsForTests();
    g_nDataLength = 2 * kPoints;
    g_nViewWidth = 800;
    g_nViewHeight = 600;
    ResetLinkGlobals();
    ResetCalibrationGlobals();
    ResetRunFlags();
    RegisterControlEngineHooks();  // the calibration reading, as the program registers it
}

// The 258000-point buffered CV; false when the plan did not choose the buffered mode 1.
bool RunBufferedCv(CountingDrawContext& dc, long& points) {
    g_iBaud = 1;  // the 250000-baud link the rate below is counted on
    CEcRun r;
    r.TechniqueId = 0;
    r.InitE = r.HighE = 3.0f;
    r.LowE = -3.0f;
    r.ScanRate = 20;  // buffered, mode 1: 20,000 points/s, beyond what the fast link carries
    r.SweepSegments = r.SweepSegments2 = 43;  // 258000 points at 1 mV
    r.QuietTime = 0;
    r.Sensitivity = 1e-3f;
    r.SensitivityIndex = 2;
    r.SampleInterval = r.SampleInterval2 = 0.001f;
    r.Filter1 = r.Filter2 = r.Filter3 = 0;
    r.CurrentPolarity = 1;
    r.Run(dc);
    points = r.PointCount;
    return r.TransferMode == 1;
}

// The exchange of one run against the instrument answering with a ready-made stream.
benchreplay::Recording RecordBufferedCv() {
    benchreplay::Recording log;
    ResetForRun();
    auto inst = std::make_shared<emu::Instrument>();
    if (!benchreplay::RecordLink(inst, log, 250000)) return {};
    auto fe = emu::AnalogFrontEnd::Attach(*inst);
    auto signals = emu::AttachCellSignals(*inst, fe);
    emu::StreamScript script;
    script.generator = [](int index) -> std::optional<std::vector<uint8_t>> {
        if (index >= kPoints) return std::nullopt;
        return emu::StreamScript::Value(uint64_t(32768 + (index % 2000) - 1000), 2);
    };
    emu::PlayStreamOnRunCommands(*inst, script, {13});
    CountingDrawContext dc;
    long points = 0;
    if (!RunBufferedCv(dc, points)) log = benchreplay::Recording{};
    ResetLinkGlobals();
    SetSerialPortFactory({});
    return log;
}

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
    // Recorded once for all repetitions.
    static const benchreplay::Recording recorded = RecordBufferedCv();
    const size_t streamBytes = recorded.ReadBytes();
    long points = 0, drawn = 0, mismatches = 0;
    if (recorded.Empty()) state.SkipWithError("the recording run did not choose the buffered mode 1");
    for (auto _ : state) {
        if (recorded.Empty()) break;
        ResetForRun();
        if (!benchreplay::ReplayLink(recorded, mismatches)) {
            state.SkipWithError("no port");
            break;
        }
        CountingDrawContext dc;
        long n = 0;
        RunBufferedCv(dc, n);
        points += n;
        drawn += dc.calls;
        ResetLinkGlobals();
        SetSerialPortFactory({});
    }
    if (mismatches) state.SkipWithError("the program wrote other bytes than in the recording");
    const double runs = double(std::max<int64_t>(1, state.iterations()));
    state.SetItemsProcessed(points);
    // 43 segments of 6,000 points at 1 mV planned; the run stores 257,999.
    Stated(state, "points_per_run", double(points) / runs, 257999);
    // The bytes the program took, the stream's tail included: a handshake reads and drops what
    // is queued before it sends, so the tail the stopped stream left behind is read (2,943 bytes
    // here) where it used to lie unread.
    Stated(state, "stream_bytes", double(streamBytes), 524424);
    Stated(state, "draw_calls_per_run", double(drawn) / runs, 258027);
    state.counters["times_wire_limit"] =
        benchmark::Counter(double(points) / 12500.0, benchmark::Counter::kIsRate);
    SetClock(nullptr);
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    unsetenv("QEL_HOME");
    Locations::ResetForTests();
}
BENCHMARK(BM_BufferedCvThroughTheLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
