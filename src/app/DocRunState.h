#pragma once

class CEcDoc;

// What the document is doing: a run or a simulation under way, how the last run ended, and
// the words the title and the error messages follow.
struct DocRunState {
    // Errors of the document (not shown while m_bShowErrors is 0).
    void ShowError(unsigned code);
    // Graphics commands do nothing during a run, a simulation or the circuit editor.
    bool GraphicsBlocked() const;

    int m_bRunning = 0, m_bRunStarted = 0, m_bSimulating = 0, m_bSimPending = 0;
    int m_bRunFailed = 0, m_bRunStopped = 0, m_bBatchRun = 0, m_bSmoothingRun = 0;
    int m_bShowErrors = 1, m_bLinkStatus = 0, m_bDataSaved = 1, m_bTitlePending = 0;
    int m_bTitleShown = 0;
    // Stop while a batch runs, also between two of its runs when no run is on to take it:
    // the batch starts no further run.
    int m_bBatchStopRequest = 0;
};

DocRunState& RunStateOf(CEcDoc& doc);
const DocRunState& RunStateOf(const CEcDoc& doc);
// The document a part belongs to.
CEcDoc& DocOf(DocRunState& part);
const CEcDoc& DocOf(const DocRunState& part);
