#pragma once
#include "series/SeriesRecord.h"
#include "techniques/Series26Fields.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM26C_FIELDS(X) \
    QEL_SERIES26_PROBE_FLAGS(X) \
    X(m_bSpare1,                                   I, 1,  None,           "", 0) \
    QEL_SERIES26_PROBE_OPTIONS(X) \
    X(m_bSpare2,                                   I, 1,  None,           "", 0) \
    QEL_SERIES26_PROBE_SETUP(X) \
    X(m_iSpare1,                                   I, 1,  None,           "", 0) \
    QEL_SERIES26_PROBE_MOTION(X) \
    QEL_SERIES26_PROBE_SIGNAL(X) \
    QEL_SERIES26_RUN_FIELDS(X) \
    QEL_SERIES26_PROBE_FREQUENCIES(X) \
    X(m_fSpare1,                                   F, 1,  None,           "", 10) \
    X(m_fSpare2,                                   F, 1,  None,           "", 1) \
    QEL_SERIES26_PROBE_CYCLES(X) \
    X(m_iSpare2,                                   I, 6,  None,           "", 0) \
    QEL_SERIES26_PROBE_TABLE(X) \
    QEL_SERIES26_OPEN_CIRCUIT(X) \
    X(m_iSpare3,                                   I, 1,  None,           "", 0) \
    X(m_iCurrentSwitchingPriority,                 I, 1,  None,           "", 0)
// clang-format on

// Parameter record of the 26 series in its C form: the D record's dialogs with other CV,
// impedance and step classes, auxiliary-channel rules around the sweep and time dialogs, and
// a positioner twice as fast; sensitivities on the 0.1 A/V decades with the charge entries of
// chronocoulometry.
class CParam26C {
    QEL_SERIES_RECORD(CParam26C, QEL_PARAM26C_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
    void ShowWarning(int code);
};
