// An instrument left streaming by a program that ended mid-run without stopping it (killed):
// the next start-up and the next run's link set-up stop it, drain the line, handshake again
// and say so; the run then gets every point. Over a pseudo-terminal in real time.
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/AppIds.h"
#include "app/Globals.h"
#include "link/ComPort.h"
#include "link/LinkTexts.h"
#include "link/RunMark.h"
#include "link/StrayStream.h"
#include "testing/link/LinkOnInstrument.h"
#include "testing/run/DocOnInstrument.h"

using namespace AppIds;

namespace {

class LeftStreaming : public LinkOnInstrument {
protected:
    void SetUp() override {
        LinkOnInstrument::SetUp();
        if (IsSkipped()) return;
        Connect();
    }
    // A slow CV (10 ms a point, 3000 points) whose program drops the line after 20 points
    // without a stop byte: the instrument goes on streaming to nobody.
    void LeaveStreaming() {
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.5f, 4, 0.1f);
        inst->Log().Clear();
        bool dropped = false;
        SetPumpHook([&] {
            if (doc->m_bRunning && !dropped && Replies(inst->Log().Entries()) >= 20) {
                dropped = true;
                CloseLinkPort();
            }
        });
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        ASSERT_TRUE(dropped);
        for (const emu::LogEntry& e : inst->Log().Entries())  // no stop byte reached it
            ASSERT_FALSE(e.kind == emu::LogEntry::Kind::Control && e.byte == 27);
        // A new process: nothing pending, identity and calibration not read, the line opened
        // afresh.
        SetPendingRestFrames({});
        g_bIdentityRead = 0;
        g_strInstrumentSerial.clear();
        ResetCalibrationGlobals();
        ui->boxes.clear();
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        g_bLinkOK = 1;
        // Still streaming.
        inst->Log().Clear();
        ASSERT_TRUE(inst->Log().WaitFor([](const std::vector<emu::LogEntry>& log) { return Replies(log) >= 3; },
                                        60000));  // a limit that only guards a hang
        inst->Log().Clear();
    }
    // No byte arrives on the line for 200 ms.
    static bool Quiet() {
        CComPort port;
        while (port.ReadByteNoWait() >= 0) {
        }
        return port.ReadByteTimed(200) == 0xFFFF;
    }
};

TEST_F(LeftStreaming, TheRunsLinkSetUpStopsItAndGetsEveryPoint) {
    LeaveStreaming();
    SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.05f, 2, 1.0f);  // 600 points
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(doc->m_setup.PointCount, 600);
    EXPECT_EQ(g_strInstrumentSerial, "EMULATED-INST-01");  // not mixed with the old points
    EXPECT_EQ(StopBytesFirst(), 2);
    EXPECT_EQ(SaidRunStopped(), 1);
    for (const std::string& t : ui->Texts())
        if (!LinkText::IsStrayNotice(t, LinkText::kStrayRunStopped)) ADD_FAILURE() << "box: " << t;

    // The next run finds a quiet line: nothing sent, nothing said.
    ui->boxes.clear();
    inst->Log().Clear();
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    EXPECT_EQ(doc->m_setup.PointCount, 600);
    EXPECT_EQ(StopBytesFirst(), 0);
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(LeftStreaming, StartUpStopsItWithTheScanAndWithout) {
    for (int scan : {0, 1}) {
        SCOPED_TRACE(scan);
        LeaveStreaming();
        host.autoscan = scan;
        for (int n = 2; n <= 12; ++n)  // the scan finds nothing on the other numbers
            setenv(("QEL_COM" + std::to_string(n)).c_str(), "/nonexistent/qel-test-com", 1);
        CloseLinkPort();
        g_bLinkOK = 0;
        g_nComPort = 1;
        CEcDoc::ResetProcessStateForTests();  // the first document of a new start
        NewDoc();
        EXPECT_EQ(g_nComPort, 1);
        EXPECT_EQ(g_bLinkOK, 1);
        EXPECT_EQ(StopBytesFirst(), 2);
        EXPECT_EQ(SaidRunStopped(), 1);
        EXPECT_TRUE(Quiet());
        CComPort port;
        EXPECT_EQ(port.Handshake(), 1);
    }
    for (int n = 2; n <= 12; ++n) unsetenv(("QEL_COM" + std::to_string(n)).c_str());
}

// A program killed in a run of any of the ten techniques (in its quiet time, in the middle, at
// its last readings) leaves the line marked and maybe the cell on. Whatever the instrument does
// after (silent, taking nothing, its stop bytes neither; answering only after the handshake gave
// up; or at once), the next start says once that it found that run, and that the cell may still
// be on for as long as the cell-off could not be sent: with the scan too, which takes the line
// back before the start's own take-back. The suite runs LSV and OCPT killed mid-run with a
// silent and a prompt instrument; QEL_WIDE_TABLES=1 runs the whole table.
struct Killed {
    const char* name;
    void (*fill)(EcParamBlock&);
};
void KilledCv(EcParamBlock& s) { SetCvFromOxidised(s, -0.2f, 2, 0.05f); }
void KilledLsv(EcParamBlock& s) {
    s.TechniqueId = 1, s.InitE = 0.25f, s.FinalE = -0.2f, s.ScanRate = 0.05f, s.SampleInterval = 0.001f;
}
void KilledTafel(EcParamBlock& s) {
    s.TechniqueId = 3, s.InitE = 0.1f, s.FinalE = -0.1f, s.ScanRate = 0.01f, s.SampleInterval = 0.001f;
    Disp::Segments(s) = 1;
}
void KilledSteps(EcParamBlock& s) {
    s.InitE = s.HighE = 0.3f, s.LowE = -0.3f, s.InitPN = 0;
    Disp::Segments(s) = s.SweepSegments2 = 4;
    s.PulseWidth = 2, s.SampleInterval = s.SampleInterval2 = 0.05f;
}
void KilledCa(EcParamBlock& s) { KilledSteps(s), s.TechniqueId = 4; }
void KilledCc(EcParamBlock& s) { KilledSteps(s), s.TechniqueId = 5; }
void KilledBe(EcParamBlock& s) {
    s.TechniqueId = 12, s.InitE = 0.2f, Disp::RunDuration(s) = 8, s.SampleInterval = s.SampleInterval2 = 0.1f;
}
void KilledOcpt(EcParamBlock& s) {
    // Its own potential limits, not those a technique before it left.
    s.HighE = 1, s.LowE = -1;
    s.TechniqueId = 26, Disp::RunDuration(s) = 8, s.SampleInterval = s.SampleInterval2 = 0.1f;
}
void KilledImpedance(EcParamBlock& s) { SetImpedanceScan(s, 1e4f, 1, 4); }
void KilledImpedanceTime(EcParamBlock& s) {
    SetImpedanceScan(s, 1e4f, 1, 4);
    s.TechniqueId = 17, s.Frequency = 100, Disp::RunDuration(s) = 8, s.SampleInterval = s.SampleInterval2 = 0.5f;
}
void KilledImpedancePotential(EcParamBlock& s) {
    SetImpedanceScan(s, 1e4f, 1, 4);
    s.TechniqueId = 28, s.Frequency = 100, s.InitE = 0.2f, s.FinalE = -0.2f, s.IncrE = 0.01f;
}

const Killed kKilled[] = {
    {"CV", KilledCv},     {"LSV", KilledLsv},   {"Tafel", KilledTafel},         {"CA", KilledCa},
    {"CC", KilledCc},     {"BE", KilledBe},     {"OCPT", KilledOcpt},           {"impedance", KilledImpedance},
    {"impedance - time", KilledImpedanceTime},  {"impedance - potential", KilledImpedancePotential},
};

enum class When { QuietTime, MidRun, AtTheEnd };
enum class After { Silent, Late, Prompt };

class KilledRun : public LinkOnInstrument {
protected:
    void SetUp() override {
        LinkOnInstrument::SetUp();
        if (IsSkipped()) return;
        g_bAutoSave = 0;
    }
    void TearDown() override {
        for (int n = 2; n <= 12; ++n) unsetenv(("QEL_COM" + std::to_string(n)).c_str());
        LinkOnInstrument::TearDown();
    }
    // The run, its program gone without a stop at `when` (`lastReplies`: the replies of the whole
    // run); then a new program's state, the mark the killed one left on the line.
    void Kill(const Killed& k, When when, int lastReplies) {
        Connect();
        ForgetTakenBackLines();
        SetPendingRestFrames({});
        g_hComPort = 1;
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        s.Sensitivity = 1e-4f, s.SensitivityIndex = 3;
        k.fill(s);
        s.QuietTime = when == When::QuietTime ? 2 : 0;
        inst->Log().Clear();
        const std::string line = ComDevicePath(1);
        bool dropped = false;
        int repliesAtMark = -1;
        uint32_t markedAt = 0;
        SetPumpHook([&] {
            if (!doc->m_bRunning || dropped || !RunMarkedOn(line)) return;
            const int replies = Replies(inst->Log().Entries());
            if (repliesAtMark < 0) repliesAtMark = replies, markedAt = GetTickCount();
            const bool now = when == When::QuietTime ? GetTickCount() - markedAt >= 500
                             : when == When::MidRun  ? replies >= repliesAtMark + 4 || GetTickCount() - markedAt >= 1500
                                                     : replies >= std::max(repliesAtMark + 4, lastReplies - 2);
            if (now) {
                dropped = true;
                CloseLinkPort();
            }
        });
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        ASSERT_TRUE(dropped);
        MarkRunOn(line);
        SetPendingRestFrames({});
        ForgetTakenBackLines();
        g_bIdentityRead = 0;
        g_strInstrumentSerial.clear();
        ResetCalibrationGlobals();
        ui->boxes.clear();
        CloseLinkPort();
        g_bLinkOK = 0;
        g_nComPort = 1;
    }
    // The replies of the run left alone.
    int WholeRunReplies(const Killed& k) {
        Connect();
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        s.Sensitivity = 1e-4f, s.SensitivityIndex = 3;
        k.fill(s);
        s.QuietTime = 0;
        inst->Log().Clear();
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        const int n = Replies(inst->Log().Entries());
        ui->boxes.clear();
        CloseLinkPort();
        return n;
    }
    // A new start, with the scan for the instrument (which finds only this line) or without.
    void Start(bool scan) {
        for (int n = 2; n <= 12; ++n)
            setenv(("QEL_COM" + std::to_string(n)).c_str(), "/nonexistent/qel-test-com", 1);
        host.autoscan = scan;
        CEcDoc::ResetProcessStateForTests();
        NewDoc();
    }
};

TEST_F(KilledRun, TheNextStartSaysTheRunStoppedAndTheCellMayBeOnUntilItIsOff) {
    const bool wide = std::getenv("QEL_WIDE_TABLES") != nullptr;
    std::vector<Killed> techniques = {kKilled[1], kKilled[6]};
    if (wide) techniques.assign(std::begin(kKilled), std::end(kKilled));
    std::vector<When> moments = {When::MidRun};
    if (wide) moments = {When::QuietTime, When::MidRun, When::AtTheEnd};
    std::vector<After> afters = {After::Silent, After::Prompt};
    if (wide) afters = {After::Silent, After::Late, After::Prompt};
    for (const Killed& k : techniques) {
        const int whole = wide ? WholeRunReplies(k) : 0;
        for (When when : moments) {
            for (After after : afters) {
              for (bool scan : {false, true}) {
                SCOPED_TRACE(testing::Message() << (scan ? "a start with the scan, " : "a start, ") << k.name
                                                << " killed "
                                                << (when == When::QuietTime ? "in its quiet time"
                                                    : when == When::MidRun  ? "mid-run"
                                                                            : "at its end")
                                                << ", the instrument "
                                                << (after == After::Silent ? "silent"
                                                    : after == After::Late ? "late"
                                                                           : "prompt"));
                Kill(k, when, whole);
                ASSERT_FALSE(HasFatalFailure());
                if (after == After::Silent) {
                    ASSERT_EQ(inst->ApplyFault("silence"), 1);
                }
                if (after == After::Late) {
                    ASSERT_EQ(inst->ApplyFault("delay-echo=600"), 1);
                }
                Start(scan);
                const std::vector<std::string> texts = ui->Texts();
                auto said = [&](const char* kind) {
                    return int(std::count_if(texts.begin(), texts.end(), [&](const std::string& t) {
                        return LinkText::IsStrayNotice(t, kind);
                    }));
                };
                const int plain = said(LinkText::kStrayRunStopped);
                const int cellOn = said(LinkText::kStrayRunStoppedCellMayBeOn) + said(LinkText::kStrayRunNotStopped);
                // The run log's setting is off: the notice says the points went with the program
                // and which setting keeps them.
                const int lost = int(std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
                    return t.find(LinkText::kStrayRunPointsLost) != std::string::npos;
                }));
                EXPECT_EQ(lost, plain + cellOn);
                EXPECT_EQ(plain + cellOn, 1) << "link " << g_bLinkOK << ", " << texts.size() << " boxes";
                // A late instrument may answer a later try: then the cell-off went out.
                if (after != After::Late) {
                    EXPECT_EQ(cellOn, after == After::Silent ? 1 : 0);
                }
                EXPECT_EQ(cellOn == 1, !PendingRestFrames().empty());
                // The mark is spent once the run stopped.
                if (after != After::Silent) {
                    EXPECT_FALSE(RunMarkedOn(ComDevicePath(1)));
                }
                inst->ClearFaults();
                UnmarkRunOn(ComDevicePath(1));
                CloseLinkPort();
              }
            }
        }
    }
}

}  // namespace
