#pragma once
#include "series/Param21.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM23_FIELDS(X) \
    X(m_bOpenCircuitDuringCleaning,  I, 1, None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2, I, 1, None,           "", 0) \
    X(m_iSpare1,                     I, 1, None,           "", 0) \
    X(m_bAutoSensitivityScale,       I, 1, AutoSens,       "", 0) \
    X(m_bZeroCorrection,             I, 1, None,           "", 0) \
    X(m_bScanCompleteCycles,         I, 1, None,           "", 0) \
    X(m_iSpare2,                     I, 1, None,           "", 0) \
    X(m_iManualSensitivity,          I, 9, None,           "", 0) \
    X(m_iTechnique,                  I, 1, Technique,      "", 0) \
    X(m_iSensitivity,                I, 1, SensIndex,      "", 15) \
    X(m_iCurrentSwitchingPriority,   I, 1, None,           "", 0) \
    QEL_SERIES21_FLOAT_BLOCK(X, 2, m_fImpSpare) \
    X(m_iSpare3,                     I, 4, None,           "", 0) \
    X(m_iModel,                      I, 1, None,           "", 2300) \
    X(m_iSpare4,                     I, 1, None,           "", 0) \
    X(m_iScales,                     I, 1, Scales,         "", 3) \
    X(m_iSpare5,                     I, 3, None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_fTailSpare,                  F, 7, None,           "", 0, 0, 0, 0, 0, 0, 0.5)
// clang-format on

// Parameter record of instrument series 23 in its base configuration: small dialogs, no
// warnings.
class CParam23 {
    QEL_SERIES_RECORD(CParam23, QEL_PARAM23_FIELDS)

    void SnapSensitivity();
};
