/*
 * Keeps the whole parameter record in one X-macro list and builds the class from it, so a field is
 * added or changed in a single row. Each row gives a name, a type letter, an element count, a role
 * and starting values, and whatever macro is passed as X decides what a row turns into. A role
 * such as ScanRate lets shared code reach a value without knowing the member's name, while a row
 * with role None has to be addressed by name. Each sensitivity is held twice, as an index and as a
 * value, and the snap methods exist for these pairs.
 */
#pragma once
#include "variants/series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM25C_FIELDS(X) \
    X(m_bSecondVariant,                             I, 1,  Variant,        "", 0) \
    X(m_bElectrode2On,                              I, 1,  None,           "", 0) \
    X(m_bI2On,                                      I, 1,  None,           "", 0) \
    X(m_bElectrode2Scan,                            I, 1,  None,           "", 0) \
    X(m_bElectrode2DiffScan,                        I, 1,  None,           "", 0) \
    X(m_iSpare1,                                    I, 1,  None,           "", 0) \
    X(m_bExternalTriggerStart,                      I, 1,  None,           "", 0) \
    X(m_bAutoSensitivityScale,                      I, 1,  AutoSens,       "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential,  I, 1,  None,           "", 0) \
    X(m_iSpare2,                                    I, 3,  None,           "", 0) \
    X(m_iSpare3,                                    I, 1,  None,           "", 0) \
    X(m_bEnableFinalE,                              I, 1,  FinalEOn,       "", 0) \
    X(m_bAuxiliarySignalRecording,                  I, 1,  AuxRecording,   "", 0) \
    X(m_iSpare4,                                    I, 3,  None,           "", 0) \
    X(m_iSpare5,                                    I, 1,  None,           "", 0) \
    X(m_iSpare6,                                    I, 1,  None,           "", 1) \
    X(m_iSpare7,                                    I, 11, None,           "", 0) \
    X(m_i1stFilterType,                             I, 1,  None,           "", 0) \
    X(m_i2ndFilterType,                             I, 1,  None,           "", 0) \
    X(m_i1stFilterPoints,                           I, 1,  None,           "", 0) \
    X(m_i2ndFilterPoints,                           I, 1,  None,           "", 0) \
    X(m_iSpare8,                                    I, 11, None,           "", 1) \
    X(m_iModel,                                     I, 1,  None,           "", 2600) \
    X(m_iScales,                                    I, 1,  Scales,         "", 3) \
    X(m_iMeasurementMode,                           I, 1,  None,           "", 0) \
    X(m_iBiasDCCurrent,                             I, 1,  None,           "", 0) \
    X(m_iSpare9,                                    I, 6,  None,           "", 0) \
    X(m_iSpare10,                                   I, 1,  None,           "", 4096) \
    X(m_iSpare11,                                   I, 4,  None,           "", 0) \
    X(m_iSpare12,                                   I, 1,  None,           "", 0) \
    X(m_iTechnique,                                 I, 1,  Technique,      "", 0) \
    X(m_iSensitivity,                               I, 1,  SensIndex,      "", 4) \
    X(m_iSensitivity2,                              I, 1,  SensIndex2,     "", 4) \
    X(m_fInitE,                                     F, 1,  InitE,          "", 0) \
    X(m_fFinalE,                                    F, 1,  FinalE,         "", 0) \
    X(m_fHighE,                                     F, 1,  HighE,          "", 0) \
    X(m_fLowE,                                      F, 1,  LowE,           "", 0) \
    X(m_fDifferentialE,                             F, 1,  None,           "", 0) \
    X(m_fScanRate,                                  F, 1,  ScanRate,       "", 0.1) \
    X(m_fIncrE,                                     F, 1,  IncrE,          "", 0.004) \
    X(m_fInitialScanPolarity,                       F, 1,  Polarity,       "", 0) \
    X(m_fNumberOfCycles,                            F, 1,  Segments,       "", 2) \
    X(m_fSweepSegments,                             F, 1,  Segments2,      "", 2) \
    X(m_fSampleInterval2,                           F, 1,  None,           "", 0.001) \
    X(m_fSampleInterval,                            F, 1,  SampleInterval, "", 0.001) \
    X(m_fSensitivityValue,                          F, 1,  Sensitivity,    "", 1e-6) \
    X(m_fSensitivityValue2,                         F, 1,  Sensitivity2,   "", 1e-6) \
    X(m_fQuietTime,                                 F, 1,  QuietTime,      "", 2) \
    X(m_fPulseWidth,                                F, 1,  PulseWidth,     "", 0.25) \
    X(m_f2ndPulseWidth,                             F, 1,  None,           "", 0.25) \
    X(m_fSamplingWidth,                             F, 1,  SamplingWidth,  "", 0.0167) \
    X(m_fRunTime,                                   F, 1,  RunTime,        "", 400) \
    X(m_fStepPeriod,                                F, 1,  PulsePeriod,    "", 0.2) \
    X(m_fAmplitude,                                 F, 1,  Amplitude,      "", 0.025) \
    X(m_fFrequency,                                 F, 1,  Frequency,      "", 100) \
    X(m_fPhase,                                     F, 1,  None,           "", 0) \
    X(m_fEndCurrentRatio,                           F, 1,  None,           "", 0) \
    X(m_fPreelectrolysisE,                          F, 1,  None,           "", 0) \
    X(m_fHoldTime,                                  F, 1,  None,           "", 0) \
    X(m_fLowFrequency,                              F, 1,  None,           "", 1) \
    X(m_fHighFrequency,                             F, 1,  None,           "", 10000) \
    X(m_fImpSpare,                                  F, 13, None,           "", 10, 1, 1, 1, 1, 1, 1, 10, 5, 2, 1) \
    X(m_fDepositionE,                               F, 1,  None,           "", 0) \
    X(m_fDepositionTime,                            F, 1,  None,           "", 0) \
    X(m_fCathodicCurrent,                           F, 1,  None,           "", 0) \
    X(m_fAnodicCurrent,                             F, 1,  None,           "", 0) \
    X(m_f1stFilterCutoffFreq,                       F, 1,  None,           "", 0) \
    X(m_f2ndFilterCutoffFreq,                       F, 1,  None,           "", 0) \
    X(m_fRotationRate,                              F, 1,  None,           "", 0) \
    X(m_fSpare1,                                    F, 6,  None,           "", 0) \
    X(m_fStepE,                                     F, 6,  None,           "", 0) \
    X(m_fStepTime,                                  F, 6,  None,           "", 100) \
    X(m_fSweepInitE,                                F, 6,  None,           "", 0) \
    X(m_fSweepFinalE,                               F, 6,  None,           "", 0) \
    X(m_fSweepScanRate,                             F, 6,  None,           "", 0) \
    X(m_fSpare2,                                    F, 3,  None,           "", 0) \
    X(m_fElectrode2Potential,                       F, 1,  None,           "", 0) \
    X(m_fSpare3,                                    F, 7,  None,           "", 0) \
    X(m_fSpare4,                                    F, 5,  None,           "", 0.5, 50, 0, 0, 5) \
    X(m_bOpenCircuitDuringCleaning,                 I, 1,  None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2,                I, 1,  None,           "", 0) \
    X(m_iSpare13,                                   I, 1,  None,           "", 0) \
    X(m_iCurrentSwitchingPriority,                  I, 1,  None,           "", 0)
// clang-format on

// Parameter record of the C generation of series 25: two dialog variants (the second with the
// second electrode, its four sweep modes and the second current), sensitivities on the ten
// 1e-3 A/V decades with chronocoulometry charge entries, real-time filters in i-t, and the
// two-channel limits with their warnings.
class CParam25C {
    // The members come from the rows, not from declarations written here. Names and roles can
    // differ: m_fStepPeriod has the role PulsePeriod and m_fNumberOfCycles the role Segments, so a
    // role must stay on its row when the member is renamed. Spare rows still take up their count
    // of elements, and some start at non-zero values, for example m_iSpare6 at 1 and m_iSpare10 at
    // 4096, so dropping or zeroing one changes the record. The count may exceed the listed
    // defaults: m_fImpSpare has 13 elements and 11 values.
    QEL_SERIES_RECORD(CParam25C, QEL_PARAM25C_FIELDS)

    void SnapSensitivity();
    // The second channel has its own index and value rows, m_iSensitivity2 and
    // m_fSensitivityValue2, with their own roles, so it needs a snap separate from the first
    // channel's. Both channels start from the same pair, index 4 and value 1e-6. The value members
    // are called m_fSensitivity and m_fSensitivity2 in CParam25D, so code carried between the two
    // classes must change the names although the roles agree.
    void SnapSecondSensitivity();
    // Takes only a number, so the caller does not handle any text. CParam25D looks its codes up in
    // a table of its own series, so a code must not be carried over from there on the assumption
    // that it gives the same message here. Nothing is returned: a check that warns and also
    // corrects a value has to make the correction itself.
    void ShowWarning(int code);
};
