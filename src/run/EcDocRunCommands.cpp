// Control/Run Experiment, the run-control commands and Run Status.
#include "app/AppIds.h"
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
#include "run/RunHooks.h"
#include "run/RunProcedure.h"
#include "run/RunSta26C.h"

void CEcDoc::AddRunCommands() {
    using namespace AppIds;
    auto on = [this](int id, auto handler) {
        if (CommandEntry* e = m_commands.Find(id)) e->handler = [this, handler] { (this->*handler)(); };
    };
    on(ID_CONTROL_RUNEXPERIMENT, &CEcDoc::OnControlRunexperiment);
    on(ID_CONTROL_PAUSERESUME, &CEcDoc::OnControlPauseresume);
    on(ID_CONTROL_STOPRUN, &CEcDoc::OnControlStoprun);
    on(ID_CONTROL_REVERSESCAN, &CEcDoc::OnControlReversescan);
    on(ID_CONTROL_ZEROCURRENT, &CEcDoc::OnControlZerocurrent);
    on(ID_CONTROL_ZEROTIME, &CEcDoc::OnControlZerotime);
    on(ID_CONTROL_RUNSTATUS, &CEcDoc::OnControlRunstatus);
    on(ID_CONTROL_REPETITIVERUNS, &CEcDoc::OnControlRepetitiveruns);
}

// Arms the run: the render pass that the view update queues starts it (the view's run
// branch), so the command returns at once.
void CEcDoc::OnControlRunexperiment() {
    m_overlayFiles.clear();
    m_parallelFiles.clear();
    if (m_bRunning) {
        g_bSkipWait = 1;
        g_bReverseAllowed = 0;
        return;
    }
    if (g_bCircuitEditMode) return;
    // One instrument serves every window: a second run would read the first one's stream.
    if (InstrumentBusy()) {
        MessageBeep(MB_OK);
        ShowMessage(DocRunText::kInstrumentBusy, DocRunText::kCaptionWarning, MB_OK | MB_ICONWARNING);
        return;
    }
    PumpWaitingMessages();
    if (g_bOverrideWarning && !m_bDataSaved) {
        MessageBeep(MB_OK);
        if (ShowMessage(DocRunText::kDataOverridden, DocRunText::kCaptionWarning,
                        MB_OKCANCEL | MB_ICONWARNING) == IDCANCEL)
            return;
    }
    m_bRunning = 1;
    g_bBusy = 1;
    m_bRunStarted = 0;
    if (FrameLink* frame = CurrentDocHost().Frame()) {
        frame->RestoreIfMinimized();
        frame->RefreshCommandUI();
    }
    UpdateAllViews();
}

void CEcDoc::OnControlPauseresume() {
    if (!m_bRunning || g_bCircuitEditMode) return;
    g_bPauseRun = !g_bPauseRun;
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->RefreshCommandUI();
}

void CEcDoc::OnControlStoprun() {
    if (const auto& stopFit = StopFitHook(); stopFit && stopFit(*this)) return;
    // A running macro ends at its next line or inside its wait, between runs as well.
    if (g_bMacroRunning) g_bMacroStopRequest = 1;
    if (g_bCircuitEditMode) return;
    // A batch ends too, though its next run may not be armed yet.
    if (m_bBatchRun) m_bBatchStopRequest = 1;
    if (!m_bRunning && !m_bBatchRun && InstrumentBusy()) {
        // Pressed in another window: the run on the instrument is the one to stop.
        const std::vector<CEcDoc*> docs = LiveDocuments();
        for (CEcDoc* other : docs)
            if (other != this && (other->m_bRunning || other->m_bBatchRun)) other->OnControlStoprun();
        return;
    }
    if (!m_bRunning) return;
    g_bStopRun = 1;
    m_bRunStopped = 1;
}

void CEcDoc::OnControlReversescan() {
    if (!m_bRunning || g_bCircuitEditMode || !g_bReverseAllowed) return;
    g_bReverseScan = 1;
}

void CEcDoc::OnControlZerocurrent() {
    if (!m_bRunning || g_bCircuitEditMode) return;
    g_bZeroCurrent = 1;
}

void CEcDoc::OnControlZerotime() {
    if (!m_bRunning || g_bCircuitEditMode) return;
    g_bZeroTime = 1;
}

void CEcDoc::SleepMs(int ms) {
    Sleep(uint32_t(ms < 0 ? 0 : ms));
}

void CEcDoc::OnControlRunstatus() {
    if (m_bRunning || g_bCircuitEditMode) return;
    CRunSta26C dlg;
    dlg.m_currentBiasMode = m_nCurrentBias;
    dlg.m_biasCurrent = m_fBiasCurrent;
    dlg.m_e2 = m_fE2;
    dlg.m_e2On = m_bE2On;
    dlg.m_triggerAfterQuiet = g_nTriggerPoint;
    ClampScanRate();
    DropStaleIrTest(*this);
    dlg.m_checkConnection = g_bCheckConnection;
    dlg.m_useOcpAsInitE = m_bUseOcpAsInitE;
    dlg.m_smoothAfterRun = g_bSmoothAfterRun;
    dlg.m_nextRun = m_bIrCompNextRun;
    dlg.m_testDone = m_bIrCompTestHeld;
    dlg.m_autoComp = m_bIrCompAuto;
    dlg.m_purgeBetweenRuns = g_bPurgeBetweenRuns;
    dlg.m_stirBetweenRuns = g_bStirBetweenRuns;
    dlg.m_technique = m_setup.TechniqueId;
    dlg.m_knockCount = m_nDropsBeforeRun;
    dlg.m_abortMode = m_nAbortMode;
    dlg.m_abortCurrentHigh = m_fAbortCurrentAbove;
    dlg.m_abortCurrentLow = m_fAbortCurrentBelow;
    dlg.m_abortCharge = m_fAbortCharge;
    dlg.m_abortChangeRate = m_fAbortChange10s;
    dlg.m_quietAbortMode = m_nQuietAbortMode;
    dlg.m_quietAbortCurrent = m_fQuietAbortLevel;
    dlg.m_quietDisplay = g_nQuietCurrentDisplay;
    dlg.m_externalTrigger = g_bExternalTrigger;
    if (dlg.DoModal() == IDCANCEL) return;
    g_bCheckConnection = dlg.m_checkConnection;
    m_bUseOcpAsInitE = dlg.m_useOcpAsInitE;
    g_bSmoothAfterRun = dlg.m_smoothAfterRun;
    m_bIrCompNextRun = dlg.m_nextRun;
    g_bPurgeBetweenRuns = dlg.m_purgeBetweenRuns;
    g_bStirBetweenRuns = dlg.m_stirBetweenRuns;
    m_nDropsBeforeRun = dlg.m_knockCount;
    m_nAbortMode = dlg.m_abortMode;
    m_fAbortCurrentAbove = dlg.m_abortCurrentHigh;
    m_fAbortCurrentBelow = dlg.m_abortCurrentLow;
    m_fAbortCharge = dlg.m_abortCharge;
    m_fAbortChange10s = dlg.m_abortChangeRate;
    m_nQuietAbortMode = dlg.m_quietAbortMode;
    m_fQuietAbortLevel = dlg.m_quietAbortCurrent;
    g_nQuietCurrentDisplay = dlg.m_quietDisplay;
    g_bExternalTrigger = dlg.m_externalTrigger;
    g_nTriggerPoint = dlg.m_triggerAfterQuiet;
    m_nCurrentBias = dlg.m_currentBiasMode;
    m_fBiasCurrent = dlg.m_biasCurrent;
    m_bE2On = dlg.m_e2On;
    m_fE2 = dlg.m_e2;
    if (dlg.m_runRequested) {
        OnControlRunexperiment();
        return;
    }
    CInstCmd cmd;
    cmd.m_nModel = m_setup.InstrumentModel;
    cmd.m_fRotatorRpm = m_setup.RdeRate;
    cmd.m_bStirLevel = g_nStirLineLevel;
    if (g_bPurgeBetweenRuns)
        cmd.PurgeOn();
    else
        cmd.PurgeOff();
    if (g_bStirBetweenRuns)
        cmd.StirOn();
    else
        cmd.StirOff();
}
