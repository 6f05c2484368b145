// The silence rule of the run loops: the limit itself, a slow stream that must run on, and a
// stalled instrument in every DC loop from the menu (in process on virtual time, and a CV over
// a pseudo-terminal in real time): "Link failed." once, the stop bytes, the points kept in the
// document and the run log.
#include "app/DisplayFields.h"
#include "run/PointSilence.h"

#include <stdlib.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <limits>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "PtyTransport.h"
#include "RunActivity.h"
#include "app/AppIds.h"
#include "app/Globals.h"
#include "link/CalibrationGlobals.h"
#include "link/ComPort.h"
#include "link/LinkGlobals.h"
#include "platform/TermiosSerialPort.h"
#include "testing/run/DocRunFixture.h"
#include "run/RunDispatch.h"
#include "run/RunLog.h"
#include "run/RunTexts.h"
#include "testing/run/RunTestFixture.h"

namespace {

TEST(PointSilenceRule, LimitFromTheDueTimeAndThePeriod) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double due, period;
        uint32_t limit;
    } cases[] = {
        {1, 1, 2003},           // a fast sweep: the margin dominates
        {10000, 10000, 32000},  // a slow scan of 10 s per point
        {60000, 1, 62002},      // a buffered sweep: its points follow the sweep
        {0, 0, 2000},           // nothing due: the margin alone, above the floor
        {-5, -5, 2000},         // negative values count as none
        {nan, nan, 2000},
        {inf, 1, PointSilence::kCeilingMs},  // never beyond a day
        {1, inf, PointSilence::kCeilingMs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointSilence::LimitMs(c.due, c.period), c.limit) << c.due << " " << c.period;
    EXPECT_GE(PointSilence::LimitMs(0, 0), CComPort::kBlockingReadLimitMs);
}

// A stream whose points take 10 s each runs on; when it stops, the reader gives up at the
// limit with the stop bytes sent and the link marked lost.
TEST_F(RunFixture, SlowPointsRunOnAndAStallEndsAtTheLimit) {
    auto inst = AttachEmulator();
    emu::StreamScript s;
    s.items = {{10000000, {1, 2}}, {10000000, {3, 4}}, {10000000, {5, 6}}};
    emu::PlayStreamOnRunCommands(*inst, s, {13});
    auto r = NewEngine();
    r->SendCommand(13);
    r->ExpectPoints(10000, 10000);
    EXPECT_EQ(r->ReadUInt16Wait(dc), 513.0f);
    EXPECT_EQ(r->ReadUInt16Wait(dc), 1027.0f);
    EXPECT_EQ(r->ReadUInt16Wait(dc), 1541.0f);
    ASSERT_EQ(r->ReadStatus, CEcRun::ReadOk);

    inst->Log().Clear();
    const uint32_t t0 = clock.TickCount();
    EXPECT_EQ(r->ReadUInt16Wait(dc), 0.0f);
    const uint32_t waited = clock.TickCount() - t0;
    EXPECT_EQ(r->ReadStatus, CEcRun::ReadTimedOut);
    EXPECT_EQ(r->LinkLost, 1);
    EXPECT_EQ(r->Stopped, 1);
    EXPECT_GE(waited, 32000u);
    EXPECT_LE(waited, 32000u + 600);  // and the stop pair
    int stops = 0;
    for (const emu::LogEntry& e : inst->Log().Entries())
        stops += e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
    EXPECT_EQ(stops, 2);
    EXPECT_TRUE(ui->boxes.empty());  // the run reports, not the reader
}

TEST(PointSilenceRule, ARestByteFollowsWithinHalfThePeriod) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double period;
        uint32_t limit;
    } cases[] = {
        {1, PointSilence::kCompletionFloorMs},   // a fast stream: readings glued 1 ms apart cannot be told by time
        {40, PointSilence::kCompletionFloorMs},  // the floor, for a line that hands bytes over in packets
        {100, 50},
        {1000, 500},
        {10000, CEcRun::kValueCompletionMs},  // never longer than outside a stream
        {0, CEcRun::kValueCompletionMs},      // no period known
        {-1, CEcRun::kValueCompletionMs},
        {nan, CEcRun::kValueCompletionMs},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PointSilence::CompletionLimitMs(c.period), c.limit) << c.period;
}

// Readings of two bytes every 200 ms whose second bytes the line lost from the third on: the
// leftover first bytes would make readings the instrument never sent. The third reading ends the
// run instead (the stop bytes, the link given up as broken), at half a period after its first
// byte; outside a point stream the reader waits its second for a rest byte as before.
// The count against the time, at the periods where a reading's bytes cannot be timed on their
// own: a sound stream on a line that holds bytes back up to the completion floor is never behind,
// even from an instrument whose clock runs 2 % fast over 100,000 points; one that glues each point
// from two readings (replies cut to one byte) is behind before it has made as many points as the
// line may hold back, twice over. A clock's drift keeps a stream on time, a glued point never;
// the points kept leave out those within a tick of the last on time.
TEST(PointSilenceRule, AStreamThatLostBytesFallsBehindItsCount) {
    for (double period : {0.17, 0.5, 1.0, 5.0, 10.0, 39.0}) {
        SCOPED_TRACE(period);
        const double held = PointSilence::kCompletionFloorMs / period;  // points a line may hold
        for (double points : {1.0, 10.0, 1000.0, 100000.0}) {
            const double fast = points * 1.02;
            EXPECT_FALSE(PointSilence::BehindSchedule(points + held, points, period)) << points;
            EXPECT_FALSE(PointSilence::BehindSchedule(fast + held, points, period)) << points;
        }
        // Glued: each point read spans two readings' time.
        double found = -1;
        for (double read = 1; read < 10000 && found < 0; ++read)
            if (PointSilence::BehindSchedule(2 * read, read, period)) found = read;
        EXPECT_GT(found, 0);
        EXPECT_LE(found, 2 * (held + 3));
        // Within a tick of the last point on time nothing is kept.
        const int unseen = int(std::ceil(1 / period));
        EXPECT_EQ(PointSilence::PointsKept(100, period), 100 - unseen);
        EXPECT_EQ(PointSilence::PointsKept(unseen, period), 0);
    }
    double lag = 0;
    for (int k = 0; k < 1000; ++k) {
        EXPECT_TRUE(PointSilence::OnTime(lag + 0.02, lag));  // 2 % a point ahead
        EXPECT_TRUE(PointSilence::OnTime(lag - 0.02, lag));  // or behind
        EXPECT_FALSE(PointSilence::OnTime(lag + 1, lag));    // a point glued from two readings
        lag += 0.02;
    }
    EXPECT_EQ(PointSilence::PointsKept(5, 0), 0);
    EXPECT_FALSE(PointSilence::BehindSchedule(1e6, 0, 0));
    EXPECT_FALSE(PointSilence::BehindSchedule(std::numeric_limits<double>::quiet_NaN(), 0, 1));
}

// Bytes queued for a reader that fell behind count as the points they make at the bytes the
// points read took (the first byte of the point under way read already): readings cut to a
// byte make half as many two-byte points, not one a byte.
TEST(PointSilenceRule, QueuedBytesCountAsThePointsTheyMake) {
    struct Case {
        int queued;
        uint32_t bytesRead;
        double pointsRead;
        double points;
    } cases[] = {
        {100, 21, 10, 50},   // two-byte points
        {100, 41, 10, 25},   // four-byte points (an iR reading and a current)
        {100, 201, 10, 5},   // points of ten two-byte samples
        {100, 1, 0, 100},    // no point read yet: a byte a point
        {100, 0, 0, 100},
        {0, 21, 10, 0},
        {100, 5, 10, 100},   // fewer bytes than points: never more than a point a byte
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(PointSilence::PointsQueued(c.queued, c.bytesRead, c.pointsRead), c.points)
            << c.queued << " " << c.bytesRead << " " << c.pointsRead;
}

TEST_F(RunFixture, AReadingInPiecesEndsTheStreamInsteadOfGluingBytes) {
    auto inst = AttachEmulator();
    emu::StreamScript s;
    s.items = {{200000, {1, 2}}, {200000, {3, 4}}, {200000, {5}}, {200000, {7}}, {200000, {9}}};
    emu::PlayStreamOnRunCommands(*inst, s, {13});
    auto r = NewEngine();
    r->SendCommand(13);
    r->ExpectPoints(200, 200);
    EXPECT_EQ(r->ReadUInt16Wait(dc), 513.0f);
    EXPECT_EQ(r->ReadUInt16Wait(dc), 1027.0f);
    ASSERT_EQ(r->ReadStatus, CEcRun::ReadOk);
    inst->Log().Clear();
    EXPECT_EQ(r->ReadUInt16Wait(dc), 0.0f);
    EXPECT_EQ(r->ReadStatus, CEcRun::ReadBroken);
    EXPECT_EQ(r->LinkLost, 1);
    EXPECT_EQ(r->Stopped, 1);
    int stops = 0;
    for (const emu::LogEntry& e : inst->Log().Entries())
        stops += e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
    EXPECT_EQ(stops, 2);
    EXPECT_TRUE(ui->boxes.empty());  // the run reports, not the reader

    // The same widths through the 3-, 4- and 5-byte readers.
    for (int width : {3, 4, 5}) {
        SCOPED_TRACE(width);
        auto inst2 = AttachEmulator();
        emu::StreamScript t;
        std::vector<uint8_t> whole(size_t(width), 1), piece(size_t(width - 1), 2);
        t.items = {{200000, whole}, {200000, piece}, {200000, piece}, {200000, piece}};
        emu::PlayStreamOnRunCommands(*inst2, t, {13});
        auto e = NewEngine();
        e->SendCommand(13);
        e->ExpectPoints(200, 200);
        auto read = [&] {
            return width == 3 ? e->ReadUInt24Wait(dc) : width == 4 ? e->ReadUInt32Wait(dc) : e->ReadUInt40Wait(dc);
        };
        read();
        ASSERT_EQ(e->ReadStatus, CEcRun::ReadOk);
        read();
        EXPECT_EQ(e->ReadStatus, CEcRun::ReadBroken);
        EXPECT_EQ(e->LinkLost, 1);
    }
}

struct Technique {
    const char* name;
    int id;
    void (*fill)(EcParamBlock&);
    int stallAfter;   // readings the instrument sends before it stalls
    double periodMs;  // the loop's sample period (at most)
    int points;       // points those readings make
    long logFloats;   // values the run log holds for them
};

void Cv(EcParamBlock& s) {
    s.InitE = 0, s.HighE = 0.5f, s.LowE = -0.5f, Disp::Segments(s) = 2, s.ScanRate = 1,
    s.SampleInterval = 0.001f;
}
void Lsv(EcParamBlock& s) {
    s.InitE = 0, s.FinalE = 0.5f, s.ScanRate = 1, s.SampleInterval = 0.001f;
}
void Tafel(EcParamBlock& s) {
    s.InitE = 0, s.FinalE = 0.25f, s.ScanRate = 0.5f, s.SampleInterval = 0.001f,
    Disp::Segments(s) = 1;
}
void Ca(EcParamBlock& s) {
    s.InitE = s.HighE = 0.3f, s.LowE = -0.3f, s.InitPN = 0,
    Disp::Segments(s) = s.SweepSegments2 = 2;
    s.PulseWidth = 0.25f, s.SampleInterval = s.SampleInterval2 = 0.001f;
}
void Ocpt(EcParamBlock& s) {
    Disp::RunDuration(s) = 5, s.SampleInterval = 0.01f;
}
void Be(EcParamBlock& s) {
    s.InitE = 0.2f, Disp::RunDuration(s) = 5, s.SampleInterval2 = 0.05f, s.SampleInterval = 0.05f;
}

const Technique kTechniques[] = {
    // One point per reading, two values logged per point; bulk electrolysis averages five
    // readings of 10 ms into a point and logs time, charge and current of every reading.
    {"CV", 0, Cv, 300, 1, 300, 600},       {"LSV", 1, Lsv, 200, 1, 200, 400},
    {"Tafel", 3, Tafel, 150, 2, 150, 300}, {"CA", 4, Ca, 200, 1, 200, 400},
    {"CC", 5, Ca, 200, 1, 200, 400},       {"OCPT", 26, Ocpt, 80, 10, 80, 160},
    {"BE", 12, Be, 30, 10, 6, 90},
};

class StalledRun : public DocRunFixture {
protected:
    void SetUp() override {
        DocRunFixture::SetUp();
        RunProcedure::SetEngineRun({});
        ResetCalibrationGlobals();
        ClearRunLoops();
        doc->NextRunParams(SetupWriter::TestBed).Sensitivity = 1e-4f;
        doc->NextRunParams(SetupWriter::TestBed).SensitivityIndex = 3;
        doc->NextRunParams(SetupWriter::TestBed).QuietTime = 0;
        g_bAutoSave = 0;
        g_bSaveRetrieve = 1;
    }
    void TearDown() override {
        CloseLinkPort();
        if (pty) pty->Stop();
        unsetenv("QEL_COM1");
        ClearRunLoops();
        ResetCalibrationGlobals();
        DocRunFixture::TearDown();
    }
    void AttachCell() {
        fe = emu::AnalogFrontEnd::Attach(*inst);
        signals = emu::AttachCellSignals(*inst, fe);
        cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
    }
    void AttachInProcess() {
        inst = std::make_shared<emu::Instrument>();
        AttachCell();
        SetSerialPortFactory([i = inst] { return std::make_unique<emu::EmulatorPort>(i); });
        ASSERT_TRUE(ReplaceLinkPort()->Open(1, 115200));
        g_bLinkOK = 1;
    }
    void AttachOverPty() {
        SetClock(&realTicks);
        inst = std::make_shared<emu::Instrument>();
        AttachCell();
        pty = std::make_unique<emu::PtyTransport>(inst);
        ASSERT_EQ(pty->Start(), 1);
        setenv("QEL_COM1", pty->SlavePath().c_str(), 1);
        SetSerialPortFactory([] { return std::make_unique<TermiosSerialPort>(); });
        ASSERT_TRUE(ReplaceLinkPort()->Open(1, 115200));
        g_bLinkOK = 1;
    }

    struct Outcome {
        int boxes = 0, linkFailed = 0, stopBytes = 0;
        int32_t points = 0;
        long logFloats = 0;
        double stallToStopMs = 0;  // the last reading's time to the first stop byte
        double stallToEndMs = 0;   // to the end of the run, when the message has been shown
    };
    // The technique's parameters, the fault, Control/Run Experiment and the pump.
    Outcome RunStalled(const Technique& t) {
        EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
        s.TechniqueId = t.id;
        t.fill(s);
        EXPECT_EQ(inst->ApplyFault("stall-after=" + std::to_string(t.stallAfter)), 1);
        inst->Log().Clear();
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        const uint64_t endUs = inst->Now();

        Outcome o;
        uint64_t lastReplyUs = 0, firstStopUs = 0;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind == emu::LogEntry::Kind::Reply && !firstStopUs) lastReplyUs = e.timeUs;
            if (e.kind == emu::LogEntry::Kind::Control && e.byte == 27) {
                ++o.stopBytes;
                if (!firstStopUs) firstStopUs = e.timeUs;
            }
        }
        o.stallToStopMs = double(firstStopUs - lastReplyUs) / 1000;
        o.stallToEndMs = double(endUs - lastReplyUs) / 1000;
        for (const std::string& text : ui->Texts()) {
            ++o.boxes;
            o.linkFailed += text == "Link failed.";
        }
        o.points = s.PointCount;
        std::error_code ec;
        const long bytes = long(std::filesystem::file_size(RunLogPath(), ec));
        o.logFloats = (bytes - RunLogHeader::kBytes) / 4;
        return o;
    }

    RealTicksFixedDate realTicks;
    std::unique_ptr<emu::PtyTransport> pty;
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> signals;
    std::shared_ptr<emu::EmulatedCell> cell;
};

TEST_F(StalledRun, EveryDcLoopEndsAsALostLinkWithItsPointsKept) {
    for (const Technique& t : kTechniques) {
        SCOPED_TRACE(t.name);
        AttachInProcess();
        ui->boxes.clear();
        const Outcome o = RunStalled(t);
        const double limit = PointSilence::LimitMs(t.periodMs, t.periodMs);
        EXPECT_EQ(o.boxes, 1);
        EXPECT_EQ(o.linkFailed, 1);
        EXPECT_EQ(doc->m_bRunFailed, 0);
        EXPECT_EQ(doc->m_bRunStopped, 1);
        EXPECT_EQ(doc->m_bRunning, 0);
        EXPECT_GE(o.stopBytes, 2);
        EXPECT_EQ(o.points, t.points);
        EXPECT_EQ(o.logFloats, t.logFloats);
        // The stop bytes follow the last reading after the limit; the message comes with the
        // end sequence.
        EXPECT_GE(o.stallToStopMs, PointSilence::kMarginMs - t.periodMs);
        EXPECT_LE(o.stallToStopMs, limit + 2 * t.periodMs + 5);
        EXPECT_LT(o.stallToEndMs, limit + 2000);
        std::printf(
            "%-6s points kept %d of %d readings, stop bytes after %.0f ms, run ended %.0f ms "
            "after the last reading (limit %.0f ms)\n",
            t.name, o.points, t.stallAfter, o.stallToStopMs, o.stallToEndMs, limit);
        CloseLinkPort();
    }
}

TEST_F(StalledRun, CvOverAPseudoTerminal) {
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    AttachOverPty();
    const Technique& cv = kTechniques[0];
    const Outcome o = RunStalled(cv);
    const double limit = PointSilence::LimitMs(cv.periodMs, cv.periodMs);
    EXPECT_EQ(o.boxes, 1);
    EXPECT_EQ(o.linkFailed, 1);
    EXPECT_EQ(doc->m_bRunStopped, 1);
    EXPECT_EQ(o.points, cv.points);
    EXPECT_EQ(o.logFloats, cv.logFloats);
    // Not before the limit; how soon after it is checked on virtual time above, as over a real
    // line the machine's load adds to it: here a minute only guards a hang.
    EXPECT_GE(o.stallToStopMs, PointSilence::kMarginMs - 50);
    EXPECT_LE(o.stallToStopMs, limit + 60000);
    std::printf(
        "CV over a pseudo-terminal: points kept %d, stop bytes after %.0f ms (limit %.0f ms)\n",
        o.points, o.stallToStopMs, limit);
}

// The instrument stops listening in the middle of a run (frozen: silent and its stream
// stalled; or answering 5 s late): the
// end sequence cannot reach it, so the user learns that the cell may still be on, and the
// first handshake after the fault clears sends the rest commands first.
class UnrestedCell : public StalledRun {
protected:
    void RunWithFaultFromTheMiddle(const std::vector<std::string>& faults) {
        Cv(doc->NextRunParams(SetupWriter::TestBed));
        doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
        bool applied = false;
        SetPumpHook([&] {
            if (!applied && cell->Samples().size() >= 300) {
                applied = true;
                for (const std::string& f : faults) EXPECT_EQ(inst->ApplyFault(f), 1);
            }
        });
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        EXPECT_TRUE(applied);
    }
    // After the fault clears and the line drains: one handshake, and what the instrument got.
    void ClearAndTalk() {
        ASSERT_TRUE(inst->State().cellOn);
        inst->ClearFaults();
        CComPort port;
        port.WriteByte(27);  // a run the frozen instrument never ended stops now
        ::Sleep(6000);
        while (LinkPort()->ReadByte() >= 0) {
        }
        inst->Log().Clear();
        EXPECT_EQ(port.Handshake(), 1);
        ::Sleep(200);
        const auto frames = inst->Log().Frames();
        ASSERT_FALSE(frames.empty());
        EXPECT_EQ(frames.front().command, 1);  // cell off first
        EXPECT_FALSE(inst->State().cellOn);
        EXPECT_TRUE(PendingRestFrames().empty());
    }
};

TEST_F(UnrestedCell, SilenceOrLateAnswersFromTheMiddleOfARun) {
    const std::vector<std::vector<std::string>> faults = {{"silence", "stall-after=0"},
                                                          {"delay-reply=5000"}};
    for (const auto& fault : faults) {
        SCOPED_TRACE(fault.front());
        AttachInProcess();
        ui->boxes.clear();
        RunWithFaultFromTheMiddle(fault);
        EXPECT_EQ(ui->Texts(),
                  std::vector<std::string>{std::string("Link failed.\n") + RunText::kCellMayBeOn});
        EXPECT_GT(doc->m_setup.PointCount, 0);
        EXPECT_FALSE(PendingRestFrames().empty());
        ClearAndTalk();
        CloseLinkPort();
    }
}

TEST_F(UnrestedCell, SilenceOverAPseudoTerminal) {
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    AttachOverPty();
    RunWithFaultFromTheMiddle({"silence", "stall-after=0"});
    EXPECT_EQ(ui->Texts(),
              std::vector<std::string>{std::string("Link failed.\n") + RunText::kCellMayBeOn});
    EXPECT_FALSE(PendingRestFrames().empty());
    ClearAndTalk();
}

}  // namespace
