/*
 * Binds four check boxes, one per phase in which rotation can be chosen, and a speed limited to 0
 * to 10000 rpm.
 */
#include "control/Rde.h"

CRde::CRde() : Dialog(227, "Rotating Disk Electrode Control") {
    AddCheck("Rotate during &Deposition Time", 450, &m_rotateDuringDeposition, 1);
    AddCheck("Rotate during &Quiet Time", 452, &m_rotateDuringQuiet, 2);
    AddCheck("Rotate during &Run", 453, &m_rotateDuringRun, 3);
    AddCheck("Rotate &between Run", 454, &m_rotateBetweenRuns, 4);
    AddFloat("Rotation &Speed (rpm)", 451, &m_rotationSpeed, 5, 0, 10000);
}
