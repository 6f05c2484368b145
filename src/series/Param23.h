#pragma once
#include "series/Param21.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM23_FIELDS(X) \
    QEL_SERIES21_LAYOUT(X, QEL_PARAM23_SWITCHES(X), 15, \
        QEL_SERIES21_FIRST(X, 2, QEL_SERIES21_BANDS(X, m_fImpSpare), m_iSpare3, m_iSpare4, m_iSpare5, \
                           X(m_fTailSpare, F, 7, None, "", 0, 0, 0, 0, 0, 0, 0.5)))
#define QEL_PARAM23_SWITCHES(X) \
    X(m_bZeroCorrection,            I, 1, None,          "", 0) \
    X(m_bScanCompleteCycles,        I, 1, None,          "", 0) \
    X(m_iSpare2,                    I, 1, None,          "", 0) \
    X(m_iManualSensitivity,         I, 9, None,          "", 0)
// clang-format on

// Parameter record of instrument series 23 in its base configuration: small dialogs, no
// warnings.
class CParam23 {
    QEL_SERIES_RECORD(CParam23, QEL_PARAM23_FIELDS)

    void SnapSensitivity();
};
