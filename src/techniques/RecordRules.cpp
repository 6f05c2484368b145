/*
 * Holds the correction rules for technique parameters, the pipeline steps that wrap them, and the
 * warning boxes. Rules fetch values by role or by name and correct them in place, so one rule
 * serves records whose members are named differently. RunCheckPipeline applies the steps of a
 * technique in table order, and each step works on what the earlier ones left behind. Several
 * rules depend on such an order inside as well: limits are put in order before the polarity is
 * read from them, and an interval is settled before times are fitted to it.
 */
#include "techniques/RecordRules.h"

#include <algorithm>
#include <utility>

#include "app/Globals.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "techniques/TechniqueTexts.h"

namespace RecordRules {

// Rounds to the nearest multiple of r, halves away from zero; r must not be 0. For -0.0016 and
// 0.001 the quotient -1.6 becomes -2.1, is cut to -2 and gives -0.002.
float ToStep(float x, float r) {
    const double q = double(x) / double(r);
    return float(std::trunc(x >= 0 ? q + 0.5 : q - 0.5) * double(r));
}

double Get(const RecordRef& r, Role role) {
    return r.Get(role);
}

// A role finds one field of one type, so at most one of the three writes happens and an absent
// role is ignored. The integer paths saturate because a plain cast of an out-of-range double is
// undefined.
void Set(const RecordRef& r, Role role, double v) {
    if (float* f = r.F(role)) *f = float(v);
    if (int* i = r.I(role)) *i = SaturateInt(v);
    if (long long* w = r.W(role)) *w = SaturateWord(v);
}

void RoundPotentials(const RecordRef& r) {
    for (Role role : {Role::InitE, Role::HighE, Role::LowE, Role::FinalE}) {
        if (float* f = r.F(role)) *f = ToStep(*f, 0.001f);
    }
    // Not rounding to nearest: 2.05 becomes 2.0, and only a value close under the next tenth, such
    // as 2.095, goes up to 2.1.
    if (float* q = r.F(Role::QuietTime)) *q = OntoGrid(*q, 0.1f, 0.1f);
}

bool SwapIfInverted(const RecordRef& r) {
    float* lo = r.F(Role::LowE);
    float* hi = r.F(Role::HighE);
    // Written as a negated comparison so that NaN limits, like equal ones, count as not inverted
    // and stay put.
    if (!lo || !hi || !(*lo > *hi)) return false;
    std::swap(*lo, *hi);
    return true;
}

// Sets polarity 0 when the start is at or above the high limit and 1 when it is at or below the
// low one. A start strictly inside the window, or a window collapsed onto the start, keeps the
// stored polarity. The limits themselves do not move, and callers put them in order first.
void PolarityFromWindow(const RecordRef& r) {
    const float* init = r.F(Role::InitE);
    const float* lo = r.F(Role::LowE);
    const float* hi = r.F(Role::HighE);
    if (!init || !lo || !hi) return;
    if (*hi < *init) Set(r, Role::Polarity, 0);
    if (*lo > *init) Set(r, Role::Polarity, 1);
    if (*lo == *init && *hi != *init) Set(r, Role::Polarity, 1);
    if (*hi == *init && *lo != *init) Set(r, Role::Polarity, 0);
}

// Widens the window until it contains the start potential. With a start of -0.5 and a window of
// -0.2 to 0.2, the low limit becomes -0.5 and the polarity 1.
void WindowRule(const RecordRef& r) {
    SwapIfInverted(r);
    float* init = r.F(Role::InitE);
    float* lo = r.F(Role::LowE);
    float* hi = r.F(Role::HighE);
    if (!init || !lo || !hi) return;
    if (*hi < *init) {
        *hi = *init;
        Set(r, Role::Polarity, 0);
    }
    if (*lo > *init) {
        *lo = *init;
        Set(r, Role::Polarity, 1);
    }
    // These also cover a start that already lay on a limit. The second condition leaves the
    // polarity alone when both limits equal the start.
    if (*init == *lo && *init != *hi) Set(r, Role::Polarity, 1);
    if (*init == *hi && *init != *lo) Set(r, Role::Polarity, 0);
}

void CvFinalEWindow(const RecordRef& r) {
    float* init = r.F(Role::InitE);
    float* lo = r.F(Role::LowE);
    float* hi = r.F(Role::HighE);
    float* fin = r.F(Role::FinalE);
    if (!init || !lo || !hi || !fin) return;
    if (Get(r, Role::Segments2) == 1) Set(r, Role::FinalEOn, 0);
    // A window of zero width is opened towards the start: limits of 0.2 and a start of 0 give 0 to
    // 0.2 with polarity 1. If the start has the same value too, the window stays closed.
    if (*lo == *hi) {
        if (*hi < *init) {
            *hi = *init;
            Set(r, Role::Polarity, 0);
        }
        if (*hi > *init) {
            *lo = *init;
            Set(r, Role::Polarity, 1);
        }
    }
    SwapIfInverted(r);
    PolarityFromWindow(r);
    if (Get(r, Role::FinalEOn) == 0) return;
    // The limits are in order by now, so the final potential can be clamped between them.
    if (*fin < *lo) *fin = *lo;
    if (*fin > *hi) *fin = *hi;
    // The parity is taken once, so at most one segment is dropped.
    const int n = SaturateInt(std::trunc(Get(r, Role::Segments) + 0.001));
    const bool even = n % 2 == 0;
    const double pol = Get(r, Role::Polarity);
    const bool down = pol == 0, up = pol == 1;
    const bool nearLow = *fin < double(*lo) + 0.01;
    const bool nearHigh = *fin > double(*hi) - 0.01;
    // Segments alternate between the limits, so the last one starts at the low limit when the
    // count is even and polarity is 0, or odd and polarity is 1; otherwise it starts at the high
    // limit. A final potential within 0.01 of that start would leave it almost no length. Four
    // segments with polarity 0 and the final potential at the low limit become three, the third
    // ending there anyway.
    if ((even && down && nearLow) || (even && up && nearHigh) || (!even && down && nearHigh) ||
        (!even && up && nearLow)) {
        Set(r, Role::Segments, Get(r, Role::Segments) - 1);
        Set(r, Role::Segments2, Get(r, Role::Segments2) - 1);
        // With the final potential off, running the rule again returns early and drops no further
        // segment.
        Set(r, Role::FinalEOn, 0);
    }
}

void CaWindow(const RecordRef& r) {
    SwapIfInverted(r);
    PolarityFromWindow(r);
    float* init = r.F(Role::InitE);
    float* lo = r.F(Role::LowE);
    float* hi = r.F(Role::HighE);
    if (!init || !lo || !hi) return;
    // Only a window of zero width is opened here; any other window that misses the start stays as
    // it is. The polarity was already taken from the same side, so moving the limit does not
    // change it.
    if (*lo == *hi && *hi != *init) {
        if (*hi < *init) *hi = *init;
        if (*lo > *init) *lo = *init;
    }
}

// The old limits are overwritten, not merged. Equal start and final potentials take the second
// branch: a window of zero width and polarity 0.
void WindowFromInitAndFinal(const RecordRef& r) {
    const float* init = r.F(Role::InitE);
    const float* fin = r.F(Role::FinalE);
    float* lo = r.F(Role::LowE);
    float* hi = r.F(Role::HighE);
    if (!init || !fin || !lo || !hi) return;
    if (*init < *fin) {
        *hi = *fin;
        *lo = *init;
        Set(r, Role::Polarity, 1);
    } else {
        *hi = *init;
        *lo = *fin;
        Set(r, Role::Polarity, 0);
    }
}

// Each threshold tests the width as already rounded, and each grid step is a multiple of the one
// before. 0.0126 survives the first grid, then makes 25.2 steps of 0.0005 and ends at 0.0125.
float PulseWidthChain(float w) {
    w = OntoGrid(w, 0.0001f, 0.1f);
    if (w > 0.003) w = OntoGrid(w, 0.0005f, 0.1f);
    if (w > 0.1) w = OntoGrid(w, 0.001f, 0.1f);
    if (w > 1) w = OntoGrid(w, 0.01f, 0.1f);
    if (w > 10) w = OntoGrid(w, 0.1f, 0.1f);
    if (w > 100) w = std::trunc(w);
    return w;
}

// Returns true when the interval was large enough for the 0.001 grid, which tells the caller that
// the checks for small intervals do not apply. Below that it moves up to the next 1-2-5 value, so
// 0.0003 becomes 0.0005; the small margins in the bounds keep 0.0002 at 0.0002. Values up to
// 5.001e-7 match no band and stay unchanged.
bool SweepIntervalLadder(float& si) {
    if (si > 0.0009999) {
        si = OntoGrid(si, 0.001f, 0.49f);
        return true;
    }
    struct Band {
        double above, upTo;
        float becomes;
    };
    static const Band kBands[] = {
        {0.0005001, 0.0009999, 0.001f},  {0.0002001, 0.0005001, 0.0005f},
        {0.0001001, 0.0002001, 0.0002f}, {5.001e-5, 0.0001001, 0.0001f},
        {2.001e-5, 5.001e-5, 5e-5f},     {1.001e-5, 2.001e-5, 2e-5f},
        {5.001e-6, 1.001e-5, 1e-5f},     {2.001e-6, 5.001e-6, 5e-6f},
        {1.001e-6, 2.001e-6, 2e-6f},     {5.001e-7, 1.001e-6, 1e-6f},
    };
    // No break is needed: the bands run downwards, and a value just raised lies above all the
    // bands that follow.
    for (const Band& b : kBands) {
        if (si > b.above && si <= b.upTo) si = b.becomes;
    }
    return false;
}

void SweepIntervalFloor(const RecordRef& r, RecordWarn warn, bool auxCounts) {
    float* si = r.F(Role::SampleInterval);
    if (!si) return;
    const bool autoSens = Get(r, Role::AutoSens) != 0;
    const bool aux = auxCounts && Get(r, Role::AuxRecording) != 0;
    // 0.001f is slightly larger than the double 0.001, so a raised interval passes this test next
    // time and does not warn again.
    if ((autoSens || aux) && *si < 0.001) {
        if (warn) warn(r, 24);
        *si = 0.001f;
    }
}

void SweepIntervalLadderChecks(const RecordRef& r, RecordWarn warn, bool singleWindow) {
    float* si = r.F(Role::SampleInterval);
    // The ladder must run first: the equality tests below work only because it stores these same
    // float constants.
    if (!si || SweepIntervalLadder(*si)) return;
    // Once the interval is 0.001 here, neither window check below can match, so at most one
    // warning is given.
    if (Get(r, Role::ScanRate) > 0.0010001) {
        if (warn) warn(r, 21);
        *si = 0.001f;
    }
    double window = Get(r, Role::HighE) - Get(r, Role::LowE);
    // The comparison is made in double, so narrowing to float can carry a window right at 6.5535
    // across the bound.
    if (singleWindow) window = float(window);
    if (window > 6.5535 && *si == 0.0005f) {
        if (warn) warn(r, 22);
        *si = 0.001f;
    }
    // 6.5535 divided by 0.0001 is 65535 samples; a wider window takes the next coarser step.
    if (window > 6.5535 && *si == 0.0001f) {
        if (warn) warn(r, 23);
        *si = 0.0002f;
    }
}

void SweepInterval(const RecordRef& r, RecordWarn warn, SweepIntervalOptions o) {
    // The floor comes before the ladder: an interval raised to 0.001 takes the ladder's grid path
    // and skips its warnings.
    SweepIntervalFloor(r, warn, o.auxCounts);
    // A single electrode swapped back and forth cannot be sampled faster than 1 mV.
    float* si = r.F(Role::SampleInterval);
    if (si && Get(r, Role::ChannelSwap) != 0 && Get(r, Role::E2Scan) == 0 &&
        Get(r, Role::E2DiffScan) == 0 && *si < 0.001)
        *si = 0.001f;
    SweepIntervalLadderChecks(r, warn, o.singleWindow);
}

void ImpFrequencies(const RecordRef& r, RecordWarn warn, const ImpLimits& l) {
    float* lo = r.F(Role::LowFrequency);
    float* hi = r.F(Role::HighFrequency);
    if (!lo || !hi) return;
    if (*hi < *lo) std::swap(*hi, *lo);
    if (*lo == *hi) {
        if (l.equalRaisesHigh) {
            *hi = 10 * *lo;
        } else {
            *lo = *hi / 10;
        }
    }
    // A negative code switches a cap off. Capping also keeps the low frequency at least a decade
    // below: 50000 to 1000000 capped at 100000 becomes 10000 to 100000. A later cap with the same
    // maximum finds nothing to lower and does not warn twice.
    auto cap = [&](bool when, double max, int code) {
        if (!when || code < 0 || !(*hi > max)) return;
        *hi = float(max);
        if (*lo > *hi / 10) *lo = *hi / 10;
        if (warn) warn(r, code);
    };
    const double mode = Get(r, Role::ImpMode);
    cap(mode == 2, l.galvanostaticMax, l.galvanostatic);
    // A record without a mode or an amplitude field reads 0 for it, so this cap and the next apply
    // to it unless their codes are negative.
    cap(mode == 0, 100000, l.ft);
    cap(Get(r, Role::Amplitude) < 0.0001999, 100000, l.lowAmplitude);
}

void ImptInterval(const RecordRef& r, const char* cyclesField, int cyclesElement) {
    float* si = r.F(Role::SampleInterval);
    const float* fp = r.F(Role::Frequency);
    const float* cycles = r.F(cyclesField, cyclesElement);
    if (!si || !fp || !cycles) return;
    const float f = *fp;
    if (f > 1000.01 && *si < 2) {
        *si = 2;
        ShowMessage(TechText::kImptMinInterval, TechText::kInformCaption, MB_OK);
    }
    // The cycle time needs a real frequency; a zero or broken one keeps the interval.
    if (f < 10.01 && Usable(f)) {
        const double t = double(*cycles) / f + 0.5;
        // With 4 cycles at frequency 1, t is 4.5; an interval of 2 is raised to 5 and the user is
        // told. An interval that is already long enough is only rounded to a whole number, without
        // a message.
        if (t > *si) {
            *si = float(std::trunc(t + 0.5));
            AfxMessageBox(Format(TechText::kIntervalAdjusted, double(*si)), MB_OK);
        } else {
            *si = float(std::trunc(double(*si) + 0.5));
        }
    }
}

namespace {
// The instrument's sample buffer.
constexpr int kInstrumentBuffer = 262120;
}  // namespace

void AcAmperometryInterval(const RecordRef& r) {
    float* sip = r.F(Role::SampleInterval);
    const float* run = r.F(Role::RunTime);
    if (!sip || !run) return;
    float& si = *sip;
    double fast = 0.00199999;
    if (g_iBaud == 1) fast /= 6;
    const float incoming = si;
    // Reads the interval by reference, so each call counts for its current value. The added 0.01
    // keeps a quotient just under a whole number from losing a sample.
    auto samples = [&] { return SaturateInt(std::trunc(double(*run) / si + double(0.01f))); };
    // A zero or broken interval or run time gives no sample count to work with.
    if (Usable(si) && std::isfinite(*run / si)) {
        int n = samples();
        int k = 0;
        // Fast intervals are limited by the instrument's buffer, slower ones by the data length. A
        // run time of 1000 at 0.001 gives 1000000 samples, and two doublings to 0.004 bring it to
        // 250000.
        if (si < fast) {
            for (; k < kDoublingCap && Usable(si) && n > kInstrumentBuffer; ++k) {
                si *= 2;
                n = samples();
            }
            // Doubling may have left the fast range, where the data length is the limit instead. A
            // step is taken back only while half the interval is still slower than the fast bound
            // and twice the samples stay below the data length.
            while (k > 0 && si > 2 * fast && n < g_nDataLength / 2) {
                si /= 2;
                n = samples();
            }
        } else {
            for (; k < kDoublingCap && Usable(si) && n > g_nDataLength; ++k) {
                si *= 2;
                n = samples();
            }
        }
    }
    if (si > 1.1 * incoming) ShowMessage(TechText::kLongDataLength, TechText::kInformCaption, MB_OK);
    // Fewer than two samples per period cannot represent the frequency.
    if (1 / si < 2 * Get(r, Role::Frequency))
        ShowMessage(TechText::kAliasing, TechText::kInformCaption, MB_OK);
}

// Fits the interval first and the times afterwards, since the times must be multiples of its final
// value. An interval that is unusable after rounding leaves the times untouched.
void TimesOntoIntervalGrid(const RecordRef& r, std::span<float* const> times, bool inIntervals) {
    float* sip = r.F(Role::SampleInterval);
    if (!sip) return;
    float& si = *sip;
    si = OntoGrid(si, 0.1f, 0.5f);
    double t = 0;
    for (const float* x : times) t = std::max(t, double(*x));
    if (!Usable(si)) return;
    // The measure is halved whenever the interval doubles: a time of 100000 at interval 1 counts
    // 100000 intervals and ends at interval 2 with 50000.
    double m = inIntervals ? t / si : double(float(t));
    for (int n = 0; n < kDoublingCap && Usable(si) && std::isfinite(m) && m > 65535; ++n) {
        si *= 2;
        m /= 2;
    }
    if (!Usable(si)) return;
    // Each time is rounded to the settled interval and then held to at least ten of them, so 3 at
    // interval 1 becomes 10.
    for (float* x : times) {
        *x = OntoGrid(*x, si, 0.5f);
        if (*x < 10 * si) *x = 10 * si;
    }
}

void StepBudget(const RecordRef& r, std::span<const float> times, double cycles,
                const StepBudgetLimits& l, RecordWarn warn) {
    float* sip = r.F(Role::SampleInterval);
    if (!sip || g_nTextPointInterval == l.offWhenTextInterval) return;
    double total = 0;
    for (float t : times) total += t;
    double limit = g_nDataLength;
    double fast = l.fast;
    if (g_iBaud == 1) fast /= l.fastLinkDivisor;
    if (*sip < fast - l.slack) limit = l.buffer;
    // Works on a copy, so the total and the single steps can both raise the interval and the user
    // still gets one warning at most.
    float x = *sip;
    DoubleWhileAbove(
        x, limit, [&](float s) { return total / s * cycles; }, kDoublingCap);
    for (float t : times)
        DoubleWhileAbove(
            x, 65535, [t](float s) { return double(t) / s; }, kDoublingCap);
    if (*sip < x) {
        // The warning comes before the store, so the callback still finds the old interval in the
        // record.
        if (warn) warn(r, l.warning);
        *sip = x;
    }
}

// The order matters: the width is cut to half the period, the sampling width to half of that, and
// only then is the period stretched. Period 0.004, width 0.01 and sampling 0.005 become width
// 0.002, sampling 0.001 and period 0.0055.
void PulseTiming(const RecordRef& r) {
    float* period = r.F(Role::PulsePeriod);
    float* width = r.F(Role::PulseWidth);
    float* sampling = r.F(Role::SamplingWidth);
    if (!period || !width || !sampling) return;
    if (*period < 2 * *width) *width = *period / 2;
    if (*sampling >= *width) *sampling = *width / 2;
    if (*period < *width + *sampling + 0.0025) *period = *width + *sampling + 0.0025f;
}

void GridRule(const RecordRef& r, Role role, float a, float b, bool neverZero) {
    float* x = r.F(role);
    if (!x) return;
    const float before = *x;
    *x = OntoGrid(*x, a, b);
    // A small positive value must not vanish on the grid, so it gets one full step; a value that
    // was 0 before stays 0.
    if (neverZero && before > 0 && *x == 0) *x = a;
}

}  // namespace RecordRules

namespace RecordSteps {

void RoundPotentials(const CheckContext& c) {
    RecordRules::RoundPotentials(c.rec);
}
void RoundElementsToMilli(const CheckContext& c) {
    // A count beyond the field's own is harmless, because F returns null for elements past the
    // end.
    for (int e = 0; e < c.step.count; ++e) {
        if (float* f = c.rec.F(c.step.field, e)) *f = RecordRules::ToStep(*f, 0.001f);
    }
}
void Window(const CheckContext& c) {
    RecordRules::WindowRule(c.rec);
}
void CvFinalEWindow(const CheckContext& c) {
    RecordRules::CvFinalEWindow(c.rec);
}
void CaWindow(const CheckContext& c) {
    RecordRules::CaWindow(c.rec);
}
void WindowFromInitAndFinal(const CheckContext& c) {
    RecordRules::WindowFromInitAndFinal(c.rec);
}
void SwapLimits(const CheckContext& c) {
    RecordRules::SwapIfInverted(c.rec);
}
void Grid(const CheckContext& c) {
    RecordRules::GridRule(c.rec, c.step.role, c.step.a, c.step.b, c.step.neverZero);
}
void PulseWidthChain(const CheckContext& c) {
    if (float* w = c.rec.F(Role::PulseWidth)) *w = RecordRules::PulseWidthChain(*w);
}
void PulseTiming(const CheckContext& c) {
    RecordRules::PulseTiming(c.rec);
}
// The result is ignored: this step only snaps the interval and gives none of the scan rate or
// window warnings.
void SweepLadder(const CheckContext& c) {
    if (float* si = c.rec.F(Role::SampleInterval)) RecordRules::SweepIntervalLadder(*si);
}

}  // namespace RecordSteps

void ShowRecordWarning(std::span<const RecordWarning> table, int code) {
    MessageBeep(MB_OK);
    const char* text = "";
    // The search runs to the end, so the last entry with the code wins. An unlisted code still
    // calls ShowMessage, with empty text.
    for (const RecordWarning& w : table) {
        if (w.code == code) text = w.text;
    }
    ShowMessage(text, "Warning", MB_OK | MB_ICONWARNING);
}

void ShowRecordBox(const char* text) {
    ShowMessage(text, "Warning", MB_OK | MB_ICONWARNING);
}

bool InTechniqueSet(TechniqueSet s, int id) {
    return s.Has(id);
}

void RunCheckPipeline(const RecordRef& rec, std::span<const CheckStep> steps, RecordWarn warn) {
    for (const CheckStep& s : steps) {
        // The technique is read again for each step, so a rule that changes it decides which later
        // steps run. A record without the role counts as technique 0.
        const int id = ParamRules::SaturateInt(rec.Get(Role::Technique));
        if (!InTechniqueSet(s.techs, id)) continue;
        s.rule(CheckContext{rec, s, warn});
    }
}
