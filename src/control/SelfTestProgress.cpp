/*
 * Drives a modeless window holding one text and one bar: the first Stage opens it, later calls
 * refresh it, and Close, which the destructor also runs, does nothing unless the window is up.
 */
#include "control/SelfTestProgress.h"

#include "platform/Ui.h"

using namespace ControlText;

CSelfTestProgress::CSelfTestProgress() : Dialog(0, kSelfTestCaption, 220, 52)
{
    AddStatic("", kIdcSelfTestStage);
    AddControl("", kIdcSelfTestBar, ControlKind::Progress);
}

CSelfTestProgress::~CSelfTestProgress() { Close(); }

void CSelfTestProgress::Stage(SelfTestStage stage)
{
    const int k = int(stage);
    SetDlgItemText(kIdcSelfTestStage, kSelfTestStages[k]);
    ControlState& bar = Ctl(kIdcSelfTestBar);
    bar.progressMin = 0;
    bar.progressMax = kSelfTestStageCount;
    // The host repaints the bar and the text at once.
    Dialog::SetProgress(kIdcSelfTestBar, k);
    // Text and bar are filled before this, so the window opens already showing its stage.
    if (!m_shown) {
        m_shown = true;
        CurrentUi().ShowModeless(*this);
    }
}

void CSelfTestProgress::Close()
{
    if (!m_shown) return;
    m_shown = false;
    CurrentUi().CloseModeless(*this);
}
