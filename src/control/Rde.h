/*
 * Holds the four rotation switches and the speed that the dialog edits.
 */
#pragma once
#include "platform/Dialog.h"

// "Rotating Disk Electrode Control".
class CRde : public Dialog {
public:
    CRde();

    int m_rotateDuringDeposition = 0, m_rotateDuringQuiet = 0, m_rotateDuringRun = 0,
        m_rotateBetweenRuns = 0;
    float m_rotationSpeed = 0;
};
