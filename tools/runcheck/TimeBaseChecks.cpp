#include "TimeBaseChecks.h"

#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "app/Globals.h"
#include "control/ControlHooks.h"
#include "impedance/ImpRunLoops.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "variants/loops/TimeBaseRunLoops.h"

namespace {

constexpr double kF = 96485.33212, kPi = 3.14159265358979;
// n F A C sqrt(D / pi) of the default cell (1 mM, D 1e-5 cm2/s, 0.0707 cm2), A s^1/2.
const double kCottrell = kF * 0.0707 * 1e-6 * std::sqrt(1e-5 / kPi);
double MeanInvSqrt(double t1, double t2) { return 2 * (std::sqrt(t2) - std::sqrt(t1)) / (t2 - t1); }

// A private program folder, the virtual clock and the instrument with the default cell.
class TimeBench {
public:
    TimeBench()
    {
        char tmpl[] = "/tmp/qel_runcheck_XXXXXX";
        if (mkdtemp(tmpl)) m_home = tmpl;
        setenv("QEL_HOME", m_home.c_str(), 1);
        Locations::ResetForTests();
        SetClock(&m_clock);
        ResetGlobalsForTests();
        g_nDataLength = CEcRun::kMinDataLength;
        ResetLinkGlobals();
        ResetCalibrationGlobals();
        ResetRunFlags();
        RegisterImpedanceRunLoops();
        RegisterControlEngineHooks();
        RegisterTimeBaseRunLoops();
        m_ui = std::make_unique<ScriptedUi>();
        g_nViewWidth = 800;
        g_nViewHeight = 600;
        inst = std::make_shared<emu::Instrument>();
        std::shared_ptr<emu::Instrument> keep = inst;
        SetSerialPortFactory([keep] { return std::make_unique<emu::EmulatorPort>(keep); });
        if (SerialPort* port = ReplaceLinkPort()) port->Open(1, 115200);
        fe = emu::AnalogFrontEnd::Attach(*inst);
        signals = emu::AttachCellSignals(*inst, fe);
        cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
    }
    ~TimeBench()
    {
        ResetLinkGlobals();
        SetSerialPortFactory({});
        SetClock(nullptr);
        m_ui.reset();
        std::error_code ec;
        if (!m_home.empty()) std::filesystem::remove_all(m_home, ec);
    }
    std::unique_ptr<CEcRun> Engine(int technique)
    {
        auto r = std::make_unique<CEcRun>();
        r->TechniqueId = technique;
        r->QuietTime = 0;
        r->Filter1 = r->Filter2 = r->Filter3 = 0;
        r->CurrentPolarity = 1;  // "Cathodic Positive"
        r->Sensitivity = 1e-4f;
        r->SensitivityIndex = 3;
        return r;
    }
    int Run(CEcRun& r) { return r.Run(m_dc); }
    // Seconds between two frames' arrival (the first of `from` before the last of `to`).
    double Between(int from, int to) const
    {
        uint64_t a = 0, b = 0;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind != emu::LogEntry::Kind::Frame) continue;
            if (e.command == from && b == 0) a = e.timeUs;
            if (e.command == to) b = e.timeUs;
        }
        return double(b - a) / 1e6;
    }

    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> signals;
    std::shared_ptr<emu::EmulatedCell> cell;

private:
    VirtualClock m_clock{1000};
    std::unique_ptr<ScriptedUi> m_ui;
    DiscardDrawContext m_dc{800, 600};
    std::string m_home;
};

int g_bad = 0;

void Figure(const char* name, double value, const char* unit, double low, double high)
{
    const bool ok = value >= low && value <= high;
    if (!ok) ++g_bad;
    std::printf("%-40s %14.6g %-6s [%g, %g] %s\n", name, value, unit, low, high, ok ? "ok" : "OUT OF RANGE");
}

void WriteCsv(const std::string& csv, const CEcRun& r)
{
    if (csv.empty()) return;
    FILE* f = std::fopen(csv.c_str(), "w");
    if (!f) {
        std::fprintf(stderr, "qel-runcheck: cannot write %s\n", csv.c_str());
        ++g_bad;
        return;
    }
    for (int i = 0; i < r.PointCount; ++i) std::fprintf(f, "%.7g,%.7g\n", double(r.MainX[i]), double(r.MainY[i]));
    std::fclose(f);
}

// i-t at a diffusion-limited potential: i sqrt(t) against n F A C sqrt(D / pi), the time
// counted from the cell switched on.
void CheckIt(const std::string& csv)
{
    TimeBench b;
    auto r = b.Engine(11);
    r->InitE = -0.3f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->SampleInterval = 0.1f;
    r->RunTime = 10;
    b.Run(*r);
    std::printf("i-t at -0.3 V, 0.1 s for 10 s: %d points\n", r->PointCount);
    Figure("points", r->PointCount, "", 100, 100);
    const double lead = b.Between(2, 26);
    double worst = 0;
    for (int k = 0; k < r->PointCount; ++k) {
        const double t2 = r->MainX[k], t1 = t2 - 0.1;
        const double expected = kCottrell * MeanInvSqrt(t1 + lead, t2 + lead);
        worst = std::fmax(worst, std::fabs(r->MainY[k] / expected - 1));
    }
    Figure("largest deviation from Cottrell", 100 * worst, "%", 0, 1);
    Figure("i at 1 s / Cottrell", r->MainY[9] / (kCottrell * MeanInvSqrt(0.9 + lead, 1.0 + lead)), "", 0.99, 1.01);
    WriteCsv(csv, *r);
}

// The square wave generator: the half periods the instrument made and the time it ran.
void CheckSwg(const std::string& csv)
{
    TimeBench b;
    auto r = b.Engine(35);
    r->InitE = 0.5f;
    r->FinalE = -0.5f;
    r->HighE = 0.5f;
    r->LowE = -0.5f;
    r->SweepSegments = 10;
    r->Frequency = 1;
    b.Run(*r);
    std::printf("square wave 10 cycles at 1 Hz, +0.5 / -0.5 V\n");
    Figure("half periods", double(b.cell->Samples().size()), "", 20, 20);
    // From the run command to the first stop byte.
    uint64_t started = 0, stopped = 0;
    for (const emu::LogEntry& e : b.inst->Log().Entries()) {
        if (e.kind == emu::LogEntry::Kind::Frame && e.command == 73) started = e.timeUs;
        if (e.kind == emu::LogEntry::Kind::Control && e.byte == 27 && started && !stopped) stopped = e.timeUs;
    }
    Figure("run time", double(stopped - started) / 1e6, "s", 10, 10.05);
    (void)csv;
}

// Two potential steps: the reduction current and its reverse, each sample against the
// superposed Cottrell terms.
void CheckStep(const std::string& csv)
{
    TimeBench b;
    auto r = b.Engine(29);
    r->InitE = 0.3f;
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->StepE[0] = -0.3f;
    r->StepTime[0] = 0.2f;
    r->StepE[1] = 0.3f;
    r->StepTime[1] = 0.2f;
    r->SampleInterval = r->SampleInterval2 = 0.001f;
    r->SweepSegments = 1;
    b.Run(*r);
    std::printf("steps -0.3 V / +0.3 V, 0.2 s each at 1 ms: %d samples\n", r->PointCount);
    Figure("samples", r->PointCount, "", 400, 400);
    double worst = 0;
    for (int k = 10; k < r->PointCount; ++k) {
        if (k >= 200 && k < 210) continue;  // the double layer's share right after the step
        const double t2 = 0.001 * (k + 1), t1 = t2 - 0.001;
        double expected = kCottrell * MeanInvSqrt(t1, t2);
        if (t1 >= 0.2 - 1e-9) expected -= kCottrell * MeanInvSqrt(t1 - 0.2, t2 - 0.2);
        worst = std::fmax(worst, std::fabs(r->MainY[k] / expected - 1));
    }
    Figure("largest deviation from superposed Cottrell", 100 * worst, "%", 0, 2);
    WriteCsv(csv, *r);
}

}  // namespace

int RunTimeBaseCheck(const std::string& name, const std::string& csv)
{
    g_bad = 0;
    if (name == "it") CheckIt(csv);
    else if (name == "swg") CheckSwg(csv);
    else if (name == "step") CheckStep(csv);
    else return -1;
    return g_bad;
}
