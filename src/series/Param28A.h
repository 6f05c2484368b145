#pragma once
#include "series/Param28.h"

// X(name, type, count, role, mirror, defaults...): the fields of CParam28, with some spare
// places carrying the impedance and auxiliary-recording values.
// clang-format off
#define QEL_PARAM28A_FIELDS(X) \
    X(m_bOpenCircuit,        I, 2,  None,           "", 0) \
    X(m_iSpare1,             I, 1,  None,           "", 0) \
    X(m_bAutoSens,           I, 1,  AutoSens,       "", 0) \
    X(m_iSpare2,             I, 1,  None,           "", 0) \
    X(m_bImpFt,              I, 1,  None,           "", 0) \
    X(m_bAuxRecord,          I, 1,  AuxRecording,   "", 0) \
    X(m_bCompleteCycles,     I, 1,  None,           "", 0) \
    X(m_iSpare3,             I, 1,  None,           "", 0) \
    X(m_bOcpCenter,          I, 1,  None,           "", 0) \
    X(m_iImpBandSens,        I, 9,  None,           "", 0) \
    X(m_iBiasCurrent,        I, 1,  None,           "", 0) \
    X(m_iPointsPerDecade,    I, 4,  None,           "", 0) \
    QEL_SERIES28_RUN_FIELDS(X)
// clang-format on

// The second parameter record of series 28: finer sensitivity scale, modulation and
// impedance techniques, auxiliary recording, the multi-step point budget.
class CParam28A {
    QEL_SERIES_RECORD(CParam28A, QEL_PARAM28A_FIELDS)

    void SnapSensitivity();
};

// The move lists of the rows the second series-28 record adds or changes.
struct Series28AMoves {
    std::vector<RecordMove> cv, lsv, ca, acv, shacv, it, be, hmv, imp, cp, psa, impt, impe, ssf,
        step, istep;
};
const Series28AMoves& Series28AMoveLists();

// The 34-entry scale: 0.2, 0.1, 0.04, then 1-2-5 entries 0.01 ... 1e-12 A/V.
const RecordScale& Series28AScale();
