#pragma once
#include "series/Param21B.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM22A_FIELDS(X) \
    QEL_SERIES21_HEAD(X) \
    X(m_iSpare2,                    I, 1, None,          "", 0) \
    X(m_bFT,                        I, 1, None,          "", 0) \
    X(m_bAuxiliarySignalRecording,  I, 1, AuxRecording,  "", 0) \
    X(m_iSpare3,                    I, 1, None,          "", 0) \
    X(m_bEnableFinalE,              I, 1, FinalEOn,      "", 0) \
    X(m_iSpare4,                    I, 1, None,          "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential, I, 1, None, "", 0) \
    X(m_iManualSensitivity,         I, 11, None,          "", 0) \
    X(m_iBiasDCCurrent,             I, 1, None,          "", -1) \
    X(m_iMeasurementMode,           I, 1, None,          "", 0) \
    X(m_iSpare5,                    I, 1, None,          "", 1) \
    X(m_iPointsPerDecade,           I, 11, None,          "", 1) \
    QEL_SERIES21_TECHNIQUE(X, 15) \
    QEL_SERIES_POTENTIALS(X) \
    X(m_fSpareE,                    F, 2, None,          "", 0) \
    QEL_SERIES_SWEEP(X, 1, 2.0) \
    X(m_fSensitivityValue2,         F, 1, None,          "", 0) \
    QEL_SERIES_PULSE(X) \
    X(m_fLowFrequency,              F, 1, None,          "", 1) \
    X(m_fHighFrequency,             F, 1, None,          "", 10000) \
    X(m_fImpSpare,                  F, 2, None,          "", 10, 1) \
    X(m_fHighBandCycles,            F, 5, None,          "", 1) \
    QEL_SERIES23C_TAIL(X)
// clang-format on

// Parameter record of series 22A: eleven impedance bands, a chronocoulometry charge range, a
// CV polarity that follows the window.
class CParam22A {
    QEL_SERIES_RECORD(CParam22A, QEL_PARAM22A_FIELDS)

    void SnapSensitivity();
};

// Decades 0.1 ... 1e-12 A/V, then 1e-6 ... 1e-9 C/V for chronocoulometry.
const RecordScale& Series22AScale();
