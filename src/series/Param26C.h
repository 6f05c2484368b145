#pragma once
#include "series/SeriesRecord.h"
#include "techniques/Series26Fields.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM26C_FIELDS(X) \
    X(m_pVariant,                                  W, 1,  Variant,        "", 0) \
    X(m_bE2On,                                     I, 1,  None,           "", 0) \
    X(m_bI2On,                                     I, 1,  None,           "", 0) \
    X(m_bAuxCurrentRecording,                      I, 1,  None,           "", 0) \
    X(m_bE2Scan,                                   I, 1,  E2Scan,         "", 0) \
    X(m_bE2DiffScan,                               I, 1,  E2DiffScan,     "", 0) \
    X(m_bE1PulseOn,                                I, 1,  None,           "", 0) \
    X(m_bExternalTriggerStart,                     I, 1,  None,           "", 0) \
    X(m_bAutoSens,                                 I, 1,  AutoSens,       "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential, I, 1,  None,           "", 0) \
    X(m_bReturnToOriginAfterRun,                   I, 1,  None,           "", 0) \
    X(m_bSpare1,                                   I, 1,  None,           "", 0) \
    X(m_bSwapElectrode1And2,                       I, 1,  ChannelSwap,    "", 0) \
    X(m_iApproachSpeed,                            I, 1,  None,           "", 0) \
    X(m_bEnableFinalE,                             I, 1,  FinalEOn,       "", 0) \
    X(m_bAuxiliarySignalRecording,                 I, 1,  AuxRecording,   "", 0) \
    X(m_bCreateNewPattern,                         I, 1,  None,           "", 0) \
    X(m_bSpare2,                                   I, 1,  None,           "", 0) \
    X(m_bInternalDummyCell,                        I, 1,  None,           "", 0) \
    X(m_bSimulation,                               I, 1,  None,           "", 1) \
    X(m_iManualSensitivity,                        I, 11, None,           "", 0) \
    X(m_iPointsPerDecade,                          I, 11, None,           "", 1) \
    X(m_iModel,                                    I, 1,  None,           "", 2600) \
    X(m_iScalesDuringRun,                          I, 1,  Scales,         "", 3) \
    X(m_iMeasurementMode,                          I, 1,  None,           "", 0) \
    X(m_iBiasDcCurrent,                            I, 1,  None,           "", 0) \
    X(m_iLongTravelDirection,                      I, 1,  None,           "", 0) \
    X(m_iSecmMode,                                 I, 1,  None,           "", 0) \
    X(m_iSpare1,                                   I, 1,  None,           "", 0) \
    X(m_iScanDirection,                            I, 1,  None,           "", 0) \
    X(m_iProbeStopLevel,                           I, 1,  None,           "", 0) \
    X(m_iMotorSelection,                           I, 1,  None,           "", 0) \
    X(m_iNumberOfPoints,                           I, 1,  None,           "", 4096) \
    X(m_iGain,                                     I, 4,  None,           "", 0) \
    X(m_iChannel,                                  I, 1,  None,           "", 0) \
    X(m_iImpedanceMode,                            I, 1,  ImpMode,        "", 0) \
    QEL_SERIES26_RUN_FIELDS(X) \
    X(m_fLowFrequency,                             F, 1,  LowFrequency,   "", 1) \
    X(m_fHighFrequency,                            F, 1,  HighFrequency,  "", 10000) \
    X(m_fSpare1,                                   F, 1,  None,           "", 10) \
    X(m_fSpare2,                                   F, 1,  None,           "", 1) \
    X(m_fAvrgCycles,                               F, 11, None,           "", 1, 1, 1, 1, 1, 10, 5, 2, 1, 1, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,                             F, 1,  None,           "", 0) \
    X(m_iSpare2,                                   I, 6,  None,           "", 0) \
    X(m_fStepE,                                    F, 6,  None,           "", 0) \
    X(m_fStepTime,                                 F, 6,  None,           "", 100) \
    X(m_fStepE2,                                   F, 6,  None,           "", 0) \
    X(m_fStepTime2,                                F, 6,  None,           "", 0) \
    X(m_fSweepScanRate,                            F, 6,  None,           "", 0) \
    X(m_fProbeE,                                   F, 1,  None,           "", 0) \
    X(m_fProbeE2,                                  F, 1,  None,           "", 0) \
    X(m_fSubstrateE,                               F, 1,  None,           "", 0) \
    X(m_fSubstrateE2,                              F, 1,  None,           "", 0) \
    X(m_fPulseE,                                   F, 1,  None,           "", 0) \
    X(m_fPulse2E,                                  F, 1,  None,           "", 0) \
    X(m_fPulseDuration,                            F, 1,  None,           "", 0) \
    X(m_fPulse2Duration,                           F, 1,  None,           "", 0) \
    X(m_fDelayTime,                                F, 1,  None,           "", 0) \
    X(m_fIncrDist,                                 F, 1,  None,           "", 0) \
    X(m_fIncrTime,                                 F, 1,  None,           "", 0) \
    X(m_fXDistance,                                F, 1,  None,           "", 0) \
    X(m_fYDistance,                                F, 1,  None,           "", 0) \
    X(m_fMaxZIncr,                                 F, 1,  None,           "", 0.5) \
    X(m_fWithdrawDistance,                         F, 1,  None,           "", 50) \
    X(m_fStopLevel,                                F, 1,  None,           "", 0) \
    X(m_fStopLevelHigh,                            F, 1,  None,           "", 0) \
    X(m_fCurrentTolerance,                         F, 1,  None,           "", 5) \
    X(m_fImpedance,                                F, 1,  None,           "", 100000) \
    X(m_bOpenCircuit,                              I, 1,  None,           "", 0) \
    X(m_bOpenCircuit2,                             I, 1,  None,           "", 0) \
    X(m_iSpare3,                                   I, 1,  None,           "", 0) \
    X(m_iCurrentSwitchingPriority,                 I, 1,  None,           "", 0)
// clang-format on

// Parameter record of the 26 series in its C form: the D record's dialogs with other CV,
// impedance and step classes, auxiliary-channel rules around the sweep and time dialogs, and
// a positioner twice as fast; sensitivities on the 0.1 A/V decades with the charge entries of
// chronocoulometry.
class CParam26C {
    QEL_SERIES_RECORD(CParam26C, QEL_PARAM26C_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
    void ShowWarning(int code);
};
