/*
 * Holds the check rules for techniques that the main switches do not handle, split into the same
 * steps 2 to 6. Each public function switches on the technique id and leaves the record alone when
 * no rule applies. The steps depend on their order: step 4 rounds periods, widths and increments,
 * step 5 fits the sampling into them, and step 6 adjusts intervals last. Warnings appear while the
 * record is being changed, and the halving and doubling loops are guarded so that zero or infinite
 * values cannot keep them running.
 */
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "techniques/Param23F.h"
#include "techniques/ParamCheckRules.h"
#include "techniques/RecordRules.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

using ParamRules::OntoGrid;
using ParamRules::Usable;

namespace {

namespace Id = TechniqueId;

void SwapIfInverted(CParam23F& p) {
    RecordRules::SwapIfInverted(RefOf(p));
}

void PittWindowAndPoints(CParam23F& p) {
    // The increment is a divisor below, so zero, negative and NaN values leave the record
    // untouched.
    if (!(p.IncrE > 0)) return;
    // Moves the lower limit so that the window holds whole increments, widening it if needed: 0.5
    // to 0 in steps of 0.2 gives 2.5 + 0.99, cut to 3, so the limit becomes -0.1. An exact
    // multiple stays as it is.
    p.LowE = float(p.HighE - std::trunc(double(p.HighE - p.LowE) / p.IncrE + double(0.99f)) *
                                 double(p.IncrE));
    float& si = p.SampleInterval2;
    float pts =
        2 * (p.StepTime1 + p.StepTime2) / si * p.SweepSegments * (p.HighE - p.LowE) / p.IncrE;
    // Warns once, ahead of the loop, however many doublings follow.
    if (pts > g_nDataLength) p.ShowWarning(20);
    // Doubling the interval halves the points, so both are updated together. With room for 1000
    // points, 2400 points at 0.01 end as 600 at 0.04.
    while (Usable(si) && std::isfinite(pts) && pts > g_nDataLength) {
        si *= 2;
        pts /= 2;
    }
}

void ScvIncrement(CParam23F& p) {
    float& e = p.IncrE;
    // Puts the increment on the 0.0001 grid first, so that the bounds below fall between grid
    // values. Then 0.0003 becomes 0.0002, 0.0007 becomes 0.0005, and 0.0036 is cut to 0.003.
    e = OntoGrid(e, 0.0001f, 0.1f);
    if (e > 0.00011 && e < 0.00049) e = 0.0002f;
    if (e > 0.00051 && e < 0.00099) e = 0.0005f;
    if (e > 0.00101) e = OntoGrid(e, 0.001f, 0.1f);
    p.Period = OntoGrid(p.Period, 0.001f, 0.1f);
}

void SpecialSteps(CParam23F& p) {
    float* times[6] = {&p.StepTime1, &p.StepTime2, &p.StepTime3,
                       &p.StepTime4, &p.StepTime5, &p.StepTime6};
    float* rates[6] = {&p.SweepRate1, &p.SweepRate2, &p.SweepRate3,
                       &p.SweepRate4, &p.SweepRate5, &p.SweepRate6};
    for (int i = 0; i < 6; ++i) {
        // Zero means unused and stays zero. A time too short is dropped, while a rate too low is
        // raised to 0.005.
        if (*times[i] > 0 && *times[i] < 0.009999) *times[i] = 0;
        if (*rates[i] > 0 && *rates[i] < 0.004999) *rates[i] = 0.005f;
    }
    int count = 0;
    // Visits the members numbered 2, 4 and 6. Their rate must stay at least 0.005 below the time:
    // time 0.1 with rate 0.098 gives 0.095. The loop above has removed times under about 0.01, so
    // the result stays positive.
    for (int i = 1; i < 6; i += 2) {
        if (*times[i] == 0) *rates[i] = 0;
        if (*times[i] > 0 && *times[i] - *rates[i] < 0.005) *rates[i] = *times[i] - 0.005f;
        if (*rates[i] > 0) ++count;
    }
    // Each counted step takes its share of the data length in every segment; three of them limit
    // the segments to a third of it.
    if (count > 0 && p.SweepSegments > g_nDataLength / count) {
        p.SweepSegments = float(g_nDataLength / count);
    }
}

// Doubles the shared increment until neither distance spans more than 512 of them. Enlarging it
// for one axis can starve the other: distances 2000 and 5 with increment 1 end at increment 4, and
// the second axis, at 1.25 increments, raises warning 3. The last two tests only warn and change
// nothing.
void ProbeIncrement(CParam23F& p) {
    const float a = std::fabs(p.XDistance), b = std::fabs(p.YDistance);
    float& d = p.IncrDist;
    while (Usable(d) && std::isfinite(a / d) && a / d > 512) d *= 2;
    while (Usable(d) && std::isfinite(b / d) && b / d > 512) d *= 2;
    if (a / d < 2) p.ShowWarning(2);
    if (b / d < 2) p.ShowWarning(3);
}

void PulseTiming(CParam23F& p) {
    RecordRules::PulseTiming(RefOf(p));
}

void ProbeChannels(CParam23F& p) {
    // Modes outside 1 to 4 keep both second-channel options. That includes mode 0, which step 4
    // may have just set for a probe scan.
    switch (p.ControlMode) {
        case 1:
            if (p.SecondCurrentOn || p.SecondElectrodeOn) {
                p.ShowWarning(10);
                p.SecondCurrentOn = 0;
                p.SecondElectrodeOn = 0;
            }
            break;
        case 2:
        case 4:
            if (p.SecondCurrentOn) {
                p.ShowWarning(11);
                p.SecondCurrentOn = 0;
            }
            break;
        case 3:
            if (p.SecondCurrentOn) {
                p.ShowWarning(14);
                p.SecondCurrentOn = 0;
            }
            break;
        default:
            break;
    }
}

void Warn(const RecordRef& r, int code) {
    static_cast<CParam23F*>(r.self)->ShowWarning(code);
}

// With a text export every 7561 points the budget is off.
constexpr RecordRules::StepBudgetLimits kStepBudget = {
    .fast = 0.000195, .fastLinkDivisor = 2.7, .buffer = 262144, .slack = 0,
    .offWhenTextInterval = 7561, .warning = 20};

void MultiStepInterval(CParam23F& p) {
    // The SweepFinalE members serve here as the times of six further steps, after StepTime1 to
    // StepTime6.
    const float times[12] = {p.StepTime1,    p.StepTime2,    p.StepTime3,    p.StepTime4,
                             p.StepTime5,    p.StepTime6,    p.SweepFinalE1, p.SweepFinalE2,
                             p.SweepFinalE3, p.SweepFinalE4, p.SweepFinalE5, p.SweepFinalE6};
    RecordRules::StepBudget(RefOf(p), times, p.SweepSegments, kStepBudget, Warn);
}

void MotorSpeed(CParam23F& p) {
    // The speed limit applies only when neither pulse time is positive.
    if (!(p.PulseT <= 0 && p.PulseT2 <= 0)) return;
    float& t = p.IncrTime;
    auto fast = [&] {
        const float r = p.IncrDist / t;
        return Usable(t) && std::isfinite(r) && r > 1500;
    };
    if (!fast()) return;
    // The first doubling stands outside the loop so that the warning appears once. Distance 10 in
    // 0.002 is 5000, then 2500, then 1250, which ends at 0.008.
    t *= 2;
    p.ShowWarning(19);
    while (fast()) t *= 2;
}

}  // namespace

// Returning true keeps the caller from applying the LSV window rule on top of the swap.
bool ParamRules::Step2Other(CParam23F& p) {
    switch (p.TechniqueId) {
        case Id::Cp:
            SwapIfInverted(p);
            if (p.AuxInputOn) {
                p.StepTime3 = 0;
                p.StepTime4 = 0;
            }
            return true;
        case Id::CpCurrentRamp:
        case Id::MultiCurrentStep:
        case Id::Gitt:
        case Id::Pitt:
            SwapIfInverted(p);
            return true;
        default:
            return false;
    }
}

void ParamRules::Step3Other(CParam23F& p) {
    switch (p.TechniqueId) {
        case Id::AmperometricIt:
            if (p.AuxInputOn) {
                p.SecondElectrodeOn = 0;
                p.SecondCurrentOn = 0;
            }
            break;
        case Id::SweepStep: {
            const float rates[6] = {p.SweepRate1, p.SweepRate2, p.SweepRate3,
                                    p.SweepRate4, p.SweepRate5, p.SweepRate6};
            bool fast = false;
            // The margin above 1 keeps a rate of exactly 1 from counting as fast.
            for (float r : rates) fast = fast || r > 1.0001;
            if (fast || p.RunTime < 0.000999) p.AuxInputOn = 0;
            break;
        }
        case Id::MultiStep:
            // Raises the interval before step 6 measures it against the step budget.
            if ((p.SecondElectrodeOn || p.Electrode2Scan || p.Electrode2DiffScan) &&
                p.SampleInterval2 < 0.0002) {
                p.SampleInterval2 = 0.0002f;
            }
            break;
        case Id::Pitt: {
            float* times[2] = {&p.StepTime1, &p.StepTime2};
            // The times go onto the interval grid first because the point count is computed from
            // them.
            RecordRules::TimesOntoIntervalGrid(RefOf(p), times, false);
            PittWindowAndPoints(p);
            break;
        }
        case Id::Gitt: {
            float* times[4] = {&p.StepTime1, &p.StepTime2, &p.StepTime3, &p.StepTime4};
            RecordRules::TimesOntoIntervalGrid(RefOf(p), times, false);
            break;
        }
        default:
            break;
    }
}

void ParamRules::Step4Other(CParam23F& p) {
    // Stands before the switch, so membership in the set applies in addition to a case below.
    if (TechniqueSets::kStaircaseIncrement.Has(p.TechniqueId)) ScvIncrement(p);
    switch (p.TechniqueId) {
        case Id::Dpv:
        case Id::Npv:
        case Id::Swv:
        case Id::Dnpv:
            p.IncrE = OntoGrid(p.IncrE, 0.001f, 0.1f);
            p.PulseWidth = OntoGrid(p.PulseWidth, 0.001f, 0.1f);
            p.PulseWidth2 = OntoGrid(p.PulseWidth2, 0.001f, 0.1f);
            p.Period = OntoGrid(p.Period, 0.001f, 0.1f);
            break;
        case Id::Acv:
        case Id::SecondHarmonicAcv:
            p.IncrE = OntoGrid(p.IncrE, 0.001f, 0.1f);
            break;
        case Id::Hmv:
            p.IncrE = OntoGrid(p.IncrE, 0.001f, 0.1f);
            // Caps the amplitude at the rotation rate: 1500 with a rate of 1000 becomes 1000.
            if (p.RdeRate < p.Amplitude) p.Amplitude = p.RdeRate;
            break;
        case Id::AmperometricIt:
            if (p.RunTime <= 1000000) p.RunTime = OntoGrid(p.RunTime, 0.001f, 0.1f);
            if (p.SampleInterval2 > p.RunTime / 10) p.SampleInterval2 = p.RunTime / 10;
            break;
        case Id::Tpa:
            p.IncrE = OntoGrid(p.IncrE, 0.001f, 0.1f);
            // Depends on the rounding above: an increment of 0.0005 has become 0 and leaves InitPN
            // as it was. Equal potentials give 1.
            if (p.IncrE != 0) p.InitPN = p.FinalE < p.StepE3 ? 0.0f : 1.0f;
            break;
        case Id::SpecialStep:
            SpecialSteps(p);
            break;
        case Id::AcAmperometry:
            RecordRules::AcAmperometryInterval(RefOf(p));
            break;
        case Id::ProbeScan:
            if (p.XDistance == 0) {
                p.XDistance = 1;
                p.ShowWarning(4);
            }
            if (p.InstrumentModel == 2620 && p.ScanDirection == 2 &&
                (p.ControlMode == 2 || p.ControlMode == 4)) {
                p.ControlMode = 0;
                p.ShowWarning(8);
            }
            break;
        case Id::ProbeImage:
        case Id::SurfacePatterning:
            ProbeIncrement(p);
            break;
        default:
            break;
    }
}

void ParamRules::Step5Other(CParam23F& p) {
    // Sampling must end before the period does, so a width of 0.05 in a period of 0.05 becomes
    // 0.025.
    if (TechniqueSets::kSamplingWithinPeriod.Has(p.TechniqueId) && p.Period - 0.0001 <= p.SampleWidth)
        p.SampleWidth = p.Period / 2;
    switch (p.TechniqueId) {
        case Id::Dpv:
        case Id::Npv:
            PulseTiming(p);
            break;
        case Id::Dnpv:
            // Both pulses and a gap of 0.01 must fit: two of 0.05 in a period of 0.1 are cut to a
            // third of it each.
            if (p.PulseWidth + p.PulseWidth2 + 0.01 > p.Period) {
                p.PulseWidth = p.Period / 3;
                p.PulseWidth2 = p.Period / 3;
            }
            // Follows the pulse fit because it compares with the narrowed pulses. Both tests can
            // act: 0.04 against pulses of 0.03 and 0.01 drops to 0.015, then 0.005.
            if (p.SampleWidth >= p.PulseWidth) p.SampleWidth = p.PulseWidth / 2;
            if (p.SampleWidth >= p.PulseWidth2) p.SampleWidth = p.PulseWidth2 / 2;
            break;
        case Id::ProbeImage:
        case Id::ProbeScan:
            ProbeChannels(p);
            break;
        default:
            break;
    }
}

void ParamRules::Step6Other(CParam23F& p) {
    switch (p.TechniqueId) {
        case Id::MultiStep:
            MultiStepInterval(p);
            break;
        case Id::ProbeImage:
        case Id::ProbeScan:
            // Comes after step 4, where an image scan may have doubled IncrDist and so raised the
            // speed.
            MotorSpeed(p);
            break;
        default:
            break;
    }
}
