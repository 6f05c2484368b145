/*
 * Builds the delay, purge and stir prompts from one table row apiece and runs their shared
 * countdown. OnInitDialog starts a 200 ms timer; OnTimer compares the tick counter with
 * m_startTick and takes newly completed seconds off m_remaining, while OnCommand pauses and
 * restarts that reckoning. Callers set m_remaining before DoModal, since nothing in the dialog
 * derives it from m_totalCount.
 */
#include "control/Prompts.h"

#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace {
// clang-format off
constexpr CountdownPromptRow kDelayRow = {146, "Delay Prompt", "Delay Time (sec) ...............", "Remaining Time(sec) ........", "&End Delay", true};
constexpr CountdownPromptRow kPurgeRow = {226, "Purge Prompt", "Purge Time (sec) ..............", "Remaining Time(sec) ........", "&End Purge", true};
constexpr CountdownPromptRow kStirRow  = {248, "Stir Prompt",  "Stir Time (sec) ....................", "Remaining Time (sec) ........", "&End Stir", false};
// clang-format on
constexpr int kMaxCount = 32767;
}  // namespace

CCountdownPrm::CCountdownPrm(const CountdownPromptRow& row) : Dialog(row.resourceId, row.title) {
    if (row.ranged) {
        AddInt(row.totalLabel, kTotalId, &m_totalCount, 1, 0, kMaxCount);
        AddInt(row.remainingLabel, kRemainingId, &m_remaining, 2, 0, kMaxCount);
    } else {
        AddInt(row.totalLabel, kTotalId, &m_totalCount, 1);
        AddInt(row.remainingLabel, kRemainingId, &m_remaining, 2);
    }
    AddButton("&Pause/Resume", kPauseResumeId);
    AddButton(row.endButton, IDCANCEL);
}

bool CCountdownPrm::OnInitDialog() {
    Dialog::OnInitDialog();
    m_paused = 0;
    m_accounted = 0;
    m_startTick = GetTickCount();
    SetTimer(kTimerId, kPeriodMs);
    return true;
}

void CCountdownPrm::OnTimer(int) {
    if (m_paused) return;
    m_nowTick = GetTickCount();
    // Whole seconds since the start or the last resume; a late tick takes them all at once.
    const int elapsed = int((m_nowTick - m_startTick) / 1000u);
    // Only seconds not yet taken count: after a late tick with elapsed 2 and m_accounted 0, delta
    // is 2; another tick within the same second gives 0.
    const int delta = elapsed - m_accounted;
    // Returning before the end test means that a prompt opened with 0 left still lasts one second.
    if (delta <= 0) return;
    m_remaining -= delta;
    m_accounted = elapsed;
    if (m_remaining <= 0) EndDialog(IDOK);
    SetDlgItemText(kRemainingId, Format("%d", m_remaining));
}

void CCountdownPrm::OnCommand(int id) {
    if (id != kPauseResumeId) return;
    m_paused = !m_paused;
    // Time spent paused does not count: start a fresh second from here.
    if (!m_paused) {
        // Both values restart together; an old m_accounted would swallow the first seconds after
        // the resume.
        m_startTick = GetTickCount();
        m_accounted = 0;
    }
}

CDelayPrm::CDelayPrm() : CCountdownPrm(kDelayRow) {}
CPurgePrm::CPurgePrm() : CCountdownPrm(kPurgeRow) {}
CStirPrm::CStirPrm() : CCountdownPrm(kStirRow) {}

void ShowPurgeOrStirPrompt(bool purge, int seconds) {
    if (purge) {
        CPurgePrm prompt;
        prompt.m_totalCount = prompt.m_remaining = seconds;
        prompt.DoModal();
    } else {
        CStirPrm prompt;
        prompt.m_totalCount = prompt.m_remaining = seconds;
        prompt.DoModal();
    }
}
