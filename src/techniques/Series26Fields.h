#pragma once
#include "techniques/SeriesFieldBlocks.h"

// Field blocks the 25D and 26-series records share, in their place in each record's list.

// clang-format off
// The technique, potentials, sweep, pulse and timing fields.
#define QEL_SERIES26_RUN_FIELDS(X) \
    X(m_iTechnique,           I, 1,  Technique,      "", 0) \
    X(m_iSensitivity,         I, 1,  SensIndex,      "", 4) \
    X(m_iSensitivity2,        I, 1,  SensIndex2,     "", 4) \
    QEL_SERIES_POTENTIALS(X) \
    X(m_fDifferentialE,       F, 1,  None,           "", 0) \
    X(m_fScanRate,            F, 1,  ScanRate,       "", 0.1) \
    X(m_fIncrE,               F, 1,  IncrE,          "", 0.004) \
    X(m_fInitialScanPolarity, F, 1,  Polarity,       "", 0) \
    X(m_fNoOfCycles,          F, 1,  Segments,       "", 2) \
    X(m_fSweepSegments,       F, 1,  Segments2,      "", 2) \
    X(m_fSampleInterval2,     F, 1,  None,           "", 0.001) \
    X(m_fSampleInterval,      F, 1,  SampleInterval, "", 0.001) \
    X(m_fSensitivity,         F, 1,  Sensitivity,    "", 1e-6) \
    X(m_fSensitivity2,        F, 1,  Sensitivity2,   "", 1e-6) \
    X(m_fQuietTime,           F, 1,  QuietTime,      "", 2) \
    X(m_fPulseWidth,          F, 1,  PulseWidth,     "", 0.25) \
    X(m_f2ndPulseWidth,       F, 1,  None,           "", 0.25) \
    X(m_fSamplingWidth,       F, 1,  SamplingWidth,  "", 0.0167) \
    X(m_fRunTime,             F, 1,  RunTime,        "", 400) \
    X(m_fPulsePeriod,         F, 1,  PulsePeriod,    "", 0.2) \
    X(m_fAmplitude,           F, 1,  Amplitude,      "", 0.025) \
    X(m_fFrequency,           F, 1,  Frequency,      "", 100) \
    X(m_fPhase,               F, 1,  None,           "", 0) \
    X(m_fEndCurrentRatio,     F, 1,  None,           "", 0) \
    X(m_fPreelectrolysisE,    F, 1,  None,           "", 0) \
    X(m_fPreelectrolysisTime, F, 1,  None,           "", 0)

// The step tables and the probe positioning fields (not in the 26C record).
#define QEL_SERIES26_PROBE_FIELDS(X) \
    X(m_fStepE,            F, 6,  None,           "", 0) \
    X(m_fStepTime,         F, 6,  None,           "", 100) \
    X(m_fStepE2,           F, 6,  None,           "", 0) \
    X(m_fStepTime2,        F, 6,  None,           "", 0) \
    X(m_fSweepScanRate,    F, 6,  None,           "", 0) \
    X(m_fProbeE,           F, 1,  None,           "", 0) \
    X(m_fProbeE2,          F, 1,  None,           "", 0) \
    X(m_fSubstrateE,       F, 1,  None,           "", 0) \
    X(m_fSubstrateE2,      F, 1,  None,           "", 0) \
    X(m_fPulseE,           F, 1,  None,           "", 0) \
    X(m_fPulseDuration,    F, 1,  None,           "", 0) \
    X(m_fDelayTime,        F, 1,  None,           "", 0) \
    X(m_fIncrDist,         F, 1,  None,           "", 0) \
    X(m_fIncrTime,         F, 1,  None,           "", 0) \
    X(m_fXDistance,        F, 1,  None,           "", 0) \
    X(m_fYDistance,        F, 1,  None,           "", 0) \
    X(m_fMaxZIncr,         F, 1,  None,           "", 0.5) \
    X(m_fWithdrawDistance, F, 1,  None,           "", 50) \
    X(m_fStopLevel,        F, 1,  None,           "", 0) \
    X(m_fStopLevelHigh,    F, 1,  None,           "", 0) \
    X(m_fCurrentTolerance, F, 1,  None,           "", 5)
// clang-format on
