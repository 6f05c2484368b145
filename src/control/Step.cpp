/*
 * Runs a three-level step train from a dialog. Input goes from the controls to the members,
 * through the span and current checks, into a Train and on to RunTrain, which depends on no dialog
 * state and so can be called without this dialog. RunTrain starts the generator, blocks in the
 * prompt and then stops the generator. The galvanostatic flag decides whether the two levels count
 * as volts or amperes.
 */
#include "control/Step.h"

#include <algorithm>
#include <cmath>

#include "control/ActionPrompts.h"
#include "control/ControlTexts.h"
#include "link/InstCmd.h"
#include "platform/Ui.h"

namespace {
constexpr int kIdRun = 361, kIdGalvanostatic = 450;
}  // namespace

CStep::CStep() : Dialog(246, "Step Functions") {
    AddFloat("Start &E (V)", 535, &m_startE, 1, -10, 10);
    // One field serves both modes: the number is a potential, or a current when the galvanostatic
    // box is checked.
    AddFloat("Step E&1 (V) / i1 (A)", 531, &m_stepE1, 2, -10, 10);
    AddFloat("Step E&2 (V) / i2 (A)", 522, &m_stepE2, 3, -10, 10);
    AddFloat("&Duration (s)", 536, &m_duration, 4, 0, 100000);
    AddFloat("Step &Time 1 (s)", 524, &m_stepTime1, 5, 4e-6, 100000);
    AddFloat("Step &Time 2 (s)", 525, &m_stepTime2, 6, 4e-6, 100000);
    AddCheck("Galvanostatic Mode", kIdGalvanostatic, &m_galvanostatic, 7);
    AddInt("Step &Segment", 465, &m_segments, 8, 1, 2147483647.0);
    AddButton("&Run", kIdRun);
}

bool CStep::OnInitDialog() {
    // Galvanostatic mode needs the instrument's permission.
    if (!m_galvanostatAvailable) m_galvanostatic = 0;
    // The flag is cleared before the base call so the check box starts out in the corrected state.
    return Dialog::OnInitDialog();
}

void CStep::OnCommand(int id) {
    if (id == kIdRun) OnRun();
    if (id == kIdGalvanostatic) OnGalvanostatic();
}

void CStep::ShowError(int code) {
    CurrentUi().MessageBeep(0);
    ShowMessage(ControlText::ErrorTextOf(ControlText::kStepErrors, code), ControlText::kCaptionError,
                MB_OK | MB_ICONERROR);
    GotoDlgCtrl(kIdRun);
}

// The first level is tested first, so its code wins when both are too large. The sign is ignored
// and 2 itself passes: -2.5 in the first level gives 3.
int CStep::CurrentError() const {
    if (!m_galvanostatic) return 0;
    if (std::fabs(m_stepE1) > 2) return 3;
    if (std::fabs(m_stepE2) > 2) return 4;
    return 0;
}

void CStep::OnRun() {
    if (!UpdateData(true) || m_segments == 0) return;
    // The span includes the start level: 0, 1 and -0.5 give 1.5.
    const float window = std::max({m_startE, m_stepE1, m_stepE2}) - std::min({m_startE, m_stepE1, m_stepE2});
    // The generator's offset covers no wider window: a code would wrap and drive the cell to
    // a wrong potential, so a window over the limit does not start.
    int error = 0;
    if (m_windowLimit < 7 && m_windowLimit < window) error = 1;
    if (m_windowLimit > 7 && m_windowLimit < 14 && m_windowLimit < window) error = 2;
    if (error) {
        ShowError(error);
        return;
    }
    if (!RunTrain({m_startE, m_duration, m_stepE1, m_stepTime1, m_stepE2, m_stepTime2, m_segments,
                   m_model, m_galvanostatic})) {
        CurrentUi().MessageBeep(0);
        ShowMessage(ControlText::kLinkFailed, ControlText::kCaptionError, MB_OK | MB_ICONWARNING);
        GotoDlgCtrl(kIdRun);
    }
}

bool CStep::RunTrain(const Train& t) {
    CStepPrm prompt;
    // The prompt is filled before the start so it can open as soon as the link has answered.
    prompt.m_totalCount = t.segments;
    prompt.m_quietTime = t.duration;
    prompt.m_stepTime1 = t.stepTime1;
    prompt.m_stepTime2 = t.stepTime2;
    CInstCmd cmd;
    cmd.m_nModel = t.model;
    cmd.m_fE1 = t.startE, cmd.m_fT1 = t.duration;
    cmd.m_fE2 = t.stepE1, cmd.m_fT2 = t.stepTime1;
    cmd.m_fE3 = t.stepE2, cmd.m_fT3 = t.stepTime2;
    cmd.m_fCycles = float(t.segments);
    cmd.m_bCurrentSteps = t.currentSteps;
    cmd.StartStepFunctions();
    if (!cmd.m_bLinkOK) return false;
    // DoModal returns only when the prompt closes, so the stop below follows however it was
    // closed.
    prompt.DoModal();
    cmd.StopStepFunctions();
    return true;
}

void CStep::OnGalvanostatic() {
    // Current steps need the instrument's galvanostat.
    if (!m_galvanostatAvailable) {
        m_galvanostatic = 0;
        // The click has already changed the box, so the control is reset along with the member.
        CheckDlgButton(kIdGalvanostatic, 0);
        return;
    }
    if (!UpdateData(true)) return;
    // This only warns and leaves the mode on; OnOK repeats the check and refuses to close.
    if (const int e = CurrentError()) ShowError(e);
}

void CStep::OnOK() {
    if (!UpdateData(true)) return;
    if (const int e = CurrentError()) {
        ShowError(e);
        return;
    }
    EndDialog(IDOK);
}
