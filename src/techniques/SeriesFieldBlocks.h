#pragma once

// Runs of fields that most series records carry in the same order, with the same roles and
// defaults. A record's list names the run where its layout holds it; the order within a run is
// the stored layout, so a record whose fields differ inside a run spells them out instead.

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_SERIES_POTENTIALS(X) \
    X(m_fInitE,               F, 1, InitE,          "", 0) \
    X(m_fFinalE,              F, 1, FinalE,         "", 0) \
    X(m_fHighE,               F, 1, HighE,          "", 0) \
    X(m_fLowE,                F, 1, LowE,           "", 0)

// `cycles` is the default of both cycle counts, `sens` that of the sensitivity value.
#define QEL_SERIES_SWEEP(X, cycles, sens) \
    X(m_fScanRate,            F, 1, ScanRate,       "", 0.1) \
    X(m_fIncrE,               F, 1, IncrE,          "", 0.004) \
    X(m_fInitialScanPolarity, F, 1, Polarity,       "", 0) \
    X(m_fNumberOfCycles,      F, 1, Segments,       "", cycles) \
    X(m_fSweepSegments,       F, 1, Segments2,      "", cycles) \
    X(m_fSampleInterval2,     F, 1, None,           "", 0.001) \
    X(m_fSampleInterval,      F, 1, SampleInterval, "", 0.001) \
    X(m_fSensitivityValue,    F, 1, Sensitivity,    "", sens)

#define QEL_SERIES_PULSE(X) \
    X(m_fQuietTime,           F, 1, QuietTime,      "", 2) \
    X(m_fPulseWidth,          F, 1, PulseWidth,     "", 0.25) \
    X(m_f2ndPulseWidth,       F, 1, None,           "", 0.25) \
    X(m_fSamplingWidth,       F, 1, SamplingWidth,  "", 0.0167) \
    X(m_fRunTime,             F, 1, RunTime,        "", 400) \
    X(m_fStepPeriod,          F, 1, PulsePeriod,    "", 0.2) \
    X(m_fAmplitude,           F, 1, Amplitude,      "", 0.025) \
    X(m_fFrequency,           F, 1, Frequency,      "", 100) \
    X(m_fPhase,               F, 1, None,           "", 0) \
    X(m_fEndCurrentRatio,     F, 1, None,           "", 0) \
    X(m_fPreelectrolysisE,    F, 1, None,           "", 0) \
    X(m_fHoldTime,            F, 1, None,           "", 0)

#define QEL_SERIES_DEPOSITION(X) \
    X(m_fDepositionE,         F, 1, None,           "", 0) \
    X(m_fDepositionTime,      F, 1, None,           "", 0) \
    X(m_fCathodicCurrent,     F, 1, None,           "", 0) \
    X(m_fAnodicCurrent,       F, 1, None,           "", 0)

// The step times and the sweep table that follow a record's step potentials.
#define QEL_SERIES_STEP_TIMES(X) \
    X(m_fStepTime,            F, 6, None,           "", 100) \
    X(m_fSweepInitE,          F, 6, None,           "", 0) \
    X(m_fSweepFinalE,         F, 6, None,           "", 0) \
    X(m_fSweepScanRate,       F, 6, None,           "", 0)

#define QEL_SERIES_STEP_ARRAYS(X) \
    X(m_fStepE,               F, 6, None,           "", 0) \
    QEL_SERIES_STEP_TIMES(X)

// The technique, the two sensitivity indexes (default `sens`) and the potentials of the
// two-channel records.
#define QEL_SERIES_TWO_CHANNEL_HEAD(X, sens) \
    X(m_iTechnique,           I, 1, Technique,      "", 0) \
    X(m_iSensitivity,         I, 1, SensIndex,      "", sens) \
    X(m_iSensitivity2,        I, 1, SensIndex2,     "", sens) \
    QEL_SERIES_POTENTIALS(X)

// The sweep, the second channel's sensitivity value and the pulse of the two-channel records.
#define QEL_SERIES_TWO_CHANNEL_RUN(X) \
    QEL_SERIES_SWEEP(X, 2, 1e-6) \
    X(m_fSensitivityValue2,   F, 1, Sensitivity2,   "", 1e-6) \
    QEL_SERIES_PULSE(X)

// The impedance band fields (`spare` names the two entries between the limits and the cycle
// counts), then the deposition block.
#define QEL_SERIES_IMP_BANDS(X, spare) \
    X(m_fLowFrequency,        F, 1, None,           "", 1) \
    X(m_fHighFrequency,       F, 1, None,           "", 10000) \
    X(spare,                  F, 2, None,           "", 10, 1) \
    X(m_fBandCycles,          F, 5, None,           "", 10, 5, 2, 1, 1) \
    QEL_SERIES_DEPOSITION(X)

// The sweep of the records with the short field names (m_fPolarity, m_fSegments, ...);
// `segs` is the default of both cycle counts.
#define QEL_SERIES_SHORT_SWEEP(X, segs) \
    X(m_fScanRate,            F, 1, ScanRate,       "", 0.1) \
    X(m_fIncrE,               F, 1, IncrE,          "", 0.004) \
    X(m_fPolarity,            F, 1, Polarity,       "", 0) \
    X(m_fSegments,            F, 1, Segments,       "", segs) \
    X(m_fSweepSegments,       F, 1, Segments2,      "", segs) \
    X(m_fStepSampleInterval,  F, 1, None,           "", 0.001) \
    X(m_fSampleInterval,      F, 1, SampleInterval, "", 0.001)

// Their pulse fields; `width2` names the second pulse width.
#define QEL_SERIES_SHORT_PULSE(X, width2) \
    X(m_fQuietTime,           F, 1, QuietTime,      "", 2) \
    X(m_fPulseWidth,          F, 1, PulseWidth,     "", 0.25) \
    X(width2,                 F, 1, None,           "", 0.25) \
    X(m_fSamplingWidth,       F, 1, SamplingWidth,  "", 0.0167) \
    X(m_fRunTime,             F, 1, RunTime,        "", 400) \
    X(m_fPulsePeriod,         F, 1, PulsePeriod,    "", 0.2) \
    X(m_fAmplitude,           F, 1, Amplitude,      "", 0.025) \
    X(m_fFrequency,           F, 1, Frequency,      "", 100)
// clang-format on
