/*
 * Lists the fields of a parameter record once, as X-macro rows, and has the class generated from
 * them. Rows with several elements give either one default, as for the nine elements of m_bSpare4,
 * or one for each, as for m_fSpare3 with 5, 2, 1, 1. Run, deposition and probe fields are spliced
 * in from shared lists. The move lists and some checks in Param26B.cpp refer to fields by name in
 * strings, so a renamed row has to be renamed there too; the compiler cannot match the two.
 */
#pragma once
#include "series/SeriesRecord.h"
#include "techniques/Series26Fields.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM26B_FIELDS(X) \
    X(m_pVariant,                      W, 1,     Variant,        "", 0) \
    X(m_bE2On,                         I, 1,     None,           "", 0) \
    X(m_bI2On,                         I, 1,     None,           "", 0) \
    X(m_bE2Scan,                       I, 1,     None,           "", 0) \
    X(m_bE2DiffScan,                   I, 1,     None,           "", 0) \
    X(m_bE1PulseOn,                    I, 1,     None,           "", 0) \
    X(m_bExternalTriggerStart,         I, 1,     None,           "", 0) \
    X(m_bSpare1,                       I, 1,     None,           "", 0) \
    X(m_bReturnToOriginAfterRun,       I, 1,     None,           "", 0) \
    X(m_bSpare2,                       I, 1,     None,           "", 0) \
    X(m_bSwapElectrode1And2,           I, 1,     None,           "", 0) \
    X(m_iApproachSpeed,                I, 1,     None,           "", 0) \
    X(m_bScanCompleteCycles,           I, 1,     None,           "", 0) \
    X(m_bSpare3,                       I, 1,     None,           "", 0) \
    X(m_bHighResolutionADC,            I, 1,     None,           "", 0) \
    X(m_bAuxiliarySignalRecording,     I, 1,     AuxRecording,   "", 0) \
    X(m_bCreateNewPattern,             I, 1,     None,           "", 0) \
    X(m_bSpare4,                       I, 9,     None,           "", 0) \
    X(m_iModel,                        I, 1,     None,           "", 2500) \
    X(m_iScalesDuringRun,              I, 1,     Scales,         "", 3) \
    X(m_iLongTravelDirection,          I, 1,     None,           "", 0) \
    X(m_iSecmMode,                     I, 1,     None,           "", 0) \
    X(m_iSpare1,                       I, 1,     None,           "", 0) \
    X(m_iScanDirection,                I, 1,     None,           "", 0) \
    X(m_iProbeStopLevel,               I, 1,     None,           "", 0) \
    X(m_iMotorSelection,               I, 1,     None,           "", 0) \
    QEL_SERIES26_RUN_FIELDS(X) \
    X(m_fLowFrequency,                 F, 1,     None,           "", 1) \
    X(m_fHighFrequency,                F, 1,     None,           "", 10000) \
    X(m_fSpare1,                       F, 1,     None,           "", 10) \
    X(m_fSpare2,                       F, 1,     None,           "", 1) \
    X(m_fCycles,                       F, 1,     None,           "", 10) \
    X(m_fSpare3,                       F, 4,     None,           "", 5, 2, 1, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,                 F, 1,     None,           "", 0) \
    X(m_iSpare2,                       I, 6,     None,           "", 0) \
    QEL_SERIES26_PROBE_FIELDS(X) \
    X(m_iReserved,                     I, 16385, None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning,    I, 1,     None,           "", 0) \
    X(m_bOpenCircuitDuringCleaning2,   I, 1,     None,           "", 0) \
    X(m_iSpare3,                       I, 1,     None,           "", 0) \
    X(m_iCurrentSwitchingPriority,     I, 1,     None,           "", 0)
// clang-format on

// Parameter record of the 26 series in its B form: single- and dual-electrode dialogs, the
// galvanostatic and probe techniques, sensitivities on the 1e-3 A/V decades with the charge
// entries of chronocoulometry.
class CParam26B {
    // The m_iReserved row alone adds 16385 elements, which makes every object large. Work on it by
    // reference, as the checks do, and think twice before copying one or placing it on the stack.
    QEL_SERIES_RECORD(CParam26B, QEL_PARAM26B_FIELDS)

    void SnapSensitivity();
    // Uses the plain decades without the charge entries, so an index such as 12 that is valid for
    // the first channel in chronocoulometry is replaced here: with 2e-7 it becomes index 4, 1e-7.
    void SnapSecondSensitivity();
    // The code picks a text from kWarnings26B. The numbers are the ones the checks pass to Warn,
    // so table and checks have to change together.
    void ShowWarning(int code);
};
