/*
 * Describes a parameter record through one row list, from which the class gets its fields. A row
 * gives a field's name, type letter, element count, role, mirror and defaults; the role ties a
 * plain field to shared handling, as AutoSens does for m_bAutoSensitivityScale. The QEL_SERIES
 * groups splice shared rows in between the record's own, so part of the record is defined by those
 * macros. Keep // comments out of the list: continued lines are joined before comments are
 * removed, so one would swallow the rows after it.
 */
#pragma once
#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM25C_FIELDS(X) \
    X(m_bSecondVariant,                             I, 1,  Variant,        "", 0) \
    X(m_bElectrode2On,                              I, 1,  None,           "", 0) \
    X(m_bI2On,                                      I, 1,  None,           "", 0) \
    X(m_bElectrode2Scan,                            I, 1,  None,           "", 0) \
    X(m_bElectrode2DiffScan,                        I, 1,  None,           "", 0) \
    X(m_iSpare1,                                    I, 1,  None,           "", 0) \
    X(m_bExternalTriggerStart,                      I, 1,  None,           "", 0) \
    X(m_bAutoSensitivityScale,                      I, 1,  AutoSens,       "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential,  I, 1,  None,           "", 0) \
    X(m_iSpare2,                                    I, 3,  None,           "", 0) \
    X(m_iSpare3,                                    I, 1,  None,           "", 0) \
    X(m_bEnableFinalE,                              I, 1,  FinalEOn,       "", 0) \
    X(m_bAuxiliarySignalRecording,                  I, 1,  AuxRecording,   "", 0) \
    X(m_iSpare4,                                    I, 3,  None,           "", 0) \
    X(m_iSpare5,                                    I, 1,  None,           "", 0) \
    X(m_iSpare6,                                    I, 1,  None,           "", 1) \
    X(m_iSpare7,                                    I, 11, None,           "", 0) \
    X(m_i1stFilterType,                             I, 1,  None,           "", 0) \
    X(m_i2ndFilterType,                             I, 1,  None,           "", 0) \
    X(m_i1stFilterPoints,                           I, 1,  None,           "", 0) \
    X(m_i2ndFilterPoints,                           I, 1,  None,           "", 0) \
    X(m_iSpare8,                                    I, 11, None,           "", 1) \
    X(m_iModel,                                     I, 1,  None,           "", 2600) \
    X(m_iScales,                                    I, 1,  Scales,         "", 3) \
    X(m_iMeasurementMode,                           I, 1,  None,           "", 0) \
    X(m_iBiasDCCurrent,                             I, 1,  None,           "", 0) \
    X(m_iSpare9,                                    I, 6,  None,           "", 0) \
    X(m_iSpare10,                                   I, 1,  None,           "", 4096) \
    X(m_iSpare11,                                   I, 4,  None,           "", 0) \
    X(m_iSpare12,                                   I, 1,  None,           "", 0) \
    QEL_SERIES_TWO_CHANNEL_HEAD(X, 4) \
    X(m_fDifferentialE,                             F, 1,  None,           "", 0) \
    QEL_SERIES_TWO_CHANNEL_RUN(X) \
    X(m_fLowFrequency,                              F, 1,  None,           "", 1) \
    X(m_fHighFrequency,                             F, 1,  None,           "", 10000) \
    X(m_fImpSpare,                                  F, 13, None,           "", 10, 1, 1, 1, 1, 1, 1, 10, 5, 2, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_f1stFilterCutoffFreq,                       F, 1,  None,           "", 0) \
    X(m_f2ndFilterCutoffFreq,                       F, 1,  None,           "", 0) \
    X(m_fRotationRate,                              F, 1,  None,           "", 0) \
    X(m_fSpare1,                                    F, 6,  None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_fSpare2,                                    F, 3,  None,           "", 0) \
    X(m_fElectrode2Potential,                       F, 1,  None,           "", 0) \
    X(m_fSpare3,                                    F, 7,  None,           "", 0) \
    X(m_fSpare4,                                    F, 5,  None,           "", 0.5, 50, 0, 0, 5) \
    X(m_bOpenCircuitDuringCleaning,                 I, 1,  None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2,                I, 1,  None,           "", 0) \
    X(m_iSpare13,                                   I, 1,  None,           "", 0) \
    X(m_iCurrentSwitchingPriority,                  I, 1,  None,           "", 0)
// clang-format on

// Parameter record of the C generation of series 25: two dialog variants (the second with the
// second electrode, its four sweep modes and the second current), sensitivities on the ten
// 1e-3 A/V decades with chronocoulometry charge entries, real-time filters in i-t, and the
// two-channel limits with their warnings.
class CParam25C {
    // The class has no base, so members used without a row above, such as m_iTechnique,
    // CheckParams, EditTechniqueParams and Policy, come from this macro or from the shared groups
    // in the list. A class starts out private, so the access the macro ends on also governs the
    // methods below.
    QEL_SERIES_RECORD(CParam25C, QEL_PARAM25C_FIELDS)

    void SnapSensitivity();
    // The second channel has its own pair, m_iSensitivity2 and m_fSensitivityValue2, apart from
    // the first channel's index and value. Index 10 is expected to stand for 1e-6 there.
    void SnapSecondSensitivity();
    // Takes a number that selects the message: 26 is expected to give "Minimum sample interval
    // 1e-6 sec." and 12 the two-channel message at 2e-5 s. The tests count one beep for each box.
    void ShowWarning(int code);
};
