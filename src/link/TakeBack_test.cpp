// A program that ended in the middle of a run without stopping it (killed) leaves the
// instrument running that run for nobody, and the line marked. The next start, with and
// without the port scan, and the next Run Experiment take it back whatever the pace of its
// points, leave it at rest, say that it was stopped once it is, and get every point of their
// own run. Over a
// pseudo-terminal on the host's clock, the instrument served in process so that the tests see
// what it is doing.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/Globals.h"
#include "link/ComPort.h"
#include "link/EcDocLink.h"
#include "link/LinkGlobals.h"
#include "link/LinkTexts.h"
#include "link/RunMark.h"
#include "link/StrayStream.h"
#include "testing/link/LinkOnInstrument.h"

using namespace AppIds;

namespace {

struct Pace {
    const char* name;
    float scanRate;  // V/s
    float interval;  // V between two points
};

// A point every 10 ms, 100 ms and 500 ms, and at the slowest pace a run allows: a CV at its
// lowest scan rate with its widest sample interval, one point in almost 18 hours. The slowest
// takes no longer than the others: nothing waits for a point of the dead run.
constexpr Pace kPaces[] = {
    {"10 ms", 0.1f, 0.001f},
    {"100 ms", 0.01f, 0.001f},
    {"500 ms", 0.002f, 0.001f},
    {"slowest", 1e-6f, 0.064f},
};

enum class Road { StartUp, StartUpWithScan, RunExperiment };
const char* RoadName(Road r) {
    return r == Road::StartUp           ? "start-up"
           : r == Road::StartUpWithScan ? "start-up with the scan"
                                        : "Run Experiment";
}

class DeadRun : public LinkOnInstrument {
protected:
    void SetUp() override {
        LinkOnInstrument::SetUp();
        if (IsSkipped()) return;
        Connect();
    }
    void TearDown() override {
        if (other) other->Stop();
        for (int n = 2; n <= 12; ++n) unsetenv(("QEL_COM" + std::to_string(n)).c_str());
        LinkOnInstrument::TearDown();
    }

    // The dead run's activity still in the instrument (a cell-off leaves one waiting for an
    // optional table, which the next byte ends).
    bool Running() { return ActivityName() == deadRun; }
    // The cell-off frame goes out without an answer: the instrument takes it in its own time.
    bool CellSwitchedOff() {
        for (int waited = 0; waited < 20000; waited += 5) {
            if (Frames(1) > 0 && !CellOn())
                return true;
            usleep(5000);
        }
        return false;
    }
    // The first command frame the instrument took.
    int FirstFrame() const {
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Frame) return e.command;
        return -1;
    }

    // A CV at `pace` whose program ends without a stop byte once the instrument runs it (a fast
    // one once its points flow): the instrument goes on running it for nobody, cell on. Then
    // the state of a new program, its line not yet open.
    void LeaveRunning(const Pace& pace) {
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        SetCvFromOxidised(s, -0.5f, 4, pace.scanRate);
        s.SampleInterval = s.SampleInterval2 = pace.interval;
        inst->Log().Clear();
        bool dropped = false, marked = false;
        const int replies = pace.scanRate >= 0.01f ? 3 : 0;
        g_hComPort = 1;  // the line as the program's own opening names it
        SetPumpHook([&] {
            const std::vector<emu::LogEntry> log = inst->Log().Entries();
            if (doc->m_bRunning && !dropped && Count(log, emu::LogEntry::Kind::Frame, 13) > 0 &&
                Count(log, emu::LogEntry::Kind::Reply) >= replies) {
                dropped = true;
                marked = RunMarkedOn(ComDevicePath(1));
                CloseLinkPort();
            }
        });
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        ASSERT_TRUE(dropped);
        // A killed program leaves the mark its run had set; this one's run removed it on its
        // way out.
        ASSERT_TRUE(marked);
        ASSERT_FALSE(RunMarkedOn(ComDevicePath(1)));
        MarkRunOn(ComDevicePath(1));
        for (const emu::LogEntry& e : inst->Log().Entries())
            ASSERT_FALSE(e.kind == emu::LogEntry::Kind::Control && e.byte == 27);
        deadRun = ActivityName();
        ASSERT_NE(deadRun, "none");
        ASSERT_TRUE(CellOn());
        SetPendingRestFrames({});
        ForgetTakenBackLines();
        g_bIdentityRead = 0;
        g_strInstrumentSerial.clear();
        ResetCalibrationGlobals();
        ui->boxes.clear();
        inst->Log().Clear();
        CloseLinkPort();
        g_bLinkOK = 0;
        g_nComPort = 1;
    }

    // The new program reaches the instrument by `road`; a second instrument answers on COM2
    // for the scan.
    void TakeBack(Road road) {
        for (int n = 2; n <= 12; ++n)
            setenv(("QEL_COM" + std::to_string(n)).c_str(), "/nonexistent/qel-test-com", 1);
        if (road == Road::RunExperiment) {
            // A start that could not open the line (another program held it then): the
            // document opens it later, and the run is the first to use it.
            g_bPortScanDone = 1;
            ASSERT_EQ(OpenComPort(*doc), 1);
            return;
        }
        host.autoscan = road == Road::StartUpWithScan;
        if (road == Road::StartUpWithScan) {
            other = std::make_unique<emu::PtyTransport>(std::make_shared<emu::Instrument>());
            ASSERT_EQ(other->Start(), 1);
            setenv("QEL_COM2", other->SlavePath().c_str(), 1);
        }
        CEcDoc::ResetProcessStateForTests();
        NewDoc();
        EXPECT_EQ(g_nComPort, 1);
        EXPECT_EQ(g_bLinkOK, 1) << LogText();
        EXPECT_FALSE(Running()) << LogText();
        EXPECT_TRUE(CellSwitchedOff()) << LogText();
    }
    std::string ActivityName() {
        auto lock = inst->Lock();
        return inst->CurrentActivity() ? inst->CurrentActivity()->Name() : "none";
    }
    std::string LogText() const {
        std::string t;
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind != emu::LogEntry::Kind::Reply) t += e.ToText() + "\n";
        return t;
    }

    // A run of 600 points on the taken-back instrument: every point, its own identity.
    void RunOwnCv() {
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.05f, 2, 1.0f);
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        EXPECT_EQ(doc->m_bRunFailed, 0);
        EXPECT_EQ(doc->m_setup.PointCount, 600);
        EXPECT_EQ(g_strInstrumentSerial, "EMULATED-INST-01");
    }

    std::unique_ptr<emu::PtyTransport> other;
    std::string deadRun;
};

TEST_F(DeadRun, EveryPaceIsStoppedLeftAtRestAndTheNextRunGetsEveryPoint) {
    for (Road road : {Road::StartUp, Road::StartUpWithScan, Road::RunExperiment}) {
        for (const Pace& pace : kPaces) {
            SCOPED_TRACE(std::string(RoadName(road)) + ", a point every " + pace.name);
            LeaveRunning(pace);
            if (HasFatalFailure()) return;
            TakeBack(road);
            if (HasFatalFailure()) return;
            RunOwnCv();
            EXPECT_FALSE(Running());
            EXPECT_TRUE(CellSwitchedOff());
            EXPECT_GE(StopBytesFirst(), 2);
            // The cell switched off before anything else: at start-up always (checked there);
            // before a run when the instrument answered at once, else by the run's own end.
            if (road != Road::RunExperiment) {
                EXPECT_EQ(FirstFrame(), 1);
            }
            // Said once, whatever the pace, and the mark spent; nothing else said.
            EXPECT_EQ(SaidRunStopped(), 1);
            EXPECT_FALSE(RunMarkedOn(ComDevicePath(1)));
            for (const std::string& t : ui->Texts())
                if (!LinkText::IsStrayNotice(t, LinkText::kStrayRunStopped)) ADD_FAILURE() << "box: " << t;
            if (other) {
                other->Stop();
                other.reset();
            }
        }
    }
}

// An instrument a moment slow to answer after its stop (a loaded machine) is still the one
// the scan keeps: it gets the take-back's tries, so the scan never moves to another
// instrument because the chosen one was busy.
TEST_F(DeadRun, TheScanKeepsAnInstrumentSlowToAnswerAfterItsStop) {
    for (const Pace& pace : {kPaces[0], kPaces[3]}) {
        SCOPED_TRACE(std::string("a point every ") + pace.name);
        LeaveRunning(pace);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(inst->ApplyFault("refuse-next=2"), 1);
        TakeBack(Road::StartUpWithScan);
        ASSERT_FALSE(HasFatalFailure());
        for (const std::string& t : ui->Texts())
            EXPECT_EQ(t.find("Instrument detected on COM"), std::string::npos) << t;
        RunOwnCv();
        other->Stop();
        other.reset();
    }
}

// A fresh instrument whose echo comes late sends it after each handshake has given up: those
// bytes are no run, and nothing is said of a stopped one, with the scan and without.
TEST_F(DeadRun, AFreshInstrumentWithALateEchoIsNoStoppedRun) {
    for (int n = 2; n <= 12; ++n)
        setenv(("QEL_COM" + std::to_string(n)).c_str(), "/nonexistent/qel-test-com", 1);
    for (Road road : {Road::StartUp, Road::StartUpWithScan}) {
        SCOPED_TRACE(RoadName(road));
        ASSERT_EQ(inst->ApplyFault("delay-echo=300"), 1);
        ForgetTakenBackLines();
        CloseLinkPort();
        g_bLinkOK = 0;
        g_nComPort = 1;
        ui->boxes.clear();
        host.autoscan = road == Road::StartUpWithScan;
        CEcDoc::ResetProcessStateForTests();
        NewDoc();
        EXPECT_EQ(SaidRunStopped(), 0);
        inst->ClearFaults();
    }
}

// An exchange cut short (a handshake the instrument answered, then nothing) makes it take the
// next bytes as a command: the first stop bytes go into that command and the points go on. The
// line does not fall quiet, so the stop goes out again; "stopped" is said once it held.
TEST_F(DeadRun, StopBytesTakenIntoACommandAreSentAgain) {
    LeaveRunning(kPaces[0]);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(OpenComPort(*doc), 1);
    CComPort cut;
    int answered = 0;  // though the run goes on
    for (int k = 0; k < 10 && !answered; ++k) answered = cut.Handshake();
    ASSERT_EQ(answered, 1);
    EXPECT_EQ(StopStrayRunOnLink(doc->m_setup.InstrumentModel), 1);
    EXPECT_FALSE(Running());
    EXPECT_EQ(Frames(27 + 27 * 256), 1);  // taken in
    EXPECT_GE(Count(inst->Log().Entries(), emu::LogEntry::Kind::Control), 1);
    EXPECT_EQ(SaidRunStopped(), 1);
    CComPort port2;
    EXPECT_EQ(port2.ReadByteTimed(300), 0xFFFF);  // quiet
}

// A quiet line taken back at a start says nothing; the cell-off it leaves for the next handshake
// goes out with the take-back's own one, unless the cell stays on between runs. A line this
// program has taken back gets nothing at the next run when it is quiet; the instrument's state is
// left alone.
TEST_F(DeadRun, ATakenBackLineIsLeftAloneAndTheCellKeptOnWhenAsked) {
    const int keep = g_bCellOnBetweenRuns;
    for (int cellOnBetweenRuns : {0, 1}) {
        SCOPED_TRACE(cellOnBetweenRuns);
        g_bCellOnBetweenRuns = cellOnBetweenRuns;
        // The instrument as a new start finds it: the handshake that closed the last case (a
        // command would follow it) given up, as the instrument does after a second of silence.
        inst->Reset();
        ForgetTakenBackLines();
        CloseLinkPort();
        g_bLinkOK = 0;
        ASSERT_EQ(OpenComPort(*doc), 1);
        {
            auto lock = inst->Lock();
            inst->State().cellOn = true;
        }
        inst->Log().Clear();
        EXPECT_EQ(StopStrayRunOnLink(doc->m_setup.InstrumentModel), 0);  // quiet: nothing said
        EXPECT_TRUE(ui->Texts().empty());
        EXPECT_EQ(StopBytesFirst(), 2) << LogText();
        EXPECT_TRUE(PendingRestFrames().empty());  // the cell-off went out, or none was due
        if (!cellOnBetweenRuns) {
            EXPECT_TRUE(CellSwitchedOff()) << LogText();
        }
        EXPECT_EQ(CellOn(), cellOnBetweenRuns == 1) << LogText();
        EXPECT_EQ(Frames(1), cellOnBetweenRuns ? 0 : 1);
        inst->Log().Clear();
        EXPECT_EQ(StopStrayRunOnLink(doc->m_setup.InstrumentModel), 0);
        EXPECT_TRUE(inst->Log().Entries().empty());
        EXPECT_TRUE(ui->Texts().empty());
    }
    g_bCellOnBetweenRuns = keep;
}

}  // namespace
