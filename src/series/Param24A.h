#pragma once
#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM24A_FIELDS(X) \
    X(m_bElectrode2On,               I, 1, None,           "", 0) \
    X(m_bI2On,                       I, 1, None,           "", 0) \
    X(m_bAutoSensitivityScale,       I, 1, AutoSens,       "", 0) \
    X(m_iSpare1,                     I, 1, None,           "", 0) \
    X(m_bFT,                         I, 1, None,           "", 1) \
    X(m_bScanCompleteCycles,         I, 1, None,           "", 0) \
    X(m_iSpare2,                     I, 1, None,           "", 0) \
    X(m_bAuxiliarySignalRecording,   I, 1, AuxRecording,   "", 0) \
    X(m_bHighResolutionADC,          I, 1, None,           "", 0) \
    X(m_iManualSensitivity,          I, 9, None,           "", 0) \
    X(m_iPointsPerDecade,            I, 4, None,           "", 0) \
    X(m_iTechnique,                  I, 1, Technique,      "", 0) \
    X(m_iSensitivity,                I, 1, SensIndex,      "", 5) \
    X(m_iSensitivity2,               I, 1, SensIndex2,     "", 5) \
    X(m_iSensitivityListStyle,       I, 1, None,           "", 2) \
    X(m_fInitE,                      F, 1, InitE,          "", 0) \
    X(m_fElectrode2Potential,        F, 1, None,           "", 0) \
    X(m_fFinalE,                     F, 1, FinalE,         "", 0) \
    X(m_fHighE,                      F, 1, HighE,          "", 0) \
    X(m_fLowE,                       F, 1, LowE,           "", 0) \
    QEL_SERIES_SWEEP(X, 2, 1e-6) \
    X(m_fSensitivityValue2,          F, 1, Sensitivity2,   "", 1e-6) \
    QEL_SERIES_PULSE(X) \
    X(m_fLowFrequency,               F, 1, LowFrequency,   "", 1) \
    X(m_fHighFrequency,              F, 1, HighFrequency,  "", 10000) \
    X(m_fSpare1,                     F, 2, None,           "", 10, 1) \
    X(m_fBandCycles,                 F, 5, None,           "", 10, 5, 2, 1, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,               F, 1, None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning,  I, 1, None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2, I, 1, None,           "", 0) \
    X(m_iSpare3,                     I, 2, None,           "", 0) \
    X(m_iModel,                      I, 1, None,           "", 2400) \
    X(m_iCurrentSwitchingPriority,   I, 1, None,           "", 0) \
    X(m_iScales,                     I, 1, Scales,         "", 3) \
    X(m_iSpare4,                     I, 3, None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_fSpare2,                     F, 6, None,           "", 0) \
    X(m_fSpare3,                     F, 1, None,           "", 0.5)
// clang-format on

// Parameter record of the series-24 instruments in their A configuration: one dialog per
// technique (PSA by model), a second electrode, 1-2-5 sensitivity lists for both channels,
// auxiliary-recording rules around the sweep and time dialogs, no warnings.
class CParam24A {
    QEL_SERIES_RECORD(CParam24A, QEL_PARAM24A_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
};
