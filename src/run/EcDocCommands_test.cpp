/*
 * Drives the document's Control and Setup commands without a screen and checks what they leave in
 * the document, the global run flags, the configuration file and the words sent over the link.
 * Dialog actions and box answers are queued before a command is called, since the command uses
 * them up before it returns. Starting an experiment has two stages: the command raises m_bRunning,
 * and the run is counted in runs once messages have been pumped. The onRun hook acts from inside a
 * run. Many flags and settings are global, so several tests put them back at the end.
 */
#include <filesystem>

#include "catalogue/TechniqueId.h"
#include "control/Cell.h"
#include "control/ControlCommands.h"
#include "control/Filter23.h"
#include "control/IrCompDialog.h"
#include "control/PreCond.h"
#include "control/Step.h"
#include "control/Strip.h"
#include "control/System2.h"
#include "cvsim/CvFitEngine.h"
#include "link/LinkGlobals.h"
#include "platform/HeadlessDialogHost.h"
#include "run/RunCommands.h"
#include "testing/run/DocRunFixture.h"
#include "run/DocRunTexts.h"
#include "run/EcRun.h"
#include "run/OpenCirE.h"
#include "run/RunSta26C.h"
#include "techniques/TechniqueDialogSettings.h"

namespace {

// Adds no members: it gives these tests their own suite name, while set-up and shared members such
// as doc and ui come from DocRunFixture.
class DocCommandsTest : public DocRunFixture {};

TEST_F(DocCommandsTest, RunExperimentChecks) {
    // Unsaved data with the warning on: one question; Cancel leaves everything but the lists.
    g_bOverrideWarning = 1;
    doc->m_bDataSaved = 0;
    // The list needs an entry beforehand, or the check for an emptied list would pass even if the
    // command had not touched it.
    doc->m_overlayFiles = {"a.bin"};
    ui->QueueAnswer(IDCANCEL);
    OnControlRunexperiment(*doc);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Present data will be overridden!"}));
    EXPECT_TRUE(doc->m_overlayFiles.empty());
    EXPECT_EQ(doc->m_bRunning, 0);
    EXPECT_EQ(Modes().Is(Mode::Busy), 0);
    // Pumping gives a wrongly armed run the chance to start, so a count of 0 afterwards means that
    // none was waiting.
    PumpMessages();
    EXPECT_EQ(runs, 0);
    // During a run: the waits end early, no second run starts.
    g_bOverrideWarning = 0;
    int during = 0;
    onRun = [&](CEcRun&) {
        g_bReverseAllowed = 1;
        OnControlRunexperiment(*doc);
        // Packs two flags into one number, g_bSkipWait in the tens and g_bReverseAllowed in the
        // units. The 10 expected below means that the waits are skipped and that the call cleared
        // the 1 set just before it. They are read here, inside the run, because the end of the run
        // may change them.
        during = g_bSkipWait * 10 + g_bReverseAllowed;
    };
    RunCommand();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(during, 10);
    EXPECT_EQ(frame.refreshes > 0, true);
    // The circuit editor open: no run, the lists as they were, and a word on why.
    onRun = {};
    Modes().Enter(Mode::CircuitEditor);
    // The refusal has to come before the lists are cleared, so an entry is put in to show that it
    // survives.
    doc->m_parallelFiles = {"b.bin"};
    ui->boxes.clear();
    RunCommand();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(doc->m_parallelFiles, std::vector<std::string>{"b.bin"});
    EXPECT_FALSE(ui->Texts().empty());
    ui->boxes.clear();
    Modes().Leave(Mode::CircuitEditor);
}

TEST_F(DocCommandsTest, RunControlRequests) {
    // Outside a run nothing is requested.
    for (int id : {32794, 32795, 32796, 32981, 32984}) doc->Commands().Invoke(id);
    // The flags are added up so that a single raised one is enough to fail the check.
    EXPECT_EQ(g_bPauseRun + g_bStopRun + g_bReverseScan + g_bZeroCurrent + g_bZeroTime, 0);
    // Set by hand instead of starting a run, so each request flag can be read right after its
    // command, with no run there to consume it.
    doc->m_bRunning = 1;
    OnControlReversescan(*doc);
    EXPECT_EQ(g_bReverseScan, 0);  // not allowed at this point of the sweep
    g_bReverseAllowed = 1;
    OnControlReversescan(*doc);
    EXPECT_EQ(g_bReverseScan, 1);
    // An odd number of calls has to end paused: flipped each time, the flag goes 1, 0, 1. The
    // refresh count of 3 matches one refresh per call.
    OnControlPauseresume(*doc);
    OnControlPauseresume(*doc);
    OnControlPauseresume(*doc);
    EXPECT_EQ(g_bPauseRun, 1);
    EXPECT_EQ(frame.refreshes, 3);
    // Zero Current and Zero Time belong to amperometric i-t sampled at 2 ms or slower.
    OnControlZerocurrent(*doc);
    OnControlZerotime(*doc);
    EXPECT_EQ(g_bZeroCurrent + g_bZeroTime, 0);
    ui->boxes.clear();
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = TechniqueId::AmperometricIt;
    // Exactly the slowest-side limit: 2 ms itself has to be accepted, not just longer intervals.
    doc->NextRunParams(SetupWriter::TestBed).SampleInterval = 0.002f;
    OnControlZerocurrent(*doc);
    OnControlZerotime(*doc);
    EXPECT_EQ(g_bZeroCurrent + g_bZeroTime, 2);
    // Stop during a CV fit stops only the fit.
    doc->m_cvFit = std::make_unique<CCvFitEngine>();
    // m_bFitting decides where Stop goes. At 1 the request lands in the fit object and both run
    // flags stay 0; back at 0, the same command raises g_bStopRun and m_bRunStopped, although the
    // fit object still exists and m_bRunning has been 1 throughout.
    doc->m_cvFit->m_bFitting = 1;
    OnControlStoprun(*doc);
    EXPECT_EQ(doc->m_cvFit->m_bStopRequest, 1);
    EXPECT_EQ(g_bStopRun, 0);
    EXPECT_EQ(doc->m_bRunStopped, 0);
    doc->m_cvFit->m_bFitting = 0;
    OnControlStoprun(*doc);
    EXPECT_EQ(g_bStopRun, 1);
    EXPECT_EQ(doc->m_bRunStopped, 1);
    // No run was started that could lower this flag at its end, so the test does it.
    doc->m_bRunning = 0;
}

TEST_F(DocCommandsTest, StopDuringTheRunKeepsThePointsAndMarksTheStop) {
    // The hook copies g_bStopRun instead of writing 1, so the run counts as stopped only if the
    // command really raised the request.
    onRun = [&](CEcRun& e) {
        doc->Commands().Invoke(32795);
        e.Stopped = g_bStopRun;
    };
    RunCommand();
    // The mark of the stop stays in the document after the run, while the request flag does not.
    EXPECT_EQ(doc->m_bRunStopped, 1);
    EXPECT_EQ(g_bStopRun, 0);  // cleared when the run returned
    EXPECT_EQ(doc->m_setup.PointCount, 100);
}

TEST_F(DocCommandsTest, SetupParameters) {
    // Cancel: nothing copied back, no question.
    TechniqueSettings().runNow = 1;
    // runNow is already on here, so the missing question below is due to Cancel and not to the
    // setting.
    doc->NextRunParams(SetupWriter::TestBed).InitE = 0.2f;
    ui->QueueDialog("Cyclic Voltammetry Parameters", [](HeadlessDialogHost& h) {
        h.Press(IDCANCEL);
    });
    OnSetupParameters(*doc);
    EXPECT_FLOAT_EQ(doc->m_setup.InitE, 0.2f);
    EXPECT_TRUE(ui->boxes.empty());
    // Accepted with the run prompt: Yes arms the run like the command.
    ui->QueueDialog("Cyclic Voltammetry Parameters", [](HeadlessDialogHost& h) {
        h.Press(IDOK);
    });
    ui->QueueAnswer(IDYES);
    OnSetupParameters(*doc);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, DocRunText::kRunNow);
    // With MB_DEFBUTTON2 the default button is No, so a bare Enter does not start a run.
    EXPECT_EQ(ui->boxes[0].type, MB_YESNOCANCEL | MB_ICONQUESTION | MB_DEFBUTTON2);
    // Checked before messages are pumped: accepting the question arms the run, and the run itself
    // follows from the pump.
    EXPECT_EQ(doc->m_bRunning, 1);
    PumpMessages();
    EXPECT_EQ(runs, 1);
    TechniqueSettings().runNow = 0;
}

TEST_F(DocCommandsTest, SystemSetup) {
    // Fixes the port in advance. The later Set Com Port press selects no other one, so it covers
    // the case of an unchanged port.
    g_nComPort = 1;
    // Only the data length: the restart message, no port reopen.
    ui->QueueDialog("System Setup", [](HeadlessDialogHost& h) {
        h.Select(1248, 2);
        h.Press(IDOK);
    });
    OnSetupSystem(*doc);
    EXPECT_EQ(g_nDataLengthSetting, 2);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{DocRunText::kDataLengthChanged}));
    EXPECT_EQ(ui->boxes[0].caption, "Inform");
    EXPECT_TRUE(std::filesystem::exists(doc->m_strCfgPath));
    // Set Com Port with the same port: reopened and reported.
    ui->boxes.clear();
    ui->QueueDialog("System Setup", [](HeadlessDialogHost& h) { h.Press(1598); });
    OnSetupSystem(*doc);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{DocRunText::kPortChanged}));
    // An axis convention: views redrawn, no box.
    ui->boxes.clear();
    ui->QueueDialog("System Setup", [](HeadlessDialogHost& h) {
        h.SelectRadio(205, 1);
        h.Press(IDOK);
    });
    // Counted before the command, because the redraw is looked for only after the pump and has to
    // show as an increase.
    const int passes = surface.PassCount();
    OnSetupSystem(*doc);
    // The stored flag runs opposite to the radio index: choice 1 gives 0.
    EXPECT_EQ(g_bPotentialAxisLeft, 0);
    EXPECT_TRUE(ui->boxes.empty());
    EXPECT_EQ(doc->m_bAutoRange, 1);
    PumpMessages();
    EXPECT_GT(surface.PassCount(), passes);
}

TEST_F(DocCommandsTest, ControlCommandsDoNothingWhileRunningOrEditingACircuit) {
    // Tests the two obstacles one at a time: pass 0 has the circuit editor open and no run, pass 1
    // has the editor closed and a run marked as under way.
    for (int blocked : {0, 1}) {
        doc->m_bRunning = blocked ? 1 : 0;
        if (blocked)
            Modes().LeaveCircuitEditor();
        else
            Modes().EnterCircuitEditor();
        // Calling the stored handler directly leaves out whatever Invoke does around it, so the
        // refusal has to come from the handler itself. Find's result is used unchecked, so every
        // id listed must be registered.
        for (int id : {32800, 32801, 32846, 32803, 32844, 32804, 32805, 32987, 32806, 32798,
                       32789, 32790, 32792})
            doc->Commands().Find(id)->handler();
        // Nothing opens; what is refused says why.
        EXPECT_TRUE(ui->dialogs.empty());
        // A silent refusal passes as well; a box that does appear must carry text.
        for (const std::string& t : ui->Texts()) EXPECT_FALSE(t.empty());
        ui->boxes.clear();
    }
    doc->m_bRunning = 0;
    Modes().Leave(Mode::CircuitEditor);
}

TEST_F(DocCommandsTest, OpenCircuitPotentialWithoutLinkShowsTheError) {
    // No answering port is attached in this test, so the command ends in the error box before its
    // dialog opens.
    OnControlOpencircuitpotential(*doc);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Link failed."}));
    EXPECT_FALSE(ui->beeps.empty());
    EXPECT_TRUE(ui->dialogs.empty());
    // The command never reached its dialog, so the number format is tested on one built directly.
    // The value is rounded, not cut: cutting would give -0.12345.
    COpenCirE dlg;
    dlg.m_fPotential = -0.123456789f;
    dlg.OnInitDialog();
    EXPECT_EQ(dlg.GetDlgItemText(359), "-0.12346");
}

TEST_F(DocCommandsTest, IrCompensation) {
    // Without a link: "Link Failed." and no iR setting changes.
    doc->m_fIrCompManualR = 123.0f;
    OnControlIrcompensation(*doc);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{"Link Failed."}));
    EXPECT_FLOAT_EQ(doc->m_fIrCompManualR, 123.0f);
    // From here on the link answers, so the calls below get as far as the dialog.
    AttachAnsweringPort();
    // Manual method at range 5 (sensing resistance 1e5 ohm) and at a range without a limit.
    auto rangeOf = [&](int sens) {
        // Lets CAutoFilter choose the range from the document's own scan rate and intervals. The
        // test can then search for a fitting sensitivity index instead of relying on a fixed one.
        CAutoFilter f;
        f.m_nTechnique = 0;
        f.m_nSensIndex = sens;
        f.m_fScanRate = doc->m_setup.ScanRate;
        f.m_fSampleInterval = doc->m_setup.SampleInterval;
        f.m_fSampleInterval2 = doc->m_setup.SampleInterval2;
        f.Choose();
        return f.m_nRange;
    };
    int sens5 = -1, sensNoLimit = -1;
    // Keeps the first index found for each kind; -1 means none. Range 5 is required by the
    // assertion below, while a missing range without a limit just skips its case.
    for (int sens = 0; sens < 16; ++sens) {
        const int r = rangeOf(sens);
        if (r == 5 && sens5 < 0) sens5 = sens;
        if ((r < 0 || r > 8) && sensNoLimit < 0) sensNoLimit = sens;
    }
    ASSERT_GE(sens5, 0);
    // r is the resistance entered, kept the value expected afterwards. In range 5 the entry 2e5
    // exceeds 1e5, so it is lowered to 1e5 with state 1 and one warning. 5e3 and 1e4 stay as
    // entered with state 0 and no box, and so does 5e9 where no limit applies.
    struct Case {
        int sens;
        float r, kept;
        int state;
        size_t boxes;
    } cases[] = {{sens5, 2e5f, 1e5f, 1, 1},
                 {sens5, 5e3f, 5e3f, 0, 0},
                 {sens5, 1e4f, 1e4f, 0, 0},
                 {sensNoLimit, 5e9f, 5e9f, 0, 0}};
    for (const Case& c : cases) {
        if (c.sens < 0) continue;
        ui->boxes.clear();
        doc->NextRunParams(SetupWriter::TestBed).SensitivityIndex = c.sens;
        doc->m_bIrCompAuto = 0;
        doc->m_nIrCompMethod = 1;
        // No case expects 7, so a state the command failed to write would show.
        doc->m_nIrCompState = 7;
        doc->m_fIrCompManualR = c.r;
        ui->QueueDialog("iR Compensation", [](HeadlessDialogHost& h) { h.Press(IDOK); });
        OnControlIrcompensation(*doc);
        EXPECT_FLOAT_EQ(doc->m_fIrCompManualR, c.kept) << c.r;
        EXPECT_EQ(doc->m_nIrCompState, c.state) << c.r;
        // An assertion rather than an expectation, because boxes[0] is read next and must exist.
        ASSERT_EQ(ui->boxes.size(), c.boxes);
        if (c.boxes) {
            EXPECT_EQ(ui->boxes[0].text, DocRunText::kManualRAdjusted);
            EXPECT_EQ(ui->boxes[0].caption, "Warning!");
        }
    }
    EXPECT_EQ(CIRComp2::SensitivityFromIndex(5, 3), 1e6);
    // A negative index yields -1.0, a marker and not a sensitivity.
    EXPECT_EQ(CIRComp2::SensitivityFromIndex(-1, 0), -1.0);
}

TEST_F(DocCommandsTest, IrCompensationCancelStillStoresTheNewRange) {
    AttachAnsweringPort();
    doc->m_bIrCompAuto = 1;
    // The 99 and the two raised flags make the effects visible: despite Cancel, the filter must be
    // replaced and both flags lowered.
    doc->m_nIrCompFilter = 99;
    doc->m_bIrCompTestHeld = doc->m_bIrCompNextRun = 1;
    doc->NextRunParams(SetupWriter::TestBed).SecondElectrodeOn = 1;
    // Starting at -1 tells a disabled control, 0, from a dialog that never opened.
    int ciAllowed = -1;
    ui->QueueDialog("iR Compensation", [&](HeadlessDialogHost& h) {
        ciAllowed = h.dialog().Ctl(205).enabled ? 1 : 0;
        h.Press(IDCANCEL);
    });
    OnControlIrcompensation(*doc);
    EXPECT_EQ(ciAllowed, 0);
    EXPECT_EQ(doc->m_bIrCompTestHeld, 0);
    EXPECT_EQ(doc->m_bIrCompNextRun, 0);
    EXPECT_NE(doc->m_nIrCompFilter, 99);
}

TEST_F(DocCommandsTest, FilterStepPrecondStripAndOther) {
    // A reference, not a copy: the commands write into this same block, and their results are read
    // back through it.
    EcParamBlock& s = doc->NextRunParams(SetupWriter::TestBed);
    // Filter Setting for technique 27 works with the last sweep rate above the scan rate.
    s.TechniqueId = 27;
    s.ScanRate = 0.1f;
    // Against a scan rate of 0.1 the rates 0.2, 0.5 and 0.3 are higher, and the last of them, 0.3,
    // is expected. Neither the largest, 0.5, nor the final entry, 0.02, would do.
    const float rates[6] = {0.05f, 0.2f, 0.5f, 0.3f, 0.01f, 0.02f};
    float* dst[6] = {&s.SweepRate1, &s.SweepRate2, &s.SweepRate3,
                     &s.SweepRate4, &s.SweepRate5, &s.SweepRate6};
    for (int i = 0; i < 6; ++i) *dst[i] = rates[i];
    float seenRate = 0;
    ui->QueueDialog("Filter Selection", [&](HeadlessDialogHost& h) {
        seenRate = static_cast<CFilter23&>(h.dialog()).m_scanRate;
        h.Select(318, 3);
        h.Press(IDOK);
    });
    OnControlFiltersetting(*doc);
    EXPECT_FLOAT_EQ(seenRate, 0.3f);
    EXPECT_EQ(s.Filter2, 3);
    s.TechniqueId = 0;
    // Step Functions: whole segments, window limit 13 V.
    doc->m_fStepFnSegments = 2.9f;
    std::string shown;
    float limit = 0;
    ui->QueueDialog("Step Functions", [&](HeadlessDialogHost& h) {
        shown = h.dialog().GetDlgItemText(465);
        limit = static_cast<CStep&>(h.dialog()).m_windowLimit;
        h.Press(IDOK);
    });
    OnControlStepfunctions(*doc);
    // The fraction is cut, not rounded: 2.9 becomes 2, and accepting the dialog stores that whole
    // number back.
    EXPECT_EQ(shown, "2");
    EXPECT_FLOAT_EQ(limit, 13.0f);
    EXPECT_FLOAT_EQ(doc->m_fStepFnSegments, 2.0f);
    // Preconditioning disabled clears the second electrode.
    s.PrecondOn = 1;
    // The dialog action below unticks a single box, so this flag has to fall as a consequence of
    // the other.
    s.Precond2On = 1;
    ui->QueueDialog("Preconditioning before Run", [](HeadlessDialogHost& h) {
        h.SetCheck(450, 0);
        h.Press(IDOK);
    });
    OnControlPreconditioning(*doc);
    EXPECT_EQ(s.PrecondOn, 0);
    EXPECT_EQ(s.Precond2On, 0);
    // Stripping Mode for technique 16 forces both flags; the change empties the data.
    s.TechniqueId = 16;
    // The dialog is just accepted, so the step from 0 to 1 comes from the technique alone. It
    // still counts as a change, which is why the 50 points are dropped.
    s.StrippingMode = 0;
    s.PointCount = 50;
    ui->QueueDialog("Stripping Control", [](HeadlessDialogHost& h) { h.Press(IDOK); });
    OnControlStrippingmode(*doc);
    EXPECT_EQ(s.StrippingMode, 1);
    EXPECT_EQ(s.DepositionEOn, 1);
    EXPECT_EQ(s.PointCount, 0);
    EXPECT_EQ(doc->m_strDataName, "Empty");
    // Accepted without a change: the data stay, the names are reloaded.
    s.TechniqueId = 0;
    s.StrippingMode = 0;
    s.PointCount = 50;
    doc->m_strDataName = "x";
    // The question mark would survive if the names were not reloaded.
    doc->m_strTechShortName = "?";
    ui->QueueDialog("Stripping Control", [](HeadlessDialogHost& h) { h.Press(IDOK); });
    OnControlStrippingmode(*doc);
    EXPECT_EQ(s.PointCount, 50);
    EXPECT_EQ(doc->m_strDataName, "x");
    EXPECT_EQ(doc->m_strTechShortName, "CV");
    // Other writes nothing to the configuration file; SECM Probe does nothing.
    std::filesystem::remove(doc->m_strCfgPath);
    ui->QueueDialog("Other Controls", [](HeadlessDialogHost& h) {
        h.SetCheck(450, 0);
        h.Press(IDOK);
    });
    g_bFanOnDuringRun = 1;
    OnControlOther(*doc);
    EXPECT_EQ(g_bFanOnDuringRun, 0);
    EXPECT_FALSE(std::filesystem::exists(doc->m_strCfgPath));
    // Nothing is checked afterwards: the call just has to return, with no dialog queued for it.
    doc->Commands().Invoke(32929);
}

TEST_F(DocCommandsTest, CellSendsStirAndPurgeAndWritesTheConfiguration) {
    AttachAnsweringPort();
    // With this flag at 1 purge follows stir: it starts at 0 and ends at 1, although the dialog is
    // accepted untouched.
    g_bStirPurgeTogether = 1;
    g_bStirBetweenRuns = 1;
    g_bPurgeBetweenRuns = 0;
    // Removed first, so that finding the file later proves this command wrote it.
    std::filesystem::remove(doc->m_strCfgPath);
    ui->QueueDialog("Cell Control", [](HeadlessDialogHost& h) { h.Press(IDOK); });
    OnControlCell(*doc);
    EXPECT_EQ(g_bStirBetweenRuns, 1);
    EXPECT_EQ(g_bPurgeBetweenRuns, 1);
    EXPECT_TRUE(Sent(33));
    EXPECT_TRUE(Sent(31));
    EXPECT_TRUE(std::filesystem::exists(doc->m_strCfgPath));
}

TEST_F(DocCommandsTest, RunStatus) {
    AttachAnsweringPort();
    // Cancel: nothing changes, nothing is sent.
    ui->QueueDialog("Run Status", [](HeadlessDialogHost& h) {
        // Unticked before Cancel so that there is a change to throw away; the flag must still read
        // 1.
        h.SetCheck(506, 0);
        h.Press(IDCANCEL);
    });
    g_bCheckConnection = 1;
    OnControlRunstatus(*doc);
    EXPECT_EQ(g_bCheckConnection, 1);
    EXPECT_TRUE(words.empty());
    // OK: exactly one purge and one stir command.
    ui->QueueDialog("Run Status", [](HeadlessDialogHost& h) {
        h.SetCheck(322, 1);
        h.Press(IDOK);
    });
    OnControlRunstatus(*doc);
    EXPECT_EQ(g_bPurgeBetweenRuns, 1);
    int purge = 0, stir = 0;
    // Words 31 and 32 count as purge, 33 and 34 as stir. Exact counts catch a command sent twice,
    // and stir is expected even though the dialog action touches just one box.
    for (int w : words) purge += (w == 31 || w == 32), stir += (w == 33 || w == 34);
    EXPECT_EQ(purge, 1);
    EXPECT_EQ(stir, 1);
    // "&Run" stores and arms the run.
    ui->QueueDialog("Run Status", [](HeadlessDialogHost& h) { h.Press(361); });
    OnControlRunstatus(*doc);
    EXPECT_EQ(doc->m_bRunning, 1);
    PumpMessages();
    EXPECT_EQ(runs, 1);
}

TEST_F(DocCommandsTest, SetupTechnique) {
    // The override warning comes before the list; Cancel changes nothing.
    g_bOverrideWarning = 1;
    doc->m_bDataSaved = 0;
    ui->QueueAnswer(IDCANCEL);
    OnSetupTechnique(*doc);
    EXPECT_EQ(ui->Texts(), (std::vector<std::string>{DocRunText::kTechniqueOverride}));
    EXPECT_TRUE(ui->dialogs.empty());
    g_bOverrideWarning = 0;
    // The same technique with "Always confirm parameters" off: nothing after the list.
    TechniqueSettings().alwaysShowParams = 0;
    // Raised as a marker: it must stay 1 while nothing follows the list, and drop to 0 in the next
    // case, where the parameter dialog opens.
    doc->m_bTitlePending = 1;
    ui->QueueDialog("Electrochemical Techniques", [](HeadlessDialogHost& h) { h.Press(IDOK); });
    OnSetupTechnique(*doc);
    EXPECT_EQ(ui->dialogs, (std::vector<std::string>{"Electrochemical Techniques"}));
    EXPECT_EQ(doc->m_bTitlePending, 1);
    // On: the parameter dialog with the present values, stripping off, the status pane set.
    TechniqueSettings().alwaysShowParams = 1;
    doc->NextRunParams(SetupWriter::TestBed).StrippingMode = 1;
    // An unusual value, so that a reload of default parameters for the same technique would be
    // noticed.
    doc->NextRunParams(SetupWriter::TestBed).InitE = 0.123f;
    ui->QueueDialog("Electrochemical Techniques", [](HeadlessDialogHost& h) { h.Press(IDOK); });
    ui->QueueDialog("Cyclic Voltammetry Parameters",
                    [](HeadlessDialogHost& h) { h.Press(IDCANCEL); });
    OnSetupTechnique(*doc);
    // The record of dialogs was not cleared: one list from the case before, then the list and the
    // parameter dialog of this one.
    EXPECT_EQ(ui->dialogs.size(), 3u);
    // Cancel ends just the parameter dialog; the accepted technique list has already switched
    // stripping off.
    EXPECT_EQ(doc->m_setup.StrippingMode, 0);
    EXPECT_FLOAT_EQ(doc->m_setup.InitE, 0.123f);
    EXPECT_EQ(doc->m_bTitlePending, 0);
    ASSERT_GT(frame.statusPanes.size(), 1u);
    EXPECT_EQ(frame.statusPanes[1], "CV       3-Electrode");
    TechniqueSettings().alwaysShowParams = 0;
}

}  // namespace
