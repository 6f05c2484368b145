#pragma once
#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM24B_FIELDS(X) \
    X(m_bElectrode2On,                              I, 1,  None,           "", 0) \
    X(m_bI2On,                                      I, 1,  None,           "", 0) \
    X(m_bElectrode2Scan,                            I, 1,  None,           "", 0) \
    X(m_bElectrode2DiffScan,                        I, 1,  None,           "", 0) \
    X(m_iSpare1,                                    I, 2,  None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning,                 I, 1,  None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2,                I, 1,  None,           "", 0) \
    X(m_iSpare2,                                    I, 1,  None,           "", 0) \
    X(m_bAutoSensitivityScale,                      I, 1,  AutoSens,       "", 0) \
    X(m_iSpare3,                                    I, 1,  None,           "", 0) \
    X(m_bFT,                                        I, 1,  None,           "", 0) \
    X(m_bAuxiliarySignalRecording,                  I, 1,  AuxRecording,   "", 0) \
    X(m_bScanCompleteCycles,                        I, 1,  None,           "", 0) \
    X(m_iSpare4,                                    I, 1,  None,           "", 0) \
    X(m_bHighResolutionADC,                         I, 1,  None,           "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential,  I, 1,  None,           "", 0) \
    X(m_iManualSensitivity,                         I, 10, None,           "", 0) \
    X(m_iBiasDCCurrent,                             I, 1,  None,           "", 0) \
    X(m_iPointsPerDecade,                           I, 5,  None,           "", 0) \
    X(m_iModel,                                     I, 1,  None,           "", 2300) \
    X(m_iSensitivity2,                              I, 1,  SensIndex2,     "", 0) \
    X(m_iScales,                                    I, 1,  Scales,         "", 3) \
    X(m_iTechnique,                                 I, 1,  Technique,      "", 0) \
    X(m_iSensitivity,                               I, 1,  SensIndex,      "", 15) \
    X(m_iCurrentSwitchingPriority,                  I, 1,  None,           "", 0) \
    QEL_SERIES_POTENTIALS(X) \
    X(m_fSpare1,                                    F, 1,  None,           "", 0) \
    X(m_fDifferentialE,                             F, 1,  None,           "", 0) \
    QEL_SERIES_SWEEP(X, 1, 1e-6) \
    X(m_fSensitivityValue2,                         F, 1,  Sensitivity2,   "", 0) \
    QEL_SERIES_PULSE(X) \
    X(m_fLowFrequency,                              F, 1,  LowFrequency,   "", 1) \
    X(m_fHighFrequency,                             F, 1,  HighFrequency,  "", 10000) \
    X(m_fSpare2,                                    F, 1,  None,           "", 10) \
    X(m_fMeasuringTime,                             F, 1,  None,           "", 1) \
    X(m_fBandCycles,                                F, 6,  None,           "", 10, 5, 2, 1, 1, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,                              F, 1,  None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_iSpare5,                                    I, 3,  None,           "", 0) \
    X(m_fSpare3,                                    F, 6,  None,           "", 0) \
    X(m_fSpare4,                                    F, 1,  None,           "", 0.5)
// clang-format on

// Parameter record of the series-24 instruments in their B configuration: one dialog per
// technique, a second electrode with modes, 1-2-5 sensitivities with the charge entries of
// chronocoulometry, scan-rate and interval rules around the sweep, time and CP dialogs, no
// warnings.
class CParam24B {
    QEL_SERIES_RECORD(CParam24B, QEL_PARAM24B_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
};
