/*
 * Checks the rules that decide whether a document's menu commands are enabled, checked, or refused
 * with a reason. The tests set parameters, run flags, process-wide globals and modes, then mostly
 * ask a command's update handler through Query and compare its answer. The rules read live state,
 * so one document is walked through several situations and later expectations rest on the
 * assignments made before them. Some rules also write while answering: a query can clear
 * compensation flags, end a display mode or send the frame a command, which makes the order of
 * queries part of a test.
 */
#include "app/AppIds.h"
#include "app/DisplayFields.h"
#include "app/RuleTexts.h"
#include "testing/DocTestFixture.h"
#include "app/WordFields.h"

namespace {
using namespace AppIds;

class CommandRulesTest : public DocFixture {
protected:
    // The base SetUp runs first, so the document is created inside the environment it prepares.
    void SetUp() override {
        DocFixture::SetUp();
        doc = &NewDoc();
    }
    // The state the rule answers; presetCheck is the mark the item showed before, which a
    // rule may leave alone.
    CommandState Query(int id, int presetCheck = 0) {
        CommandState s;
        s.checked = presetCheck;
        // The entry's own update handler is called, so a preset mark can be handed in and a rule
        // that leaves it alone can be told from one that writes it.
        const CommandEntry* e = doc->Commands().Find(id);
        // EXPECT and not ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. A missing rule is recorded as a failure and the state comes back
        // without an answer from any rule.
        EXPECT_TRUE(e && e->update) << id;
        if (e && e->update) e->update(s);
        return s;
    }
    // The count goes into both the setup block and the data set block, so a test that later zeroes
    // one of them still has the other set.
    void GiveData(int points = 100) {
        doc->NextRunParams(SetupWriter::TestBed).PointCount = points;
        doc->DataSetParams(DataSetWriter::TestBed).PointCount = points;
    }
    // Points at the document NewDoc returned; this fixture never deletes it. GoogleTest builds a
    // fresh fixture for each test, so no document is carried over from one test to the next.
    CEcDoc* doc = nullptr;
};

// The same five commands are asked before and after the points arrive, so the change in the answer
// can only come from GiveData.
TEST_F(CommandRulesTest, NewDocumentWithoutDataDisablesTheDataCommands) {
    for (int id : {ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_VIEW_DATALISTING, ID_VIEW_DATAINFORMATION,
                   ID_GRAPHICS_PRESENTDATAPLOT})
        EXPECT_FALSE(Query(id).enabled) << id;
    GiveData();
    for (int id : {ID_FILE_SAVE_AS, ID_FILE_PRINT, ID_VIEW_DATALISTING, ID_VIEW_DATAINFORMATION,
                   ID_GRAPHICS_PRESENTDATAPLOT})
        EXPECT_TRUE(Query(id).enabled) << id;
    // Any of the three counts is data.
    doc->NextRunParams(SetupWriter::TestBed).PointCount = 0;
    doc->NextRunParams(SetupWriter::TestBed).ThirdSetPointCount = 1;
    EXPECT_TRUE(Query(ID_FILE_SAVE_AS).enabled);
}

TEST_F(CommandRulesTest, PauseAndReverseFollowTheScanRateOfACv) {
    // The limit of 0.5 is inclusive: 0.5 is accepted and 0.500002 is already too fast, so the
    // comparison has less slack than 0.000002. The last row repeats the refused rate of 1.0 with a
    // simulation on and is accepted, so the limit binds only real runs.
    struct Case {
        float scanRate;
        int simulating;
        bool enabled;
    } cases[] = {{1.0f, 0, false}, {0.5f, 0, true}, {0.500002f, 0, false}, {1.0f, 1, true}};
    doc->m_bRunning = 1;
    g_bReverseAllowed = 1;  // the run loop allows a reversal now
    for (const Case& c : cases) {
        doc->NextRunParams(SetupWriter::TestBed).ScanRate = c.scanRate;
        doc->m_bSimulating = c.simulating;
        EXPECT_EQ(Query(ID_CONTROL_PAUSERESUME).enabled, c.enabled) << c.scanRate;
        EXPECT_EQ(Query(ID_CONTROL_REVERSESCAN).enabled, c.enabled) << c.scanRate;
    }
    // Enabled: the check mark shows the pause; a disabled rule leaves the mark alone.
    doc->NextRunParams(SetupWriter::TestBed).ScanRate = 0.1f;
    doc->m_bSimulating = 0;
    // No mark is handed in here, so the 1 that comes back was written by the rule from the pause
    // flag.
    g_bPauseRun = 1;
    EXPECT_EQ(Query(ID_CONTROL_PAUSERESUME).checked, 1);
    doc->NextRunParams(SetupWriter::TestBed).ScanRate = 2.0f;
    EXPECT_EQ(Query(ID_CONTROL_PAUSERESUME, 1).checked, 1);
    // No run: disabled and unchecked.
    doc->m_bRunning = 0;
    // The pause flag is still 1 and a mark of 1 is handed in, so the 0 that comes back shows that
    // the rule clears the mark itself when nothing runs.
    CommandState idle = Query(ID_CONTROL_PAUSERESUME, 1);
    EXPECT_FALSE(idle.enabled);
    EXPECT_EQ(idle.checked, 0);
    // Sequential channels of a CV cannot reverse; Tafel always can.
    doc->NextRunParams(SetupWriter::TestBed).ScanRate = 0.1f;
    // CanReverseScan is asked directly with m_bRunning already 0, so the answer rests on the
    // technique and the channel setting. The scan rate of 0.1 keeps the speed limit out of the
    // result.
    doc->NextRunParams(SetupWriter::TestBed).ChannelSequence = 1;
    EXPECT_EQ(doc->CanReverseScan(), 0);
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 3;
    EXPECT_EQ(doc->CanReverseScan(), 1);
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 1;
    EXPECT_EQ(doc->CanReverseScan(), 0);
}

TEST_F(CommandRulesTest, ZeroCurrentAndTimeOnlyForItWithAnIntervalOfTwoMilliseconds) {
    // The zero commands follow the first interval and, for technique 11, pausing follows the
    // second. With 0.0019 and 0.002 zeroing is refused but pausing allowed; with 0.002 and 0.001
    // it is the other way round. Technique 4 gets neither even at 0.01, and technique 0 can pause
    // but not zero.
    struct Case {
        int technique;
        float interval, interval2;
        bool zero, pause;
    } cases[] = {{11, 0.002f, 0.002f, true, true},
                 {11, 0.0019f, 0.002f, false, true},
                 {11, 0.002f, 0.001f, true, false},
                 {4, 0.01f, 0.01f, false, false},
                 {0, 0.01f, 0.01f, false, true}};
    doc->m_bRunning = 1;
    // Needed for the row with technique 0, whose pause would be refused above a scan rate of 0.5
    // whatever its intervals are.
    doc->NextRunParams(SetupWriter::TestBed).ScanRate = 0.1f;
    for (const Case& c : cases) {
        doc->NextRunParams(SetupWriter::TestBed).TechniqueId = c.technique;
        doc->NextRunParams(SetupWriter::TestBed).SampleInterval = c.interval;
        doc->NextRunParams(SetupWriter::TestBed).SampleInterval2 = c.interval2;
        EXPECT_EQ(Query(ID_CONTROL_ZEROCURRENT).enabled, c.zero)
            << c.technique << " " << c.interval;
        EXPECT_EQ(Query(ID_CONTROL_ZEROTIME).enabled, c.zero);
        EXPECT_EQ(doc->CanZeroTime(), c.zero ? 1 : 0);
        EXPECT_EQ(Query(ID_CONTROL_PAUSERESUME).enabled, c.pause) << c.technique;
    }
}

TEST_F(CommandRulesTest, TafelWithAutomaticSensitivityCancelsThePendingIrCompensation) {
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 3;
    // All four are set to 1, and both resistances below to non-zero values, so a field the rule
    // forgets to clear shows up. The first query must leave them alone because automatic
    // sensitivity is not yet on.
    doc->m_bIrCompTestHeld = doc->m_bIrCompNextRun = doc->m_nIrCompWord = doc->m_nIrCompState = 1;
    Disp::PositiveFeedbackR(doc->NextRunParams(SetupWriter::TestBed)) = 5.0f;
    Disp::UncompensatedR(doc->NextRunParams(SetupWriter::TestBed)) = 6.0f;
    EXPECT_TRUE(Query(ID_CONTROL_IRCOMPENSATION).enabled);
    EXPECT_EQ(doc->m_bIrCompNextRun, 1);

    doc->NextRunParams(SetupWriter::TestBed).AutoSensitivity = 1;
    // This query does the clearing: asking whether the command is available changes the document.
    // The checks that follow would fail if they came before it.
    EXPECT_FALSE(Query(ID_CONTROL_IRCOMPENSATION).enabled);
    for (int v :
         {doc->m_bIrCompTestHeld, doc->m_bIrCompNextRun, doc->m_nIrCompWord, doc->m_nIrCompState})
        EXPECT_EQ(v, 0);
    EXPECT_EQ(Disp::PositiveFeedbackR(doc->m_setup), 0.0f);
    EXPECT_EQ(Disp::UncompensatedR(doc->m_setup), 0.0f);

    // AutoSensitivity is still 1, yet technique 0 is offered the command, so the refusal above
    // needs technique 3 as well. Sensitivity index 24 then refuses it for technique 0 too.
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
    EXPECT_TRUE(Query(ID_CONTROL_IRCOMPENSATION).enabled);
    doc->NextRunParams(SetupWriter::TestBed).SensitivityIndex = 24;
    EXPECT_FALSE(Query(ID_CONTROL_IRCOMPENSATION).enabled);
}

TEST_F(CommandRulesTest, AllChannelsViewDisablesZoomAndManualResultsKeepingTheirChecks) {
    GiveData();
    doc->m_bAutoRange = 1;
    doc->m_bZoomMode = 1;
    doc->m_nManualResultsMode = 1;
    CommandState zoom = Query(ID_GRAPHICS_ZOOMIN);
    EXPECT_TRUE(zoom.enabled);
    EXPECT_EQ(zoom.checked, 1);
    EXPECT_EQ(Query(ID_GRAPHICS_MANUALRESULTS).checked, 1);

    // In this view both rules only grey the command. The marks of 1 handed in come back unchanged
    // and both document modes stay on, ready for when the view is left.
    g_bAllChannels = 1;
    zoom = Query(ID_GRAPHICS_ZOOMIN, 1);
    CommandState manual = Query(ID_GRAPHICS_MANUALRESULTS, 1);
    EXPECT_FALSE(zoom.enabled);
    EXPECT_FALSE(manual.enabled);
    EXPECT_EQ(zoom.checked, 1);
    EXPECT_EQ(manual.checked, 1);
    EXPECT_EQ(doc->m_bZoomMode, 1);
    EXPECT_EQ(doc->m_nManualResultsMode, 1);

    // Outside the all-channels view a run ends the zoom mode and unchecks it.
    g_bAllChannels = 0;
    // Both modes survived the queries above, so the zeros found below were written by the queries
    // made during this run. The manual results rule is asked without a preset mark, so only its
    // mode is checked.
    doc->m_bRunning = 1;
    zoom = Query(ID_GRAPHICS_ZOOMIN, 1);
    EXPECT_FALSE(zoom.enabled);
    EXPECT_EQ(zoom.checked, 0);
    EXPECT_EQ(doc->m_bZoomMode, 0);
    manual = Query(ID_GRAPHICS_MANUALRESULTS);
    EXPECT_FALSE(manual.enabled);
    EXPECT_EQ(doc->m_nManualResultsMode, 0);
}

// Having data is not enough for a replot: with an empty list the command is greyed, and two names
// enable it. During a run the list stays filled, but the command is refused with the run's reason.
TEST_F(CommandRulesTest, ReplotOverlayFollowsTheListEvenDuringARun) {
    GiveData();
    EXPECT_FALSE(Query(ID_GRAPHICS_REPLOTOVERLAY).enabled);
    // The test creates neither file, so the rule goes by the entries in the list and not by what
    // is on disk.
    doc->m_overlayFiles = {"a.bin", "b.bin"};
    EXPECT_TRUE(Query(ID_GRAPHICS_REPLOTOVERLAY).enabled);
    EXPECT_TRUE(Query(ID_GRAPHICS_MANAGEOVERLAY).enabled);
    // A run holds the window's data: they wait for its end, and say so.
    doc->m_bRunning = 1;
    EXPECT_EQ(Query(ID_GRAPHICS_REPLOTOVERLAY).reason, ModeReason(Mode::DocumentRun));
    EXPECT_EQ(Query(ID_GRAPHICS_MANAGEOVERLAY).reason, ModeReason(Mode::DocumentRun));
    EXPECT_FALSE(Query(ID_GRAPHICS_OVERLAYPLOTS).enabled);
    EXPECT_FALSE(Query(ID_GRAPHICS_REPLOTPARALLEL).enabled);
    doc->NextRunParams(SetupWriter::TestBed).PointCount = 0;
    EXPECT_FALSE(Query(ID_GRAPHICS_REPLOTOVERLAY).enabled);
    GiveData();
    g_bAllChannels = 1;
    EXPECT_FALSE(Query(ID_GRAPHICS_REPLOTOVERLAY).enabled);
}

TEST_F(CommandRulesTest, TechniqueTables) {
    // Forty points clear the minimum of 16 for the Fourier spectrum, so its rows in the table
    // depend on the technique alone.
    GiveData(40);
    doc->m_bAutoRange = 1;
    struct Case {
        int id, technique;
        bool enabled;
    } cases[] = {
        {ID_CONTROL_FILTERSETTING, 0, true},
        {ID_CONTROL_FILTERSETTING, 14, false},
        {ID_CONTROL_FILTERSETTING, 4, true},
        {ID_CONTROL_STRIPPINGMODE, 0, true},
        {ID_CONTROL_STRIPPINGMODE, 4, false},
        {ID_CONTROL_STRIPPINGMODE, 8, true},
        {ID_GRAPHICS_PEAKDEFINITION, 0, true},
        {ID_GRAPHICS_PEAKDEFINITION, 4, false},
        {ID_GRAPHICS_SEMILOGPLOT, 1, true},
        {ID_GRAPHICS_SEMILOGPLOT, 3, false},
        {ID_GRAPHICS_SPECIALPLOTS, 1, true},
        {ID_GRAPHICS_SPECIALPLOTS, 0, false},
        {ID_DATAPROC_SMOOTH, 12, false},
        {ID_DATAPROC_SMOOTH, 14, true},
        {ID_DATAPROC_DERIVATIVES, 14, false},
        {ID_DATAPROC_INTEGRATION, 17, false},
        {ID_DATAPROC_SEMIINTEG, 4, true},
        {ID_DATAPROC_INTERPOLATION, 28, false},
        {ID_DATAPROC_BASELINEFITTING, 0, true},
        {ID_DATAPROC_BASELINEFITTING, 18, false},
        {ID_DATAPROC_LINEARBASELINE, 26, true},
        {ID_DATAPROC_POINTREMOVING, 5, false},
        {ID_DATAPROC_FOURIERSPECTRUM, 4, true},
        {ID_DATAPROC_FOURIERSPECTRUM, 14, false},
        {ID_ANALYSIS_SPECIALANALYSIS, 3, true},
        {ID_ANALYSIS_SPECIALANALYSIS, 0, false},
        {ID_SIM_MECHANISM, 14, true},
        {ID_SIM_MECHANISM, 1, false},
        {ID_SIM_CVSIMULATE, 1, true},
        {ID_SIM_CVSIMULATE, 4, false},
        {ID_SIM_CVSIMULATE, 24, true},
        {ID_GRAPHICS_OVERLAYPLOTS, 23, false},
        {ID_GRAPHICS_ADDDATATOOVERLAY, 0, false},
        {ID_CONTROL_ROTATINGDISKELECTRODE, 0, false},
    };
    // Only the technique changes from row to row. A row therefore also relies on the other
    // settings of a new document, such as display mode 0, which is why adding to an overlay is
    // refused for technique 0 here and offered further down.
    for (const Case& c : cases) {
        doc->NextRunParams(SetupWriter::TestBed).TechniqueId = c.technique;
        EXPECT_EQ(Query(c.id).enabled, c.enabled) << c.id << " technique " << c.technique;
    }
    // Conditions beside the technique.
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 0;
    // The table offered the filter setting for technique 0; this slow scan together with automatic
    // sensitivity takes it away. Polarographic mode does the same to the stripping mode command.
    doc->NextRunParams(SetupWriter::TestBed).ScanRate = 0.01f;
    doc->NextRunParams(SetupWriter::TestBed).AutoSensitivity = 1;
    EXPECT_FALSE(Query(ID_CONTROL_FILTERSETTING).enabled);
    doc->NextRunParams(SetupWriter::TestBed).Polarographic = 1;
    EXPECT_FALSE(Query(ID_CONTROL_STRIPPINGMODE).enabled);
    Disp::SpectrumDisplay(doc->NextRunParams(SetupWriter::TestBed)) = 1;
    EXPECT_FALSE(Query(ID_DATAPROC_SMOOTH).enabled);
    EXPECT_TRUE(Query(ID_DATAPROC_MATHOPERATION).enabled);  // not blocked by a spectrum
    // Cleared before the display mode is tried, or smoothing would still be greyed by the spectrum
    // and the next check would prove nothing.
    Disp::SpectrumDisplay(doc->NextRunParams(SetupWriter::TestBed)) = 0;
    doc->m_nDisplayMode = 1;
    EXPECT_FALSE(Query(ID_DATAPROC_SMOOTH).enabled);
    EXPECT_TRUE(Query(ID_GRAPHICS_ADDDATATOOVERLAY).enabled);
    doc->m_nDisplayMode = 0;
    // The spectrum takes the points the setup set counts, 16 at least.
    doc->NextRunParams(SetupWriter::TestBed).PointCount = 16;
    EXPECT_TRUE(Query(ID_DATAPROC_FOURIERSPECTRUM).enabled);
    doc->NextRunParams(SetupWriter::TestBed).PointCount = 15;
    EXPECT_EQ(Query(ID_DATAPROC_FOURIERSPECTRUM).reason, RuleTexts::kTooFewPoints);
    doc->NextRunParams(SetupWriter::TestBed).PointCount = 40;
    // "User Input" simulates what the user typed; with nothing typed there is nothing to run.
    doc->m_nCvSimMode = 0;
    // The second text is not empty but holds only a space and line ends, so a plain test for an
    // empty string would let it through.
    for (const char* text : {"", " \r\n\r\n"}) {
        doc->m_strMechanism = text;
        EXPECT_FALSE(Query(ID_SIM_CVSIMULATE).enabled) << text;
    }
    doc->m_strMechanism = "A + e = B\r\nB = C\r\n";
    EXPECT_TRUE(Query(ID_SIM_CVSIMULATE).enabled);
    Modes().Enter(Mode::CvFit);
    EXPECT_FALSE(Query(ID_SIM_MECHANISM).enabled);
    // The one model that always offers baseline fitting.
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 18;
    // Technique 18 was refused baseline fitting in the table, under the model number a new
    // document starts with. Only the changed model explains the different answer.
    doc->NextRunParams(SetupWriter::TestBed).InstrumentModel = 2990;
    EXPECT_TRUE(Query(ID_DATAPROC_BASELINEFITTING).enabled);
}

TEST_F(CommandRulesTest, RunningDisablesTheSettingCommands) {
    // The commands are first shown to be enabled in an idle window, so their refusal below is the
    // run's doing. ID_SETUP_SYSTEM is only in the second list, so nothing is claimed about it when
    // idle.
    for (int id : {ID_SETUP_TECHNIQUE, ID_SETUP_PARAMETERS, ID_CONTROL_CELL, ID_FILE_CLOSE,
                   ID_APP_EXIT, ID_FILE_IMPORTTEXTFILE, ID_SETUP_HARDWARETEST, ID_VIEW_CLOCK})
        EXPECT_TRUE(Query(id).enabled) << id;
    doc->m_bRunning = 1;
    for (int id :
         {ID_SETUP_TECHNIQUE, ID_SETUP_PARAMETERS, ID_CONTROL_CELL, ID_FILE_CLOSE, ID_APP_EXIT,
          ID_FILE_IMPORTTEXTFILE, ID_SETUP_HARDWARETEST, ID_VIEW_CLOCK, ID_SETUP_SYSTEM})
        EXPECT_FALSE(Query(id).enabled) << id;
    EXPECT_TRUE(Query(ID_CONTROL_STOPRUN).enabled);
    // Its dialog's settings act on the instrument: it waits for the run's end, and says so.
    EXPECT_EQ(Query(ID_CONTROL_OTHER).reason, ModeReason(Mode::DocumentRun));
    doc->m_bRunning = 0;
    EXPECT_TRUE(Query(ID_CONTROL_OTHER).enabled);
    EXPECT_FALSE(Query(ID_FILE_RETRIEVE).enabled);
    g_bSaveRetrieve = 1;
    EXPECT_TRUE(Query(ID_FILE_RETRIEVE).enabled);
    // Retrieve was enabled just before, so entering this mode is what refuses it, and the reason
    // given must be that of the mode.
    Modes().Enter(Mode::CircuitEditor);
    for (int id : {ID_SETUP_SYSTEM, ID_FILE_RETRIEVE})
        EXPECT_EQ(Query(id).reason, ModeReason(Mode::CircuitEditor)) << id;
}

// A second macro must not start between the lines of a running one.
TEST_F(CommandRulesTest, MacroCommandWaitsForTheRunAndForARunningMacro) {
    EXPECT_TRUE(Query(ID_CONTROL_MACROCOMMAND).enabled);
    doc->m_bRunning = 1;
    EXPECT_FALSE(Query(ID_CONTROL_MACROCOMMAND).enabled);
    // The run is ended first, so the next refusal can only come from the macro mode.
    doc->m_bRunning = 0;
    Modes().Enter(Mode::Macro);
    EXPECT_FALSE(Query(ID_CONTROL_MACROCOMMAND).enabled);
    Modes().Leave(Mode::Macro);
}

TEST_F(CommandRulesTest, ChannelChecksAndProbeStatus) {
    g_nChannel = 3;
    // Channels count from 1 and their command ids follow one another, so channel n has the id
    // ID_CHANNEL_CH1 + n - 1; channel 3 is at + 2.
    EXPECT_EQ(Query(ID_CHANNEL_CH1 + 2).checked, 1);
    EXPECT_EQ(Query(ID_CHANNEL_CH1).checked, 0);
    EXPECT_EQ(Query(ID_CHANNEL_ALLCH).checked, 0);
    // g_nChannel stays 3, yet its mark disappears: the all-channels flag takes precedence over the
    // selected channel.
    g_bAllChannels = 1;
    EXPECT_EQ(Query(ID_CHANNEL_CH1 + 2).checked, 0);
    EXPECT_EQ(Query(ID_CHANNEL_ALLCH).checked, 1);
    doc->OnViewProbeStatus();
    EXPECT_EQ(Query(ID_VIEW_PROBESTATUS).checked, 1);
}

TEST_F(CommandRulesTest, ReverseScanRuleReassertsTheCircuitEditorOfAnImpedanceDocument) {
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    // The answer is dropped because the query is made for its side effect, a command sent to the
    // frame. With the toolbar mode not yet set, nothing may be sent.
    Query(ID_CONTROL_REVERSESCAN);
    EXPECT_TRUE(frame.commands.empty());
    doc->m_nSimToolbarMode = 1;
    Query(ID_CONTROL_REVERSESCAN);
    EXPECT_EQ(frame.commands, std::vector<int>{ID_FRAME_SIMULATION_START});
    // The test never entered this mode itself; it is on as a result of the query above.
    EXPECT_EQ(Modes().Is(Mode::CircuitEditor), 1);
    Modes().Enter(Mode::CvFit);
    Query(ID_CONTROL_REVERSESCAN);
    // The count is still 1 from the earlier query, so with the CV fit mode on the rule sent
    // nothing more.
    EXPECT_EQ(frame.commands.size(), 1u);
}

TEST_F(CommandRulesTest, RotatorSettingsAreClearedForThisModel) {
    g_bRotateDeposition = g_bRotateQuiet = g_bRotateRun = g_bRotateBetweenRuns = 1;
    doc->NextRunParams(SetupWriter::TestBed).RdeRate = 500.0f;
    doc->ResetRotatorSettingsByModel();
    // The flags hold 0 or 1, so the sum is 0 only when all four are cleared.
    EXPECT_EQ(g_bRotateDeposition + g_bRotateQuiet + g_bRotateRun + g_bRotateBetweenRuns, 0);
    EXPECT_EQ(doc->m_setup.RdeRate, 0.0f);
}
}  // namespace
