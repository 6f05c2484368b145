#pragma once
#include "series/Param24C.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM24B_FIELDS(X) \
    QEL_SERIES24C_SWITCHES(X, X(m_iSpare1, I, 2, None, "", 0), m_iSpare2, m_iSpare3) \
    X(m_bScanCompleteCycles,                        I, 1,  None,           "", 0) \
    X(m_iSpare4,                                    I, 1,  None,           "", 0) \
    QEL_SERIES24C_CHANNELS(X, 15, , 5, 0) \
    X(m_fSpare1,                                    F, 1,  None,           "", 0) \
    QEL_SERIES24C_RUN(X) \
    X(m_fSpare2,                                    F, 1,  None,           "", 10) \
    X(m_fMeasuringTime,                             F, 1,  None,           "", 1) \
    X(m_fBandCycles,                                F, 6,  None,           "", 10, 5, 2, 1, 1, 1) \
    QEL_SERIES24C_STEPS(X) \
    X(m_iSpare5,                                    I, 3,  None,           "", 0) \
    QEL_SERIES_SPARE_TAIL(X, m_fSpare3, m_fSpare4)
// clang-format on

// Parameter record of the series-24 instruments in their B configuration: one dialog per
// technique, a second electrode with modes, 1-2-5 sensitivities with the charge entries of
// chronocoulometry, scan-rate and interval rules around the sweep, time and CP dialogs, no
// warnings.
class CParam24B {
    QEL_SERIES_RECORD(CParam24B, QEL_PARAM24B_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
};
