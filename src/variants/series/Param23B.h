/*
 * Describes the fields of a parameter record once, as a macro table, and has the class CParam23B
 * generated from it. An entry gives the element count and starting values, and the role column
 * marks fields that rules can look up by purpose instead of by name: m_fStepPeriod, for example,
 * carries the role PulsePeriod. Fields without such a purpose have the role None. The array fields
 * come from the list in QEL_SERIES21_ARRAYS, spliced in near the end. The scale declared last has
 * ten charge entries because three steps per decade over three decades, plus the first value, make
 * 3 * 3 + 1 = 10, which fits indices 34 to 43.
 */
#pragma once
#include "variants/series/Param23A.h"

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
    X(m_fInitE,                      F, 1,  InitE,          "", 0) \
    X(m_fFinalE,                     F, 1,  FinalE,         "", 0) \
    X(m_fHighE,                      F, 1,  HighE,          "", 0) \
    X(m_fLowE,                       F, 1,  LowE,           "", 0) \
    X(m_fScanRate,                   F, 1,  ScanRate,       "", 0.1) \
    X(m_fIncrE,                      F, 1,  IncrE,          "", 0.004) \
    X(m_fInitialScanPolarity,        F, 1,  Polarity,       "", 0) \
    X(m_fNumberOfCycles,             F, 1,  Segments,       "", 1) \
    X(m_fSweepSegments,              F, 1,  Segments2,      "", 1) \
    X(m_fSampleInterval2,            F, 1,  None,           "", 0.001) \
    X(m_fSampleInterval,             F, 1,  SampleInterval, "", 0.001) \
    X(m_fSensitivityValue,           F, 1,  Sensitivity,    "", 2.0) \
    X(m_fSensitivityValue2,          F, 1,  None,           "", 0) \
    X(m_fQuietTime,                  F, 1,  QuietTime,      "", 2) \
    X(m_fPulseWidth,                 F, 1,  PulseWidth,     "", 0.25) \
    X(m_f2ndPulseWidth,              F, 1,  None,           "", 0.25) \
    X(m_fSamplingWidth,              F, 1,  SamplingWidth,  "", 0.0167) \
    X(m_fRunTime,                    F, 1,  RunTime,        "", 400) \
    X(m_fStepPeriod,                 F, 1,  PulsePeriod,    "", 0.2) \
    X(m_fAmplitude,                  F, 1,  Amplitude,      "", 0.025) \
    X(m_fFrequency,                  F, 1,  Frequency,      "", 100) \
    X(m_fPhase,                      F, 1,  None,           "", 0) \
    X(m_fEndCurrentRatio,            F, 1,  None,           "", 0) \
    X(m_fPreelectrolysisE,           F, 1,  None,           "", 0) \
    X(m_fHoldTime,                   F, 1,  None,           "", 0) \
    X(m_fLowFrequency,               F, 1,  None,           "", 1) \
    X(m_fHighFrequency,              F, 1,  None,           "", 10000) \
    X(m_fSpare1,                     F, 1,  None,           "", 10) \
    X(m_fMeasuringTime,              F, 1,  None,           "", 1) \
    X(m_fBandCycles,                 F, 6,  None,           "", 10, 5, 2, 1, 1, 1) \
    X(m_fDepositionE,                F, 1,  None,           "", 0) \
    X(m_fDepositionTime,             F, 1,  None,           "", 0) \
    X(m_fCathodicCurrent,            F, 1,  None,           "", 0) \
    X(m_fAnodicCurrent,              F, 1,  None,           "", 0) \
    X(m_fRotationRate,               F, 1,  None,           "", 0) \
    X(m_iSpare4,                     I, 4,  None,           "", 0) \
    X(m_iModel,                      I, 1,  None,           "", 2300) \
    X(m_iSpare5,                     I, 1,  None,           "", 0) \
    X(m_iScales,                     I, 1,  Scales,         "", 3) \
    X(m_iSpare6,                     I, 3,  None,           "", 0) \
    QEL_SERIES21_ARRAYS(X) \
    X(m_fSpare3,                     F, 6,  None,           "", 0) \
    X(m_fSpare4,                     F, 1,  None,           "", 0.5)
// clang-format on

// Configuration B of series 23: square wave generation, sonication with its timer rule, ten
// impedance bands, a chronocoulometry charge range.
class CParam23B {
    // The list is passed by its name, not expanded, so the macro can apply an X of its own to the
    // entries. Whatever it generates follows the order of the list, so inserting, removing or
    // swapping an entry, spare ones included, shifts what comes after it. The count and the number
    // of defaults are separate: m_fBandCycles gives six defaults for six elements, while
    // m_iManualSensitivity gives one for ten. A new field belongs in the list, not in the class
    // body, or the generated code will not know it. The class name given here has to be that of
    // the enclosing class.
    QEL_SERIES_RECORD(CParam23B, QEL_PARAM23B_FIELDS)

    void SnapSensitivity();
};

// The 1-2-5 ladder, then 1e-6 ... 1e-9 C/V for chronocoulometry (indices 34 to 43).
const RecordScale& Series23BScale();
