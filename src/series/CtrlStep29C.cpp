/*
 * Collects the values of a step train in a dialog and starts the train when Run is pressed. The
 * constructor binds each box to a member with its limits; OnRun reads the boxes back and passes
 * the members to CStep::RunTrain.
 */
#include "series/CtrlStep29C.h"

#include "control/ControlTexts.h"
#include "control/Step.h"
#include "platform/Ui.h"
#include "series/SeriesTexts.h"

namespace {
constexpr int kIdRun = 361;
}  // namespace

CCtrlStep29C::CCtrlStep29C() : Dialog(246, "Step Functions") {
    AddFloat("Start E (V)", 535, &m_fStartE, 1, -5, 5);
    AddFloat("Step E1 (V)", 531, &m_fStepE1, 2, -5, 5);
    AddFloat("Step E2 (V)", 522, &m_fStepE2, 3, -5, 5);
    AddFloat("Duration (s)", 536, &m_fDuration, 4, 0, 100000);
    AddFloat("Step Time 1 (s)", 524, &m_fStepTime1, 5, 0.0001, 100000);
    AddFloat("Step Time 2 (s)", 525, &m_fStepTime2, 6, 0.0001, 100000);
    AddInt("Step Segment", 465, &m_nSegments, 7, 1, 2147483647.0);
    AddButton("Run", kIdRun);
    AddButton("Help", SeriesText::kHelpButton);
}

void CCtrlStep29C::OnCommand(int id) {
    if (id == kIdRun) OnRun();
}

void CCtrlStep29C::OnRun() {
    if (!UpdateData(true) || m_nSegments == 0) return;
    // Each potential is followed by its time, unlike the order of the boxes. On failure the focus
    // returns to Run for another try.
    if (CStep::RunTrain({m_fStartE, m_fDuration, m_fStepE1, m_fStepTime1, m_fStepE2, m_fStepTime2,
                         m_nSegments, m_iModel, 0}))
        return;
    CurrentUi().MessageBeep(0);
    ShowMessage(ControlText::kLinkFailed, ControlText::kCaptionError, MB_OK | MB_ICONWARNING);
    GotoDlgCtrl(kIdRun);
}
