#include <fstream>

#include "app/AppIds.h"
#include "app/ChildFrame.h"
#include "app/DisplayFields.h"
#include "testing/DocTestFixture.h"

namespace {
class IdleStatusTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        doc = &NewDoc();
        ui->boxes.clear();
    }
    CommandState Idle() {
        CommandState s;
        EXPECT_TRUE(doc->Commands().QueryState(AppIds::ID_GRAPHICS_PRESENTDATAPLOT, s));
        return s;
    }
    std::string Pane() const { return frame.statusPanes.size() > 1 ? frame.statusPanes[1] : ""; }
    // A port service whose ports open or not, counting the openings.
    void InstallPorts(bool open) {
        SetSerialPortFactory([this, open]() -> std::unique_ptr<SerialPort> {
            ++opens;
            auto p = std::make_unique<FakeSerialPort>();
            p->failOpen = !open;
            return p;
        });
    }
    CEcDoc* doc = nullptr;
    int opens = 0;
};

TEST_F(IdleStatusTest, StatusPaneShowsTechniqueAndElectrodeMode) {
    Idle();
    EXPECT_EQ(Pane(), "CV       3-Electrode");
    g_bFourElectrodeMode = 1;
    Idle();
    EXPECT_EQ(Pane(), "CV       4-Electrode");
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    Idle();
    EXPECT_EQ(g_nCurrentTechnique, 14);
}

TEST_F(IdleStatusTest, PortCheckReportsWithoutBoxesAndIsThrottled) {
    g_bCheckComIdle = 1;
    SetSerialPortFactory({});
    Idle();  // no port service at all
    EXPECT_EQ(Pane(), "CV       3-Electrode        No COM");
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(doc->m_bShowErrors, 1);

    InstallPorts(true);
    m_clock.Advance(1000);
    Idle();
    EXPECT_EQ(Pane(), "CV       3-Electrode        COM OK");
    const int afterFirst = opens;
    EXPECT_EQ(afterFirst, 1);
    Idle();  // within the second: the last result, no reopening
    EXPECT_EQ(opens, afterFirst);
    EXPECT_EQ(Pane(), "CV       3-Electrode        COM OK");
    m_clock.Advance(1000);
    Idle();
    EXPECT_EQ(opens, afterFirst + 1);
}

// The first failed opening of the process falls to the idle check when the start-up's was
// skipped: the pane says it, and no box holds the program.
TEST_F(IdleStatusTest, AnAbsentPortAtIdleSaysNoComWithoutABox) {
    host.autoscan = 0;
    g_bFirstPortFailure = 1;
    g_bCheckComIdle = 1;
    InstallPorts(false);
    m_clock.Advance(1000);
    Idle();
    EXPECT_EQ(Pane(), "CV       3-Electrode        No COM");
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(IdleStatusTest, NoReopeningDuringARunOrAnExchange) {
    g_bCheckComIdle = 1;
    InstallPorts(true);
    doc->m_bRunning = 1;
    Idle();
    Modes().Enter(Mode::Busy);
    doc->m_bRunning = 0;
    m_clock.Advance(2000);
    Idle();
    Modes().Leave(Mode::Busy);
    g_bLinkExchangeActive = 1;
    m_clock.Advance(2000);
    Idle();
    EXPECT_EQ(opens, 0);
    EXPECT_EQ(Pane(), "CV       3-Electrode        COM OK");  // the port opened at construction
    g_bLinkExchangeActive = 0;
    Idle();
    EXPECT_EQ(opens, 1);
}

TEST_F(IdleStatusTest, ANewWindowDoesNotFlashNoCom) {
    g_bCheckComIdle = 1;
    InstallPorts(true);
    Idle();
    ASSERT_EQ(Pane(), "CV       3-Electrode        COM OK");
    const int before = opens;
    // A second document: its window arms the one-shot skip of the next open.
    CEcDoc& second = NewDoc();
    CChildFrame secondFrame;
    doc = &second;
    g_bCheckComIdle = 1;  // the new document read the settings afresh
    m_clock.Advance(1000);
    Idle();
    EXPECT_EQ(Pane(), "CV       3-Electrode        COM OK");
    EXPECT_EQ(g_bLinkOK, 1);
    EXPECT_EQ(g_bSkipNextPortOpen, 0);
    EXPECT_EQ(opens, before);
    Idle();  // the real probe follows at once
    EXPECT_EQ(opens, before + 1);
    EXPECT_EQ(Pane(), "CV       3-Electrode        COM OK");
}

TEST_F(IdleStatusTest, PendingTitleAndWindowTitleAreAppliedOnce) {
    doc->m_strDataName = "run1";
    doc->m_bTitlePending = 1;
    doc->SetTitle("Untitled");
    Idle();
    EXPECT_EQ(doc->GetTitle(), "run1");
    EXPECT_EQ(doc->m_bTitlePending, 0);
    EXPECT_EQ(frame.windowText, "QEL2304F Electrochemical Workstation");
    doc->SetTitle("other");
    frame.windowText.clear();
    Idle();
    EXPECT_EQ(doc->GetTitle(), "other");
    EXPECT_EQ(frame.windowText, "");  // until the view paints again
    doc->m_bTitleShown = 0;
    Idle();
    EXPECT_EQ(frame.windowText, "QEL2304F Electrochemical Workstation");
}

TEST_F(IdleStatusTest, MainWindowTitleFromTheModelLetter) {
    struct Case {
        int model, letter;
        const char* title;
    } cases[] = {
        {2304, 6, "QEL2304F Electrochemical Workstation"},
        {2304, 1, "QEL2304A Electrochemical Workstation"},
        {2304, 0, "QEL2304 Electrochemical Workstation"},
        {2304, 9, "QEL2304F Electrochemical Workstation"},
        {1, 6, "QELF Electrochemical Workstation"},
    };
    for (const Case& c : cases) EXPECT_EQ(MainWindowTitle(c.model, c.letter), c.title);
}

TEST_F(IdleStatusTest, RefreshPendingRedrawsOnce) {
    // Ten points of data, so Present Data Plot has something to derive and show.
    doc->DataSetParams(DataSetWriter::TestBed).TechniqueId =
        doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 26;
    doc->DataSetParams(DataSetWriter::TestBed).PointCount =
        doc->NextRunParams(SetupWriter::TestBed).PointCount = 10;
    Disp::ShownEnd(doc->DataSetParams(DataSetWriter::TestBed)) =
        Disp::ShownEnd(doc->NextRunParams(SetupWriter::TestBed)) = 10;
    g_bRefreshOnIdle = 1;
    doc->m_nDisplayMode = 2;
    Idle();
    EXPECT_EQ(g_bRefreshOnIdle, 0);
    EXPECT_EQ(doc->m_nDisplayMode, 0);  // Present Data Plot ran
    EXPECT_TRUE(ui->boxes.empty()) << (ui->boxes.empty() ? "" : ui->boxes.front().text);
}

TEST_F(IdleStatusTest, OwnStateNeedsDataAndNoRun) {
    EXPECT_FALSE(Idle().enabled);
    doc->NextRunParams(SetupWriter::TestBed).SecondSetPointCount = 1;
    EXPECT_TRUE(Idle().enabled);
    doc->m_bRunning = 1;
    EXPECT_FALSE(Idle().enabled);
}

TEST_F(IdleStatusTest, IdleMacroOfModel2990IsBounded) {
    doc->NextRunParams(SetupWriter::TestBed).InstrumentModel = 2990;
    // A length past the file's end: nothing runs.
    {
        std::ofstream f(Home() + "/qel2990.mcr", std::ios::binary);
        const uint32_t len = 5000;
        f.write(reinterpret_cast<const char*>(&len), 4);
        f << "cv\n";
    }
    Idle();
    EXPECT_EQ(g_nIdleMacroRuns, 0);
    EXPECT_EQ(doc->m_setup.TechniqueId, 0);
    // A proper file: its lines run, then the runs repeat until a run cannot start.
    {
        std::ofstream f(Home() + "/qel2990.mcr", std::ios::binary | std::ios::trunc);
        const std::string text = "tech=cv\nrun";
        const uint32_t len = uint32_t(text.size());
        f.write(reinterpret_cast<const char*>(&len), 4);
        f << text;
    }
    Idle();
    EXPECT_EQ(g_nIdleMacroRuns, 1);
    EXPECT_EQ(doc->m_setup.TechniqueId, 8);
    EXPECT_EQ(doc->m_nBaselineFitMode, 1);
    EXPECT_EQ(doc->m_nMacroLineNumber, 2);  // both lines ran: a keyword not known goes on
}
}  // namespace
