#pragma once
#include "series/Param23A.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM23B_FIELDS(X) \
    X(m_bOpenCircuitDuringCleaning,  I, 1,  None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2, I, 1,  None,           "", 0) \
    X(m_iSpare1,                     I, 1,  None,           "", 0) \
    X(m_bAutoSensitivityScale,       I, 1,  AutoSens,       "", 0) \
    X(m_iSpare2,                     I, 1,  None,           "", 0) \
    X(m_bFT,                         I, 1,  None,           "", 0) \
    X(m_bAuxiliarySignalRecording,   I, 1,  AuxRecording,   "", 0) \
    X(m_bScanCompleteCycles,         I, 1,  None,           "", 0) \
    X(m_iSpare3,                     I, 1,  None,           "", 0) \
    X(m_bHighResolutionADC,          I, 1,  None,           "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential, I, 1, None, "", 0) \
    X(m_iManualSensitivity,          I, 10, None,           "", 0) \
    X(m_iBiasDCCurrent,              I, 1,  None,           "", 0) \
    X(m_iPointsPerDecade,            I, 5,  None,           "", 0) \
    X(m_iTechnique,                  I, 1,  Technique,      "", 0) \
    X(m_iSensitivity,                I, 1,  SensIndex,      "", 15) \
    X(m_iCurrentSwitchingPriority,   I, 1,  None,           "", 0) \
    QEL_SERIES_POTENTIALS(X) \
    QEL_SERIES_SWEEP(X, 1, 2.0) \
    X(m_fSensitivityValue2,          F, 1,  None,           "", 0) \
    QEL_SERIES_PULSE(X) \
    X(m_fLowFrequency,               F, 1,  None,           "", 1) \
    X(m_fHighFrequency,              F, 1,  None,           "", 10000) \
    X(m_fSpare1,                     F, 1,  None,           "", 10) \
    X(m_fMeasuringTime,              F, 1,  None,           "", 1) \
    X(m_fBandCycles,                 F, 6,  None,           "", 10, 5, 2, 1, 1, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,               F, 1,  None,           "", 0) \
    X(m_iSpare4,                     I, 4,  None,           "", 0) \
    X(m_iModel,                      I, 1,  None,           "", 2300) \
    X(m_iSpare5,                     I, 1,  None,           "", 0) \
    X(m_iScales,                     I, 1,  Scales,         "", 3) \
    X(m_iSpare6,                     I, 3,  None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_fSpare3,                     F, 6,  None,           "", 0) \
    X(m_fSpare4,                     F, 1,  None,           "", 0.5)
// clang-format on

// Configuration B of series 23: square wave generation, sonication with its timer rule, ten
// impedance bands, a chronocoulometry charge range.
class CParam23B {
    QEL_SERIES_RECORD(CParam23B, QEL_PARAM23B_FIELDS)

    void SnapSensitivity();
};

// The 1-2-5 ladder, then 1e-6 ... 1e-9 C/V for chronocoulometry (indices 34 to 43).
const RecordScale& Series23BScale();
