/*
 * Shows a modeless progress bar; m_shown lets repeated Show or Close calls pass without effect.
 */
#include "link/AutoScanProgress.h"

#include "link/LinkTexts.h"
#include "platform/Ui.h"

CAutoScanProgress::CAutoScanProgress() : Dialog(0, LinkText::kConnecting, 186, 52)
{
    AddControl("", LinkText::kIdcScanProgress, ControlKind::Progress);
}

// Takes the window down while the object handed to the UI still exists.
CAutoScanProgress::~CAutoScanProgress() { Close(); }

void CAutoScanProgress::Show()
{
    if (m_shown) return;
    m_shown = true;
    CurrentUi().ShowModeless(*this);
}

void CAutoScanProgress::Close()
{
    if (!m_shown) return;
    m_shown = false;
    CurrentUi().CloseModeless(*this);
}

void CAutoScanProgress::SetProgress(int position, int count)
{
    ControlState& c = Ctl(LinkText::kIdcScanProgress);
    // Positions count from 1: with count 8, position 1 is the bar's minimum.
    c.progressMin = 1;
    c.progressMax = count;
    // Dialog::SetProgress notifies the host, which repaints the bar at once.
    Dialog::SetProgress(LinkText::kIdcScanProgress, position);
}
