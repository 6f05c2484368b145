// Runs cut short on the software instrument (a stalled stream, a stop, a line that hangs up):
// their points are kept and marked in the note the data file carries, the title and the
// status bar; a run cut before its first point leaves no file; the data set is dated when the
// measurement ended, not when the failure box was closed. Also the step techniques' plan that
// raises the sample interval, which the user is told without the run waiting.
#include <chrono>
#include <filesystem>
#include <thread>

#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "platform/TextFormat.h"
#include "run/DocRunTexts.h"
#include "run/LoopTexts.h"
#include "run/RunTexts.h"
#include "testing/run/DocOnInstrument.h"

using namespace AppIds;

namespace {

// Real ticks with a local time the test sets (the run over a real line needs both).
class RealTicksSetDate : public RealTicksFixedDate {
public:
    LocalDateTime Now() override { return now; }
    LocalDateTime now{2024, 3, 15, 9, 30, 5};
};

const LocalDateTime kEnd{2024, 3, 15, 9, 30, 5};
const LocalDateTime kBoxClosed{2024, 3, 15, 9, 30, 17};  // the user read the box for 12 s

class EarlyEnd : public DocOnInstrument {
protected:
    EarlyEnd() : DocOnInstrument(false) {}
    void SetUp() override {
        DocOnInstrument::SetUp();
        g_bAutoSave = 1;
        g_bSaveRetrieve = 0;
        doc->m_bClearNote = 0;  // the note stays from run to run
        doc->m_strNote = "Pt disk";
        // The failure box stays up while the clock runs on: it is closed 12 s later.
        SetMessageSink([this](const std::string& text, const std::string& caption) {
            if (text.rfind("Link failed.", 0) == 0) SetNow(kBoxClosed);
            ui->MessageBox(text, caption, MB_OK);
        });
    }
    void TearDown() override {
        SetMessageSink({});
        DocOnInstrument::TearDown();
    }
    void SetNow(const LocalDateTime& t) {
        m_clock.SetNow(t);
        realDate.now = t;
    }
    void CvParameters() {
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.5f, 2, 1);
    }  // 1500 points
    void Run() {
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
    }
    std::vector<std::string> BinFiles() const {
        std::vector<std::string> out;
        for (auto& e : std::filesystem::directory_iterator(Home()))
            if (e.path().extension() == ".bin") out.push_back(e.path().filename().string());
        return out;
    }
    // The file of a run cut short after `points` points for `why`, named and dated by kEnd;
    // the status bar says so, and `cellMayBeOn` when the end sequence could not reach the
    // instrument.
    void ExpectMarkedFile(const char* why, int points, bool cellMayBeOn = false) {
        const std::string mark = Format(DocRunText::kEarlyMarkFormat, why, points);
        const std::string file = Home() + "/20240315_093005_CV.bin";
        EXPECT_EQ(doc->m_bRunFailed, 0);
        EXPECT_EQ(doc->m_strSavePath, file);
        EXPECT_EQ(doc->m_setup.DateTime6, 5);
        EXPECT_EQ(doc->m_strDataNote, "Pt disk " + mark);
        EXPECT_EQ(doc->GetTitle(), "20240315_093005_CV.bin (ended early)");
        ASSERT_FALSE(frame.statusPanes.empty());
        EXPECT_EQ(frame.statusPanes[0], Format(DocRunText::kEarlyStatus, why, points) +
                                            (cellMayBeOn ? std::string(" ") + RunText::kCellMayBeOn : ""));
        CDataFile rec;
        ASSERT_EQ(CurrentRecordReader().ReadRecord(file, rec), 1);
        EXPECT_EQ(rec.m_strNote, "Pt disk " + mark);
        EXPECT_EQ(rec.m_data.PointCount, points);
        EXPECT_EQ(rec.m_data.DateTime6, 5);
        EXPECT_EQ(BinFiles(), std::vector<std::string>{"20240315_093005_CV.bin"});
    }

    RealTicksSetDate realDate;
};

// In process: a stream that stalls after 300 readings and a run the user stops. Each file is
// kept and says why it is short; the next whole run carries no mark.
TEST_F(EarlyEnd, CutShortRunsAreKeptAndMarked) {
    struct Case {
        const char* name;
        const char* fault;  // nullptr: the user stops after 200 readings
        const char* why;
    } cases[] = {
        {"stalled", "stall-after=300", DocRunText::kEndStalled},
        {"stopped", nullptr, DocRunText::kEndStopped},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const std::string& f : BinFiles()) std::filesystem::remove(Home() + "/" + f);
        MakeInstrument();
        ASSERT_TRUE(LinkInProcess());
        g_bLinkOK = 1;
        CvParameters();
        SetNow(kEnd);
        bool stopped = false;
        if (c.fault) {
            ASSERT_EQ(inst->ApplyFault(c.fault), 1);
        } else {
            SetPumpHook([&] {
                if (doc->m_bRunning && !stopped && cell->Samples().size() >= 200) {
                    stopped = true;
                    doc->Commands().Invoke(ID_CONTROL_STOPRUN);
                }
            });
        }
        Run();
        SetPumpHook({});
        const int points = doc->m_setup.PointCount;
        if (c.fault) EXPECT_EQ(points, 300);
        else EXPECT_TRUE(stopped);
        EXPECT_GT(points, 0);
        EXPECT_LT(points, 1500);
        ExpectMarkedFile(c.why, points);
        CloseLinkPort();
    }

    // The same note on a whole run: the mark was the cut run's, not the next one's.
    MakeInstrument();
    ASSERT_TRUE(LinkInProcess());
    SetNow({2024, 3, 15, 10, 0, 0});
    Run();
    ASSERT_EQ(doc->m_setup.PointCount, 1500);
    EXPECT_EQ(doc->m_strNote, "Pt disk");
    EXPECT_EQ(doc->m_strDataNote, "Pt disk");
    EXPECT_EQ(doc->GetTitle(), "20240315_100000_CV.bin");
}

// A stream that stalls before its first point: no file of no points, the data shown before
// stay with their name, and the status bar says why nothing came.
TEST_F(EarlyEnd, NothingMeasuredLeavesNoFileAndTheDataBefore) {
    MakeInstrument();
    ASSERT_TRUE(LinkInProcess());
    g_bLinkOK = 1;
    CvParameters();
    g_bAutoSave = 0;
    Run();
    ASSERT_EQ(doc->m_setup.PointCount, 1500);
    doc->m_strDataName = "first";
    const float y100 = doc->m_pDataY[100];

    g_bAutoSave = 1;
    ASSERT_EQ(inst->ApplyFault("stall-after=0"), 1);
    ui->boxes.clear();
    Run();
    EXPECT_EQ(doc->m_bRunFailed, 1);
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Link failed."});
    EXPECT_TRUE(BinFiles().empty());
    EXPECT_EQ(doc->m_strDataName, "first");
    EXPECT_EQ(doc->m_data.PointCount, 1500);
    EXPECT_EQ(doc->m_pDataY[100], y100);
    EXPECT_EQ(doc->m_strNote, "Pt disk");
    ASSERT_FALSE(frame.statusPanes.empty());
    EXPECT_EQ(frame.statusPanes[0], Format(DocRunText::kEarlyNoPoint, DocRunText::kEndStalled));
}

// Over a pseudo-terminal in real time: the line hangs up in the middle of the sweep. The
// points before it are saved and marked, dated when the line went, not when the box closed;
// the cell off never reached the instrument, which the status bar keeps saying.
TEST_F(EarlyEnd, LineHungUpOverAPseudoTerminal) {
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    SetClock(&realDate);
    MakeInstrument();
    ASSERT_TRUE(LinkOverPty());
    g_bLinkOK = 1;
    CvParameters();
    SetNow(kEnd);
    bool hungUp = false;
    SetPumpHook([&] {
        if (doc->m_bRunning && !hungUp && cell->Samples().size() >= 300) {
            hungUp = true;
            pty->Hangup();
        }
    });
    Run();
    SetPumpHook({});
    ASSERT_TRUE(hungUp);
    const int points = doc->m_setup.PointCount;
    EXPECT_GT(points, 0);
    EXPECT_LT(points, 1500);
    EXPECT_EQ(doc->m_bRunStopped, 1);
    ExpectMarkedFile(DocRunText::kEndLinkLost, points, true);
}

// Chronoamperometry with more points per pulse than the instrument takes: the interval is
// raised as before, and the user is told at once by a box that does not hold the run up and
// by the status bar; the data set records the interval used.
TEST_F(EarlyEnd, RaisedStepIntervalIsTold) {
    SetMessageSink({});  // the box as the window shows it
    MakeInstrument();
    ASSERT_TRUE(LinkInProcess());
    g_bLinkOK = 1;
    g_bAutoSave = 0;
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    s.TechniqueId = 4;
    s.InitE = s.HighE = 0.3f, s.LowE = -0.3f, s.InitPN = 0;
    Disp::Segments(s) = s.SweepSegments2 = 1;
    s.PulseWidth = 0.66f, s.SampleInterval = s.SampleInterval2 = 1e-5f, s.QuietTime = 0;
    Run();
    ASSERT_EQ(doc->m_bRunFailed, 0);
    const std::string told = std::string(LoopText::kTooManyPoints) + "\n" +
                             Format(LoopText::kStepPlanChanged, 2e-5, double(1e-5f), 1, 1);
    EXPECT_EQ(ui->notices, std::vector<std::string>{told});
    ASSERT_FALSE(frame.statusPanes.empty());
    EXPECT_EQ(frame.statusPanes[0], std::string(LoopText::kTooManyPoints) + " " +
                                        Format(LoopText::kStepPlanChanged, 2e-5, double(1e-5f), 1, 1));
    EXPECT_FLOAT_EQ(s.SampleInterval, 2e-5f);
    EXPECT_NEAR(s.PointCount, 33000, 1);
}

}  // namespace
