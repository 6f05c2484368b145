#include <algorithm>
#include <cmath>
#include <cstdint>

#include "run/RunPlans.h"

namespace {

int32_t TruncInt(double v)
{
    if (!std::isfinite(v)) return 0;
    return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// Rounds up to a whole number of grid units (a remainder of a thousandth of a unit or less
// is dropped).
float ToGrid(float si, double unit)
{
    double q = si / unit;
    int64_t n = int64_t(q + 1e-6);
    if (q - double(n) > 0.001) ++n;
    return float(double(n) * unit);
}

void SplitLongCount(float v, int32_t* s1, int32_t* s2)
{
    uint32_t c = v > 0 && std::isfinite(v) ? uint32_t(std::min(double(v), 4294967295.0)) : 0;
    *s2 = int32_t(c >> 16);
    *s1 = int32_t(c & 0xFFFF);
}

// The slow sampling modes base+3, +4 and +5: a one-byte count, a two-word count or a long
// count (at most `cap`) of conversions in what the interval leaves after three, four or
// five step overheads. Returns the conversions per sample.
float SlowSampleWords(float si, float overhead, float t, float cap, int base, StepPlan& o)
{
    float v = (si - 3 * overhead) / t;
    // A count of exactly 255 also fits the 3-byte sum.
    if (v <= 255) {
        o.mode = base + 3;
        o.smpl1 = TruncInt(v);
        o.smpl2 = 0;
    } else {
        v = (si - 4 * overhead) / t;
        if (v <= 65536) o.mode = base + 4;
        else {
            o.mode = base + 5;
            v = std::min((si - 5 * overhead) / t, cap);
        }
        SplitLongCount(v, &o.smpl1, &o.smpl2);
    }
    return float(o.smpl2) * 65536 + float(o.smpl1);
}

// The fast modes of the one-channel plans: 0 below 8 us, 1 up to the fast-interval limit and
// 2 below `mode2Limit`, with their averaging words. False when the interval needs a slower mode.
template <class Plan>
bool FastModes(float si, double mode2Limit, const PlanConstants& k, Plan& o)
{
    const float c = k.stepOverhead, t = k.conversionTime;
    AveragingWords a;
    if (si < 8e-6) {
        o.mode = 0;
        return true;
    }
    if (si < k.fastIntervalLimit) {
        o.mode = 1;
        a = ComputeAveraging(si - 4e-6f, t);
    } else if (si < mode2Limit) {
        o.mode = 2;
        a = ComputeAveraging((si - 2 * c) / 2, t);
    } else {
        return false;
    }
    o.smpl1 = a.count;
    o.smpl2 = a.shift;
    return true;
}

}  // namespace

StepPlan PlanSteps(const StepPlanInput& in)
{
    StepPlan o;
    const PlanConstants& k = in.k;
    const bool two = in.loop == StepLoop::CaTwoChannel;
    const bool cc = in.loop == StepLoop::Cc;
    o.smpl1 = in.smpl1;
    o.smpl2 = in.smpl2;
    float si = in.sampleInterval, pw = in.pulseWidth, s = in.steps;
    if (!(pw > 0) || !(s >= 1) || !std::isfinite(si)) return o;
    // 1. Current interruption (single-channel chronoamperometry only).
    if (in.loop == StepLoop::Ca) {
        o.setCurrentInterrupt = 1;
        if (in.irCompMode == 2) {
            if (si <= 0.01999) o.showIrMessage = 1;
            else o.currentInterrupt = in.cellRcIndex + 1;
        }
    }
    // 2 .. 4. At least 100 points for one or two steps, at least 5 per pulse.
    si = std::max(cc ? 1e-6f : 4e-7f, si);
    if (s <= 2.01 && pw / si < 100 && !(cc && in.chargeRange)) si = pw / 100, o.pointsPerPulse = 100;
    if (pw / si < 5) si = pw / 5, o.pointsPerPulse = 5;
    // 5. The array limit: fast sampling is held to the fast-point limit, and never beyond
    // the arrays that exist.
    float fastTest = two ? 2 * si : si;
    o.dataLength = fastTest >= k.fastIntervalLimit ? in.capacity : std::min(in.capacity, k.fastDataLimit);
    // 6, 7. Too many points per pulse or per run raise the interval.
    const float wanted = si;
    if (pw / si > 65500) {
        float w = RoundUpLeadingDigitOf(pw / 65500);
        if (w > si) si = w;
    }
    int32_t limit7 = (two || cc) ? o.dataLength / 2 : o.dataLength;
    if (pw * s / si > limit7) {
        float w = RoundUpLeadingDigitOf(pw * s / float(limit7));
        if (w > si) si = w;
    }
    o.tooManyPoints = si > wanted;
    // 8. The shortest intervals.
    if (si < 9.99e-7) si = si < 5.99e-7 ? 4e-7f : si < 7.99e-7 ? 6e-7f : 8e-7f;
    // 9. The timer grid.
    if (si > 1e-6 && si <= 1e-4) si = std::max(1e-6f, ToGrid(si, 1e-6));
    else if (si > 1e-4 && si <= 0.001) si = ToGrid(si, 1e-5);
    else if (si > 0.001 && si <= 0.01) si = ToGrid(si, 1e-4);
    // 10 .. 12. Whole points per pulse, whole steps in the arrays.
    pw = float(TruncInt(pw / si + 0.001)) * si;
    int32_t p = TruncInt(pw / si + 0.001);
    if (p < 1) return o;
    int32_t limit11 = two ? o.dataLength / 2 : o.dataLength;
    if (float(p) * s > limit11) {
        s = float(TruncInt(double(uint32_t(limit11) / uint32_t(p)) + 1e-5));
        o.tooManyPoints = 1;
    }
    o.pointsPerStep = p;
    o.totalPoints = uint32_t(std::max(0, TruncInt(s + 0.001))) * uint32_t(p);

    const float c = k.stepOverhead, t = k.conversionTime;
    float n = 0;
    if (!two) {
        if (!FastModes(si, 0.001, k, o)) n = SlowSampleWords(si, c, t, 16777216.0f, 0, o);
        if (cc && in.chargeRange) o.mode = std::min(o.mode + 10, 12);
    } else {
        if (si < 1e-5) {
            o.mode = 20;
            o.sampleTimerTwice = 1;
        } else if (si / 2 < k.fastIntervalLimit) {
            o.mode = 21;
            AveragingWords a = ComputeAveraging(si - 2e-6f, t);
            o.smpl1 = a.count;
            o.smpl2 = a.shift;
        } else if (si / 2 < 0.001) {
            o.mode = 22;
            AveragingWords a = ComputeAveraging((si - 4 * c) / 4, t);
            o.smpl1 = a.count;
            o.smpl2 = a.shift;
        } else {
            // Both channels sample within the interval: twice the overheads.
            n = SlowSampleWords(si, 2 * c, t, 16776960.0f, 20, o);
        }
    }
    o.conversionsPerSample = n;
    o.sampleInterval = si;
    o.pulseWidth = pw;
    o.steps = s;
    o.ok = 1;
    return o;
}

IntegratorRange IntegratorRangeOf(int index)
{
    IntegratorRange r;
    switch (index) {
    case 13: r.scale = 1e-7f; r.bits[2] = 1; break;
    case 14: r.scale = 1e-8f; r.bits[1] = r.bits[2] = 1; break;
    case 15: r.scale = 1e-9f; r.bits[0] = r.bits[1] = r.bits[2] = 1; break;
    default: break;
    }
    return r;
}

OcptPlan PlanOcpt(const OcptPlanInput& in)
{
    OcptPlan o;
    const PlanConstants& k = in.k;
    o.smpl1 = in.smpl1;
    o.smpl2 = in.smpl2;
    float si = std::max(1e-6f, in.sampleInterval);
    if (!std::isfinite(si)) si = 1e-6f;
    if (si < 1e-5) si = ToGrid(si, 1e-6);
    else if (si < 1e-4) si = ToGrid(si, 5e-6);
    else if (si < 0.001) si = ToGrid(si, 5e-5);
    else if (si < 0.01) si = ToGrid(si, 1e-4);
    auto points = [&](float interval) {
        double v = double(in.runTime / interval + 0.01f);
        return v > 0 && std::isfinite(v) ? uint32_t(std::min(v, 4294967295.0)) : 0u;
    };
    uint32_t n = points(si);
    if (si < k.fastIntervalLimit)
        while (n > uint32_t(k.fastDataLimit)) {
            si *= 2;
            n = points(si);
        }
    o.sampleInterval = si;
    o.totalPoints = n;
    const float c = k.stepOverhead, t = k.conversionTime;
    if (!FastModes(si, 0.01, k, o)) {
        // Whole line cycles when the sample holds more than one.
        const float line = in.lineFrequency == 50 ? 0.02f : 0.0166667f;
        auto cycles = [&](float time) {
            float h = time / line;
            if (h > 1) {
                h = float(TruncInt(h + 0.01));
                time = h * line;
            }
            return time;
        };
        float time = cycles(si - 4 * c);
        float v = time / t;
        o.mode = 4;
        if (v > 65536) {
            o.mode = 5;
            time = cycles(si - 5 * c);
            v = std::min(time / t, 16777216.0f);
        }
        o.integrationTime = time;
        SplitLongCount(v, &o.smpl1, &o.smpl2);
        o.conversionsPerSample = float(o.smpl2) * 65536 + float(o.smpl1);
    }
    return o;
}
