#pragma once
#include "series/Param23A.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM23B_FIELDS(X) \
    QEL_SERIES21_LAYOUT(X, QEL_SERIES21_SWITCHES(X, QEL_SERIES23A_OWN(X), 10, QEL_SERIES21_BIAS(X, 0), 5, 0), 15, \
        QEL_SERIES21_FIRST(X, 1, QEL_PARAM23B_BANDS(X), m_iSpare4, m_iSpare5, m_iSpare6, \
                           QEL_SERIES_SPARE_TAIL(X, m_fSpare3, m_fSpare4)))
#define QEL_PARAM23B_BANDS(X) \
    X(m_fSpare1,                    F, 1, None,          "", 10) \
    X(m_fMeasuringTime,             F, 1, None,          "", 1) \
    X(m_fBandCycles,                F, 6, None,          "", 10, 5, 2, 1, 1, 1)
// clang-format on

// Configuration B of series 23: square wave generation, sonication with its timer rule, ten
// impedance bands, a chronocoulometry charge range.
class CParam23B {
    QEL_SERIES_RECORD(CParam23B, QEL_PARAM23B_FIELDS)

    void SnapSensitivity();
};

// The 1-2-5 ladder, then 1e-6 ... 1e-9 C/V for chronocoulometry (indices 34 to 43).
const RecordScale& Series23BScale();
