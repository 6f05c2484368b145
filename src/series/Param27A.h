#pragma once
#include "series/Param27.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM27A_FIELDS(X) \
    QEL_SERIES27_CHANNELS(X) \
    X(m_bIndependentCell,    I, 1,  None,           "", 0) \
    X(m_bImpFt,              I, 1,  None,           "", 1) \
    X(m_iSpare8,             I, 1,  None,           "", 0) \
    X(m_bFinalE,             I, 1,  FinalEOn,       "", 0) \
    X(m_iImpBandSens,        I, 10, None,           "", 0) \
    X(m_iBiasCurrent,        I, 1,  None,           "", 0) \
    X(m_iPointsPerDecade,    I, 10, None,           "", 0) \
    X(m_iModel,              I, 1,  None,           "", 2500) \
    X(m_iOptionLevel,        I, 1,  None,           "", 2) \
    QEL_SERIES27_SENSITIVITIES(X) \
    X(m_fSpare8,             F, 2,  None,           "", 0) \
    QEL_SERIES27_RUN(X) \
    X(m_fLowFreq,            F, 1,  None,           "", 1) \
    X(m_fHighFreq,           F, 1,  None,           "", 10000) \
    X(m_fSpare9,             F, 2,  None,           "", 10, 1) \
    X(m_fImpCycles,          F, 10, None,           "", 1) \
    X(m_fSpare4,             F, 4,  None,           "", 0) \
    X(m_fTotalPoints,        F, 1,  None,           "", 0) \
    X(m_fSpare10,            F, 1,  None,           "", 0) \
    X(m_fSpare5,             F, 6,  None,           "", 0) \
    X(m_fPotential,          F, 20, None,           "", 0) \
    QEL_SERIES27_TAIL(X)
// clang-format on

// Parameter record of the second configuration of the eight-channel series 27: Independent
// Cell, Enable Final E, the AC voltammetry and impedance techniques, twelve steps.
class CParam27A {
    QEL_SERIES_RECORD(CParam27A, QEL_PARAM27A_FIELDS)

    void SnapSensitivity(int channel);
    QEL_EIGHT_CHANNEL_SNAPS
    void ShowWarning(int code);
};
