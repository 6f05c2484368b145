#pragma once
#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM23C_FIELDS(X) \
    X(m_bOpenCircuitDuringCleaning,                 I, 1,  None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2,                I, 1,  None,           "", 0) \
    X(m_iSpare1,                                    I, 1,  None,           "", 0) \
    X(m_bAutoSensitivityScale,                      I, 1,  AutoSens,       "", 0) \
    X(m_iSpare2,                                    I, 1,  None,           "", 0) \
    X(m_bFT,                                        I, 1,  None,           "", 0) \
    X(m_bAuxiliarySignalRecording,                  I, 1,  AuxRecording,   "", 0) \
    X(m_iSpare3,                                    I, 1,  None,           "", 0) \
    X(m_bEnableFinalE,                              I, 1,  FinalEOn,       "", 0) \
    X(m_iSpare4,                                    I, 1,  None,           "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential,  I, 1,  None,           "", 0) \
    X(m_iManualSensitivity,                         I, 10, None,           "", 0) \
    X(m_iBiasDCCurrent,                             I, 1,  None,           "", 0) \
    X(m_iMeasurementMode,                           I, 1,  None,           "", 0) \
    X(m_iSpare5,                                    I, 1,  None,           "", 1) \
    X(m_iPointsPerDecade,                           I, 10, None,           "", 0, 0, 0, 0, 0, 1) \
    X(m_iTechnique,                                 I, 1,  Technique,      "", 0) \
    X(m_iSensitivity,                               I, 1,  SensIndex,      "", 5) \
    X(m_iCurrentSwitchingPriority,                  I, 1,  None,           "", 0) \
    QEL_SERIES_POTENTIALS(X) \
    X(m_fSpareE,                                    F, 2,  None,           "", 0) \
    QEL_SERIES_SWEEP(X, 1, 2.0) \
    X(m_fSensitivityValue2,                         F, 1,  None,           "", 0) \
    QEL_SERIES_PULSE(X) \
    X(m_fLowFrequency,                              F, 1,  LowFrequency,   "", 1) \
    X(m_fHighFrequency,                             F, 1,  HighFrequency,  "", 10000) \
    X(m_fImpSpare,                                  F, 2,  None,           "", 10, 1) \
    X(m_fHighBandCycles,                            F, 4,  None,           "", 1, 1, 1, 1) \
    X(m_fBandCycles,                                F, 6,  None,           "", 10, 5, 2, 1, 1, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,                              F, 1,  None,           "", 0) \
    X(m_iSpare6,                                    I, 4,  None,           "", 0) \
    X(m_iModel,                                     I, 1,  None,           "", 2300) \
    X(m_iPotentialGain,                             I, 1,  None,           "", 0) \
    X(m_iScales,                                    I, 1,  Scales,         "", 3) \
    X(m_iSpare7,                                    I, 3,  None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_fTailSpare,                                 F, 7,  None,           "", 0, 0, 0, 0, 0, 0, 0.5)
// clang-format on

// Parameter record of the C generation of series 23: one dialog per technique, sensitivities
// on the 0.1 A/V decades with the chronocoulometry charge entries, the flag rules around the
// sweep, time, CP and sweep-step dialogs, ten impedance bands with the FT amplitude limit, and
// the data-point limit of multi-step runs.
class CParam23C {
    QEL_SERIES_RECORD(CParam23C, QEL_PARAM23C_FIELDS)

    void SnapSensitivity();
    void ShowWarning(int code);
};
