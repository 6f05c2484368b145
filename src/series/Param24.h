#pragma once
#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM24_FIELDS(X) \
    QEL_SERIES24_LAYOUT(X, QEL_PARAM24_SWITCHES(X), 1, m_fSpareE, m_fImpSpare, QEL_PARAM24_TAIL(X))
#define QEL_PARAM24_SWITCHES(X) \
    X(m_bZeroCorrection,        I, 1, None,           "", 0) \
    X(m_bScanCompleteCycles,    I, 1, None,           "", 0) \
    X(m_iSpare1,                I, 1, None,           "", 0) \
    X(m_iManualSensitivity,     I, 9, None,           "", 0)
#define QEL_PARAM24_TAIL(X) \
    X(m_iSpare3,                I, 4, None,           "", 0) \
    X(m_iModel,                 I, 1, None,           "", 2400) \
    X(m_iSpare4,                I, 1, None,           "", 0) \
    X(m_iScales,                I, 1, Scales,         "", 3) \
    X(m_iSpare5,                I, 3, None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_fTailSpare,             F, 7, None,           "", 0, 0, 0, 0, 0, 0, 0.5)

// The layout of the 24 and 24A records: the second electrode's switches and automatic
// sensitivity, the record's own switches, the technique and both sensitivities with the list
// style (default `listStyle`), the potentials with the record's entry `e2` after Init E, the
// run, the band limits, the spare pair `impSpare`, the bands and the deposition, and the
// record's tail.
#define QEL_SERIES24_LAYOUT(X, SWITCHES, listStyle, e2, impSpare, TAIL) \
    X(m_bElectrode2On,          I, 1, None,           "", 0) \
    X(m_bI2On,                  I, 1, None,           "", 0) \
    X(m_bAutoSensitivityScale,  I, 1, AutoSens,       "", 0) \
    SWITCHES \
    X(m_iTechnique,             I, 1, Technique,      "", 0) \
    X(m_iSensitivity,           I, 1, SensIndex,      "", 5) \
    X(m_iSensitivity2,          I, 1, SensIndex2,     "", 5) \
    X(m_iSensitivityListStyle,  I, 1, None,           "", listStyle) \
    X(m_fInitE,                 F, 1, InitE,          "", 0) \
    X(e2,                       F, 1, None,           "", 0) \
    X(m_fFinalE,                F, 1, FinalE,         "", 0) \
    X(m_fHighE,                 F, 1, HighE,          "", 0) \
    X(m_fLowE,                  F, 1, LowE,           "", 0) \
    QEL_SERIES_TWO_CHANNEL_RUN(X) \
    X(m_fLowFrequency,          F, 1, LowFrequency,   "", 1) \
    X(m_fHighFrequency,         F, 1, HighFrequency,  "", 10000) \
    X(impSpare,                 F, 2, None,           "", 10, 1) \
    X(m_fBandCycles,            F, 5, None,           "", 10, 5, 2, 1, 1) \
    QEL_SERIES_DEPOSITION(X) \
    X(m_fRotationRate,          F, 1, None,           "", 0) \
    TAIL
// clang-format on

// Parameter record of the base series-24 instrument: one dialog per technique, a second
// working electrode in the sweep, step and i-t dialogs, a choice of sensitivity list for eight
// dialogs, no warnings.
class CParam24 {
    QEL_SERIES_RECORD(CParam24, QEL_PARAM24_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
};

// The rules on the second electrode that the 24A, 24B and 24C checks run after the windows:
// auxiliary recording takes its channel, the sweep-step dialog's second electrode, and a
// multi-step interval of at least 0.2 ms.
#define QEL_SERIES24_ELECTRODE2_STEPS                                                             \
    {.techs = Techs({TechniqueId::Cv, TechniqueId::Lsv, TechniqueId::Ca}),                        \
     .rule = SharedCheckSteps::AuxTakesElectrode2},                                                  \
    {.techs = Techs({TechniqueId::AmperometricIt}), .rule = SharedCheckSteps::AuxTakesI2},           \
    {.techs = Techs({TechniqueId::SweepStep}), .rule = SharedCheckSteps::SsfSecondElectrode,         \
     .field = "m_bElectrode2On"},                                                                 \
    {.techs = Techs({TechniqueId::MultiStep}), .rule = SeriesSteps::ClampBelow, .a = 0.0002f,     \
     .limit = 0.0002, .role = Role::SampleInterval}

struct SeriesMoveNames;

namespace Series24 {
// The moves of the pulse, a.c., electrolysis and harmonic dialogs, the same in 24 and 24A;
// `lsens` is the record's own list sensitivity.
struct SharedMoves {
    std::vector<RecordMove> dpv, npv, swv, acv, shacv, be, hmv;
};
SharedMoves PulseAndAcMoves(const SeriesMoveNames& n, const RecordMove& lsens);

// The check of the 24 and 24A records: the rounding and the CV and CA windows, the record's
// rules on the limits and on the second electrode, the rules both run, and the A.C. frequency
// onto the 1-2-5 steps for the techniques `acv`.
std::vector<CheckStep> Pipeline(std::initializer_list<CheckStep> limits,
                                std::initializer_list<CheckStep> electrode2, TechniqueSet acv);
}  // namespace Series24
