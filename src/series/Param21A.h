#pragma once
#include "series/Param21.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM21A_FIELDS(X) \
    X(m_bOpenCircuitDuringCleaning,  I, 1, None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2, I, 1, None,           "", 0) \
    X(m_iSpare1,                     I, 1, None,           "", 0) \
    X(m_bAutoSensitivityScale,       I, 1, AutoSens,       "", 0) \
    X(m_iSpare2,                     I, 1, None,           "", 0) \
    X(m_bFT,                         I, 1, None,           "", 0) \
    X(m_bQCMOn,                      I, 1, None,           "", 0) \
    X(m_bAuxiliarySignalRecording,   I, 1, AuxRecording,   "", 0) \
    X(m_bScanCompleteCycles,         I, 1, None,           "", 0) \
    X(m_iSpare3,                     I, 1, None,           "", 0) \
    X(m_bHighResolutionADC,          I, 1, None,           "", 0) \
    X(m_iManualSensitivity,          I, 9, None,           "", 0) \
    X(m_iBiasDCCurrent,              I, 1, None,           "", 0) \
    X(m_iPointsPerDecade,            I, 4, None,           "", 0) \
    X(m_iTechnique,                  I, 1, Technique,      "", 0) \
    X(m_iSensitivity,                I, 1, SensIndex,      "", 15) \
    X(m_iCurrentSwitchingPriority,   I, 1, None,           "", 0) \
    QEL_SERIES21_FLOAT_BLOCK(X, 1, m_fSpare1) \
    X(m_iSpare4,                     I, 4, None,           "", 0) \
    X(m_iModel,                      I, 1, None,           "", 2300) \
    X(m_iSpare5,                     I, 1, None,           "", 0) \
    X(m_iScales,                     I, 1, Scales,         "", 3) \
    X(m_iSpare6,                     I, 3, None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_fSpare2,                     F, 6, None,           "", 0) \
    X(m_fSpare3,                     F, 1, None,           "", 0.5)
// clang-format on

// The series-21 record with auxiliary recording and the high-resolution converter.
class CParam21A {
    QEL_SERIES_RECORD(CParam21A, QEL_PARAM21A_FIELDS)

    void SnapSensitivity();
};
