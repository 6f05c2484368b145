/*
 * Lays out a parameter record as a single X-macro list and builds a class from it, so the fields
 * exist in one place only. Each row carries what the expansions need: name, type letter, element
 * count, role, mirror and defaults. Two groups of rows come from Series26Fields.h and are spliced
 * in where the list names them, so editing them there changes this record too. The two snap
 * methods and the warning method are declared by hand beside the generated part.
 */
#pragma once
#include "series/SeriesRecord.h"
#include "techniques/Series26Fields.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM26_FIELDS(X) \
    X(m_pVariant,                     W, 1,  Variant,        "", 0) \
    X(m_bE2On,                        I, 1,  None,           "", 0) \
    X(m_bI2On,                        I, 1,  None,           "", 0) \
    X(m_bE2Scan,                      I, 1,  None,           "", 0) \
    X(m_bE2DiffScan,                  I, 1,  None,           "", 0) \
    X(m_bE1PulseOn,                   I, 1,  None,           "", 0) \
    X(m_bExternalTriggerStart,        I, 1,  None,           "", 0) \
    X(m_bSpare1,                      I, 1,  None,           "", 0) \
    X(m_bReturnToOriginAfterRun,      I, 1,  None,           "", 0) \
    X(m_bApproachSurfaceBeforeImaging, I, 1, None,           "", 0) \
    X(m_bSwapElectrode1And2,          I, 1,  None,           "", 0) \
    X(m_bScanCompleteCycles,          I, 1,  None,           "", 0) \
    X(m_bSpare2,                      I, 1,  None,           "", 0) \
    X(m_bCreateNewPattern,            I, 1,  None,           "", 0) \
    X(m_bSpare3,                      I, 9,  None,           "", 0) \
    X(m_iModel,                       I, 1,  None,           "", 2500) \
    X(m_iScalesDuringRun,             I, 1,  Scales,         "", 3) \
    X(m_iLongTravelDirection,         I, 1,  None,           "", 0) \
    X(m_iSecmMode,                    I, 1,  None,           "", 0) \
    X(m_iDataSamplingScheme,          I, 1,  None,           "", 0) \
    X(m_iScanDirection,               I, 1,  None,           "", 0) \
    X(m_iProbeStopLevel,              I, 1,  None,           "", 0) \
    QEL_SERIES26_RUN_FIELDS(X) \
    X(m_fLowFrequency,                F, 1,  None,           "", 1) \
    X(m_fHighFrequency,               F, 1,  None,           "", 10000) \
    X(m_fSpare1,                      F, 1,  None,           "", 10) \
    X(m_fSpare2,                      F, 6,  None,           "", 1, 10, 5, 2, 1, 1) \
    X(m_fDepositionE,                 F, 1,  None,           "", 0) \
    X(m_fDepositionTime,              F, 1,  None,           "", 0) \
    X(m_fSpare3,                      F, 3,  None,           "", 0) \
    X(m_fExtraTable,                  F, 6,  None,           "", 0) \
    QEL_SERIES26_PROBE_FIELDS(X) \
    X(m_iSpare1,                      I, 4,  None,           "", 0)
// clang-format on

// Parameter record of the plain 26 series: single- and dual-electrode dialogs, the probe
// techniques, sensitivities on the 1e-3 A/V decades.
class CParam26 {
    // The list goes in by name and is expanded inside the macro, so a new field is a new row above
    // and not a member written here.
    QEL_SERIES_RECORD(CParam26, QEL_PARAM26_FIELDS)

    void SnapSensitivity();
    // Kept apart from the first snap, so that either channel can be put on its sensitivity ladder
    // without touching the other.
    void SnapSecondSensitivity();
    // Takes a number and not a text, so callers stay free of the wording.
    void ShowWarning(int code);
};
