#pragma once
#include <span>
#include <vector>

#include "series/SharedFieldChecks.h"
#include "series/SeriesRecord.h"

// X(name, type, count, role, mirror, defaults...)
// clang-format off
#define QEL_PARAM29A_FIELDS(X) \
    X(m_bSecondVariant,        I, 1,  Variant,        "", 0) \
    X(m_bElectrode2On,         I, 1,  None,           "", 0) \
    X(m_bI2On,                 I, 1,  None,           "", 0) \
    X(m_bElectrode2Scan,       I, 1,  None,           "", 0) \
    X(m_bElectrode2DiffScan,   I, 1,  None,           "", 0) \
    X(m_iSpare1,               I, 2,  None,           "", 0) \
    X(m_bAutoSensitivityScale, I, 1,  AutoSens,       "", 0) \
    X(m_iSpare2,               I, 3,  None,           "", 0) \
    X(m_bScanCompleteCycles,   I, 1,  None,           "", 0) \
    X(m_bEnableFinalE,         I, 1,  FinalEOn,       "", 0) \
    X(m_iSpare3,               I, 10, None,           "", 0) \
    X(m_iModel,                I, 1,  None,           "", 2500) \
    X(m_iScales,               I, 1,  Scales,         "", 3) \
    X(m_iSpare4,               I, 6,  None,           "", 0) \
    QEL_SERIES_TWO_CHANNEL_HEAD(X, 4) \
    X(m_fDifferentialE,        F, 1,  None,           "", 0) \
    QEL_SERIES_TWO_CHANNEL_RUN(X) \
    QEL_SERIES_IMP_BANDS(X, m_fSpare1) \
    X(m_fRotationRate,         F, 1,  None,           "", 0) \
    X(m_fSpare2,               F, 6,  None,           "", 0) \
    QEL_SERIES_STEP_ARRAYS(X) \
    X(m_fSpare3,               F, 11, None,           "", 0) \
    X(m_fSpare4,               F, 5,  None,           "", 0.5, 50, 0, 0, 5) \
    X(m_iSpare5,               I, 4,  None,           "", 0)
// clang-format on

// Parameter record of instrument series 29A: the series-29 techniques plus SCV, the AC
// voltammetries, the sweep-step function and multi-step runs; CV's second variant shows
// Electrode 2 as a radio group.
class CParam29A {
    QEL_SERIES_RECORD(CParam29A, QEL_PARAM29A_FIELDS)

    void SnapSensitivity();
    void SnapSecondSensitivity();
    void ShowWarning(int code);
};

// Decades 1e-2 ... 1e-10 A/V, threshold half the entry.
const RecordScale& Series29AScale();

// What the 29A and 29C records share beyond their fields: the moves of each row, the dialog
// classes being the only difference, and the check rules.
namespace Series29A {

// Dialog classes per row, first and second variant (null: the first serves both).
struct RowClasses {
    int id;
    const char* first;
    const char* second;
};
std::vector<RecordDispatchRow> Rows(std::span<const RowClasses> classes, RecordHook itAfter);
// The family's rows with the dialog stems (CCv, CLsv, ...) named for a series: the first
// variant's class is stem + `first`, the second's (where the row has one) stem + `second`;
// `named` gives the classes that do not follow the rule.
std::vector<RowClasses> ClassesNamed(const char* first, const char* second,
                                     std::span<const RowClasses> named = {});

template <class R>
void ItSecondInterval(const RecordDispatchCtx& c) {
    R& p = c.Self<R>();
    p.m_fSampleInterval2 = p.m_fSampleInterval;
}

template <class R>
void CvLsvPulseWidth(const CheckContext& c) {
    R& p = c.Self<R>();
    if (!p.m_bElectrode2On && !p.m_bElectrode2Scan && !p.m_bElectrode2DiffScan) {
        p.m_fPulseWidth = RecordRules::PulseWidthChain(p.m_fPulseWidth);
    }
}

template <class R>
void ScvIncrement(const CheckContext& c) {
    R& p = c.Self<R>();
    SharedFieldChecks::ScvIncrementGrid(p.m_fIncrE, p.m_fStepPeriod);
}

template <class R>
void PulseGrids(const CheckContext& c) {
    R& p = c.Self<R>();
    for (float* f : {&p.m_fIncrE, &p.m_fPulseWidth, &p.m_f2ndPulseWidth, &p.m_fStepPeriod})
        *f = RecordRules::OntoGrid(*f, 0.001f, 0.1f);
}

template <class R>
void TpaPolarity(const CheckContext& c) {
    R& p = c.Self<R>();
    p.m_fIncrE = RecordRules::OntoGrid(p.m_fIncrE, 0.001f, 0.1f);
    if (p.m_fIncrE != 0) p.m_fInitialScanPolarity = p.m_fFinalE < p.m_fStepE[2] ? 0.0f : 1.0f;
}

// DPV/NPV: the width within the period, the sampling at least 0.5 ms before the pulse ends,
// the period long enough for both.
template <class R>
void PulseTiming(const CheckContext& c) {
    R& p = c.Self<R>();
    if (p.m_fStepPeriod < 2 * double(p.m_fPulseWidth)) p.m_fPulseWidth = p.m_fStepPeriod / 2;
    if (p.m_fSamplingWidth >= p.m_fPulseWidth) p.m_fSamplingWidth = p.m_fPulseWidth / 2;
    if (p.m_fSamplingWidth > p.m_fPulseWidth - 0.0005) {
        p.m_fSamplingWidth = float(double(p.m_fPulseWidth) - double(0.0005f));
    }
    const double sum = double(p.m_fPulseWidth) + double(p.m_fSamplingWidth) + double(0.0025f);
    if (p.m_fStepPeriod < sum) p.m_fStepPeriod = float(sum);
}

template <class R>
void DnpvTiming(const CheckContext& c) {
    R& p = c.Self<R>();
    if (p.m_fSamplingWidth >= p.m_fPulseWidth) p.m_fSamplingWidth = p.m_fPulseWidth / 2;
    if (p.m_fSamplingWidth >= p.m_f2ndPulseWidth) p.m_fSamplingWidth = p.m_f2ndPulseWidth / 2;
    const double both = 2 * (double(p.m_fPulseWidth) + double(p.m_f2ndPulseWidth));
    if (p.m_fStepPeriod < both) p.m_fStepPeriod = float(both);
}

// STEP: the point budget over the twelve step times; this record warns with a beep.
template <class R>
void StepPoints(const CheckContext& c) {
    R& p = c.Self<R>();
    float total = 0;
    for (float t : p.m_fStepTime) total += t;
    for (float t : p.m_fSweepFinalE) total += t;
    const float s = SharedFieldChecks::StepBudgetInterval(total, p.m_fStepTime, p.m_fSweepFinalE,
                                                      p.m_fSampleInterval, p.m_fNumberOfCycles);
    if (p.m_fSampleInterval < s) {
        c.Warn(20);
        p.m_fSampleInterval = s;
    }
}

}  // namespace Series29A
