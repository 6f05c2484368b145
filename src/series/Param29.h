#pragma once
#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM29_FIELDS(X) \
    X(m_bSecondVariant,       I, 1,  Variant,        "", 0) \
    X(m_bElectrode2On,        I, 1,  None,           "", 0) \
    X(m_bI2On,                I, 1,  None,           "", 0) \
    X(m_bElectrode2Scan,      I, 1,  None,           "", 0) \
    X(m_iSpare1,              I, 5,  None,           "", 0) \
    X(m_bScanCompleteCycles,  I, 1,  None,           "", 0) \
    X(m_iSpare2,              I, 10, None,           "", 0) \
    X(m_iModel,               I, 1,  None,           "", 2900) \
    X(m_iScales,              I, 1,  Scales,         "", 3) \
    X(m_iSpare3,              I, 1,  None,           "", 0) \
    QEL_SERIES_TWO_CHANNEL_HEAD(X, 4) \
    QEL_SERIES_TWO_CHANNEL_RUN(X) \
    QEL_SERIES_IMP_BANDS(X, m_fSpare1) \
    X(m_fRotationRate,        F, 1,  None,           "", 0) \
    X(m_fSpare2,              F, 6,  None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_iSpare4,              I, 7,  None,           "", 0) \
    X(m_fSpare3,              F, 7,  None,           "", 0)
// clang-format on

// Parameter record of instrument series 29 (two dialog variants, the second with an
// Electrode 2 set).
class CParam29 {
    QEL_SERIES_RECORD(CParam29, QEL_PARAM29_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
};

// Decades 1e-3 ... 1e-12 A/V, threshold half the entry.
const RecordScale& Series29Scale();
