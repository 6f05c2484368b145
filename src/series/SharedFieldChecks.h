#pragma once
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "series/SeriesRecord.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

// The check rules the series-28 records share, on the record's own fields (the records name
// them alike).
namespace SharedFieldChecks {

using RecordRules::OntoGrid;
using RecordRules::Usable;

// CP: each phase at least two intervals long.
inline void CpPhaseIntervals(float& si, const float* times) {
    for (int k : {0, 1}) {
        if (Usable(si) && times[k] / si < 2) si = times[k] / 2;
    }
}

template <class R>
void CpIntervals(const CheckContext& c) {
    R& p = c.Self<R>();
    CpPhaseIntervals(p.m_fSampleInterval, p.m_fStepTime);
}

template <class R>
void SweepInterval(const CheckContext& c) {
    RecordRules::SweepIntervalLadder(c.Self<R>().m_fSampleInterval);
}

// SCV: the increment onto 0.1 mV, then onto 0.2 mV, 0.5 mV or whole millivolts; the period
// onto 1 ms.
inline void ScvIncrementGrid(float& e, float& period) {
    e = OntoGrid(e, 0.0001f, 0.1f);
    if (e > 0.00011 && e < 0.00049) e = 0.0002f;
    if (e > 0.00051 && e < 0.00099) e = 0.0005f;
    if (e > 0.00101) e = OntoGrid(e, 0.001f, 0.1f);
    period = OntoGrid(period, 0.001f, 0.1f);
}

template <class R>
void ScvIncrement(const CheckContext& c) {
    R& p = c.Self<R>();
    ScvIncrementGrid(p.m_fIncrE, p.m_fPulsePeriod);
}

template <class R>
void PulseGrids(const CheckContext& c) {
    R& p = c.Self<R>();
    for (float* f : {&p.m_fIncrE, &p.m_fPulseWidth, &p.m_fPulseWidth2, &p.m_fPulsePeriod})
        *f = OntoGrid(*f, 0.001f, 0.1f);
}

template <class R>
void HmvAmplitude(const CheckContext& c) {
    R& p = c.Self<R>();
    if (p.m_fRotationRate < p.m_fAmplitude) p.m_fAmplitude = p.m_fRotationRate;
}

template <class R>
void BeGrids(const CheckContext& c) {
    R& p = c.Self<R>();
    p.m_fSampleInterval = OntoGrid(p.m_fSampleInterval, 0.01f, 0.49f);
    p.m_fPreelecTime = float(std::trunc(double(p.m_fPreelecTime) + double(0.49f)));
}

template <class R>
void ItRunTime(const CheckContext& c) {
    R& p = c.Self<R>();
    if (p.m_fRunTime <= 1000000) p.m_fRunTime = OntoGrid(p.m_fRunTime, 0.001f, 0.1f);
    if (p.m_fSampleInterval > p.m_fRunTime / 10) p.m_fSampleInterval = p.m_fRunTime / 10;
}

template <class R>
void TpaPolarity(const CheckContext& c) {
    R& p = c.Self<R>();
    p.m_fIncrE = OntoGrid(p.m_fIncrE, 0.001f, 0.1f);
    if (p.m_fIncrE != 0) p.m_fPolarity = p.m_fFinalE < p.m_fPotential[2] ? 0.0f : 1.0f;
}

// Impedance band limits onto the decades the instrument measures.
inline void ImpBandLimits(float& hi, float& lo) {
    if (hi < lo) std::swap(hi, lo);
    if (hi == lo) hi = 10 * lo;
    if (hi > 10100) {
        hi = 100000;
    } else if (hi > 1010 && hi < 10000) {
        hi = 10000;
    } else if (hi > 101 && hi < 1000) {
        hi = 1000;
    } else if (hi > 10.1 && hi < 100) {
        hi = 100;
    }
    if (lo > 990 && lo < 10000) {
        lo = 1000;
    } else if (lo > 99 && lo < 1000) {
        lo = 100;
    } else if (lo > 9.9 && lo < 100) {
        lo = 10;
    }
}

template <class R>
void ImpFrequencies(const CheckContext& c) {
    R& p = c.Self<R>();
    ImpBandLimits(p.m_fHighFreq, p.m_fLowFreq);
}

// IMPT: a sample interval long enough for the measuring cycles, a run of ten intervals.
inline void ImptTiming(float& si, float& run, float f, float cycles) {
    if (f > 10.01) {
        si = std::max(si, 5.0f);
    } else if (Usable(f)) {
        si = std::max(si, cycles / f);
    }
    si = float(std::trunc(double(si) + 0.4));
    if (Usable(si) && run / si < 10) run = 10 * si;
    run = float(std::trunc(double(run) + 0.4));
}

template <class R>
void ImptTimes(const CheckContext& c) {
    R& p = c.Self<R>();
    ImptTiming(p.m_fSampleInterval, p.m_fRunTime, p.m_fFrequency, p.m_fImpCycles[2]);
}

// SSTEP: short steps dropped, ramps kept inside their steps, the cycles within the data.
template <class R>
void SpecialSteps(const CheckContext& c) {
    R& p = c.Self<R>();
    for (int i = 0; i < 6; ++i) {
        if (p.m_fStepTime[i] > 0 && p.m_fStepTime[i] < 0.009999) p.m_fStepTime[i] = 0;
        if (p.m_fSweepScanRate[i] > 0 && p.m_fSweepScanRate[i] < 0.004999)
            p.m_fSweepScanRate[i] = 0.005f;
    }
    int n = 0;
    for (int i = 1; i < 6; i += 2) {
        float& t = p.m_fStepTime[i];
        float& r = p.m_fSweepScanRate[i];
        if (t == 0) r = 0;
        if (t > 0 && t - r < 0.005) r = t - 0.005f;
        if (r > 0) ++n;
    }
    if (n > 0 && p.m_fSegments > g_nDataLength / n) p.m_fSegments = float(g_nDataLength / n);
}

// DNPV: both pulses and 10 ms within the period, the sampling within each pulse.
inline void DnpvWidths(float& w1, float& w2, float& sampling, float period) {
    if (w1 + w2 + 0.01 > period) w1 = w2 = period / 3;
    if (sampling >= w1) sampling = w1 / 2;
    if (sampling >= w2) sampling = w2 / 2;
}

template <class R>
void DnpvTiming(const CheckContext& c) {
    R& p = c.Self<R>();
    DnpvWidths(p.m_fPulseWidth, p.m_fPulseWidth2, p.m_fSamplingWidth, p.m_fPulsePeriod);
}

// ACV: the frequency down onto 1, 2 or 5 times a power of ten; slow frequencies get a long
// sample period.
inline void AcvFrequencySteps(float& f, float& period) {
    if (std::isfinite(f)) {
        double g = f;
        double decade = 1;
        for (int n = 0; n < 64 && g >= 10; ++n) {
            g /= 10;
            decade *= 10;
        }
        if (g >= 5 && g < 10) {
            f = float(5 * decade);
        } else if (g >= 2 && g < 5) {
            f = float(2 * decade);
        } else if (g >= 1 && g < 2) {
            f = float(decade);
        }
    }
    if (f < 2.1 && period < 2) period = 2;
}

template <class R>
void AcvFrequency(const CheckContext& c) {
    R& p = c.Self<R>();
    AcvFrequencySteps(p.m_fFrequency, p.m_fPulsePeriod);
}

// STEP: the interval that keeps `total` seconds of every cycle within the point budget and no
// step longer than 65535 samples; `si` itself when it already fits.
inline float StepBudgetInterval(double total, const float (&t1)[6], const float (&t2)[6], float si,
                                double cycles) {
    const double minimum = g_iBaud == 1 ? 0.002 / 6 : 0.002;
    const double budget = si < minimum - 1e-5 ? 262120 : g_nDataLength;
    float s = si;
    RecordRules::DoubleWhileAbove(
        s, budget, [&](float x) { return total / x * cycles; }, 64);
    for (int i = 0; i < 6; ++i) {
        const double a = t1[i], b = t2[i];
        RecordRules::DoubleWhileAbove(
            s, 65535, [&](float x) { return a / x; }, 64);
        RecordRules::DoubleWhileAbove(
            s, 65535, [&](float x) { return b / x; }, 64);
    }
    return s;
}

// STEP: the point budget over steps 1-6 (t1) and 7-12 (t2). The box of this limit comes
// without a beep.
inline void StepBudgetWithBox(float& si, const float (&t1)[6], const float (&t2)[6], double cycles) {
    double total = 0;
    for (int i = 0; i < 6; ++i) total += double(t1[i]) + double(t2[i]);
    const float s = StepBudgetInterval(total, t1, t2, si, cycles);
    if (si < s) {
        ShowRecordBox("Too many data points. Automatically increase the sample interval.");
        si = s;
    }
}

template <class R>
void StepPointBudget(const CheckContext& c) {
    R& p = c.Self<R>();
    StepBudgetWithBox(p.m_fSampleInterval, p.m_fStepTime, p.m_fSweepFinalE, p.m_fSegments);
}

// PSA: the stripping current is shown as a magnitude.
template <class R>
void StrippingCurrentMagnitude(const RecordDispatchCtx& c) {
    float& i = c.Self<R>().m_fCurrent[0];
    if (i < 0) i = -i;
}
// The i-t dialog's interval is also the second sample interval.
template <class R>
void ItSecondInterval(const RecordDispatchCtx& c) {
    R& p = c.Self<R>();
    p.m_fStepSampleInterval = p.m_fSampleInterval;
}

// What the check pipelines of the series-28 records put in their own places.
struct PipelineSlots {
    std::vector<CheckStep> windows;  // the CV and CA windows
    CheckRule cp;                    // CP after its limits are in order
    CheckStep sweep;                 // the CV and LSV interval
    TechniqueSet runTime;            // the techniques whose run time goes onto 1 ms
    CheckRule imp, impt;             // the impedance frequencies and times
    bool specialSteps;               // the special step table is checked
    std::vector<CheckStep> tail;     // after the SCV sampling
};

// The check pipeline of a series-28 record R with its own steps in `s`.
template <class R>
std::vector<CheckStep> Pipeline(const PipelineSlots& s) {
    namespace Id = TechniqueId;
    using namespace RecordSteps;
    using SeriesSteps::kSwapOnlyLimits;
    std::vector<CheckStep> v = {{.techs = kAnyTechnique, .rule = RoundPotentials}};
    v.insert(v.end(), s.windows.begin(), s.windows.end());
    // clang-format off
    const std::vector<CheckStep> grids = {
        {.techs = kSwapOnlyLimits, .rule = SwapLimits},
        {.techs = Techs({Id::Cp}), .rule = s.cp},
        {.techs = ~(Techs({Id::Cv, Id::Ca}) | kSwapOnlyLimits), .rule = WindowFromInitAndFinal},
        s.sweep,
        {.techs = TechniqueSets::kStaircaseIncrement, .rule = ScvIncrement<R>},
        {.techs = Techs({Id::Ca, Id::Cc}), .rule = PulseWidthChain},
        {.techs = SeriesSteps::kPulseGrids, .rule = PulseGrids<R>},
        {.techs = Techs({Id::Acv, Id::SecondHarmonicAcv, Id::Hmv}), .rule = Grid, .a = 0.001f, .b = 0.1f, .role = Role::IncrE},
        {.techs = Techs({Id::Hmv}), .rule = HmvAmplitude<R>},
        {.techs = Techs({Id::Be}), .rule = BeGrids<R>},
        {.techs = s.runTime, .rule = ItRunTime<R>},
        {.techs = Techs({Id::Tpa}), .rule = TpaPolarity<R>},
        {.techs = Techs({Id::Impedance}), .rule = s.imp},
        {.techs = Techs({Id::ImpedanceTime}), .rule = s.impt},
    };
    // clang-format on
    v.insert(v.end(), grids.begin(), grids.end());
    if (s.specialSteps) v.push_back({.techs = Techs({Id::SpecialStep}), .rule = SpecialSteps<R>});
    v.push_back({.techs = Techs({Id::Dpv, Id::Npv}), .rule = PulseTiming});
    v.push_back({.techs = Techs({Id::Dnpv}), .rule = DnpvTiming<R>});
    v.push_back({.techs = TechniqueSets::kSamplingWithinPeriod, .rule = SeriesSteps::ScvSampling});
    v.insert(v.end(), s.tail.begin(), s.tail.end());
    return v;
}

}  // namespace SharedFieldChecks
