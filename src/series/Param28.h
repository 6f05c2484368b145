#pragma once
#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
// The technique, potentials, timing, impedance and step-table fields every series-28 record
// ends with.
#define QEL_SERIES28_RUN_FIELDS(X) \
    X(m_iTechnique,          I, 1,  Technique,      "", 0) \
    X(m_iSensIndex,          I, 1,  SensIndex,      "", 15) \
    X(m_iCpPriority,         I, 1,  None,           "", 0) \
    QEL_SERIES_POTENTIALS(X) \
    QEL_SERIES_SHORT_SWEEP(X, 1) \
    X(m_fSensitivity,        F, 1,  Sensitivity,    "", 2.0) \
    X(m_fSpare1,             F, 1,  None,           "", 0) \
    QEL_SERIES_SHORT_PULSE(X, m_fPulseWidth2) \
    X(m_fSpare2,             F, 1,  None,           "", 0) \
    X(m_fEndCurrentRatio,    F, 1,  None,           "", 0) \
    X(m_fPreelecE,           F, 1,  None,           "", 0) \
    X(m_fPreelecTime,        F, 1,  None,           "", 0) \
    X(m_fLowFreq,            F, 1,  None,           "", 1) \
    X(m_fHighFreq,           F, 1,  None,           "", 10000) \
    X(m_fImpCycles,          F, 7,  None,           "", 10, 1, 10, 5, 2, 1, 1) \
    X(m_fDepositionE,        F, 1,  None,           "", 0) \
    X(m_fDepositionTime,     F, 1,  None,           "", 0) \
    X(m_fCurrent,            F, 2,  None,           "", 0) \
    X(m_fRotationRate,       F, 1,  None,           "", 0) \
    X(m_iSpare5,             I, 4,  None,           "", 0) \
    X(m_iModel,              I, 1,  None,           "", 2300) \
    X(m_iSpare6,             I, 1,  None,           "", 0) \
    X(m_iScales,             I, 1,  Scales,         "", 3) \
    X(m_iSpare7,             I, 3,  None,           "", 0) \
    X(m_fPotential,          F, 6,  None,           "", 0) \
    QEL_SERIES_STEP_TIMES(X) \
    X(m_fSpare3,             F, 6,  None,           "", 0) \
    X(m_fSpare4,             F, 1,  None,           "", 0.5)

#define QEL_PARAM28_FIELDS(X) \
    X(m_bOpenCircuit,        I, 2,  None,           "", 0) \
    X(m_iSpare1,             I, 1,  None,           "", 0) \
    X(m_bAutoSens,           I, 1,  AutoSens,       "", 0) \
    X(m_iSpare2,             I, 2,  None,           "", 0) \
    X(m_bAuxRecord,          I, 1,  AuxRecording,   "", 0) \
    X(m_bCompleteCycles,     I, 1,  None,           "", 0) \
    X(m_iSpare3,             I, 2,  None,           "", 0) \
    X(m_bOcpCenter,          I, 1,  None,           "", 0) \
    X(m_iSpare4,             I, 13, None,           "", 0) \
    QEL_SERIES28_RUN_FIELDS(X)
// clang-format on

// Parameter record of instrument series 28.
class CParam28 {
    QEL_SERIES_RECORD(CParam28, QEL_PARAM28_FIELDS)

    void SnapSensitivity();
};

// The move lists of the series-28 rows, shared by the records of the series (their fields
// carry the same names).
struct Series28Moves {
    std::vector<RecordMove> cv, lsv, scv, tafel, ca, cc, dpv, npv, swv, acv, shacv, it, be, cp, psa,
        dpa, tpa, ddpa, cpcr, dnpv, ocpt, ssf, step, istep;
};
const Series28Moves& Series28MoveLists();

// The series-28 scale: 0.2, then decades 1e-2 ... 1e-11 A/V; a value snaps up unless it lies
// at most five times the lower entry.
const RecordScale& Series28Scale();
