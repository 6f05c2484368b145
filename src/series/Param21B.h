#pragma once
#include "series/Param21.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM21B_FIELDS(X) \
    X(m_bSecondVariant,              I, 1,  Variant,        "", 0) \
    X(m_iSpare1,                     I, 6,  None,           "", 0) \
    X(m_bAutoSensitivityScale,       I, 1,  AutoSens,       "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential, I, 1, None, "", 0) \
    X(m_bEnableFinalE,               I, 1,  FinalEOn,       "", 0) \
    X(m_bAuxiliarySignalRecording,   I, 1,  AuxRecording,   "", 0) \
    X(m_bQCMOn,                      I, 1,  None,           "", 0) \
    X(m_bFT,                         I, 1,  None,           "", 0) \
    X(m_iSpare2,                     I, 2,  None,           "", 0) \
    X(m_bInternalDummyCell,          I, 1,  None,           "", 0) \
    X(m_bSimulation,                 I, 1,  None,           "", 1) \
    X(m_iSpare3,                     I, 1,  None,           "", 0) \
    X(m_iManualSensitivity,          I, 10, None,           "", 0) \
    X(m_iPointsPerDecade,            I, 10, None,           "", 1) \
    X(m_iSpare4,                     I, 1,  None,           "", 1) \
    X(m_iModel,                      I, 1,  None,           "", 2600) \
    X(m_iScales,                     I, 1,  Scales,         "", 3) \
    X(m_iMeasurementMode,            I, 1,  None,           "", 0) \
    X(m_iBiasDCCurrent,              I, 1,  None,           "", 0) \
    X(m_iSpare5,                     I, 1,  None,           "", 0) \
    X(m_iNumberOfPoints,             I, 1,  None,           "", 4096) \
    X(m_iGain,                       I, 4,  None,           "", 0) \
    X(m_iChannel,                    I, 1,  None,           "", 0) \
    X(m_iSpare6,                     I, 1,  None,           "", 0) \
    X(m_iTechnique,                  I, 1,  Technique,      "", 0) \
    X(m_iSensitivity,                I, 1,  SensIndex,      "", 4) \
    X(m_iPotentialGain,              I, 1,  None,           "", 4) \
    QEL_SERIES_POTENTIALS(X) \
    X(m_fDifferentialE,              F, 1,  None,           "", 0) \
    QEL_SERIES_SWEEP(X, 2, 1e-6) \
    X(m_fSensitivityValue2,          F, 1,  None,           "", 1e-6) \
    QEL_SERIES_PULSE(X) \
    X(m_fLowFrequency,               F, 1,  None,           "", 1) \
    X(m_fHighFrequency,              F, 1,  None,           "", 10000) \
    X(m_fSpare1,                     F, 2,  None,           "", 10, 1) \
    X(m_fHighBandCycles,             F, 5,  None,           "", 1) \
    X(m_fBandCycles,                 F, 6,  None,           "", 10, 5, 2, 1, 1, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,               F, 1,  None,           "", 0) \
    X(m_fSpare2,                     F, 6,  None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_bOpenCircuitDuringCleaning,  I, 1,  None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2, I, 1,  None,           "", 0) \
    X(m_iSpare7,                     I, 1,  None,           "", 0) \
    X(m_iCurrentSwitchingPriority,   I, 1,  None,           "", 0) \
    X(m_iSpare8,                     I, 3,  None,           "", 0) \
    X(m_fSpare3,                     F, 6,  None,           "", 0) \
    X(m_fSpare4,                     F, 1,  None,           "", 0.5)
// clang-format on

// The third series-21 record: a final potential inside the last CV segment, the sweep
// interval ladder with its warnings, the multi-step point budget. Its variant flag selects
// nothing.
class CParam21B {
    QEL_SERIES_RECORD(CParam21B, QEL_PARAM21B_FIELDS)

    void SnapSensitivity();
    void ShowWarning(int code);
};

namespace Series21 {
// The moves of the series-23C dialogs the 21B and 22A records share.
struct Moves23C {
    std::vector<RecordMove> scv, tafel, cc, dpv, npv, swv, shacv, hmv, impt, dpa, tpa, ddpa, dnpv,
        impe, step, ipad, ecn, psa, cpcr, smpl;
};
const Moves23C& CommonMoves23C();

// The rows of the series-23C dialogs for the records of the 21 and 22 series that open them,
// as BaseRows() is for the series-23 dialogs.
std::vector<RecordDispatchRow> Rows23C();
}  // namespace Series21
