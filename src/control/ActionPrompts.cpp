/*
 * Supplies countdown prompts, of which the drop and step ones close themselves with IDOK when
 * their count runs out. Both work from the ticks since the start, not from the number of timer
 * calls, so a late timer call does not shift the schedule. The drop prompt also drives the
 * instrument by sending the knocks, while the step prompt only displays progress.
 */
#include "control/ActionPrompts.h"

#include <algorithm>
#include <cmath>

#include "link/InstCmd.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

namespace {
// clang-format off
constexpr CountdownPromptRow kCellOnRow = {132, "Cell On Prompt", "Cell On Time (sec) ...........", "Remaining Time(sec) ........", "&Cell Off", true};
constexpr CountdownPromptRow kDropRow   = {149, "Drop Collection Prompt", "Drops to be collected ........", "Drops Remaining ..............", "&End Collection", false};
// clang-format on
}  // namespace

CCleanPrm::CCleanPrm() : CCountdownPrm(kCellOnRow) {}

CDropPrm::CDropPrm() : CCountdownPrm(kDropRow) {}

bool CDropPrm::OnInitDialog() {
    CCountdownPrm::OnInitDialog();
    // kPeriodMs is this class's own 100, which hides the base constant and limits knocking to ten
    // drops a second.
    SetTimer(kTimerId, kPeriodMs);
    return true;
}

void CDropPrm::OnTimer(int) {
    if (m_paused) return;
    m_nowTick = GetTickCount();
    // Whole milliseconds per drop, at least one: a shorter interval would divide by zero.
    const double ms = std::isfinite(m_interval) ? std::clamp(std::trunc(double(m_interval) * 1000), 1.0, 4.0e9) : 1.0;
    const uint32_t k = (m_nowTick - m_startTick) / uint32_t(ms);
    if (int64_t(k) - m_accounted > 0) {
        CInstCmd cmd;
        cmd.m_nModel = m_model;
        cmd.Knock();
        --m_remaining;
        // Takes over k instead of adding one, so intervals missed between ticks are dropped, not
        // made up: at 0.05 s the first tick sees k = 2 and knocks once.
        m_accounted = int(std::min<uint32_t>(k, 0x7FFFFFFF));
        if (m_remaining <= 0) EndDialog(IDOK);
    }
    SetDlgItemText(kRemainingId, Format("%d", m_remaining));
}

CStepPrm::CStepPrm() : Dialog(247, "Step Prompt") {
    AddInt("Steps ..........................", CCountdownPrm::kTotalId, &m_totalCount, 1);
    AddInt("Remaining Steps ........", CCountdownPrm::kRemainingId, &m_remaining, 2);
    AddControl("Remaining Time (s) ....", kTimeId, ControlKind::EditText);
    AddButton("&Stop", IDCANCEL);
}

double CStepPrm::TotalSeconds() const {
    const int n = m_totalCount;
    const double t1 = m_stepTime1, t2 = m_stepTime2;
    if (n % 2 == 0) return (t1 + t2) * n / 2 + m_quietTime;
    // An odd count has one more step of time 1: 5 steps of 2 s and 3 s after 1 s quiet give 3*2 +
    // 1 + 2*3 = 13 s.
    return (n / 2 + 1) * t1 + m_quietTime + (n / 2) * t2;
}

bool CStepPrm::OnInitDialog() {
    m_remaining = m_totalCount;
    Dialog::OnInitDialog();
    m_startTick = GetTickCount();
    SetTimer(CCountdownPrm::kTimerId, CCountdownPrm::kPeriodMs);
    // This field counts finished steps from here on; m_totalCount keeps the total that OnTimer
    // needs.
    SetDlgItemText(CCountdownPrm::kTotalId, "0");
    SetDlgItemText(CCountdownPrm::kRemainingId, Format("%d", m_totalCount));
    SetDlgItemText(kTimeId, Format("%.1f", TotalSeconds()));
    return true;
}

void CStepPrm::OnTimer(int) {
    m_nowTick = GetTickCount();
    m_elapsed = m_nowTick - m_startTick;
    const double t = std::max(0.0, double(m_elapsed) - double(m_quietTime) * 1000);
    const double cycle = (double(m_stepTime1) + m_stepTime2) * 1000;
    // With no step time at all every step counts as done, so the first tick closes the prompt.
    int done = m_totalCount;
    if (cycle > 0) {
        const double cycles = std::trunc(t / cycle);
        // Two steps per full cycle, plus one once time 1 has passed: times 1 s and 3 s at 5.5 s
        // give 2 + 1 = 3.
        const double d = 2 * cycles + (t - cycles * cycle > double(m_stepTime1) * 1000 ? 1 : 0);
        done = int(std::min(d, double(m_totalCount)));
    }
    const int remaining = m_totalCount - done;
    if (remaining < 1) EndDialog(IDOK);
    SetDlgItemText(kTimeId, Format("%.1f", TotalSeconds() - m_elapsed / 1000.0));
    if (remaining != m_remaining) {
        m_remaining = remaining;
        SetDlgItemText(CCountdownPrm::kTotalId, Format("%d", done));
        SetDlgItemText(CCountdownPrm::kRemainingId, Format("%d", remaining));
    }
}
