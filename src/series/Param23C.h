#pragma once
#include "series/Param21.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM23C_FIELDS(X) \
    QEL_SERIES21_LAYOUT(X, QEL_SERIES23C_SWITCHES(X, 10, 0, 0, 0, 0, 0, 0, 1), 5, \
                        QEL_SERIES23C_FLOATS(X, LowFrequency, HighFrequency, 4, 1, 1, 1, 1))

// The switches of the 23C generation: `n` manual sensitivities and points per decade (their
// defaults last), `bias` the default of the bias current.
#define QEL_SERIES23C_SWITCHES(X, n, bias, ...) \
    QEL_SERIES21_SWITCHES(X, QEL_SERIES23C_OWN(X), n, \
        QEL_SERIES21_BIAS(X, bias) \
        X(m_iMeasurementMode,       I, 1, None,          "", 0) \
        X(m_iSpare5,                I, 1, None,          "", 1), n, __VA_ARGS__)
#define QEL_SERIES23C_OWN(X) \
    X(m_bAuxiliarySignalRecording,  I, 1, AuxRecording,  "", 0) \
    X(m_iSpare3,                    I, 1, None,          "", 0) \
    X(m_bEnableFinalE,              I, 1, FinalEOn,      "", 0) \
    X(m_iSpare4,                    I, 1, None,          "", 0) \
    X(m_bOpenCircuitPotentialAsTheCenterPotential, I, 1, None, "", 0)

// Their floats: the roles of the band limits, then `bands` high band cycle counts with their
// defaults.
#define QEL_SERIES23C_FLOATS(X, lowRole, highRole, bands, ...) \
    QEL_SERIES_POTENTIALS(X) \
    X(m_fSpareE,                    F, 2, None,          "", 0) \
    QEL_SERIES_SWEEP(X, 1, 2.0) \
    X(m_fSensitivityValue2,         F, 1, None,          "", 0) \
    QEL_SERIES_PULSE(X) \
    X(m_fLowFrequency,              F, 1, lowRole,       "", 1) \
    X(m_fHighFrequency,             F, 1, highRole,      "", 10000) \
    X(m_fImpSpare,                  F, 2, None,          "", 10, 1) \
    X(m_fHighBandCycles,            F, bands, None,      "", __VA_ARGS__) \
    QEL_SERIES23C_TAIL(X)
// clang-format on

// Parameter record of the C generation of series 23: one dialog per technique, sensitivities
// on the 0.1 A/V decades with the chronocoulometry charge entries, the flag rules around the
// sweep, time, CP and sweep-step dialogs, ten impedance bands with the FT amplitude limit, and
// the data-point limit of multi-step runs.
class CParam23C {
    QEL_SERIES_RECORD(CParam23C, QEL_PARAM23C_FIELDS)

    void SnapSensitivity();
    void ShowWarning(int code);
};

// What the 23C record shares with the 24 series records built on it.
namespace Series23C {
// Automatic sensitivity needs at most `ratio` points per second, auxiliary recording a scan no
// faster than `auxLimit` and 1 mV sampling (the record's interval is raised, the dialog keeps
// its own).
template <class R>
void SweepFlags(R& p, double ratio, double auxLimit) {
    if (double(p.m_fScanRate) / double(p.m_fSampleInterval) > ratio) p.m_bAutoSensitivityScale = 0;
    if (p.m_fScanRate > auxLimit) p.m_bAuxiliarySignalRecording = 0;
    if (p.m_bAuxiliarySignalRecording && !(p.m_fSampleInterval >= 0.001)) p.m_fSampleInterval = 0.001f;
}
// The limits a record's sweep dialogs give SweepFlags, and the rule around a dialog that
// applies them.
struct SweepLimits {
    double ratio, auxLimit;
};
template <class R, const SweepLimits& limits>
void SweepFlagsOf(const RecordDispatchCtx& c) {
    SweepFlags(c.Self<R>(), limits.ratio, limits.auxLimit);
}
// The ten points-per-decade moves of the impedance dialog.
std::vector<RecordMove> PointsPerDecade();
// STEP: the points of all cycles within the data length.
void StepBudget(const CheckContext& c);
// The check of the 23C generation: the rounding, the record's window rules, its rules on the
// second electrode, the rules every record of the generation runs, and its own rules last.
std::vector<CheckStep> Pipeline(std::initializer_list<CheckStep> windows,
                                std::initializer_list<CheckStep> electrode2,
                                std::initializer_list<CheckStep> own);
}  // namespace Series23C
