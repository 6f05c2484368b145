/*
 * Declares the third series-28 record as one ordered field list that a macro turns into a class,
 * together with its sensitivity scale. The list gives each field's type, element count, role and
 * defaults, and the roles mark the fields with a special part, such as the technique, the
 * sensitivity index and the auxiliary-recording flag. Dialog moves refer to fields by name in
 * strings, so renaming one here means changing the move lists too.
 */
#pragma once
#include "series/Param28A.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM28B_FIELDS(X) \
    X(m_bVariant,            I, 1,  Variant,        "", 0) \
    X(m_iSpare1,             I, 6,  None,           "", 0) \
    X(m_bAutoSens,           I, 1,  AutoSens,       "", 0) \
    X(m_bOcpCenter,          I, 1,  None,           "", 0) \
    X(m_bFinalE,             I, 1,  FinalEOn,       "", 0) \
    X(m_bAuxRecord,          I, 1,  AuxRecording,   "", 0) \
    X(m_bImpFt,              I, 1,  None,           "", 0) \
    X(m_iSpare2,             I, 2,  None,           "", 0) \
    X(m_bDummyCell,          I, 1,  None,           "", 0) \
    X(m_bSimulation,         I, 1,  None,           "", 1) \
    X(m_iSpare3,             I, 1,  None,           "", 0) \
    X(m_iImpBandSens,        I, 10, None,           "", 0) \
    X(m_iPointsPerDecade,    I, 10, None,           "", 1) \
    X(m_iSpare4,             I, 1,  None,           "", 1) \
    X(m_iModel,              I, 1,  None,           "", 2600) \
    X(m_iScales,             I, 1,  Scales,         "", 3) \
    X(m_iEcnMode,            I, 1,  None,           "", 0) \
    X(m_iBiasCurrent,        I, 1,  None,           "", 0) \
    X(m_iSpare5,             I, 1,  None,           "", 0) \
    X(m_iPoints,             I, 1,  None,           "", 4096) \
    X(m_iGain,               I, 4,  None,           "", 0) \
    X(m_iChannel,            I, 1,  None,           "", 0) \
    X(m_iSpare6,             I, 1,  None,           "", 0) \
    X(m_iTechnique,          I, 1,  Technique,      "", 0) \
    X(m_iSensIndex,          I, 1,  SensIndex,      "", 4) \
    X(m_iEcnGain,            I, 1,  None,           "", 4) \
    QEL_SERIES_POTENTIALS(X) \
    X(m_fSpare1,             F, 1,  None,           "", 0) \
    QEL_SERIES_SHORT_SWEEP(X, 2) \
    X(m_fSensitivity,        F, 1,  Sensitivity,    "", 1e-6) \
    X(m_fSpare2,             F, 1,  None,           "", 1e-6) \
    QEL_SERIES_SHORT_PULSE(X, m_fPulseWidth2) \
    X(m_fPhase,              F, 1,  None,           "", 0) \
    X(m_fEndCurrentRatio,    F, 1,  None,           "", 0) \
    X(m_fPreelecE,           F, 1,  None,           "", 0) \
    X(m_fPreelecTime,        F, 1,  None,           "", 0) \
    X(m_fLowFreq,            F, 1,  None,           "", 1) \
    X(m_fHighFreq,           F, 1,  None,           "", 10000) \
    X(m_fSpare3,             F, 1,  None,           "", 10) \
    X(m_fImpCycles,          F, 12, None,           "", 1, 1, 1, 1, 1, 1, 10, 5, 2, 1, 1, 1) \
    X(m_fDepositionE,        F, 1,  None,           "", 0) \
    X(m_fDepositionTime,     F, 1,  None,           "", 0) \
    X(m_fCurrent,            F, 2,  None,           "", 0) \
    X(m_fRotationRate,       F, 1,  None,           "", 0) \
    X(m_fSpare4,             F, 6,  None,           "", 0) \
    X(m_fPotential,          F, 6,  None,           "", 0) \
    QEL_SERIES_STEP_TIMES(X) \
    X(m_bOpenCircuit,        I, 2,  None,           "", 0) \
    X(m_iSpare7,             I, 1,  None,           "", 0) \
    X(m_iCpPriority,         I, 1,  None,           "", 0) \
    X(m_iSpare8,             I, 3,  None,           "", 0) \
    X(m_fSpare5,             F, 6,  None,           "", 0) \
    X(m_fSpare6,             F, 1,  None,           "", 0.5)
// clang-format on

// The third parameter record of series 28, on the series-23C family dialogs with their
// twelve-entry decade list.
class CParam28B {
    // Several fields change meaning with m_iTechnique. m_fImpCycles carries band times and band
    // cycles for impedance, but its element 6 is the cycle count for impedance against time or
    // potential. Elements 2 and 3 of m_fStepTime are the CP hold times. Changing an element count
    // therefore affects more than one technique. m_iSensIndex and m_fSensitivity describe the same
    // setting and have to be changed together, which SnapSensitivity does.
    QEL_SERIES_RECORD(CParam28B, QEL_PARAM28B_FIELDS)

    void SnapSensitivity();
    // The code selects a text from the 28B warning list; 26, for example, reports the minimum
    // sample interval, and 25 is an empty entry. It has to be callable from outside the class,
    // because the dialog rule IntervalFloor is a free function.
    void ShowWarning(int code);
};

// The twelve-entry scale: 0.2, then decades 1e-2 ... 1e-12 A/V.
const RecordScale& Series28BScale();
