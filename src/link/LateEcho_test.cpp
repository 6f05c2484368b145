// An instrument whose handshake echo comes late, from before a run, from its middle or from
// the last readings on, through Control/Run Experiment: CV, CA and impedance, with delays from
// none to several seconds (in process on virtual time), and over a pseudo-terminal on the
// host's clock. Whatever the delay, the run either leaves the cell switched off by a frame the
// instrument took, or says that the cell may still be on; a late echo never passes for the
// answer of a later try.
#include <stdlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "app/NoteMarks.h"
#include "link/ComPort.h"
#include "link/LinkGlobals.h"
#include "run/RunTexts.h"
#include "testing/link/LinkOnInstrument.h"

using namespace AppIds;

namespace {

const std::string kCellMayBeOn = std::string("Link failed.\n") + RunText::kCellMayBeOn;

struct Technique {
    const char* name;
    void (*fill)(EcParamBlock&);
    int runCommand;  // the frame that starts the measurement (the impedance: one a frequency)
    int runFrames;   // how many of them the run sends
    int midReplies;  // replies by the middle of the run (-1: half its run frames are in)
    int endReplies;  // replies by its last readings (-1: once the last run frame is answered)
};

// Short runs: a CV of 300 points in 0.3 s, a CA of 400 points in 0.4 s, an impedance scan
// from 100 kHz to 3 kHz at six points a decade.
void Cv(EcParamBlock& s) { SetCvFromOxidised(s, 0.1f, 2, 1.0f); }
void Ca(EcParamBlock& s) {
    s.TechniqueId = 4, s.Sensitivity = 1e-4f, s.SensitivityIndex = 3, s.QuietTime = 0;
    s.InitE = s.HighE = 0.3f, s.LowE = -0.3f, s.InitPN = 0;
    Disp::Segments(s) = s.SweepSegments2 = 2, s.PulseWidth = 0.2f;
    s.SampleInterval = s.SampleInterval2 = 0.001f;
}
void Impedance(EcParamBlock& s) { SetImpedanceScan(s, 1e5f, 3000, 6); }
const Technique kCv = {"CV", Cv, 13, 1, 150, 280};
const Technique kCa = {"CA", Ca, 16, 1, 200, 380};
const Technique kImpedance = {"impedance", Impedance, 53, 11, -1, -1};

enum class Moment { BeforeTheRun, MidRun, AtTheEnd };
const char* NameOf(Moment m) {
    return m == Moment::BeforeTheRun ? "before the run" : m == Moment::MidRun ? "mid-run" : "at the end";
}

class LateEcho : public LinkOnInstrument {
protected:
    explicit LateEcho(bool onPty) : LinkOnInstrument(onPty) {}

    struct Outcome {
        bool ran = false;           // the measurement began
        bool cellOffTaken = false;  // the instrument took a cell-off frame after it
        bool cellOn = false;
        bool restPending = false;   // rest frames wait for the next handshake
        int32_t points = 0;
        bool markedEarly = false;   // the note and the title call the run ended early
        std::vector<std::string> said;
        std::string status;  // the status bar
    };

    // One run with the echo `delayMs` late from `moment` on; the instrument is served afresh.
    Outcome RunWithLateEcho(const Technique& t, Moment moment, int delayMs) {
        Outcome o;
        Connect();
        if (HasFatalFailure()) return o;
        ui->boxes.clear();
        t.fill(doc->NextRunParams(SetupWriter::TestBed));
        const std::string fault = "delay-echo=" + std::to_string(delayMs);
        bool applied = false;
        auto apply = [&] {
            applied = true;
            EXPECT_EQ(inst->ApplyFault(fault), 1);
        };
        if (moment == Moment::BeforeTheRun) apply();
        size_t scanned = 0;
        SetPumpHook([&] {
            if (applied) return;
            // The loops pump for every byte they read: the log is looked at as it grows.
            const size_t size = inst->Log().Size();
            if (size < scanned + 8) return;
            scanned = size;
            const std::vector<emu::LogEntry> log = inst->Log().Entries();
            if (RunFrames(t, log) == 0) return;
            const int replies = Count(log, emu::LogEntry::Kind::Reply);
            if (moment == Moment::MidRun &&
                (t.midReplies >= 0 ? replies >= t.midReplies : 2 * RunFrames(t, log) >= t.runFrames))
                apply();
            if (moment == Moment::AtTheEnd &&
                (t.endReplies >= 0 ? replies >= t.endReplies : LastFrameAnswered(t, log)))
                apply();
        });
        inst->Log().Clear();
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        EXPECT_TRUE(applied);
        const std::vector<emu::LogEntry> log = inst->Log().Entries();
        auto last = std::find_if(log.rbegin(), log.rend(), [&](const emu::LogEntry& e) { return IsRunFrame(t, e); });
        o.ran = last != log.rend();
        o.cellOffTaken = o.ran && std::any_of(last.base(), log.end(), [](const emu::LogEntry& e) {
                             return e.kind == emu::LogEntry::Kind::Frame && e.command == 1;
                         });
        o.cellOn = CellOn();
        o.restPending = !PendingRestFrames().empty();
        o.points = doc->m_setup.PointCount;
        o.markedEarly = doc->m_strNote.find(NoteMarks::kEarlyLead) != std::string::npos ||
                        doc->GetTitle().find("(ended early)") != std::string::npos;
        o.said = ui->Texts();
        o.status = frame.statusPanes.empty() ? "" : frame.statusPanes[0];
        return o;
    }
    void Disconnect() {
        SetPendingRestFrames({});
        CloseLinkPort();
        StopServing();
    }

    // What the user must be told: a run that did not begin says the link failed; one that did
    // either ends with the cell switched off by a frame taken, in silence, or says the cell may
    // still be on (in a box and on the status bar) and keeps the rest commands for the next
    // handshake.
    static void ExpectCellOffOrSaid(const Outcome& o) {
        if (!o.ran) {
            EXPECT_FALSE(o.cellOn);
            EXPECT_EQ(o.said, std::vector<std::string>{"Link failed."});
            return;
        }
        if (o.cellOffTaken && !o.cellOn) {
            for (const std::string& t : o.said) EXPECT_NE(t, kCellMayBeOn);
            return;
        }
        EXPECT_EQ(std::count(o.said.begin(), o.said.end(), kCellMayBeOn), 1);
        EXPECT_TRUE(o.restPending);
        // The status bar keeps it after the box is closed.
        EXPECT_NE(o.status.find(RunText::kCellMayBeOn), std::string::npos) << o.status;
    }

    static bool IsRunFrame(const Technique& t, const emu::LogEntry& e) {
        return e.kind == emu::LogEntry::Kind::Frame && e.command == t.runCommand;
    }
    static int RunFrames(const Technique& t, const std::vector<emu::LogEntry>& log) {
        return Count(log, emu::LogEntry::Kind::Frame, t.runCommand);
    }
    // The last frequency's frame is in and its readings are on their way.
    bool LastFrameAnswered(const Technique& t, const std::vector<emu::LogEntry>& log) {
        if (RunFrames(t, log) < t.runFrames) return false;
        return !log.empty() && log.back().kind == emu::LogEntry::Kind::Reply;
    }
};

class LateEchoOnVirtualTime : public LateEcho {
protected:
    LateEchoOnVirtualTime() : LateEcho(false) {}
};

// Echo delays under the handshake's window and above it up to several seconds, from before
// the run, from its middle and from its last readings on.
TEST_F(LateEchoOnVirtualTime, EveryRunEndsWithTheCellOffOrSaysItMayBeOn) {
    for (const Technique* t : {&kCv, &kCa, &kImpedance}) {
        for (Moment moment : {Moment::BeforeTheRun, Moment::MidRun, Moment::AtTheEnd}) {
            for (int delay : {0, 60, 100, 150, 400, 600, 1500, 8000}) {
                SCOPED_TRACE(std::string(t->name) + ", echo " + std::to_string(delay) + " ms late " +
                             NameOf(moment));
                const Outcome o = RunWithLateEcho(*t, moment, delay);
                if (HasFatalFailure()) return;
                ExpectCellOffOrSaid(o);
                if (delay <= 100) {
                    // Within the window: the run is whole and nothing is said.
                    EXPECT_TRUE(o.ran);
                    EXPECT_TRUE(o.cellOffTaken);
                    EXPECT_FALSE(o.cellOn);
                    EXPECT_TRUE(o.said.empty());
                    EXPECT_GT(o.points, 0);
                } else if (moment != Moment::BeforeTheRun) {
                    // Past it every handshake fails: nothing the end sequence sends is taken.
                    EXPECT_TRUE(o.cellOn);
                    EXPECT_EQ(std::count(o.said.begin(), o.said.end(), kCellMayBeOn), 1);
                    // A sweep whose readings had all come when the echo turned late lost
                    // none: it is whole, not ended early.
                    if (moment == Moment::AtTheEnd && t != &kImpedance) {
                        EXPECT_EQ(o.points, t == &kCv ? 300 : 400);
                        EXPECT_FALSE(o.markedEarly);
                    }
                } else {
                    EXPECT_FALSE(o.ran);
                }
                Disconnect();
            }
        }
    }
}

// Once the echo is on time again the first handshake sends the rest commands the instrument
// missed, cell off first.
TEST_F(LateEchoOnVirtualTime, TheNextHandshakeSwitchesTheCellOff) {
    const Outcome o = RunWithLateEcho(kCv, Moment::MidRun, 600);
    ASSERT_TRUE(o.cellOn);
    ASSERT_TRUE(o.restPending);
    inst->ClearFaults();
    ::Sleep(10000);  // every late echo is in
    inst->Log().Clear();
    CComPort port;
    EXPECT_EQ(port.Handshake(), 1);
    ::Sleep(100);
    const std::vector<emu::LogEntry> frames = inst->Log().Frames();
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames.front().command, 1);
    EXPECT_FALSE(CellOn());
    EXPECT_TRUE(PendingRestFrames().empty());
    Disconnect();
}

class LateEchoOverPty : public LateEcho {
protected:
    LateEchoOverPty() : LateEcho(true) {}
};

// The same over a real line. Only delays well away from the window: the host's load decides
// how long a reply within it takes to be read.
TEST_F(LateEchoOverPty, EveryRunEndsWithTheCellOffOrSaysItMayBeOn) {
    struct Case {
        const Technique* t;
        Moment moment;
        int delay;
    } cases[] = {
        {&kCv, Moment::MidRun, 0},           {&kCv, Moment::MidRun, 600},
        {&kCa, Moment::AtTheEnd, 3000},      {&kImpedance, Moment::MidRun, 600},
        {&kImpedance, Moment::AtTheEnd, 3000}, {&kCa, Moment::BeforeTheRun, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.t->name) + ", echo " + std::to_string(c.delay) + " ms late " +
                     NameOf(c.moment));
        const Outcome o = RunWithLateEcho(*c.t, c.moment, c.delay);
        if (HasFatalFailure()) return;
        ExpectCellOffOrSaid(o);
        if (c.delay == 0) {
            EXPECT_TRUE(o.cellOffTaken);
            EXPECT_TRUE(o.said.empty());
        }
        Disconnect();
    }
}

}  // namespace
