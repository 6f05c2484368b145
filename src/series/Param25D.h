/*
 * Defines the parameter record of one instrument series through a single field list, which the
 * class hands to QEL_SERIES_RECORD to expand. Further runs of fields come in through
 * QEL_SERIES26_RUN_FIELDS, QEL_SERIES_DEPOSITION and QEL_SERIES26_PROBE_FIELDS, each at its own
 * place in the list. The role column lets a rule address a field by its purpose instead of its
 * name. The methods declared by hand match a sensitivity value to its list index, for either
 * channel, and show a warning by number.
 */
#pragma once
#include "series/SeriesRecord.h"
#include "techniques/Series26Fields.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM25D_FIELDS(X) \
    X(m_pVariant,                                  W, 1,  Variant,        "", 0) \
    X(m_bE2On,                                     I, 1,  None,           "", 0) \
    X(m_bI2On,                                     I, 1,  None,           "", 0) \
    X(m_bE2Scan,                                   I, 1,  E2Scan,         "", 0) \
    X(m_bE2DiffScan,                               I, 1,  E2DiffScan,     "", 0) \
    X(m_bSpare1,                                   I, 1,  None,           "", 0) \
    X(m_bExternalTriggerStart,                     I, 1,  None,           "", 0) \
    X(m_bAutoSens,                                 I, 1,  AutoSens,       "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential, I, 1,  None,           "", 0) \
    X(m_bSpare2,                                   I, 2,  None,           "", 0) \
    X(m_bSwapElectrode1And2,                       I, 1,  ChannelSwap,    "", 0) \
    X(m_iSpare1,                                   I, 1,  None,           "", 0) \
    X(m_bEnableFinalE,                             I, 1,  FinalEOn,       "", 0) \
    X(m_bAuxiliarySignalRecording,                 I, 1,  AuxRecording,   "", 0) \
    X(m_iSpare2,                                   I, 3,  None,           "", 0) \
    X(m_iSpare3,                                   I, 1,  None,           "", 0) \
    X(m_bSimulation,                               I, 1,  None,           "", 1) \
    X(m_iManualSensitivity,                        I, 11, None,           "", 0) \
    X(m_i1stFilterType,                            I, 1,  None,           "", 0) \
    X(m_i2ndFilterType,                            I, 1,  None,           "", 0) \
    X(m_i1stFilterPoints,                          I, 1,  None,           "", 0) \
    X(m_i2ndFilterPoints,                          I, 1,  None,           "", 0) \
    X(m_iPointsPerDecade,                          I, 11, None,           "", 1) \
    X(m_iModel,                                    I, 1,  None,           "", 2600) \
    X(m_iScalesDuringRun,                          I, 1,  Scales,         "", 3) \
    X(m_iMeasurementMode,                          I, 1,  None,           "", 0) \
    X(m_iBiasDcCurrent,                            I, 1,  None,           "", 0) \
    X(m_iSpare4,                                   I, 6,  None,           "", 0) \
    X(m_iNumberOfPoints,                           I, 1,  None,           "", 4096) \
    X(m_iGain,                                     I, 4,  None,           "", 0) \
    X(m_iSpare5,                                   I, 1,  None,           "", 0) \
    QEL_SERIES26_RUN_FIELDS(X) \
    X(m_fLowFrequency,                             F, 1,  None,           "", 1) \
    X(m_fHighFrequency,                            F, 1,  None,           "", 10000) \
    X(m_fSpare1,                                   F, 1,  None,           "", 10) \
    X(m_fSpare2,                                   F, 6,  None,           "", 1) \
    X(m_fSpare3,                                   F, 6,  None,           "", 10, 5, 2, 1, 1, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_f1stFilterCutoffFreq,                      F, 1,  None,           "", 0) \
    X(m_f2ndFilterCutoffFreq,                      F, 1,  None,           "", 0) \
    X(m_fRotationRate,                             F, 1,  None,           "", 0) \
    X(m_iSpare6,                                   I, 6,  None,           "", 0) \
    QEL_SERIES26_PROBE_FIELDS(X) \
    X(m_bOpenCircuit,                              I, 1,  None,           "", 0) \
    X(m_bOpenCircuit2,                             I, 1,  None,           "", 0) \
    X(m_iSpare7,                                   I, 1,  None,           "", 0) \
    X(m_iCurrentSwitchingPriority,                 I, 1,  None,           "", 0)
// clang-format on

// Parameter record of the 25D instruments: single- and dual-electrode dialogs of the sweep,
// step and pulse techniques, sensitivities on the 1e-3 A/V decades with the charge entries of
// chronocoulometry.
class CParam25D {
    // Everything except the three methods below comes from this expansion, including m_iTechnique
    // and CheckParams. The class has no access label of its own, yet tests call ShowWarning
    // directly, so the macro must leave public access in force. Add or remove fields in the list,
    // not here; an array whose elements start differently spells them all out, as m_fSpare3 does
    // with six values.
    QEL_SERIES_RECORD(CParam25D, QEL_PARAM25D_FIELDS)

    void SnapSensitivity();
    // The value picks the index, as on the first channel: 1.002e-6 goes up to 1e-5 at index 2. The
    // charge entries, indexes 10 to 13 in chronocoulometry, belong to the first channel alone, so
    // here index 10 with 1e-6 ends at index 3.
    void SnapSecondSensitivity();
    // A code with no wording, such as 0, 5 or 17, still opens a box, with an empty text.
    void ShowWarning(int code);
};
