#include "control/Step.h"

CStep::CStep() : Dialog(246, "Step Functions") {
    AddFloat("Start &E (V)", 535, &m_startE, 1, -10, 10);
    AddFloat("Step E&1 (V) / i1 (A)", 531, &m_stepE1, 2, -10, 10);
    AddFloat("Step E&2 (V) / i2 (A)", 522, &m_stepE2, 3, -10, 10);
    AddFloat("&Duration (s)", 536, &m_duration, 4, 0, 100000);
    AddFloat("Step &Time 1 (s)", 524, &m_stepTime1, 5, 4e-6, 100000);
    AddFloat("Step &Time 2 (s)", 525, &m_stepTime2, 6, 4e-6, 100000);
    AddCheck("Galvanostatic Mode", 450, &m_galvanostatic, 7);
    AddInt("Step &Segment", 465, &m_segments, 8, 1, 2147483647.0);
    AddButton("&Run", 361);
}

bool CStep::OnInitDialog() {
    // Galvanostatic mode needs the instrument's permission.
    if (!m_galvanostatAvailable) m_galvanostatic = 0;
    const bool ok = Dialog::OnInitDialog();
    EnableWindow(450, m_galvanostatAvailable != 0);
    return ok;
}
