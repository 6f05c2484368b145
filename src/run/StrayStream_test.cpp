// An instrument left streaming by a program that ended mid-run without stopping it (killed):
// the next start-up and the next run's link set-up stop it, drain the line, handshake again
// and say so; the run then gets every point. Over a pseudo-terminal in real time.
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <tuple>
#include <cstdlib>
#include <fstream>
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
// back before the start's own take-back. One case for each technique and moment; the suite runs a
// slice of them (below).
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
void KilledImpedance(EcParamBlock& s) { SetImpedanceScan(s, 1e4f, 10, 4); }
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
    // One try of the run killed at `when`: true when the run got as far as marking its line.
    bool KillOnce(const Killed& k, When when, int lastReplies, bool& dropped, std::string& mark,
                  std::string& line) {
        Connect();
        ForgetTakenBackLines();
        SetPendingRestFrames({});
        g_hComPort = 1;
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        s.Sensitivity = 1e-4f, s.SensitivityIndex = 3;
        k.fill(s);
        s.QuietTime = when == When::QuietTime ? 2 : 0;
        inst->Log().Clear();
        line = ComDevicePath(1);
        ui->boxes.clear();
        int repliesAtMark = -1;
        uint32_t markedAt = 0;
        SetPumpHook([&] {
            if (!doc->m_bRunning || dropped || !RunMarkedOn(line)) return;
            mark = MarkText(line);
            const int replies = Replies(inst->Log().Entries());
            if (repliesAtMark < 0) repliesAtMark = replies, markedAt = GetTickCount();
            const bool now = when == When::QuietTime ? GetTickCount() - markedAt >= 500
                             : when == When::MidRun  ? replies >= repliesAtMark + 4 || GetTickCount() - markedAt >= 1500
                                                     : replies >= std::max(repliesAtMark + 4, lastReplies - std::max(2, lastReplies / 10));
            if (now) {
                dropped = true;
                CloseLinkPort();
            }
        });
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        return repliesAtMark >= 0;
    }
    // The run, its program gone without a stop at `when` (`lastReplies`: the replies of the whole
    // run, of which the last tenth are its end); then a new program's state, the mark the killed
    // one left on the line.
    void Kill(const Killed& k, When when, int lastReplies) {
        // The run is the set-up here: one whose link failed before the instrument measured
        // anything (a loaded machine) is tried again; a run that measured and ended is a failure.
        bool dropped = false;
        std::string mark, line;
        for (int attempt = 0; attempt < 3 && !dropped; ++attempt) {
            if (KillOnce(k, when, lastReplies, dropped, mark, line)) break;
        }
        ASSERT_TRUE(dropped) << "the run ended first, saying " << testing::PrintToString(ui->Texts());
        // The mark as the killed program left it, its run's pace and all.
        PutMark(line, mark);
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
    static std::string MarkText(const std::string& line) {
        std::ifstream in(RunMarkPath(line), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    static void PutMark(const std::string& line, const std::string& text) {
        std::ofstream(RunMarkPath(line), std::ios::binary | std::ios::trunc) << text;
    }
    int Notices() const {
        const std::vector<std::string> texts = ui->Texts();
        return int(std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
            return LinkText::IsStrayNotice(t, LinkText::kStrayRunStopped) ||
                   LinkText::IsStrayNotice(t, LinkText::kStrayRunStoppedCellMayBeOn) ||
                   LinkText::IsStrayNotice(t, LinkText::kStrayRunNotStopped);
        }));
    }
    // Whether a stop byte reached a run of the instrument (not an idle one).
    bool StopReachedRun() const {
        for (const emu::LogEntry& e : inst->Log().Entries())
            if (e.kind == emu::LogEntry::Kind::Control && e.byte == 27 && !e.text.empty()) return true;
        return false;
    }
    // The replies the run left alone had sent by the last time its program looked while it ran
    // (the replies after its end, to the commands that rest the instrument, do not count: a
    // program killed then was no longer in the run).
    int WholeRunReplies(const Killed& k) {
        Connect();
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        s.Sensitivity = 1e-4f, s.SensitivityIndex = 3;
        k.fill(s);
        s.QuietTime = 0;
        inst->Log().Clear();
        const std::string line = ComDevicePath(1);
        int seen = 0;
        SetPumpHook([&] {
            if (doc->m_bRunning && RunMarkedOn(line)) seen = std::max(seen, Replies(inst->Log().Entries()));
        });
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        ui->boxes.clear();
        CloseLinkPort();
        return seen;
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

const char* MomentName(When when) {
    return when == When::QuietTime ? "in its quiet time" : when == When::MidRun ? "mid-run" : "at its end";
}

class KilledRunOf : public KilledRun, public testing::WithParamInterface<std::tuple<int, When>> {};

TEST_P(KilledRunOf, TheNextStartSaysTheRunStoppedAndTheCellMayBeOnUntilItIsOff) {
    const Killed& k = kKilled[std::get<0>(GetParam())];
    const When when = std::get<1>(GetParam());
    // Each case runs a whole technique up to six times over a pseudo-terminal (half a minute to
    // two minutes): the suite runs CV, LSV, CA and OCPT killed mid-run and CV at its end;
    // QEL_WIDE_TABLES=1 runs every technique at every moment.
    const std::string name = k.name;
    const bool inSuite = (when == When::MidRun && (name == "CV" || name == "LSV" || name == "CA" || name == "OCPT")) ||
                         (when == When::AtTheEnd && name == "CV");
    if (!inSuite && std::getenv("QEL_WIDE_TABLES") == nullptr) GTEST_SKIP() << "QEL_WIDE_TABLES=1 runs it";
    const int whole = when == When::AtTheEnd ? WholeRunReplies(k) : 0;
    for (After after : {After::Silent, After::Late, After::Prompt}) {
        for (bool scan : {false, true}) {
            SCOPED_TRACE(testing::Message() << (scan ? "a start with the scan, " : "a start, ") << k.name
                                            << " killed " << MomentName(when) << ", the instrument "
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
            inst->Log().Clear();
            Start(scan);
            // A run at its end may have ended by itself before the start looked: an instrument
            // that then answers and took the stop idle ran nothing, and nothing is said of it.
            if (when == When::AtTheEnd && after != After::Silent && !StopReachedRun()) {
                EXPECT_LE(Notices(), 1);
                inst->ClearFaults();
                UnmarkRunOn(ComDevicePath(1));
                CloseLinkPort();
                continue;
            }
            const std::vector<std::string> texts = ui->Texts();
            auto said = [&](const char* kind) {
                return int(std::count_if(texts.begin(), texts.end(),
                                         [&](const std::string& t) { return LinkText::IsStrayNotice(t, kind); }));
            };
            const int plain = said(LinkText::kStrayRunStopped);
            const int cellOn = said(LinkText::kStrayRunStoppedCellMayBeOn) + said(LinkText::kStrayRunNotStopped);
            // The run log's setting is off: the notice says the points went with the program
            // and which setting keeps them.
            const int lost = int(std::count_if(texts.begin(), texts.end(), [](const std::string& t) {
                return t.find(LinkText::kStrayRunPointsLost) != std::string::npos;
            }));
            EXPECT_EQ(lost, plain + cellOn);
            EXPECT_EQ(plain + cellOn, 1) << "link " << g_bLinkOK << ", boxes:\n"
                                         << testing::PrintToString(texts);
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

// What the instrument sends decides, not the program's own record: a start that finds the mark
// of a run killed mid-run on its line, but an instrument that sends nothing in that run's pace
// and answers (started afresh, or another one now on the line), says nothing of a run; the
// instrument still streaming that run is said, once.
TEST_F(KilledRun, TheMarkOfAKilledRunStandsForARunOnlyWhileTheInstrumentSendsIt) {
    for (bool fresh : {true, false}) {
        for (bool scan : {false, true}) {
            SCOPED_TRACE(testing::Message() << (scan ? "a start with the scan" : "a start") << " after a CV killed mid-run, "
                                            << (fresh ? "a fresh instrument on the line" : "the instrument still streaming"));
            Kill(kKilled[0], When::MidRun, 0);
            ASSERT_FALSE(HasFatalFailure());
            const std::string mark = MarkText(ComDevicePath(1));
            ASSERT_NE(mark.find("pace "), std::string::npos) << mark;
            if (fresh) {
                StopServing();
                UnmarkRunOn(ComDevicePath(1));
                MakeInstrument();
                ASSERT_EQ(ServeOnPty(), 1);
                PutMark(ComDevicePath(1), mark);  // the line's name is the same
            }
            inst->Log().Clear();
            Start(scan);
            EXPECT_EQ(Notices(), fresh ? 0 : 1) << testing::PrintToString(ui->Texts());
            EXPECT_EQ(g_bLinkOK, 1);
            EXPECT_FALSE(RunMarkedOn(ComDevicePath(1)));
            EXPECT_EQ(StopReachedRun(), !fresh);
            UnmarkRunOn(ComDevicePath(1));
            CloseLinkPort();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    TenTechniques, KilledRunOf,
    testing::Combine(testing::Range(0, int(std::size(kKilled))),
                     testing::Values(When::QuietTime, When::MidRun, When::AtTheEnd)),
    [](const testing::TestParamInfo<std::tuple<int, When>>& info) {
        std::string name;
        for (const char* c = kKilled[std::get<0>(info.param)].name; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
            else if (name.back() != '_') name += '_';
        const When when = std::get<1>(info.param);
        return name + (when == When::QuietTime ? "_QuietTime" : when == When::MidRun ? "_MidRun" : "_AtTheEnd");
    });

}  // namespace
