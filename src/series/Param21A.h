#pragma once
#include "series/Param21.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM21A_FIELDS(X) \
    QEL_SERIES21_LAYOUT(X, QEL_SERIES21_SWITCHES(X, QEL_PARAM21A_OWN(X), 9, QEL_SERIES21_BIAS(X, 0), 4, 0), 15, \
        QEL_SERIES21_FIRST(X, 1, QEL_SERIES21_BANDS(X, m_fSpare1), m_iSpare4, m_iSpare5, m_iSpare6, \
                           QEL_SERIES_SPARE_TAIL(X, m_fSpare2, m_fSpare3)))
#define QEL_PARAM21A_OWN(X) \
    X(m_bQCMOn,                     I, 1, None,          "", 0) \
    X(m_bAuxiliarySignalRecording,  I, 1, AuxRecording,  "", 0) \
    X(m_bScanCompleteCycles,        I, 1, None,          "", 0) \
    X(m_iSpare3,                    I, 1, None,          "", 0) \
    X(m_bHighResolutionADC,         I, 1, None,          "", 0)
// clang-format on

// The series-21 record with auxiliary recording and the high-resolution converter.
class CParam21A {
    QEL_SERIES_RECORD(CParam21A, QEL_PARAM21A_FIELDS)

    void SnapSensitivity();
};
