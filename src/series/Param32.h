/*
 * Describes the eight-channel parameter record as one field list, which a macro turns into the
 * members of CParam32. The scalar fields and the step tables hold the set being edited, while the
 * m_iChannel and m_fChannel tables keep a stored copy per channel. An edit therefore works on the
 * first group, and storing writes it into one column of the second, along with three strings per
 * channel that sit outside the list. The snap methods tie the two sensitivity values to the scale
 * declared at the end. Channel indexes run from 0 to 7 throughout.
 */
#pragma once
#include <string>

#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...). The per-step tables hold step k of channel c
// at element 8 k + c.
// clang-format off
#define QEL_PARAM32_FIELDS(X) \
    X(m_iSpare1,                     I, 12, None,           "", 0) \
    X(m_iSpare2,                     I, 1,  None,           "", 0) \
    X(m_bEnableFinalE,               I, 1,  FinalEOn,       "", 0) \
    X(m_iSpare3,                     I, 3,  None,           "", 0) \
    X(m_iSpare4,                     I, 1,  None,           "", 0) \
    X(m_iSpare5,                     I, 1,  None,           "", 1) \
    X(m_iSpare6,                     I, 11, None,           "", 0) \
    X(m_iSpare7,                     I, 11, None,           "", 1) \
    X(m_iModel,                      I, 1,  None,           "", 2600) \
    X(m_iCurrentChannel,             I, 1,  None,           "", 0) \
    X(m_iScales,                     I, 1,  Scales,         "", 3) \
    X(m_iSpare8,                     I, 8,  None,           "", 0) \
    X(m_iSpare9,                     I, 1,  None,           "", 4096) \
    X(m_iSpare10,                    I, 5,  None,           "", 0) \
    QEL_SERIES_TWO_CHANNEL_HEAD(X, 4) \
    X(m_fDifferentialE,              F, 1,  None,           "", 0) \
    X(m_fScanRate,                   F, 1,  ScanRate,       "", 0.1) \
    X(m_fIncrE,                      F, 1,  IncrE,          "", 0.004) \
    X(m_fInitialScanPolarity,        F, 1,  Polarity,       "", 0) \
    X(m_fSweepSegments,              F, 1,  Segments,       "", 2) \
    X(m_fSpare4,                     F, 1,  None,           "", 1) \
    X(m_fSampleInterval,             F, 1,  SampleInterval, "", 0.001) \
    X(m_fSpare5,                     F, 1,  None,           "", 0) \
    X(m_fSensitivityValue,           F, 1,  Sensitivity,    "", 1e-6) \
    X(m_fSensitivityValue2,          F, 1,  Sensitivity2,   "", 1e-6) \
    X(m_fPulseWidth,                 F, 1,  PulseWidth,     "", 0.25) \
    X(m_f2ndPulseWidth,              F, 1,  None,           "", 0.25) \
    X(m_fSamplingWidth,              F, 1,  SamplingWidth,  "", 0.0167) \
    X(m_fRunTime,                    F, 1,  RunTime,        "", 400) \
    X(m_fStepPeriod,                 F, 1,  PulsePeriod,    "", 0.2) \
    X(m_fAmplitude,                  F, 1,  Amplitude,      "", 0.025) \
    X(m_fFrequency,                  F, 1,  Frequency,      "", 100) \
    X(m_fPhase,                      F, 1,  None,           "", 0) \
    X(m_fEndCurrentRatio,            F, 1,  None,           "", 0) \
    X(m_fPreelectrolysisE,           F, 1,  None,           "", 0) \
    X(m_fHoldTime,                   F, 1,  None,           "", 0) \
    X(m_fLowFrequency,               F, 1,  None,           "", 1) \
    X(m_fHighFrequency,              F, 1,  None,           "", 10000) \
    X(m_fSpare1,                     F, 2,  None,           "", 10, 1) \
    X(m_fSpare6,                     F, 5,  None,           "", 1) \
    X(m_fBandCycles,                 F, 6,  None,           "", 10, 5, 2, 1, 1, 1) \
    X(m_fDepositionE,                F, 1,  None,           "", 0) \
    X(m_fDepositionTime,             F, 1,  None,           "", 0) \
    X(m_fChargingCurrent,            F, 1,  None,           "", 0) \
    X(m_fDischargingCurrent,         F, 1,  None,           "", 0) \
    X(m_fRotationRate,               F, 1,  None,           "", 0) \
    X(m_fSpare2,                     F, 6,  None,           "", 0) \
    X(m_fStepE,                      F, 12, None,           "", 0) \
    X(m_fStepTime,                   F, 12, None,           "", 0) \
    X(m_fSweepInitE,                 F, 6,  None,           "", 0) \
    X(m_fSweepFinalE,                F, 6,  None,           "", 0) \
    X(m_fSweepScanRate,              F, 6,  None,           "", 0) \
    X(m_fSpare3,                     F, 4,  None,           "", 0) \
    X(m_fHighEHoldTime,              F, 1,  None,           "", 0) \
    X(m_fLowEHoldTime,               F, 1,  None,           "", 0) \
    X(m_fSpare7,                     F, 9,  None,           "", 0) \
    X(m_fSpare8,                     F, 6,  None,           "", 0.5, 50, 0, 0, 5, 100000) \
    X(m_bAlsoApplyTo,                I, 8,  None,           "", 0) \
    X(m_iSpare11,                    I, 8,  None,           "", 0) \
    X(m_iChannelTechnique,           I, 8,  None,           "", 0) \
    X(m_iChannelSensitivity,         I, 8,  None,           "", 0) \
    X(m_iChannelSwitchingPriority,   I, 8,  None,           "", 0) \
    X(m_fChannelInitE,               F, 8,  None,           "", 0) \
    X(m_fChannelFinalE,              F, 8,  None,           "", 0) \
    X(m_fChannelStepE,               F, 96, None,           "", 0) \
    X(m_fChannelSampleInterval,      F, 8,  None,           "", 0) \
    X(m_fChannelRunTime,             F, 8,  None,           "", 0) \
    X(m_fChannelChargingCurrent,     F, 8,  None,           "", 0) \
    X(m_fChannelDischargingCurrent,  F, 8,  None,           "", 0) \
    X(m_fChannelHighE,               F, 8,  None,           "", 0) \
    X(m_fChannelLowE,                F, 8,  None,           "", 0) \
    X(m_fChannelScanRate,            F, 8,  None,           "", 0) \
    X(m_fChannelHighEHoldTime,       F, 8,  None,           "", 0) \
    X(m_fChannelLowEHoldTime,        F, 8,  None,           "", 0) \
    X(m_fChannelStepTime,            F, 96, None,           "", 0) \
    X(m_fChannelInitialPolarity,     F, 8,  None,           "", 0) \
    X(m_fChannelSweepSegments,       F, 8,  None,           "", 0) \
    X(m_iSpare12,                    I, 3,  None,           "", 0) \
    X(m_iCurrentSwitchingPriority,   I, 1,  None,           "", 0) \
    X(m_fSpare9,                     F, 1,  None,           "", 0)
// clang-format on

// Parameter record of the eight-channel battery tester: one parameter set edited for the
// current channel, then stored into every ticked channel that is not running.
class CParam32 {
    // Expands the list into data members, so a parameter is added, resized or given a new default
    // in the list and not here. A table that holds steps per channel needs 12 * 8 = 96 elements:
    // the last step of the last channel sits at 8 * 11 + 7 = 95. Changing the number of steps
    // means changing m_fStepE, m_fStepTime and both 96-element tables together.
    QEL_SERIES_RECORD(CParam32, QEL_PARAM32_FIELDS)

    // Per channel: a text that storing a new set empties, and the stored technique's names.
    // (Held beside the number tables: the field table carries numbers only.)
    std::string m_sChannelText[8];
    // Indexed by channel like the number tables, and empty until a set is stored. The names belong
    // to the technique number in m_iChannelTechnique at the same index, so the three have to be
    // written together.
    std::string m_sChannelShortName[8];
    std::string m_sChannelLongName[8];

    // Fills one channel's column from the edited set: m_fHighE goes to m_fChannelHighE[channel],
    // and step k of m_fStepTime goes to element 8 * k + channel. It expects a channel from 0 to 7,
    // and deciding which channels may be overwritten belongs to the edit that precedes it.
    void StoreChannelParams(int channel);
    // Moves m_fSensitivityValue onto the tester's scale and sets the matching index, where 0 is
    // 2.5 A/V and 1 is 0.1 A/V. For example, 0.05 becomes 0.1, and 0.2 becomes 2.5 because there
    // is no entry between them. A value below the smallest entry, such as 1e-9, leaves value and
    // index as they were.
    void SnapSensitivity();
    // Applies the same scale and rounding to m_fSensitivityValue2, so a change to the rule in one
    // method has to be made in both.
    void SnapSecondSensitivity();
    // Shows the text for one warning code. A check that corrects several steps reports once, with
    // the code of the last correction, so callers keep the code and call this at the end, not
    // inside the loop.
    void ShowWarning(int code);
};

// 2.5 A/V, then decades 0.1 ... 1e-8 A/V; a value snaps up unless it lies within a thousandth
// of the entry below.
const RecordScale& Series32Scale();
