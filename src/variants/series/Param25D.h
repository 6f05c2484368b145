/*
 * Describes the parameter record of the 25D series as one X-macro list and expands it into a class
 * that can snap its sensitivities and show warnings. The dispatch tables in the source file refer
 * to members by quoted name, so after a row is renamed the compiler finds only the direct uses and
 * the strings have to be changed by hand. Check rules reach a value by role, as with PulsePeriod,
 * or by name where the role is None, as with m_f2ndPulseWidth. Values travel between record and
 * dialog through those names, and several fields are shared by techniques that give them different
 * meanings.
 */
#pragma once
#include "variants/series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM25D_FIELDS(X) \
    X(m_pVariant,                                  W, 1,  Variant,        "", 0) \
    X(m_bE2On,                                     I, 1,  None,           "", 0) \
    X(m_bI2On,                                     I, 1,  None,           "", 0) \
    X(m_bE2Scan,                                   I, 1,  E2Scan,         "", 0) \
    X(m_bE2DiffScan,                               I, 1,  E2DiffScan,     "", 0) \
    X(m_bSpare1,                                   I, 1,  None,           "", 0) \
    X(m_bExternalTriggerStart,                     I, 1,  None,           "", 0) \
    X(m_bAutoSens,                                 I, 1,  AutoSens,       "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential, I, 1,  None,           "", 0) \
    X(m_bSpare2,                                   I, 2,  None,           "", 0) \
    X(m_bSwapElectrode1And2,                       I, 1,  ChannelSwap,    "", 0) \
    X(m_iSpare1,                                   I, 1,  None,           "", 0) \
    X(m_bEnableFinalE,                             I, 1,  FinalEOn,       "", 0) \
    X(m_bAuxiliarySignalRecording,                 I, 1,  AuxRecording,   "", 0) \
    X(m_iSpare2,                                   I, 3,  None,           "", 0) \
    X(m_iSpare3,                                   I, 1,  None,           "", 0) \
    X(m_bSimulation,                               I, 1,  None,           "", 1) \
    X(m_iManualSensitivity,                        I, 11, None,           "", 0) \
    X(m_i1stFilterType,                            I, 1,  None,           "", 0) \
    X(m_i2ndFilterType,                            I, 1,  None,           "", 0) \
    X(m_i1stFilterPoints,                          I, 1,  None,           "", 0) \
    X(m_i2ndFilterPoints,                          I, 1,  None,           "", 0) \
    X(m_iPointsPerDecade,                          I, 11, None,           "", 1) \
    X(m_iModel,                                    I, 1,  None,           "", 2600) \
    X(m_iScalesDuringRun,                          I, 1,  Scales,         "", 3) \
    X(m_iMeasurementMode,                          I, 1,  None,           "", 0) \
    X(m_iBiasDcCurrent,                            I, 1,  None,           "", 0) \
    X(m_iSpare4,                                   I, 6,  None,           "", 0) \
    X(m_iNumberOfPoints,                           I, 1,  None,           "", 4096) \
    X(m_iGain,                                     I, 4,  None,           "", 0) \
    X(m_iSpare5,                                   I, 1,  None,           "", 0) \
    X(m_iTechnique,                                I, 1,  Technique,      "", 0) \
    X(m_iSensitivity,                              I, 1,  SensIndex,      "", 4) \
    X(m_iSensitivity2,                             I, 1,  SensIndex2,     "", 4) \
    X(m_fInitE,                                    F, 1,  InitE,          "", 0) \
    X(m_fFinalE,                                   F, 1,  FinalE,         "", 0) \
    X(m_fHighE,                                    F, 1,  HighE,          "", 0) \
    X(m_fLowE,                                     F, 1,  LowE,           "", 0) \
    X(m_fDifferentialE,                            F, 1,  None,           "", 0) \
    X(m_fScanRate,                                 F, 1,  ScanRate,       "", 0.1) \
    X(m_fIncrE,                                    F, 1,  IncrE,          "", 0.004) \
    X(m_fInitialScanPolarity,                      F, 1,  Polarity,       "", 0) \
    X(m_fNoOfCycles,                               F, 1,  Segments,       "", 2) \
    X(m_fSweepSegments,                            F, 1,  Segments2,      "", 2) \
    X(m_fSampleInterval2,                          F, 1,  None,           "", 0.001) \
    X(m_fSampleInterval,                           F, 1,  SampleInterval, "", 0.001) \
    X(m_fSensitivity,                              F, 1,  Sensitivity,    "", 1e-6) \
    X(m_fSensitivity2,                             F, 1,  Sensitivity2,   "", 1e-6) \
    X(m_fQuietTime,                                F, 1,  QuietTime,      "", 2) \
    X(m_fPulseWidth,                               F, 1,  PulseWidth,     "", 0.25) \
    X(m_f2ndPulseWidth,                            F, 1,  None,           "", 0.25) \
    X(m_fSamplingWidth,                            F, 1,  SamplingWidth,  "", 0.0167) \
    X(m_fRunTime,                                  F, 1,  RunTime,        "", 400) \
    X(m_fPulsePeriod,                              F, 1,  PulsePeriod,    "", 0.2) \
    X(m_fAmplitude,                                F, 1,  Amplitude,      "", 0.025) \
    X(m_fFrequency,                                F, 1,  Frequency,      "", 100) \
    X(m_fPhase,                                    F, 1,  None,           "", 0) \
    X(m_fEndCurrentRatio,                          F, 1,  None,           "", 0) \
    X(m_fPreelectrolysisE,                         F, 1,  None,           "", 0) \
    X(m_fPreelectrolysisTime,                      F, 1,  None,           "", 0) \
    X(m_fLowFrequency,                             F, 1,  None,           "", 1) \
    X(m_fHighFrequency,                            F, 1,  None,           "", 10000) \
    X(m_fSpare1,                                   F, 1,  None,           "", 10) \
    X(m_fSpare2,                                   F, 6,  None,           "", 1) \
    X(m_fSpare3,                                   F, 6,  None,           "", 10, 5, 2, 1, 1, 1) \
    X(m_fDepositionE,                              F, 1,  None,           "", 0) \
    X(m_fDepositionTime,                           F, 1,  None,           "", 0) \
    X(m_fCathodicCurrent,                          F, 1,  None,           "", 0) \
    X(m_fAnodicCurrent,                            F, 1,  None,           "", 0) \
    X(m_f1stFilterCutoffFreq,                      F, 1,  None,           "", 0) \
    X(m_f2ndFilterCutoffFreq,                      F, 1,  None,           "", 0) \
    X(m_fRotationRate,                             F, 1,  None,           "", 0) \
    X(m_iSpare6,                                   I, 6,  None,           "", 0) \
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
    X(m_fPulseDuration,                            F, 1,  None,           "", 0) \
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
    X(m_bOpenCircuit,                              I, 1,  None,           "", 0) \
    X(m_bOpenCircuit2,                             I, 1,  None,           "", 0) \
    X(m_iSpare7,                                   I, 1,  None,           "", 0) \
    X(m_iCurrentSwitchingPriority,                 I, 1,  None,           "", 0)
// clang-format on

// Parameter record of the 25D instruments: single- and dual-electrode dialogs of the sweep,
// step and pulse techniques, sensitivities on the 1e-3 A/V decades with the charge entries of
// chronocoulometry.
class CParam25D {
    QEL_SERIES_RECORD(CParam25D, QEL_PARAM25D_FIELDS)

    void SnapSensitivity();
    // Works on m_iSensitivity2 and m_fSensitivity2 with the plain decades, whereas SnapSensitivity
    // takes the first pair and a scale that also has charge entries for CC. Both pass m_iTechnique
    // on, so a record switched from CV to CC should be snapped after the switch, not before it.
    // The calls are independent, and changing both channels takes both. The electrode 2 dialogs
    // exchange the index only, through m_iE2Sensitivity, so m_fSensitivity2 is not set by those
    // moves.
    void SnapSecondSensitivity();
    // Looks the code up in this series' own warning table. Check steps name their codes in the
    // pipeline, for example 1 for two-channel sweeps and 20 for the STEP budget, while the sample
    // interval hook of CA calls the method directly with 26. A new code needs an entry in the
    // table as well. Only the table and the number are passed on, so the message cannot quote the
    // rejected value and the record is not changed; the caller makes the correction. The hook is a
    // free function, so this method has to stay accessible from outside the class.
    void ShowWarning(int code);
};
