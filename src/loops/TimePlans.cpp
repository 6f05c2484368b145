/*
 * Turns requested times, potentials and cycle counts into the plan values a run needs: the
 * interval, readings, mode, count words and axis length. The functions keep no state between
 * calls; each planner fills a plan from its input and returns it by value. PlanIt and
 * PlanItTwoChannel first settle the interval, since the reading count, the mode and the conversion
 * count all derive from it. PlanSwg and PlanSteps also move potentials that exceed the limit,
 * keeping their differences.
 */
#include "loops/TimePlans.h"

#include <algorithm>
#include <cmath>

#include "run/RunPlans.h"
#include "loops/LoopConventions.h"

namespace plans {

// Snaps an interval up to its decade's grid; from 10 ms on it passes unchanged. A request of
// 1.23e-5 is 2.46 units of 5e-6, so it becomes 3 units, 1.5e-5.
float ItInterval(float requested)
{
    float t = std::isfinite(requested) ? requested : 50.0f;
    if (t < 4e-7f) t = 4e-7f;
    // Below a microsecond only 0.4, 0.6 and 0.8 us are produced.
    if (t < 9.99e-7f) t = t < 5.99e-7f ? 4e-7f : t < 7.99e-7f ? 6e-7f : 8e-7f;
    struct Decade {
        float from, to, unit;
    };
    // clang-format off
    static constexpr Decade kDecades[] = {
        {1e-6f, 1e-5f, 1e-6f},
        {1e-5f, 1e-4f, 5e-6f},
        {1e-4f, 1e-3f, 5e-5f},
        {1e-3f, 1e-2f, 1e-4f},
    };
    // clang-format on
    for (const Decade& d : kDecades) {
        if (t < d.from || t >= d.to) continue;
        const float r = t / d.unit;
        int n = int(r + 1e-6f);
        // The 0.001 tolerance keeps float noise on a value already on the grid from pushing it up
        // one unit.
        if (r - float(n) > 0.001f) ++n;
        t = float(n) * d.unit;
    }
    return t;
}

namespace {

uint32_t Readings(float runTime, float interval)
{
    // The added 0.01 saves a reading when the float quotient lands just under a whole number.
    const double n = double(runTime / interval + 0.01f);
    return uint32_t(loops::SaturateInt(n, 0, 2147483647));
}

// Line-cycle integration: the interval less j byte times, cut to whole periods of the mains
// when at least one fits, counted in conversions; the wider mode when the count passes 16 bits.
void LineCycles(const ItInput& in, float t, int narrow, int wide, ItPlan* p)
{
    const float period = in.lineFrequency == 60 ? 0.0166667f : 0.02f;
    auto conversions = [&](int j) {
        float d = (t - float(j) * in.byteTime) / period;
        // With 60 Hz mains, 0.1 s less a few byte times holds just over 5 periods and is cut to 5;
        // at 2 us a conversion that gives 41666. An interval shorter than one period stays uncut.
        if (d > 1) d = float(int64_t(std::min(d + 0.01f, 1e15f)));
        return d * period / in.conversionTime;
    };
    const int jNarrow = narrow >= 20 ? 8 : 4, jWide = narrow >= 20 ? 10 : 5;
    float n = conversions(jNarrow);
    p->mode = narrow;
    // Written as a negation so that NaN also takes the wide branch and ends at the cap.
    if (!(n <= 65536)) {
        n = conversions(jWide);
        p->mode = wide;
        if (!(n <= 16777216.0f)) n = 16777216.0f;
    }
    const int32_t count = loops::SaturateInt(n, 1, 16777216);
    p->countHigh = count / 65536;
    p->countLow = count % 65536;
    p->divisor = float(p->countHigh) * 65536 + float(p->countLow);
}

}  // namespace

ItPlan PlanIt(const ItInput& in)
{
    ItPlan p;
    float t = in.grid ? ItInterval(in.interval)
                      : std::isfinite(in.interval) ? std::clamp(in.interval, 1e-6f, 1e30f) : 1e-6f;
    const float runTime = std::isfinite(in.runTime) && in.runTime > 0 ? in.runTime : 0;
    p.readings = Readings(runTime, t);
    // Fast records must fit the point store, so the interval doubles until they do. The mode is
    // chosen afterwards, from the doubled interval.
    if (in.minFastInterval > t) {
        while (p.readings > uint32_t(std::max(in.maxPoints, 1))) {
            t *= 2;
            p.readings = Readings(runTime, t);
        }
    }
    p.interval = t;
    if (t < 8e-6f) {
        p.mode = 0;
    } else if (t < in.minFastInterval) {
        p.mode = 1;
        const AveragingWords a = ComputeAveraging(t - 4e-6f, in.conversionTime);
        p.countLow = a.count;
        p.countHigh = a.shift;
    } else if (double(t) < 0.01) {  // 0.01 as entered is stored just below it
        p.mode = 2;
        const AveragingWords a = ComputeAveraging((t - 2 * in.byteTime) / 2, in.conversionTime);
        p.countLow = a.count;
        p.countHigh = a.shift;
    } else {
        LineCycles(in, t, 4, 5, &p);
    }
    // Slower modes start with an axis of at most 500 intervals: 0.1 s readings over 100 s begin
    // with 50 s.
    p.xMax = (p.mode <= 1 || runTime < 500 * t) ? runTime : 500 * t;
    return p;
}

ItPlan PlanItTwoChannel(const ItInput& in)
{
    ItPlan p;
    float t = ItInterval(in.interval);
    const float runTime = std::isfinite(in.runTime) && in.runTime > 0 ? in.runTime : 0;
    p.readings = Readings(runTime, t);
    // Each reading holds two values, so the speed test uses half the interval and the budget is
    // half the points.
    if (in.minFastInterval > t / 2) {
        const uint32_t budget = uint32_t(std::max(in.maxPoints, 2)) / 2;
        while (p.readings > budget) {
            t *= 2;
            p.readings = Readings(runTime, t);
        }
    }
    p.interval = t;
    const float n23 = (t - 6 * in.byteTime) / in.conversionTime;
    if (t < 1.999e-5f) {
        p.mode = 20;
    } else if (in.minFastInterval > t / 2) {
        p.mode = 21;
        const AveragingWords a = ComputeAveraging(t - 2e-6f, in.conversionTime);
        p.countLow = a.count;
        p.countHigh = a.shift;
    } else if (t < 0.002048f) {
        p.mode = 22;
        const AveragingWords a = ComputeAveraging(t / 4, in.conversionTime);
        p.countLow = a.count;
        // Mode 23 applies only while the conversions left after six byte times number 1 to 255;
        // otherwise line-cycle sums take over.
        p.countHigh = a.shift;
    } else if (n23 >= 1 && n23 <= 255) {
        p.mode = 23;
        p.countLow = int32_t(n23);
        p.countHigh = 0;
        p.divisor = float(p.countLow);
    } else {
        LineCycles(in, t, 24, 25, &p);
    }
    p.xMax = (p.mode <= 21 || runTime < 500 * t) ? runTime : 500 * t;
    return p;
}

float ZeroCurrentOffset(float offset, float channelVolts, bool stage2, bool stage3)
{
    // The channel reads the offset through the current range's inverting gain, so adding the
    // reading (as the pre-run zeroing and the impedance compensation do) cancels it.
    float e = channelVolts;
    // Each active stage divides the reading by ten, so with both on, 2 V moves the offset by 0.02
    // V.
    if (stage2) e /= 10;
    if (stage3) e /= 10;
    float z = offset + e;
    if (!std::isfinite(z)) z = offset;
    return std::clamp(z, -9.99f, 9.99f);
}

float GrowTimeAxis(float xMax, float t, float endTime, float cap)
{
    if (!(t > xMax)) return xMax;
    // Doubles until t fits: an axis of 50 with t at 130 becomes 200. An empty axis starts at t
    // itself.
    float x = xMax > 0 ? 2 * xMax : t;
    while (x < t && std::isfinite(x)) x *= 2;
    if (cap > 0 && x > endTime) x = cap;
    return x;
}

SwgPlan PlanSwg(double cycles, float frequency, float highE, float lowE, int initFirst, float limit)
{
    SwgPlan p;
    // The count as given times the run; the instrument's words carry its whole cycles.
    double n = std::isfinite(cycles) && cycles > 0 ? cycles : 0;
    if (std::isnan(cycles)) n = 0;
    else if (cycles > 1e14) n = 1e14;
    p.cycles = n;
    p.firstLevel = highE;
    p.secondLevel = lowE;
    // Both levels move together, so the amplitude survives: with a limit of 6, levels 7 and 4
    // become 6 and 3.
    if (highE > limit) {
        p.firstLevel = limit;
        p.secondLevel = lowE - (highE - limit);
    }
    if (lowE < -limit) {
        p.firstLevel = -lowE - limit + highE;
        p.secondLevel = -limit;
    }
    if (initFirst == 1) std::swap(p.firstLevel, p.secondLevel);
    // A fractional count still sets the duration, but only whole cycles reach the words. 100000
    // cycles give word263 = 1 and word262 = 34464.
    const int64_t whole = int64_t(std::floor(n));  // at most 1e14: exact in 64 bits
    p.word270 = int32_t(whole >> 32);
    p.word263 = int32_t((whole >> 16) & 0xFFFF);
    p.word262 = int32_t(whole & 0xFFFF);
    p.ok = std::isfinite(frequency) && frequency > 0;
    if (p.ok) {
        p.seconds = n / double(frequency);
        p.halfPeriod = 1 / frequency / 2;
    }
    return p;
}

StepsPlan PlanSteps(const StepsInput& in)
{
    StepsPlan p;
    double total = 0;
    float times[12];
    for (int i = 0; i < 12; ++i) {
        times[i] = std::isfinite(in.stepTime[i]) && in.stepTime[i] > 0 ? in.stepTime[i] : 0;
        total += times[i];
    }
    p.cycles = loops::SaturateInt(in.cycles, 0, 1000000);
    float si = in.interval;
    // On an error the plan returns early with its later fields unset, so error must be checked
    // before they are used.
    if (!(std::isfinite(si) && si > 0) || p.cycles < 1) {
        p.error = 17;
        return p;
    }
    int64_t budget = in.dataLength;
    if (si < in.minFastInterval - 0.00001f) budget = std::min<int64_t>(in.maxPoints, in.capacity);
    budget = std::min<int64_t>(budget, in.capacity);
    if (!in.keepLast)
        while (total / si * p.cycles > double(budget) && std::isfinite(si)) si *= 2;
    // Keeps each step's sample count within 16 bits, even when keepLast skipped the budget
    // doubling above.
    for (int i = 0; i < 12; ++i)
        while (times[i] / si > 65535 && std::isfinite(si)) si *= 2;
    p.interval = si;
    bool any = false;
    for (int i = 0; i < 12; ++i) {
        // Judged against the final interval: doubling can make it longer than a short step, which
        // then drops out.
        p.enabled[i] = !(si > times[i] || times[i] < 0.0009999f);
        if (!p.enabled[i]) times[i] = 0;
        any |= p.enabled[i] != 0;
    }
    if (!any) {
        p.error = 17;
        return p;
    }
    float lo = std::min(10.0f, in.initE), hi = std::max(-10.0f, in.initE);
    for (float e : in.stepE) {
        if (!std::isfinite(e)) continue;
        lo = std::min(lo, e);
        hi = std::max(hi, e);
    }
    if (hi - lo > in.window) {
        p.resolution = 0.0002f;
        p.limit = 0.0002f * 32767;
    }
    if (hi - lo > 2 * in.window) {
        p.error = 18;
        return p;
    }
    const float f = p.limit;
    p.first = in.initE;
    // shift and offset are equal and opposite: with hi 1 V above the limit, shift is -1, offset is
    // 1 and first drops by 1 V.
    if (hi > f) {
        p.shift = -(hi - f);
        p.first = in.initE - (hi - f);
        p.offset = hi - f;
    }
    if (lo < -f) {
        p.shift = -lo - f;
        p.first = -lo - f + in.initE;
        p.offset = lo + f;
    }
    uint64_t perCycle = 0;
    for (int i = 0; i < 12; ++i) {
        p.samples[i] = uint32_t(loops::SaturateInt(times[i] / si + 0.001f, 0, 65535));
        perCycle += p.samples[i];
    }
    p.total = uint32_t(std::min<uint64_t>(perCycle * uint64_t(p.cycles), 0xFFFFFFFFu));
    const double span = total * p.cycles;
    p.xMax = span / si < 500 ? float(span) : 500 * si;
    return p;
}

}  // namespace plans
