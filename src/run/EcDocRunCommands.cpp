// Control/Run Experiment, the run-control commands and Run Status.
#include "app/AskRule.h"
#include "app/AppIds.h"
#include "app/CommandBinding.h"
#include "app/DocHost.h"
#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "app/RunGates.h"
#include "link/InstCmd.h"
#include "app/ActivityFlags.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "run/DocRunTexts.h"
#include "run/RunCommands.h"
#include "run/RunHooks.h"
#include "run/RunProcedure.h"
#include "run/RunSta26C.h"

// Turns the run-control commands into flags and settings that a measurement reads later; no
// handler here measures anything itself. Starting a run marks the document as running and queues a
// view update, while the pause, stop, reverse and zero commands raise process-wide flags.
// RunExperiment clears those flags when a run begins and when it ends, so a request raised while
// idle does not carry over. Because the flags are shared by all documents, a stop pressed in an
// idle window is passed on to the document that is running.
void AddRunCommands(CEcDoc& doc) {
    using namespace AppIds;
    Bind(doc, ID_CONTROL_RUNEXPERIMENT, OnControlRunexperiment);
    Bind(doc, ID_CONTROL_PAUSERESUME, OnControlPauseresume);
    Bind(doc, ID_CONTROL_STOPRUN, OnControlStoprun);
    Bind(doc, ID_CONTROL_REVERSESCAN, OnControlReversescan);
    Bind(doc, ID_CONTROL_ZEROCURRENT, OnControlZerocurrent);
    Bind(doc, ID_CONTROL_ZEROTIME, OnControlZerotime);
    Bind(doc, ID_CONTROL_RUNSTATUS, OnControlRunstatus);
    Bind(doc, ID_CONTROL_REPETITIVERUNS, OnControlRepetitiveruns);
}

// Arms the run: the render pass that the view update queues starts it (the view's run
// branch), so the command returns at once.
void OnControlRunexperiment(CEcDoc& doc) {
    doc.m_overlayFiles.clear();
    doc.m_parallelFiles.clear();
    // Chosen again during this document's run, the command starts nothing: it asks the run to skip
    // its wait and withdraws the permission to reverse.
    if (doc.m_bRunning) {
        g_bSkipWait = 1;
        g_bReverseAllowed = 0;
        return;
    }
    // One instrument serves every window: a second run would read the first one's stream.
    if (InstrumentBusy()) {
        MessageBeep(MB_OK);
        ShowMessage(DocRunText::kInstrumentBusy, DocRunText::kCaptionWarning, MB_OK | MB_ICONWARNING);
        return;
    }
    doc.PumpWaitingMessages();
    // Cancelling here leaves before any running state is set, so there is nothing to undo.
    if (g_bOverrideWarning && !doc.m_bDataSaved) {
        MessageBeep(MB_OK);
        if (ShowMessage(DocRunText::kDataOverridden, DocRunText::kCaptionWarning,
                        MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
            return;
    }
    // Set before the view update is queued, since that pass starts the run. RunExperiment sets the
    // flag and the mode again and also ends both, on failure too.
    doc.m_bRunning = 1;
    Modes().Enter(Mode::Busy);
    doc.m_bRunStarted = 0;
    // The run owns the page from its first pass: the former data's 3-D plot goes with its
    // sources (it is built again from the run's data at the end).
    if (doc.m_b3DPlot || doc.m_bVtkSourceMade) {
        doc.m_b3DPlot = 0;
        if (doc.m_bVtkSourceMade) {
            doc.ReleaseZplotSource();
            doc.m_bVtkSourceMade = 0;
        }
    }
    if (FrameLink* frame = CurrentDocHost().Frame()) {
        frame->RestoreIfMinimized();
        frame->RefreshCommandUI();
    }
    doc.UpdateAllViews();
}

void OnControlPauseresume(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_PAUSERESUME)) return;
    // One command does both: the first press turns 0 into 1 and pauses, the next turns it back and
    // resumes.
    g_bPauseRun = !g_bPauseRun;
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->RefreshCommandUI();
}

void OnControlStoprun(CEcDoc& doc) {
    // The hook has first claim on the command: when it reports the stop as taken, no macro, batch
    // or run is touched.
    if (const auto& stopFit = StopFitHook(); stopFit && stopFit(doc)) return;
    // A running macro ends at its next line or inside its wait, between runs as well.
    if (Modes().Is(Mode::Macro)) g_bMacroStopRequest = 1;
    // A batch ends too, though its next run may not be armed yet.
    if (doc.m_bBatchRun) doc.m_bBatchStopRequest = 1;
    if (!doc.m_bRunning && !doc.m_bBatchRun && InstrumentBusy()) {
        // Pressed in another window: the run on the instrument is the one to stop.
        const std::vector<CEcDoc*> docs = LiveDocuments();
        // The recursion goes one level deep: each document called is running or in a batch, so it
        // fails the test above and handles its own flags.
        for (CEcDoc* other : docs)
            if (other != &doc && (other->m_bRunning || other->m_bBatchRun))
                OnControlStoprun(*other);
        return;
    }
    if (!doc.m_bRunning) return;
    // The global request is cleared when the run ends, after EarlyEndOf has used it; the
    // document's own flag is not cleared with it.
    g_bStopRun = 1;
    doc.m_bRunStopped = 1;
}

void OnControlReversescan(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_REVERSESCAN)) return;
    g_bReverseScan = 1;
}

void OnControlZerocurrent(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_ZEROCURRENT)) return;
    g_bZeroCurrent = 1;
}

void OnControlZerotime(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_ZEROTIME)) return;
    g_bZeroTime = 1;
}

void SleepMs(int ms) {
    // A negative int cast straight to unsigned would wait for weeks: -5 becomes 4294967291 ms.
    Sleep(uint32_t(ms < 0 ? 0 : ms));
}

void OnControlRunstatus(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_CONTROL_RUNSTATUS)) return;
    CRunSta26C dlg;
    dlg.m_currentBiasMode = doc.m_nCurrentBias;
    dlg.m_biasCurrent = doc.m_fBiasCurrent;
    dlg.m_e2 = doc.m_fE2;
    dlg.m_e2On = doc.m_bE2On;
    dlg.m_triggerAfterQuiet = g_nTriggerPoint;
    // The order matters: the stale-test check chooses a range from the scan rate, and may clear
    // the iR flags copied into the dialog below.
    doc.ClampScanRate();
    DropStaleIrTest(doc);
    dlg.m_checkConnection = g_bCheckConnection;
    dlg.m_useOcpAsInitE = doc.m_bUseOcpAsInitE;
    dlg.m_smoothAfterRun = g_bSmoothAfterRun;
    dlg.m_nextRun = doc.m_bIrCompNextRun;
    dlg.m_testDone = doc.m_bIrCompTestHeld;
    dlg.m_autoComp = doc.m_bIrCompAuto;
    dlg.m_purgeBetweenRuns = g_bPurgeBetweenRuns;
    dlg.m_stirBetweenRuns = g_bStirBetweenRuns;
    dlg.m_technique = doc.m_setup.TechniqueId;
    dlg.m_knockCount = doc.m_nDropsBeforeRun;
    dlg.m_abortMode = doc.m_nAbortMode;
    dlg.m_abortCurrentHigh = doc.m_fAbortCurrentAbove;
    dlg.m_abortCurrentLow = doc.m_fAbortCurrentBelow;
    dlg.m_abortCharge = doc.m_fAbortCharge;
    dlg.m_abortChangeRate = doc.m_fAbortChange10s;
    dlg.m_quietAbortMode = doc.m_nQuietAbortMode;
    dlg.m_quietAbortCurrent = doc.m_fQuietAbortLevel;
    dlg.m_quietDisplay = g_nQuietCurrentDisplay;
    dlg.m_externalTrigger = g_bExternalTrigger;
    // Cancel writes nothing back and sends nothing, but a stale iR test dropped above stays
    // dropped.
    if (dlg.DoModal() == IDCANCEL) return;
    // The g_ settings take effect for every document, the doc members for this one alone. The iR
    // test state, automatic compensation and technique are shown but not copied back.
    g_bCheckConnection = dlg.m_checkConnection;
    doc.m_bUseOcpAsInitE = dlg.m_useOcpAsInitE;
    g_bSmoothAfterRun = dlg.m_smoothAfterRun;
    doc.m_bIrCompNextRun = dlg.m_nextRun;
    g_bPurgeBetweenRuns = dlg.m_purgeBetweenRuns;
    g_bStirBetweenRuns = dlg.m_stirBetweenRuns;
    doc.m_nDropsBeforeRun = dlg.m_knockCount;
    doc.m_nAbortMode = dlg.m_abortMode;
    doc.m_fAbortCurrentAbove = dlg.m_abortCurrentHigh;
    doc.m_fAbortCurrentBelow = dlg.m_abortCurrentLow;
    doc.m_fAbortCharge = dlg.m_abortCharge;
    doc.m_fAbortChange10s = dlg.m_abortChangeRate;
    doc.m_nQuietAbortMode = dlg.m_quietAbortMode;
    doc.m_fQuietAbortLevel = dlg.m_quietAbortCurrent;
    g_nQuietCurrentDisplay = dlg.m_quietDisplay;
    g_bExternalTrigger = dlg.m_externalTrigger;
    g_nTriggerPoint = dlg.m_triggerAfterQuiet;
    doc.m_nCurrentBias = dlg.m_currentBiasMode;
    doc.m_fBiasCurrent = dlg.m_biasCurrent;
    doc.m_bE2On = dlg.m_e2On;
    doc.m_fE2 = dlg.m_e2;
    // Tested after the write-back, so the run armed here is filled from the values just accepted.
    if (dlg.m_runRequested) {
        OnControlRunexperiment(doc);
        return;
    }
    CInstCmd cmd;
    cmd.m_nModel = doc.m_setup.InstrumentModel;
    cmd.m_fRotatorRpm = doc.m_setup.RdeRate;
    cmd.m_bStirLevel = g_nStirLineLevel;
    // With no run requested, the lines are switched at once to match the choices; the off commands
    // are sent too, so a line switched on earlier does not stay on.
    if (g_bPurgeBetweenRuns)
        cmd.PurgeOn();
    else
        cmd.PurgeOff();
    if (g_bStirBetweenRuns)
        cmd.StirOn();
    else
        cmd.StirOff();
}
