// What a run on the instrument leaves offered, in its own window and in another one: every
// command of the document's table, its state in both windows, and each command offered in
// the other window driven from the table while the run is on.
#include <memory>
#include <string>

#include "app/AppIds.h"
#include "app/EcApp.h"
#include "app/RunGates.h"
#include "control/ControlCommands.h"
#include "run/DocRunTexts.h"
#include "run/RunCommands.h"
#include "testing/DocTestFixture.h"
#include "datafile/FileCommands.h"

namespace {
using namespace AppIds;

// Commands that would talk to the instrument or start work of their own on it.
bool TalksToTheInstrument(int id) {
    for (int i :
         {ID_FILE_OPEN_DATA, ID_FILE_IMPORTTEXTFILE, ID_FILE_RETRIEVE, ID_FILE_UPDATEINSTRUMENTPROGRAM, ID_SETUP_SYSTEM,
          ID_SETUP_HARDWARETEST, ID_CONTROL_RUNEXPERIMENT, ID_CONTROL_REPETITIVERUNS,
          ID_CONTROL_RUNSTATUS, ID_CONTROL_MULTIPLEXER, ID_CONTROL_MACROCOMMAND,
          ID_CONTROL_OPENCIRCUITPOTENTIAL, ID_CONTROL_IRCOMPENSATION, ID_CONTROL_CELL,
          ID_CONTROL_PRECONDITIONING, ID_CONTROL_ROTATINGDISKELECTRODE, ID_CONTROL_STRIPPINGMODE,
          ID_CONTROL_STEPFUNCTIONS, ID_CONTROL_FILTERSETTING, ID_CONTROL_SECMPROBE,
          ID_CONTROL_OTHER, ID_SIM_CVSIMULATE, ID_SIM_CVFITTING})
        if (i == id) return true;
    return false;
}

// Commands that read or replace the data of the run's own window.
bool HoldsTheRunsData(int id) {
    return id == ID_FILE_SAVE || id == ID_FILE_SAVE_AS || id == ID_FILE_PRINT ||
           id == ID_FILE_SEND_MAIL || id == ID_FILE_OPEN_DATA;
}

bool OnAMenuOfThisBuild(const DocCommandInfo& c) {
    const std::string path = c.menuPath;
    return !path.empty() && path.rfind("Circuit/", 0) != 0 && path.rfind("&Channel/", 0) != 0;
}

class RunGatesTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        // Every byte any command would send to the instrument is counted.
        SetSerialPortFactory([this] {
            auto port = std::make_unique<FakeSerialPort>();
            port->onWrite = [this](FakeSerialPort&, const uint8_t*, size_t n) { sent += n; };
            return port;
        });
        // The application's windows, as Stop in one of them looks for the run in the others.
        app = std::make_unique<CEcApp>();
        app->SetFrameLink(&frame);
        running = app->NewDocument();
        other = app->NewDocument();
        ASSERT_TRUE(running && other);
        for (CEcDoc* d : {running, other}) {
            d->NextRunParams(SetupWriter::TestBed).PointCount =
                d->DataSetParams(DataSetWriter::TestBed).PointCount = 200;
            d->NextRunParams(SetupWriter::TestBed).TechniqueId =
                d->DataSetParams(DataSetWriter::TestBed).TechniqueId = 0;  // a CV
        }
    }
    void TearDown() override {
        app->SetFrameLink(nullptr);
        app.reset();
        DocFixture::TearDown();
    }
    // A run on the instrument in `running`, as Run Experiment leaves it.
    void RunOn() {
        sent = 0;
        running->m_bRunning = 1;
        running->m_bRunStarted = 1;
        Modes().Enter(Mode::Busy);
    }
    static bool Offered(CEcDoc& d, int id) {
        CommandState s;
        d.Commands().QueryState(id, s);
        return s.enabled;
    }
    size_t sent = 0;
    std::unique_ptr<CEcApp> app;
    CEcDoc* running = nullptr;
    CEcDoc* other = nullptr;
};

TEST_F(RunGatesTest, EveryCommandInTheRunsWindowAndInAnotherWhileARunIsOn) {
    // Before the run both windows offer the instrument's commands their own rules offer.
    for (int id : {ID_CONTROL_RUNEXPERIMENT, ID_SETUP_HARDWARETEST, ID_CONTROL_CELL,
                   ID_CONTROL_OPENCIRCUITPOTENTIAL, ID_FILE_SAVE_AS, ID_CONTROL_RUNSTATUS}) {
        EXPECT_TRUE(Offered(*running, id)) << id;
        EXPECT_TRUE(Offered(*other, id)) << id;
    }
    RunOn();
    for (const DocCommandInfo& c : kDocCommands) {
        if (!OnAMenuOfThisBuild(c)) continue;
        const int id = c.id;
        if (TalksToTheInstrument(id)) {
            EXPECT_FALSE(Offered(*other, id)) << c.menuPath << " in another window";
            // The run's own Run Experiment skips its wait.
            EXPECT_EQ(Offered(*running, id), id == ID_CONTROL_RUNEXPERIMENT) << c.menuPath;
        }
        if (HoldsTheRunsData(id)) {
            EXPECT_FALSE(Offered(*running, id)) << c.menuPath;
        }
    }
    // The run's controls stay with it; Stop is offered everywhere; the other window's data
    // stay its own to save, print and process.
    EXPECT_TRUE(Offered(*running, ID_CONTROL_STOPRUN));
    EXPECT_TRUE(Offered(*other, ID_CONTROL_STOPRUN));
    EXPECT_TRUE(Offered(*running, ID_CONTROL_PAUSERESUME));
    for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_DATAPROC_SMOOTH,
                   ID_GRAPHICS_GRAPHOPTIONS})
        EXPECT_TRUE(Offered(*other, id)) << id;
    // The run over, the instrument is offered again.
    running->m_bRunning = 0;
    Modes().Leave(Mode::Busy);
    for (int id : {ID_CONTROL_RUNEXPERIMENT, ID_SETUP_HARDWARETEST, ID_CONTROL_CELL,
                   ID_FILE_SAVE_AS})
        EXPECT_TRUE(Offered(*running, id) && Offered(*other, id)) << id;
}

TEST_F(RunGatesTest, EveryOfferedCommandOfAnotherWindowLeavesTheRunAlone) {
    RunOn();
    const int smooth = g_bSmoothAfterRun;
    int ran = 0;
    for (const DocCommandInfo& c : kDocCommands) {
        if (!OnAMenuOfThisBuild(c) || c.id == ID_CONTROL_STOPRUN) continue;
        if (!Offered(*other, c.id)) continue;
        // Its dialogs cancelled, its file choices refused.
        ran += other->Commands().Invoke(c.id);
        EXPECT_EQ(sent, 0u) << c.menuPath << " spoke to the instrument during the run";
        EXPECT_EQ(running->m_bRunning, 1) << c.menuPath;
        EXPECT_EQ(Modes().Is(Mode::Busy), 1) << c.menuPath;
        EXPECT_EQ(other->m_bRunning, 0) << c.menuPath;
        EXPECT_EQ(g_bSmoothAfterRun, smooth) << c.menuPath;
        EXPECT_EQ(g_bStopRun, 0) << c.menuPath;
    }
    EXPECT_GT(ran, 20);
    // Stop from the other window stops the run on the instrument.
    EXPECT_EQ(other->Commands().Invoke(ID_CONTROL_STOPRUN), 1);
    EXPECT_EQ(g_bStopRun, 1);
    EXPECT_EQ(running->m_bRunStopped, 1);
    ui = std::make_unique<ScriptedUi>();  // the cancelled dialogs were no question
}

TEST_F(RunGatesTest, RunExperimentCalledInAnotherWindowSaysTheInstrumentIsBusy) {
    // A macro's run line reaches the command without the menu's state.
    RunOn();
    OnControlRunexperiment(*other);
    EXPECT_EQ(other->m_bRunning, 0);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, DocRunText::kInstrumentBusy);
    ui = std::make_unique<ScriptedUi>();
    for (auto call : {OnSetupHardwaretest, OnControlCell, OnControlOpencircuitpotential,
                      OnControlMultiplexer, OnFileUpdateinstrumentprogram, OnControlIrcompensation})
        call(*other);
    EXPECT_EQ(sent, 0u);
    EXPECT_TRUE(ui->dialogs.empty());
}

// Run Experiment arms the run: the 3-D plot of the data it replaces goes at once, with its
// sources, before any pass draws (the pass that starts the run writes nothing else).
TEST_F(RunGatesTest, RunExperimentLetsTheFormerThreeDPlotGoAsItArms) {
    other->m_bDataSaved = 1;  // no question about data a run would replace
    for (int made : {0, 1}) {
        other->m_b3DPlot = 1;
        other->m_bVtkSourceMade = made;
        OnControlRunexperiment(*other);
        EXPECT_EQ(other->m_bRunning, 1);
        EXPECT_EQ(other->m_bRunStarted, 0);
        EXPECT_EQ(other->m_b3DPlot, 0) << made;
        EXPECT_EQ(other->m_bVtkSourceMade, 0) << made;
        other->m_bRunning = 0;
        Modes().Leave(Mode::Busy);
    }
}

TEST_F(RunGatesTest, BetweenTwoRunsOfABatchItsWindowOffersStopAlone) {
    running->m_bBatchRun = 1;
    Modes().Enter(Mode::Busy);
    sent = 0;
    for (const DocCommandInfo& c : kDocCommands) {
        if (!OnAMenuOfThisBuild(c) || c.id == ID_VIEW_TOOLBAR || c.id == ID_VIEW_STATUS_BAR)
            continue;
        EXPECT_EQ(Offered(*running, c.id), c.id == ID_CONTROL_STOPRUN) << c.menuPath;
    }
    EXPECT_FALSE(Offered(*other, ID_CONTROL_RUNEXPERIMENT));
    other->Commands().Invoke(ID_CONTROL_STOPRUN);
    EXPECT_EQ(running->m_bBatchStopRequest, 1);
}

TEST_F(RunGatesTest, OpeningFromTheApplicationWaitsForTheRunAndKeepsTheRecentFiles) {
    const std::string path = Home() + "/kept.bin";
    app->RecentFiles().Add(path);
    RunOn();
    for (int id : {ID_FILE_OPEN, ID_FILE_MRU_FILE1}) {
        CommandState s;
        app->Commands().QueryState(id, s);
        EXPECT_FALSE(s.enabled) << id;
    }
    // Reached all the same (a macro, a late click): nothing opens and the file stays listed.
    app->OnOpenRecentFile(0);
    EXPECT_EQ(app->RecentFiles().Get(0), path);
    EXPECT_EQ(app->GetDocumentCount(), 2);
}

}  // namespace
