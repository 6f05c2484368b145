#pragma once
#include "series/SeriesRecord.h"

// Runs of fields the two eight-channel records share, in their place in both lists.
// clang-format off
#define QEL_SERIES27_CHANNELS(X) \
    X(m_iSpare1,             I, 1,  None,           "", 0) \
    X(m_iSpare2,             I, 1,  None,           "", 0) \
    X(m_bChannelOn,          I, 8,  None,           "", 1, 0) \
    X(m_bChannelScan,        I, 7,  None,           "", 0) \
    X(m_iSpare3,             I, 1,  None,           "", 0)

#define QEL_SERIES27_SENSITIVITIES(X) \
    X(m_iScanMode,           I, 1,  None,           "", 0) \
    X(m_iScales,             I, 1,  Scales,         "", 3) \
    X(m_iSpare5,             I, 3,  None,           "", 0) \
    X(m_iTechnique,          I, 1,  Technique,      "", 0) \
    X(m_iSensIndex,          I, 8,  SensIndex,      "", 3) \
    QEL_SERIES_POTENTIALS(X)

#define QEL_SERIES27_RUN(X) \
    QEL_SERIES_SHORT_SWEEP(X, 2) \
    X(m_fSensitivity,        F, 8,  Sensitivity,    "", 1e-6) \
    QEL_SERIES_SHORT_PULSE(X, m_fSpare1) \
    X(m_fSpare2,             F, 4,  None,           "", 0)

#define QEL_SERIES27_TAIL(X) \
    QEL_SERIES_STEP_TIMES(X) \
    X(m_fSpare6,             F, 6,  None,           "", 0) \
    X(m_fSpare7,             F, 1,  None,           "", 0.5) \
    X(m_iSpare6,             I, 5,  None,           "", 0)
// clang-format on

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM27_FIELDS(X) \
    QEL_SERIES27_CHANNELS(X) \
    X(m_bCompleteCycles,     I, 1,  None,           "", 0) \
    X(m_iSpare4,             I, 10, None,           "", 0) \
    X(m_iModel,              I, 1,  None,           "", 2500) \
    QEL_SERIES27_SENSITIVITIES(X) \
    QEL_SERIES27_RUN(X) \
    X(m_fSpare3,             F, 9,  None,           "", 1, 10000, 10, 1, 10, 5, 2, 1, 1) \
    X(m_fSpare4,             F, 5,  None,           "", 0) \
    X(m_fSpare5,             F, 6,  None,           "", 0) \
    X(m_fPotential,          F, 14, None,           "", 0) \
    QEL_SERIES27_TAIL(X)
// clang-format on

// Parameter record of the eight-channel series 27: channel 1 is E1, channels 2..8 the
// further electrodes.
class CParam27 {
    QEL_SERIES_RECORD(CParam27, QEL_PARAM27_FIELDS)

    // Channel c's sensitivity value onto the series' decades, with its index.
    void SnapSensitivity(int channel);
    QEL_EIGHT_CHANNEL_SNAPS
    void ShowWarning(int code);
};
