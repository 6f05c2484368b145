#pragma once
#include "series/Param23A.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM23B_FIELDS(X) \
    QEL_SERIES21_HEAD(X) \
    X(m_iSpare2,                    I, 1, None,          "", 0) \
    X(m_bFT,                        I, 1, None,          "", 0) \
    X(m_bAuxiliarySignalRecording,  I, 1, AuxRecording,  "", 0) \
    X(m_bScanCompleteCycles,        I, 1, None,          "", 0) \
    X(m_iSpare3,                    I, 1, None,          "", 0) \
    X(m_bHighResolutionADC,         I, 1, None,          "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential, I, 1, None, "", 0) \
    X(m_iManualSensitivity,         I, 10, None,          "", 0) \
    X(m_iBiasDCCurrent,             I, 1, None,          "", 0) \
    X(m_iPointsPerDecade,           I, 5, None,          "", 0) \
    QEL_SERIES21_TECHNIQUE(X, 15) \
    QEL_SERIES_POTENTIALS(X) \
    QEL_SERIES_SWEEP(X, 1, 2.0) \
    X(m_fSensitivityValue2,         F, 1, None,          "", 0) \
    QEL_SERIES_PULSE(X) \
    X(m_fLowFrequency,              F, 1, None,          "", 1) \
    X(m_fHighFrequency,             F, 1, None,          "", 10000) \
    X(m_fSpare1,                    F, 1, None,          "", 10) \
    X(m_fMeasuringTime,             F, 1, None,          "", 1) \
    X(m_fBandCycles,                F, 6, None,          "", 10, 5, 2, 1, 1, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,              F, 1, None,          "", 0) \
    QEL_SERIES21_MODEL(X, m_iSpare4, m_iSpare5, m_iSpare6) \
    QEL_SERIES_SPARE_TAIL(X, m_fSpare3, m_fSpare4)
// clang-format on

// Configuration B of series 23: square wave generation, sonication with its timer rule, ten
// impedance bands, a chronocoulometry charge range.
class CParam23B {
    QEL_SERIES_RECORD(CParam23B, QEL_PARAM23B_FIELDS)

    void SnapSensitivity();
};

// The 1-2-5 ladder, then 1e-6 ... 1e-9 C/V for chronocoulometry (indices 34 to 43).
const RecordScale& Series23BScale();
