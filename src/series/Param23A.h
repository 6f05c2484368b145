#pragma once
#include "series/Param21.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM23A_FIELDS(X) \
    QEL_SERIES21_LAYOUT(X, QEL_SERIES21_SWITCHES(X, QEL_SERIES23A_OWN(X), 9, , 4, 0), 15, \
        QEL_SERIES21_FIRST(X, 1, QEL_SERIES21_BANDS(X, m_fSpare1), m_iSpare4, m_iSpare5, m_iSpare6, \
                           QEL_SERIES_SPARE_TAIL(X, m_fSpare3, m_fSpare4)))

// The own switches of the 23A and 23B records.
#define QEL_SERIES23A_OWN(X) \
    X(m_bAuxiliarySignalRecording,  I, 1, AuxRecording,  "", 0) \
    X(m_bScanCompleteCycles,        I, 1, None,          "", 0) \
    X(m_iSpare3,                    I, 1, None,          "", 0) \
    X(m_bHighResolutionADC,         I, 1, None,          "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential, I, 1, None, "", 0)
// clang-format on

// Configuration A of series 23: auxiliary recording and the high-resolution converter, rules
// that run between the numbers and the switches given to a dialog, the sweep-interval ladder.
class CParam23A {
    QEL_SERIES_RECORD(CParam23A, QEL_PARAM23A_FIELDS)

    void SnapSensitivity();
};

// The sweep rules the 23A and 23B records share, with scan-rate limit `limit`: automatic
// sensitivity needs at most ten points per second, the auxiliary channel a scan no faster than
// the limit and then 1 mV per point.
namespace Series23A {
template <class R>
void Sweep(R& p, double limit) {
    if (p.m_fScanRate / p.m_fSampleInterval > 10.001) p.m_bAutoSensitivityScale = 0;
    if (p.m_fScanRate > limit) p.m_bAuxiliarySignalRecording = 0;
    if (p.m_bAuxiliarySignalRecording && p.m_fSampleInterval < 0.001) p.m_fSampleInterval = 0.001f;
}
// The high-resolution converter is too slow above `limit`.
template <class R>
void HighResAbove(R& p, double limit) {
    if (p.m_fScanRate > limit) p.m_bHighResolutionADC = 0;
}
// LSV: the auxiliary channel up to 25 mV/s; the converter after the dialog up to 0.2 V/s.
template <class R>
void LsvIn(const RecordDispatchCtx& c) {
    Sweep(c.Self<R>(), 0.025001);
}
template <class R>
void LsvBack(const RecordDispatchCtx& c) {
    LsvIn<R>(c);
    HighResAbove(c.Self<R>(), 0.200001);
}
}  // namespace Series23A
