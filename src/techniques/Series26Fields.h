/*
 * Lists record fields as macro blocks that call a caller-supplied macro X once per row, giving the
 * field name, a type letter, an element count, a role, a string and one or more trailing values.
 * Nothing separates the rows, so X must supply its own punctuation. Larger blocks pass X on to
 * smaller ones, and a record's list is made by chaining blocks, so moving a row moves it in every
 * list that uses the block. QEL_SERIES26_PROBE_FIELDS and QEL_SERIES26_PROBE_TABLE share rows, so
 * using both in one list would repeat fields. A // comment inside a block would swallow the
 * continued rows after it.
 */
#pragma once
#include "techniques/SeriesFieldBlocks.h"

// Field blocks the 25D and 26-series records share, in their place in each record's list.

// clang-format off
// The technique, potentials, sweep, pulse and timing fields.
#define QEL_SERIES26_RUN_FIELDS(X) \
    QEL_SERIES_TWO_CHANNEL_HEAD(X, 4) \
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

// The step tables and the probe's potentials.
#define QEL_SERIES26_STEPS_AND_POTENTIALS(X) \
    X(m_fStepE,            F, 6,  None,           "", 0) \
    X(m_fStepTime,         F, 6,  None,           "", 100) \
    X(m_fStepE2,           F, 6,  None,           "", 0) \
    X(m_fStepTime2,        F, 6,  None,           "", 0) \
    X(m_fSweepScanRate,    F, 6,  None,           "", 0) \
    X(m_fProbeE,           F, 1,  None,           "", 0) \
    X(m_fProbeE2,          F, 1,  None,           "", 0) \
    X(m_fSubstrateE,       F, 1,  None,           "", 0) \
    X(m_fSubstrateE2,      F, 1,  None,           "", 0) \
    X(m_fPulseE,           F, 1,  None,           "", 0)

// The probe's timing and moves.
#define QEL_SERIES26_MOVES(X) \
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

// The step tables and the probe positioning fields (not in the 26C record).
#define QEL_SERIES26_PROBE_FIELDS(X) \
    QEL_SERIES26_STEPS_AND_POTENTIALS(X) \
    X(m_fPulseDuration,    F, 1,  None,           "", 0) \
    QEL_SERIES26_MOVES(X)
// clang-format on

// The fields the probe records of the series (26C and 26D) share, each run in its place in
// both lists; the C record keeps spare fields between some of them.
// clang-format off
#define QEL_SERIES26_PROBE_FLAGS(X) \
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
    X(m_bReturnToOriginAfterRun,                   I, 1,  None,           "", 0)

// The ChannelSwap, FinalEOn and AuxRecording roles let a rule reach these switches without knowing
// their field names. The approach speed and pattern rows have role None, so a lookup by role
// cannot find them. Giving one of them a role that another row of the same record already uses
// would make that role ambiguous.
#define QEL_SERIES26_PROBE_OPTIONS(X) \
    X(m_bSwapElectrode1And2,                       I, 1,  ChannelSwap,    "", 0) \
    X(m_iApproachSpeed,                            I, 1,  None,           "", 0) \
    X(m_bEnableFinalE,                             I, 1,  FinalEOn,       "", 0) \
    X(m_bAuxiliarySignalRecording,                 I, 1,  AuxRecording,   "", 0) \
    X(m_bCreateNewPattern,                         I, 1,  None,           "", 0)

// The two 11-element arrays give a single trailing value, unlike m_fAvrgCycles, which lists one
// per element, so X has to accept both forms. m_bSimulation is the only m_b row in this header
// that ends in 1. Scales is the one role in this block.
#define QEL_SERIES26_PROBE_SETUP(X) \
    X(m_bInternalDummyCell,                        I, 1,  None,           "", 0) \
    X(m_bSimulation,                               I, 1,  None,           "", 1) \
    X(m_iManualSensitivity,                        I, 11, None,           "", 0) \
    X(m_iPointsPerDecade,                          I, 11, None,           "", 1) \
    X(m_iModel,                                    I, 1,  None,           "", 2600) \
    X(m_iScalesDuringRun,                          I, 1,  Scales,         "", 3) \
    X(m_iMeasurementMode,                          I, 1,  None,           "", 0) \
    X(m_iBiasDcCurrent,                            I, 1,  None,           "", 0) \
    X(m_iLongTravelDirection,                      I, 1,  None,           "", 0) \
    X(m_iSecmMode,                                 I, 1,  None,           "", 0)

// No row here has a role, so a pipeline step that works on one of these fields has to name it
// through CheckStep::field instead of CheckStep::role.
#define QEL_SERIES26_PROBE_MOTION(X) \
    X(m_iScanDirection,                            I, 1,  None,           "", 0) \
    X(m_iProbeStopLevel,                           I, 1,  None,           "", 0) \
    X(m_iMotorSelection,                           I, 1,  None,           "", 0)

// The ImpMode role marks the impedance mode, which the frequency rules number 0 for FT and 2 for
// galvanostatic; the trailing 0 is therefore the FT mode. m_iGain has four elements but one
// trailing value.
#define QEL_SERIES26_PROBE_SIGNAL(X) \
    X(m_iNumberOfPoints,                           I, 1,  None,           "", 4096) \
    X(m_iGain,                                     I, 4,  None,           "", 0) \
    X(m_iChannel,                                  I, 1,  None,           "", 0) \
    X(m_iImpedanceMode,                            I, 1,  ImpMode,        "", 0)

// The two trailing values already fit the impedance rules: Low may be at most High / 10, here 1
// against 1000, and 10000 does not exceed the default galvanostaticMax or the 100 kHz limit.
// Changing either number means checking both conditions again.
#define QEL_SERIES26_PROBE_FREQUENCIES(X) \
    X(m_fLowFrequency,                             F, 1,  LowFrequency,   "", 1) \
    X(m_fHighFrequency,                            F, 1,  HighFrequency,  "", 10000)

// The averaged cycles row carries 11 trailing values, one for each element: elements 5, 6 and 7
// hold 10, 5 and 2, the others 1. Keep the list and the count in step when resizing. This row
// passes 16 arguments where a single-value row passes 6, so X must take a variable tail.
// QEL_SERIES_DEPOSITION must be defined wherever this block is expanded, and its rows fall between
// the cycles and the rotation rate.
#define QEL_SERIES26_PROBE_CYCLES(X) \
    X(m_fAvrgCycles,                               F, 11, None,           "", 1, 1, 1, 1, 1, 10, 5, 2, 1, 1, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,                             F, 1,  None,           "", 0)

// The step tables and the probe's potentials, pulses and moves.
#define QEL_SERIES26_PROBE_TABLE(X) \
    QEL_SERIES26_STEPS_AND_POTENTIALS(X) \
    X(m_fPulse2E,          F, 1,  None,           "", 0) \
    X(m_fPulseDuration,    F, 1,  None,           "", 0) \
    X(m_fPulse2Duration,   F, 1,  None,           "", 0) \
    QEL_SERIES26_MOVES(X) \
    X(m_fImpedance,        F, 1,  None,           "", 100000)

// Kept as a block of its own, so a record's list can place these two flags independently of the
// other probe flags. Neither has a role, so rules can reach them only by name.
#define QEL_SERIES26_OPEN_CIRCUIT(X) \
    X(m_bOpenCircuit,                              I, 1,  None,           "", 0) \
    X(m_bOpenCircuit2,                             I, 1,  None,           "", 0)
// clang-format on
