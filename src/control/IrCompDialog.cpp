/*
 * Shows the compensation settings with the results of a held test, and decides which enable choice
 * and which next-run state the setup permits. OnInitDialog corrects the stored choice before the
 * controls are filled; after that OnCommand routes each click to a handler that updates the
 * members and the controls together. The handlers share m_autoComp, m_testDone and m_nextRun:
 * automatic compensation without a held test locks the next-run check in its third state.
 */
#include "control/IrCompDialog.h"

#include <cmath>
#include <cstdio>

#include "control/ControlTexts.h"
#include "control/IrTestMath.h"
#include "catalogue/TechniqueId.h"

namespace {
constexpr int kIdTest = 367, kIdNextRun = 372, kIdRu = 370, kIdRc = 371, kIdLevel = 353,
              kIdUncompR = 354;

// Current interruption needs a slow CV or a CA / i-t sampled no faster than 0.02 s: the
// error that refuses it, or 0.
int CurrentInterruptRule(int technique, float scanRate, float sampleInterval) {
    // The limit sits just above 0.04 so that a float holding 0.04 still passes: 0.04 returns 0,
    // 0.05 returns 2. The results are codes for ShowError.
    if (technique == TechniqueId::Cv) return scanRate > 0.0401f ? 2 : 0;
    // Here the margin lies below the limit, so an interval of 0.02 is accepted and 0.01 returns 3.
    if (technique == TechniqueId::Ca || technique == TechniqueId::AmperometricIt)
        return sampleInterval < 0.019999f ? 3 : 0;
    return 4;
}
}  // namespace

CIRComp2::CIRComp2() : Dialog(897, "iR Compensation") {
    AddFloat("&Step Amplitude (V)", 154, &m_stepAmplitude, 1, 0.01, 0.25);
    AddFloat("Comp &Level (%)", 369, &m_compLevel, 2, 0, 200);
    // A negative or absurd resistance would reach the level output and its range flag.
    AddFloat("&Resistance (ohm)", 373, &m_manualResistance, 3, 0, 1e10).group =
        "Manual Compensation";
    AddFloat("Test &E (V)", 368, &m_testE, 4, -10, 10);
    AddFloat("O&vershoot (%)", 351, &m_overshoot, 5, 0, 100);
    AddList("Cell RC (usec):", 1789, &m_cellRcIndex, 6,
            {"12 usec", "25 usec", "50 usec", "100 usec", "200 usec", "400 usec", "800 usec"});
    // No member is bound to this check. Its third state, 2, is display only, and binding m_nextRun
    // would let that value into a flag the handlers toggle between 0 and 1.
    AddControl("&iR Compensation for Next Run", kIdNextRun, ControlKind::Check3);
    AddRadio({"&Once", "&Always"}, {201, 202}, &m_modeAlways, 8).group = "iR Comp Mode";
    AddRadio({"&Auto", "&Manu", "CI"}, {203, 204, 205}, &m_enableChoice, 9).group =
        "iR Comp Enable";
    AddStatic(ControlText::kIrCiRuleCv).group = "Current Interruption iR Comp";
    AddStatic(ControlText::kIrCiRuleCa).group = "Current Interruption iR Comp";
    AddControl("Ru (ohm)", kIdRu, ControlKind::EditText).group = "Test Results";
    AddControl("RC (usec)", kIdRc, ControlKind::EditText).group = "Test Results";
    AddControl("Comp Level (%)", kIdLevel, ControlKind::EditText).group = "Test Results";
    AddControl("Uncomp R (ohm)", kIdUncompR, ControlKind::EditText).group = "Test Results";
    AddButton("Test", kIdTest);
}

bool CIRComp2::OnInitDialog() {
    m_port.m_nModel = m_model;
    // This has to precede the base call, which fills the radios from m_enableChoice. When the
    // setup rules out CI, a stored Manu falls back to Auto as well.
    if (CurrentInterruptRule(m_technique, m_scanRate, m_sampleInterval) != 0) m_enableChoice = 0;
    const bool ok = Dialog::OnInitDialog();
    CheckDlgButton(kIdNextRun, (!m_autoComp || m_testDone) ? m_nextRun : 2);
    EnableWindow(205, m_ciAllowed != 0);
    for (int id : {kIdRu, kIdRc, kIdLevel, kIdUncompR}) EnableWindow(id, false);
    if (m_testDone) {
        SetDlgItemText(kIdRu, IrTestMath::FormatOhms(m_resultRu, m_resultRu));
        SetDlgItemText(kIdRc, IrTestMath::FormatOhms(m_resultRc, m_resultRc));
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.1f", double(m_resultLevel));
        SetDlgItemText(kIdLevel, buf);
        // Ru is passed second because it sets the number of decimals: with Ru 612.34, an
        // uncompensated 91.86 shows as 91.9, to match 612.3.
        SetDlgItemText(kIdUncompR, IrTestMath::FormatOhms(m_resultUncompR, m_resultRu));
    }
    return ok;
}

void CIRComp2::OnCommand(int id) {
    switch (id) {
    case kIdTest: OnTest(); break;
    case kIdNextRun: OnNextRun(); break;
    case 201: m_modeAlways = 0; break;
    case 202: m_modeAlways = 1; break;
    case 203: OnEnableAuto(); break;
    case 204: OnEnableManual(); break;
    case 205: OnCurrentInterrupt(); break;
    default: break;
    }
}

void CIRComp2::OnNextRun() {
    // Automatic compensation needs a held test.
    if (m_autoComp && !m_testDone) {
        CheckDlgButton(kIdNextRun, 2);
        return;
    }
    // Reached only in manual or CI mode, or with a held test, so the flag is free to change.
    m_nextRun = !m_nextRun;
    CheckDlgButton(kIdNextRun, m_nextRun);
}

void CIRComp2::OnEnableAuto() {
    m_enableChoice = 0;
    CheckRadioButton(203, 205, 203);
    m_autoComp = 1;
    if (!m_testDone) {
        // The request is dropped along with the lock; otherwise a choice made under Manu would
        // stay set behind a check the user can no longer toggle.
        m_nextRun = 0;
        CheckDlgButton(kIdNextRun, 2);
    }
}

void CIRComp2::OnEnableManual() {
    m_enableChoice = 1;
    CheckRadioButton(203, 205, 204);
    m_autoComp = 0;
    CheckDlgButton(kIdNextRun, m_nextRun);
}

void CIRComp2::OnCurrentInterrupt() {
    m_enableChoice = 2;
    CheckRadioButton(203, 205, 205);
    int error = CurrentInterruptRule(m_technique, m_scanRate, m_sampleInterval);
    // The technique's own error comes first; the two-channel error is given only when the setup
    // would otherwise allow CI.
    if (!error && !m_ciAllowed) error = 5;
    if (!error) {
        m_autoComp = 0;
        CheckDlgButton(kIdNextRun, m_nextRun);
        return;
    }
    ShowError(error);
    // A refused CI ends on Auto, with the choice, the flag and the radio mark all reset.
    m_enableChoice = 0;
    m_autoComp = 1;
    CheckRadioButton(203, 205, 203);
}

void CIRComp2::ShowError(int code) {
    CurrentUi().MessageBeep(0);
    ShowMessage(ControlText::ErrorTextOf(ControlText::kIrErrors, code),
                           ControlText::kCaptionError, MB_OK | MB_ICONWARNING);
}

double CIRComp2::SensitivityFromIndex(int index, int optionCode) {
    if (index < 0 || index > 8) return -1.0;
    // The highest index, 8, gives 1e8 ohm, or 1e9 with option code 3.
    const double r = std::pow(10.0, index);
    return optionCode == 3 ? r * 10.0 : r;
}
