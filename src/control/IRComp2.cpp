/*
 * Binds the compensation settings to the dialog's controls and keeps the automatic flag in step
 * with the enable choice. OnInitDialog disables the CI button when the caller disallows it, and
 * OnCommand turns a click on an enable radio into m_autoComp. The static SensitivityFromIndex uses
 * no dialog state.
 */
#include "control/IRComp2.h"

#include <cmath>

CIRComp2::CIRComp2() : Dialog(897, "iR Compensation") {
    AddFloat("&Step Amplitude (V)", 154, &m_stepAmplitude, 1, 0.01, 0.25);
    AddFloat("Comp &Level (%)", 369, &m_compLevel, 2, 0, 200);
    AddFloat("&Resistance (ohm)", 373, &m_manualResistance, 3).group = "Manual Compensation";
    AddFloat("Test &E (V)", 368, &m_testE, 4, -10, 10);
    AddFloat("O&vershoot (%)", 351, &m_overshoot, 5, 0, 100);
    AddList("Cell RC (usec):", 1789, &m_cellRcIndex, 6,
            {"12 usec", "25 usec", "50 usec", "100 usec", "200 usec", "400 usec", "800 usec"});
    AddCheck("&iR Compensation for Next Run", 372, &m_nextRun, 7);
    AddRadio({"&Once", "&Always"}, {201, 202}, &m_modeAlways, 8).group = "iR Comp Mode";
    AddRadio({"&Auto", "&Manu", "CI"}, {203, 204, 205}, &m_enableChoice, 9).group =
        "iR Comp Enable";
    AddButton("Test", 1365);
}

bool CIRComp2::OnInitDialog() {
    const bool ok = Dialog::OnInitDialog();
    EnableWindow(205, m_ciAllowed != 0);
    return ok;
}

void CIRComp2::OnCommand(int id) {
    // The enable choice: Auto compensates from a held test, Manu and CI without one. CI is
    // refused when the measurement uses two channels.
    if (id == 203) {
        m_autoComp = 1;
    } else if (id == 204) {
        m_autoComp = 0;
    } else if (id == 205) {
        if (m_ciAllowed) {
            m_autoComp = 0;
        } else {
            // Flag and radio mark go back to Auto together, so the dialog cannot show CI while
            // m_autoComp says otherwise.
            m_autoComp = 1;
            CheckRadioButton(203, 205, 203);
        }
    }
}

double CIRComp2::SensitivityFromIndex(int index, int optionCode) {
    if (index < 0 || index > 8) return -1.0;
    // Index 3 gives 1000 ohm, or 10000 ohm with option code 3.
    const double r = std::pow(10.0, index);
    return optionCode == 3 ? r * 10.0 : r;
}
