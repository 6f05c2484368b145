#pragma once
#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM25_FIELDS(X) \
    X(m_bSecondVariant,       I, 1,  Variant,        "", 0) \
    X(m_bElectrode2On,        I, 1,  None,           "", 0) \
    X(m_bI2On,                I, 1,  None,           "", 0) \
    X(m_bElectrode2Scan,      I, 1,  None,           "", 0) \
    X(m_bExternalTriggerStart, I, 1, None,           "", 0) \
    X(m_bScanCompleteCycles,  I, 1,  None,           "", 0) \
    X(m_iSpare1,              I, 10, None,           "", 0) \
    X(m_iModel,               I, 1,  None,           "", 2500) \
    X(m_iScales,              I, 1,  Scales,         "", 3) \
    X(m_iSpare2,              I, 3,  None,           "", 0) \
    QEL_SERIES_TWO_CHANNEL_HEAD(X, 4) \
    QEL_SERIES_TWO_CHANNEL_RUN(X) \
    QEL_SERIES_IMP_BANDS(X, m_fImpSpare) \
    X(m_fRotationRate,        F, 1,  None,           "", 0) \
    X(m_fSpare,               F, 6,  None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_fTailSpare,           F, 7,  None,           "", 0, 0, 0, 0, 0, 0, 0.5) \
    X(m_iSpare3,              I, 5,  None,           "", 0)
// clang-format on

// Parameter record of the base series-25 instrument: two channels, two dialog variants (the
// second with an Electrode 2 set), sensitivities on a 1-2-5 list from 1e-3 A/V, and the pulse
// and frequency limits of two-channel runs.
class CParam25 {
    QEL_SERIES_RECORD(CParam25, QEL_PARAM25_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
    void ShowWarning(int code);
};
