// The walker's runs over the range the instrument takes: CVs at fast and slow scan rates in
// steps under a millivolt, and CVs during which the instrument breaks its replies. Checked
// against what the instrument sent (its own record of the cell's readings) and against the
// physics of its cell, never against the program's own reading of the run.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "app/AboutDlg.h"
#include "app/AppIds.h"
#include "app/NoteMarks.h"
#include "platform/HeldDuty.h"
#include "testing/walk/KnownFaults.h"
#include "testing/walk/WalkSupport.h"

using namespace AppIds;

namespace Walk {

namespace {

// The software instrument's cell: a reversible one-electron couple at 0 V, 1 mM, D 1e-5 cm^2/s
// on 0.0707 cm^2 (emu::CellParams' defaults). Its CV peaks stand 28.5 mV either side of E0 and
// the peak current is 0.4463 nFAC (nFvD/RT)^1/2.
constexpr double kE0 = 0, kHalfSeparation = 0.0285;
double PeakCurrent(double rate) { return 6.01e-5 * std::sqrt(rate); }

constexpr int kTechniqueList = 1120;  // Setup/Technique's list

constexpr float kRates[] = {0.05f, 0.1f, 0.5f, 1.0f, 2.0f, 0.001f};
constexpr float kSteps[] = {0.001f, 0.0005f, 0.0002f, 0.002f};

// Setup's rule for a sweep's sample interval as its warning states it to the user: "Minimum
// sample interval 0.001V when scan rate is greater than 0.001V/s." A finer step typed at a
// faster rate is taken as 1 mV, with the warning.
constexpr float kFineStepRateLimit = 0.001f, kLeastStepAboveIt = 0.001f;
float StepSetupTakes(float rate, float step) {
    // The limits as the dialog's fields hold them (floats typed as text), a hair's tolerance.
    return rate > kFineStepRateLimit * 1.0001f && step < kLeastStepAboveIt * 0.9999f ? kLeastStepAboveIt : step;
}

constexpr int kScanRateField = 137, kSampleIntervalField = 138;

std::string Typed(float v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(v));
    return text;
}

}  // namespace

void World::Sweep(const Step& s) {
    const float rate = kRates[size_t(s.a) % std::size(kRates)];
    const float typed = kSteps[size_t(s.b) % std::size(kSteps)];
    const float step = StepSetupTakes(rate, typed);
    // At most 10,000 points: fewer segments at the finest steps; at the slowest rate, two
    // segments at most (a fine step's run is long on the virtual clock).
    const int most = rate < 0.01f ? 2 : 6;
    const int segments = std::clamp(1 + s.c % most, 1, std::max(1, int(0.02f / step)));
    // A cell at rest, as its physics is checked from the bulk concentrations.
    CloseLinkPort();
    Connect();
    NewDocument();
    EcParamBlock& p = Doc().NextRunParams(SetupWriter::TestBed);
    SetCvFromOxidised(p, -0.25f, segments, 1.0f);
    // The scan rate and the step typed into Setup/Parameters, as the user gives them (not
    // offered in a mode that takes no setup, such as the circuit editor left open).
    if (!Offered(ID_SETUP_PARAMETERS)) return;
    const size_t warned = ui->boxes.size();
    bool typedIn = false;
    static_cast<WalkUi&>(*ui).any = [&](HeadlessDialogHost& h) {
        if (Usable(h, kScanRateField) && Usable(h, kSampleIntervalField)) {
            h.SetText(kScanRateField, Typed(rate));
            h.SetText(kSampleIntervalField, Typed(typed));
            typedIn = true;
        }
        h.Press(IDOK);
        if (!h.Ended()) h.Press(IDCANCEL);
    };
    Doc().Commands().Invoke(ID_SETUP_PARAMETERS);
    static_cast<WalkUi&>(*ui).Forget();
    std::ostringstream what;
    what << "a CV at " << rate << " V/s in " << typed * 1000 << " mV steps typed";
    if (step != typed) what << " (" << step * 1000 << " mV taken)";
    what << ", " << segments << " segments";
    if (!typedIn) Fail("Setup/Parameters offers a CV's scan rate and sample interval", what.str());
    if (step != typed && ui->boxes.size() == warned)
        Fail("a value Setup changes is said", what.str() + ": the step was changed without a word");
    const size_t start = cell->Samples().size();
    const size_t boxes = ui->boxes.size();
    InvokeStoppingAt(ID_CONTROL_RUNEXPERIMENT, 0);
    if (Doc().m_bRunning) Fail("run ends", "the run is still running after the event loop ran dry");
    TakeModelFromData();
    if (Doc().m_bRunFailed || ui->boxes.size() > boxes) {
        // The program may refuse a rate or a step the instrument cannot take, with a word.
        if (ui->boxes.size() == boxes)
            Fail("a run ends or says why", what.str() + " failed and said nothing");
        return;
    }
    const size_t planned = size_t(segments) * size_t(std::lround(0.5 / step));
    CheckHeldRun(segments * 0.5 / rate, what.str());
    CheckRunIsLogged(start, planned, what.str());
    CheckCvPhysics(rate, step, what.str());
}

void World::HeldBox(const Step& s) {
    static const uint32_t kSeconds[] = {30, 1, 5, 12, 2, 20};
    m_held = HeldPlan{};
    m_held.armed = true;
    m_held.menu = s.c % 2 == 1;
    m_held.ms = kSeconds[size_t(s.a) % std::size(kSeconds)] * 1000;
    m_held.after = 40 * size_t(1 + s.b % 8);
}

void World::HoldIfDue() {
    if (!m_held.armed || !Doc().m_bRunning || cell->Samples().size() < m_runStart + m_held.after) return;
    m_held.armed = false;
    m_held.opened = true;
    Trace(std::string(m_held.menu ? "a menu" : "Help > About") + " held open " + std::to_string(m_held.ms) + " ms");
    // The box's or the menu's own loop holds the run's: time passes in it, and the front end's
    // timer serves the held duty there every kHeldDutyIntervalMs.
    const uint32_t ms = m_held.ms;
    auto hold = [this, ms] {
        for (uint32_t t = 0; t < ms; t += kHeldDutyIntervalMs) {
            m_clock.Advance(kHeldDutyIntervalMs);
            ServeHeldDuty();
        }
    };
    if (m_held.menu) {
        hold();
        return;
    }
    auto& walkUi = static_cast<WalkUi&>(*ui);
    ScriptedUi::DialogScript before = std::move(walkUi.any);
    walkUi.any = [hold](HeadlessDialogHost& h) {
        hold();
        h.Press(IDOK);
        if (!h.Ended()) h.Press(IDCANCEL);
    };
    CAboutDlg about;  // as Help > About opens it
    about.DoModal();
    walkUi.any = std::move(before);
}

void World::CheckHeldRun(double plannedS, const std::string& what) {
    if (!m_held.opened) return;
    const std::vector<emu::CellSample>& all = cell->Samples();
    if (all.size() <= m_runStart) return;
    // From the run's first reading, on the instrument's clock: the stop at the planned end,
    // within 2 % (the instrument's clock against the host's) and half a second, and a turn of
    // the front end's timer; a reading under way when it came may still end.
    const double first = all[m_runStart].time;
    const double due = plannedS * 1.02 + 0.5 + kHeldDutyIntervalMs / 1000.0 + 0.05;
    double stop = -1;
    for (const emu::LogEntry& e : inst->Log().Entries())
        if (e.kind == emu::LogEntry::Kind::Control && e.byte == 27 && double(e.timeUs) / 1e6 >= first) {
            stop = double(e.timeUs) / 1e6 - first;
            break;
        }
    const double lastReading = all.back().time - first;
    std::ostringstream o;
    o << what << ", " << (m_held.menu ? "a menu" : "Help > About") << " held open " << m_held.ms / 1000
      << " s from reading " << m_held.after << ": " << plannedS << " s planned, ";
    if (stop < 0) o << "no stop reached the instrument";
    else o << "the stop reached the instrument after " << stop << " s";
    o << ", its last reading began after " << lastReading << " s";
    Trace(o.str());
    if (stop > due || lastReading > due) Fail("a box held open during a run leaves its stop at the planned end", o.str());
}

void World::CheckRunIsLogged(size_t start, size_t planned, const std::string& what) {
    // The stored data are the cell's readings, point by point, within a converter step.
    const std::vector<emu::CellSample>& all = cell->Samples();
    const size_t sent = all.size() - std::min(all.size(), start);
    const size_t n = std::min(m.storedY.size(), size_t(std::max(0, Doc().m_data.PointCount)));
    // Every point planned, each the mean of the readings the instrument took for it (a step
    // under a millivolt is taken in several finer readings, as many for each point); it may
    // send one more before the program's stop reaches it.
    const size_t group = std::max<size_t>(1, planned ? sent / planned : 1);
    if (n != planned || sent < n * group) {
        std::ostringstream o;
        o << what << ": " << n << " points stored of " << planned << " planned, where the instrument took "
          << sent << " readings";
        Fail("a run's data are what the instrument sent", o.str());
    }
    const double full = std::max(1e-12, double(Doc().m_data.Sensitivity));
    for (size_t i = 0; i < n; ++i) {
        // The point's potential is one its readings were taken at; its current their mean,
        // cathodic positive as the cell's.
        double current = 0, low = 1e300, high = -1e300;
        for (size_t k = 0; k < group; ++k) {
            const emu::CellSample& c = all[start + i * group + k];
            current += c.current / double(group);
            low = std::min(low, c.applied), high = std::max(high, c.applied);
        }
        const double applied = std::clamp(double(m.storedX[i]), low, high);
        const double dx = std::fabs(double(m.storedX[i]) - applied);
        const double dy = std::fabs(double(m.storedY[i]) - current);
        if (dx > 0.0006 || dy > 0.01 * full + 0.01 * std::fabs(current)) {
            std::ostringstream o;
            o << what << ": point " << i << " stored as (" << m.storedX[i] << " V, " << m.storedY[i]
              << " A) where the instrument read (" << applied << " V, " << current << " A) in "
              << group << " readings";
            Fail("a run's data are what the instrument sent", o.str());
        }
    }
}

void World::CheckCvPhysics(double rate, double step, const std::string& what) {
    // The first two sweeps of a CV from the oxidised side: the reduction peak, then the
    // oxidation peak, where the couple puts them.
    const int segments = m.segments;
    if (segments < 2) return;
    const size_t n = m.storedY.size() / size_t(segments);
    if (n < 20) return;
    size_t down = 0, up = n;
    for (size_t i = 0; i < n; ++i)
        if (std::fabs(m.storedY[i]) > std::fabs(m.storedY[down])) down = i;
    const double sign = m.storedY[down] > 0 ? 1 : -1;
    for (size_t i = n; i < 2 * n; ++i)
        if (-sign * m.storedY[i] > -sign * m.storedY[up]) up = i;
    const double epc = m.storedX[down], epa = m.storedX[up];
    const double band = 0.004 + step;
    const double ip = std::fabs(m.storedY[down]);
    std::ostringstream o;
    o << what << ": peaks at " << epc * 1000 << " and " << epa * 1000 << " mV (" << kE0 - kHalfSeparation
      << " and " << kE0 + kHalfSeparation << " V expected within " << band * 1000 << " mV), ip " << ip
      << " A for " << PeakCurrent(rate) << " A";
    if (std::fabs(epc - (kE0 - kHalfSeparation)) > band || std::fabs(epa - (kE0 + kHalfSeparation)) > band ||
        std::fabs(ip - PeakCurrent(rate)) > 0.06 * PeakCurrent(rate))
        Fail("a run agrees with the physics of its cell", o.str());
}

void World::RunOther(const Step& s) {
    // A run of a technique chosen from Setup/Technique's list with the parameters it offers,
    // stopped at a random moment or not.
    NewDocument();
    auto& walkUi = static_cast<WalkUi&>(*ui);
    walkUi.any = [&](HeadlessDialogHost& h) {
        if (Usable(h, kTechniqueList)) {
            const size_t rows = h.dialog().Ctl(kTechniqueList).items.size();
            if (rows) h.Select(kTechniqueList, int(size_t(s.a) % rows));
        }
        h.Press(IDOK);
    };
    walkUi.then.push_back([](HeadlessDialogHost& h) { h.Press(IDOK); });
    Doc().Commands().Invoke(ID_SETUP_TECHNIQUE);
    walkUi.Forget();
    DrainPostedCalls();
    if (!Offered(ID_CONTROL_RUNEXPERIMENT)) return;
    // A run left to its end with Setup's own values may take hours of the emulated cell's
    // work (bulk electrolysis, impedance against time): it is stopped after kLongestRun readings.
    constexpr size_t kLongestRun = 400;
    const size_t stopAfter = s.c % 4 ? size_t(s.c % 4) * 40 : kLongestRun;
    // With a box to hold, the same run first without it: the instrument's record of a run that
    // ended by itself is what the run with the box must match.
    struct Plain {
        bool ended = false;
        int points = 0;
        double lastReading = 0;  // s from its first reading
    } plain;
    const HeldPlan held = m_held;
    if (held.armed) {
        m_held = {};
        const size_t first = cell->Samples().size(), boxes = ui->boxes.size();
        InvokeStoppingAt(ID_CONTROL_RUNEXPERIMENT, first + stopAfter);
        const std::vector<emu::CellSample>& all = cell->Samples();
        plain.ended = !Doc().m_bRunning && !Doc().m_bRunStopped && !Doc().m_bRunFailed &&
                      ui->boxes.size() == boxes && all.size() < first + stopAfter;
        plain.points = Doc().m_data.PointCount;
        plain.lastReading = all.size() > first ? all.back().time - all[first].time : 0;
        m_held = held;
    }
    const size_t start = cell->Samples().size(), boxes = ui->boxes.size();
    InvokeStoppingAt(ID_CONTROL_RUNEXPERIMENT, plain.ended ? 0 : start + stopAfter);
    const std::string what = "a run of technique " + std::to_string(Doc().m_setup.TechniqueId);
    if (Doc().m_bRunning) Fail("run ends", what + " is still running after the event loop ran dry");
    const bool told = ui->boxes.size() > boxes;
    if (fe->Decode().cellOn && !told) Fail("the cell ends off or the user is told", what + " left the cell on");
    if (Doc().m_bRunFailed && !told) Fail("a run ends or says why", what + " failed and said nothing");
    if (plain.ended && m_held.opened) {
        // The box changed nothing of the run: its points, and the instrument's last reading
        // within the planned end's margin of the run without it.
        const std::vector<emu::CellSample>& all = cell->Samples();
        const double last = all.size() > start ? all.back().time - all[start].time : 0;
        std::ostringstream o;
        o << what << ", " << (held.menu ? "a menu" : "Help > About") << " held open " << held.ms / 1000
          << " s from reading " << held.after << ": " << Doc().m_data.PointCount << " points, the last reading after "
          << last << " s, where without it " << plain.points << " points, the last reading after "
          << plain.lastReading << " s";
        Trace(o.str());
        if (Doc().m_data.PointCount != plain.points || told || Doc().m_bRunStopped ||
            last > plain.lastReading * 1.02 + 0.5 + kHeldDutyIntervalMs / 1000.0 + 0.05)
            Fail("a box held open during a run leaves its stop at the planned end", o.str());
    }
    TakeModelFromData();
}

void World::FaultRun(const Step& s) {
    // A CV whose replies the instrument breaks, from the parameter download or mid-run.
    static const char* const kFaults[] = {"truncate=1", "garble-reply=%d", "drop-after=%d", "stall-after=%d"};
    // Rate and step: sample periods of 1 ms, 0.5 ms and 0.2 ms (the fastest Setup takes, a step
    // of 1 mV at a fast rate), 10 and 20 ms.
    static const float kPeriods[][2] = {{1.0f, 0.001f}, {2.0f, 0.001f}, {0.1f, 0.001f}, {0.05f, 0.001f}, {5.0f, 0.001f}};
    const float* period = kPeriods[size_t(s.c) % std::size(kPeriods)];
    NewDocument();
    EcParamBlock& p = Doc().NextRunParams(SetupWriter::TestBed);
    SetCvFromOxidised(p, -0.25f, 2, period[0]);
    const float step = StepSetupTakes(period[0], period[1]);
    p.SampleInterval = p.SampleInterval2 = step;
    const int kind = s.a % 4;
    const bool fromDownload = s.b % 3 == 0;
    const int at = 5 + 37 * (s.b % 7);
    // From the download the fault comes `at` units on; mid-run it is armed `at` readings in
    // and comes 200 units after that (a drop mid-run never does: a CV's stream takes no frame).
    const int after = fromDownload ? at : 200;
    const size_t start = cell->Samples().size();
    const size_t boxes = ui->boxes.size();
    // The fault counts from its moment, whatever ran before on this instrument: it counts the
    // reply bytes and frames of its whole life (its log's), a run's readings from that run's
    // start (the cell's since this one began).
    char fault[64] = "";
    const auto arm = [&] {
        size_t bytes = 0, frames = 0;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind == emu::LogEntry::Kind::Reply) bytes += e.bytes.size();
            if (e.kind == emu::LogEntry::Kind::Frame) ++frames;
        }
        const size_t before[] = {0, bytes, frames, cell->Samples().size() - start};
        std::snprintf(fault, sizeof fault, kFaults[kind], int(before[kind]) + after);
        inst->ApplyFault(fault);
    };
    if (fromDownload) arm();
    bool applied = fromDownload;
    m_runStart = start;
    SetPumpHook([&] {
        HoldIfDue();
        if (!applied && Doc().m_bRunning && cell->Samples().size() >= start + size_t(at)) {
            applied = true;
            arm();
        }
    });
    Doc().Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    SetPumpHook({});
    const bool running = Doc().m_bRunning;
    const bool cellOn = fe->Decode().cellOn;
    inst->ClearFaults();
    std::ostringstream what;
    char asked[64];
    std::snprintf(asked, sizeof asked, kFaults[kind], after);
    what << "a CV at " << period[0] << " V/s in " << step * 1000 << " mV steps with " << asked
         << (fromDownload ? " from the download" : " mid-run");
    if (!applied) what << " (the run ended before it)";
    else if (kind) what << " (" << fault << " on the instrument's count)";
    if (running) Fail("run ends", what.str() + ": the run is still running after the event loop ran dry");
    TakeModelFromData();
    const bool told = ui->boxes.size() > boxes || !m.marks.empty() || Doc().m_bRunFailed;
    if (cellOn && !told) Fail("the cell ends off or the user is told", what.str() + ": the cell is left on");
    // "Overflow!" says a reading kept reached the converter's limit, ten volts of the
    // sensitivity: kept data all well inside it (readings glued from lost bytes left out) carry
    // no such mark.
    if (m.marks.count(NoteMarks::kOverflowLead)) {
        const auto it = m.dataParams.values.find("Sensitivity");
        const double full = 10 * (it == m.dataParams.values.end() ? 0.0 : std::fabs(it->second));
        const size_t n = std::min(m.storedY.size(), size_t(std::max(0, Doc().m_data.PointCount)));
        double most = 0;
        for (size_t i = 0; i < n; ++i) most = std::max(most, double(std::fabs(m.storedY[i])));
        if (full > 0 && most < 0.5 * full) {
            std::ostringstream o;
            o << what.str() << ": marked \"Overflow!\" where the " << n << " points kept reach " << most
              << " A of a full scale of " << full << " A";
            Fail("a run's marks are those of the readings it kept", o.str());
        }
    }
    // Said nothing of a broken reply: then the data are the instrument's readings, every one.
    // "Overflow!" says a reading was out of range, not that readings were lost.
    const bool toldBroken = ui->boxes.size() > boxes || m.marks.count(NoteMarks::kBadLead) ||
                            m.marks.count(NoteMarks::kEarlyLead) || Doc().m_bRunFailed;
    if (!toldBroken) {
        CheckHeldRun(2 * 0.5 / period[0], what.str());
        CheckRunIsLogged(start, 2 * size_t(std::lround(0.5 / step)), what.str());
    }
    // The next run starts on a sound instrument.
    CloseLinkPort();
    Connect();
}

}  // namespace Walk
