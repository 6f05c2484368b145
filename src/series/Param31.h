/*
 * Declares the series 31 record from one field table, where a row gives a field's name, type,
 * element count, role and defaults. The class macro takes the table, and Param31.cpp adds moves
 * and checks that refer to the fields by name. One field can serve several purposes: m_fStepE
 * holds the potentials of electrodes 2 to 4 in elements 1 to 3 and step potentials from element 8
 * on. A name with Spare in it does not mean the field is free, as m_fSpare2 is passed to the check
 * pipeline.
 */
#pragma once
#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM31_FIELDS(X) \
    X(m_iSpare1,               I, 2,  None,           "", 0) \
    X(m_bE1On,                 I, 1,  None,           "", 1) \
    X(m_bElectrode2On,         I, 1,  None,           "", 0) \
    X(m_bElectrode3On,         I, 1,  None,           "", 0) \
    X(m_bElectrode4On,         I, 1,  None,           "", 0) \
    X(m_bElectrode5On,         I, 1,  None,           "", 0) \
    X(m_bElectrode6On,         I, 1,  None,           "", 0) \
    X(m_bElectrode7On,         I, 1,  None,           "", 0) \
    X(m_bElectrode8On,         I, 1,  None,           "", 0) \
    X(m_bElectrode2Scan,       I, 1,  None,           "", 0) \
    X(m_bElectrode3Scan,       I, 1,  None,           "", 0) \
    X(m_bElectrode4Scan,       I, 1,  None,           "", 0) \
    X(m_bElectrode5ACCoupling, I, 1,  None,           "", 0) \
    X(m_bElectrode6ACCoupling, I, 1,  None,           "", 0) \
    X(m_bElectrode7ACCoupling, I, 1,  None,           "", 0) \
    X(m_bElectrode8ACCoupling, I, 1,  None,           "", 0) \
    X(m_bElectrode5Gain10,     I, 1,  None,           "", 0) \
    X(m_bElectrode6Gain10,     I, 1,  None,           "", 0) \
    X(m_bElectrode7Gain10,     I, 1,  None,           "", 0) \
    X(m_bElectrode8Gain10,     I, 1,  None,           "", 0) \
    X(m_iSpare2,               I, 1,  None,           "", 0) \
    X(m_bIndependentCell,      I, 1,  None,           "", 0) \
    X(m_iSpare3,               I, 1,  None,           "", 0) \
    X(m_bEnableFinalE,         I, 1,  FinalEOn,       "", 0) \
    X(m_iSpare4,               I, 9,  None,           "", 0) \
    X(m_iModel,                I, 1,  None,           "", 2500) \
    X(m_iSpare5,               I, 1,  None,           "", 2) \
    X(m_iSimultaneous,         I, 1,  None,           "", 0) \
    X(m_iScales,               I, 1,  Scales,         "", 3) \
    X(m_iSpare6,               I, 3,  None,           "", 0) \
    X(m_iTechnique,            I, 1,  Technique,      "", 0) \
    X(m_iSensitivity,          I, 1,  SensIndex,      "", 3) \
    X(m_iSensitivity2,         I, 1,  SensIndex2,     "", 3) \
    X(m_iSensitivity3,         I, 1,  None,           "", 3) \
    X(m_iSensitivity4,         I, 1,  None,           "", 3) \
    X(m_iSpare7,               I, 4,  None,           "", 0) \
    QEL_SERIES_POTENTIALS(X) \
    X(m_fSpare4,               F, 2,  None,           "", 0) \
    QEL_SERIES_SWEEP(X, 2, 1e-6) \
    X(m_fSensitivityValue2,    F, 1,  Sensitivity2,   "", 1e-6) \
    X(m_fSensitivityValue3,    F, 1,  None,           "", 1e-6) \
    X(m_fSensitivityValue4,    F, 1,  None,           "", 1e-6) \
    X(m_fSensitivityValue5,    F, 1,  None,           "", 1e-6) \
    X(m_fSensitivityValue6,    F, 1,  None,           "", 1e-6) \
    X(m_fSensitivityValue7,    F, 1,  None,           "", 1e-6) \
    X(m_fSensitivityValue8,    F, 1,  None,           "", 1e-6) \
    QEL_SERIES_PULSE(X) \
    QEL_SERIES_IMP_BANDS(X, m_fSpare1) \
    X(m_fTotalDataPoints,      F, 1,  None,           "", 0) \
    X(m_fSpare5,               F, 1,  None,           "", 0) \
    X(m_fSpare2,               F, 6,  None,           "", 0) \
    X(m_fStepE,                F, 20, None,           "", 0) \
    QEL_SERIES_STEP_TIMES(X) \
    X(m_fSpare3,               F, 6,  None,           "", 0) \
    X(m_fSpare6,               F, 1,  None,           "", 0.5) \
    X(m_iSpare8,               I, 5,  None,           "", 0)
// clang-format on

// Parameter record of the eight-electrode series 31: electrodes 2-4 with their own potential
// and sensitivity, 5-8 with AC coupling and gain, run simultaneously or one after another.
class CParam31 {
    // A new record has electrode 1 on and the other seven off. Sensitivities 2 to 4 start at index
    // 3 and value 1e-6; index and value have separate defaults, so a change to one must be matched
    // in the other.
    QEL_SERIES_RECORD(CParam31, QEL_PARAM31_FIELDS)

    void SnapSensitivity();
    // The snaps start from the stored value and overwrite the index, so the value has to be set
    // before the call.
    void SnapSecondSensitivity();
    // Electrodes 3 and 4 have no sensitivity role in the field table, so their snaps, like the
    // policy's extra step, name the fields directly.
    void SnapThirdSensitivity();
    void SnapFourthSensitivity();
    void ShowWarning(int code);
};
