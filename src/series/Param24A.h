#pragma once
#include "series/Param24.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM24A_FIELDS(X) \
    QEL_SERIES24_LAYOUT(X, QEL_PARAM24A_SWITCHES(X), 2, m_fElectrode2Potential, m_fSpare1, QEL_PARAM24A_TAIL(X))
#define QEL_PARAM24A_SWITCHES(X) \
    X(m_iSpare1,                     I, 1, None,           "", 0) \
    X(m_bFT,                         I, 1, None,           "", 1) \
    X(m_bScanCompleteCycles,         I, 1, None,           "", 0) \
    X(m_iSpare2,                     I, 1, None,           "", 0) \
    X(m_bAuxiliarySignalRecording,   I, 1, AuxRecording,   "", 0) \
    X(m_bHighResolutionADC,          I, 1, None,           "", 0) \
    X(m_iManualSensitivity,          I, 9, None,           "", 0) \
    X(m_iPointsPerDecade,            I, 4, None,           "", 0)
#define QEL_PARAM24A_TAIL(X) \
    X(m_bOpenCircuitDuringCleaning,  I, 1, None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2, I, 1, None,           "", 0) \
    X(m_iSpare3,                     I, 2, None,           "", 0) \
    X(m_iModel,                      I, 1, None,           "", 2400) \
    X(m_iCurrentSwitchingPriority,   I, 1, None,           "", 0) \
    X(m_iScales,                     I, 1, Scales,         "", 3) \
    X(m_iSpare4,                     I, 3, None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    QEL_SERIES_SPARE_TAIL(X, m_fSpare2, m_fSpare3)
// clang-format on

// Parameter record of the series-24 instruments in their A configuration: one dialog per
// technique (PSA by model), a second electrode, 1-2-5 sensitivity lists for both channels,
// auxiliary-recording rules around the sweep and time dialogs, no warnings.
class CParam24A {
    QEL_SERIES_RECORD(CParam24A, QEL_PARAM24A_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
};
