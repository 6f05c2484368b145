#pragma once
#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM24C_FIELDS(X) \
    QEL_SERIES24C_SWITCHES(X, X(m_iSpare1, I, 1, None, "", 0) X(m_iSpare2, I, 1, None, "", 0), m_iSpare3, m_iSpare4) \
    X(m_iSpare5,                                    I, 1,  None,           "", 0) \
    X(m_bEnableFinalE,                              I, 1,  FinalEOn,       "", 0) \
    QEL_SERIES24C_CHANNELS(X, 5, \
        X(m_iMeasurementMode,                       I, 1,  None,           "", 0) \
        X(m_iSpare6,                                I, 1,  None,           "", 1), 10, 0, 0, 0, 0, 0, 1) \
    X(m_fSpare1,                                    F, 1,  None,           "", 0) \
    X(m_fSpare2,                                    F, 1,  None,           "", 0) \
    X(m_fSpare3,                                    F, 1,  None,           "", 0) \
    QEL_SERIES24C_RUN(X) \
    X(m_fImpSpare,                                  F, 2,  None,           "", 10, 1) \
    X(m_fCycles,                                    F, 10, None,           "", 0, 0, 0, 0, 10, 5, 2, 1, 1, 1) \
    QEL_SERIES24C_STEPS(X) \
    X(m_iSpare7,                                    I, 1,  None,           "", 0) \
    X(m_iSpare8,                                    I, 1,  None,           "", 0) \
    X(m_iSpare9,                                    I, 1,  None,           "", 0) \
    QEL_SERIES24C_SPARES(X)

// The spare floats that end the record, the last holding 0.5.
#define QEL_SERIES24C_SPARES(X) \
    X(m_fSpare4,                                    F, 1,  None,           "", 0) \
    X(m_fSpare5,                                    F, 1,  None,           "", 0) \
    X(m_fSpare6,                                    F, 1,  None,           "", 0) \
    X(m_fSpare7,                                    F, 1,  None,           "", 0) \
    X(m_fSpare8,                                    F, 1,  None,           "", 0) \
    X(m_fSpare9,                                    F, 1,  None,           "", 0) \
    X(m_fSpare10,                                   F, 1,  None,           "", 0.5)

// The layout the 24B and 24C records share, in pieces between the entries that differ.
// The second electrode's switches, `SPARES`, the cleaning switches, automatic sensitivity
// between the spares `b` and `c`, FT and auxiliary recording.
#define QEL_SERIES24C_SWITCHES(X, SPARES, b, c) \
    X(m_bElectrode2On,                              I, 1,  None,           "", 0) \
    X(m_bI2On,                                      I, 1,  None,           "", 0) \
    X(m_bElectrode2Scan,                            I, 1,  None,           "", 0) \
    X(m_bElectrode2DiffScan,                        I, 1,  None,           "", 0) \
    SPARES \
    X(m_bOpenCircuitDuringCleaning,                 I, 1,  None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2,                I, 1,  None,           "", 0) \
    X(b,                                            I, 1,  None,           "", 0) \
    X(m_bAutoSensitivityScale,                      I, 1,  AutoSens,       "", 0) \
    X(c,                                            I, 1,  None,           "", 0) \
    X(m_bFT,                                        I, 1,  None,           "", 0) \
    X(m_bAuxiliarySignalRecording,                  I, 1,  AuxRecording,   "", 0)
// The converter and centre switches, the manual sensitivities and bias, `AFTER`, `points`
// points per decade (defaults last), the model, the sensitivities (the first index's default
// `sens`), the technique and the potentials.
#define QEL_SERIES24C_CHANNELS(X, sens, AFTER, points, ...) \
    X(m_bHighResolutionADC,                         I, 1,  None,           "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential,  I, 1,  None,           "", 0) \
    X(m_iManualSensitivity,                         I, 10, None,           "", 0) \
    X(m_iBiasDCCurrent,                             I, 1,  None,           "", 0) \
    AFTER \
    X(m_iPointsPerDecade,                           I, points, None,       "", __VA_ARGS__) \
    X(m_iModel,                                     I, 1,  None,           "", 2300) \
    X(m_iSensitivity2,                              I, 1,  SensIndex2,     "", 0) \
    X(m_iScales,                                    I, 1,  Scales,         "", 3) \
    X(m_iTechnique,                                 I, 1,  Technique,      "", 0) \
    X(m_iSensitivity,                               I, 1,  SensIndex,      "", sens) \
    X(m_iCurrentSwitchingPriority,                  I, 1,  None,           "", 0) \
    QEL_SERIES_POTENTIALS(X)
// The differential potential, the sweep, the second sensitivity value, the pulse and the
// band limits.
#define QEL_SERIES24C_RUN(X) \
    X(m_fDifferentialE,                             F, 1,  None,           "", 0) \
    QEL_SERIES_SWEEP(X, 1, 1e-6) \
    X(m_fSensitivityValue2,                         F, 1,  Sensitivity2,   "", 0) \
    QEL_SERIES_PULSE(X) \
    X(m_fLowFrequency,                              F, 1,  LowFrequency,   "", 1) \
    X(m_fHighFrequency,                             F, 1,  HighFrequency,  "", 10000)
// The deposition, the rotation rate and the step arrays.
#define QEL_SERIES24C_STEPS(X) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,                              F, 1,  None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X)
// clang-format on

// Parameter record of the C generation of series 24: one dialog per technique, a second
// electrode with modes and a second current, sensitivities on the 0.1 A/V decades with the
// chronocoulometry charge entries, the flag rules around the sweep, time, CP and sweep-step
// dialogs, and the data-point limit of multi-step runs.
class CParam24C {
    QEL_SERIES_RECORD(CParam24C, QEL_PARAM24C_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
    void ShowWarning(int code);
};

// The second electrode's moves the 24B and 24C dialogs share: its modes in the sweep dialogs,
// its step in CA, its second current in i-t.
namespace Series24C {
std::vector<RecordMove> Electrode2Modes();
std::vector<RecordMove> Electrode2Step();
std::vector<RecordMove> Electrode2Current();
}  // namespace Series24C
