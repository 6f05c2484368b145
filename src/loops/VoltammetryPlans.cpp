/*
 * Turns run parameters into the steps, point counts and instrument words of six voltammetry
 * techniques, plus a clock divisor for the sampling preview. The functions share no state: each
 * fills a fresh result from its arguments alone. The pulse, staircase, square-wave and Fourier
 * planners return early with ok still false when a step, potential or frequency is unusable, so a
 * caller has to test ok before using the rest. Point counts are fitted to the buffers before a
 * caller sees them, and the staircase widens its step to fit.
 */
#include "loops/VoltammetryPlans.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace plans {

PulsePlan PlanPulse(const PulseInput& in)
{
    PulsePlan p;
    // The finite tests are needed beside the sign test because a NaN step would pass incrE <= 0 as
    // false.
    if (!std::isfinite(in.incrE) || in.incrE <= 0 || !std::isfinite(in.initE) || !std::isfinite(in.finalE))
        return p;
    p.ok = true;
    const bool falling = in.finalE < in.initE;
    p.step = falling ? -in.incrE : in.incrE;
    // Two channels keep channel 2 in the second half of the buffers.
    const int room = in.twoChannel ? in.capacity / 2 : in.capacity;
    p.points = loops::CapPointCount(loops::ScanPointCount(in.initE, in.finalE, in.incrE), room);
    if (in.npv) {
        p.firstStep = p.secondStep = p.step;
        p.word270 = 1;
        p.startE = in.initE;
    } else {
        // The two steps add up to one signed Incr E, so the base moves on by one step per point.
        // Rising with amplitude 0.05 and Incr E 0.01: +0.05, then -0.04.
        p.firstStep = falling ? -in.amplitude : in.amplitude;
        p.secondStep = falling ? in.amplitude - in.incrE : -(in.amplitude - in.incrE);
        p.word270 = 0;
        p.startE = in.initE + p.step;
    }
    p.initE = in.initE;
    p.sampling = loops::PlanRatioSampling(in.sampleWidth, in.conversionTime, in.twoChannel ? 255.99f : 255.0f);
    return p;
}

ScvPlan PlanScv(const ScvInput& in)
{
    ScvPlan p;
    if (!std::isfinite(in.incrE) || in.incrE <= 0 || !std::isfinite(in.initE) || !std::isfinite(in.finalE))
        return p;
    p.ok = true;
    p.segments = loops::SaturateInt(double(in.segments) + 0.001, 0, 65535);
    // Twice the minimum interval, since each channel averages over its own half of the sample
    // width.
    const bool fast = 2 * in.minFastInterval > in.stepPeriod - in.sampleWidth;
    // Two channels keep channel 2 at half the buffers; a 16-bit total word carries 65535 at most.
    int limit = 65535;
    if (in.twoChannel) {
        limit = std::max(in.dataLength, 0) / 2;
        if (fast) limit = std::min(limit, std::max(in.maxPoints, 0) / 2);
        // The lower bound of 1 keeps the division by limit below from dividing by zero when the
        // buffers are empty.
        limit = std::clamp(limit, 1, 65535);
    }
    // The second layout starts from the Final E the first put on the grid.
    auto layout = [&](float s, float finalE) {
        p.step = s;
        p.points = loops::ScanPointCount(in.initE, finalE, s);
        const double grid = double(p.points) * double(s);
        p.finalE = float(finalE <= in.initE ? in.initE - grid : in.initE + grid);
        // Multiplied in 64 bits, so a large count times 65535 segments saturates and cannot wrap
        // to a small total that would pass the limit.
        p.total = uint32_t(std::min<uint64_t>(uint64_t(p.points) * uint64_t(p.segments), 0xFFFFFFFFu));
    };
    layout(in.incrE, in.finalE);
    if (p.total > uint32_t(limit)) {
        // 1000 points in 100 segments make 100000, over 65535: f = 100000 / 65535 + 1 = 2, so the
        // step doubles and the total falls to about 50000.
        const uint32_t f = p.total / uint32_t(limit) + 1;
        p.k = int32_t(std::min<uint32_t>(f, 65535));
        layout(in.incrE * float(f), p.finalE);
    }
    if (in.twoChannel) {
        const float h = in.sampleWidth / 2;
        p.powerOfTwo = fast;
        p.averagingTime = h;
        p.sampling = loops::PlanRatioSampling(h, in.conversionTime, 255.0f);
    } else {
        p.powerOfTwo = in.stepPeriod - in.sampleWidth < in.minFastInterval;
        p.averagingTime = in.sampleWidth;
        p.sampling = loops::PlanRatioSampling(in.sampleWidth, in.conversionTime, 255.0f);
    }
    return p;
}

// Subtracting the offset puts the exceeding limit exactly on the output's edge: High E 4 with a
// limit of 3 gives offset 1. The two outputs always sum to Init E. Equal Init E and Final E count
// as falling here, unlike in the pulse and square-wave plans.
DnpvOffset PlanDnpvOffset(float initE, float finalE, float highE, float lowE, float amplitude,
                          float potentialLimit)
{
    DnpvOffset d;
    d.pulseLevel = initE < finalE ? initE + amplitude : initE - amplitude;
    if (highE > potentialLimit) d.offset = highE - potentialLimit;
    if (lowE < -potentialLimit) d.offset = lowE + potentialLimit;  // decided last
    d.firstOutput = initE - d.offset;
    d.secondOutput = d.offset;
    return d;
}

SwvPlan PlanSwv(const SwvInput& in)
{
    SwvPlan p;
    const bool finite = std::isfinite(in.initE) && std::isfinite(in.finalE) && std::isfinite(in.amplitude);
    if (!finite || !std::isfinite(in.incrE) || in.incrE <= 0 || !std::isfinite(in.frequency) || in.frequency <= 0)
        return p;
    p.ok = true;
    const bool falling = in.finalE < in.initE;
    p.step = falling ? -in.incrE : in.incrE;
    p.amplitude = falling ? -in.amplitude : in.amplitude;
    p.firstStep = 2 * p.amplitude;
    // With amplitude 0.025 and Incr E 0.004 rising, the steps are +0.05 and -0.046, a net 0.004
    // per point; falling flips both signs.
    p.secondStep = -(2 * p.amplitude - p.step);
    // Three curves share the buffers (six with the second channel).
    const int room = std::max(in.capacity, 0) / (in.twoChannel ? 6 : 3);
    // The small addend keeps a quotient such as 59.99999 from losing its last point to rounding.
    const double n = std::fabs(double(in.finalE) - double(in.initE)) / double(in.incrE) + 0.0001;
    p.points = loops::CapPointCount(uint32_t(loops::SaturateInt(n, 0, 1 << 30)), room);
    if (!in.twoChannel) {
        const float high = std::max(in.initE, in.finalE), low = std::min(in.initE, in.finalE);
        // Must precede the offset tests, which use the limit chosen here. A scan from -1 to 4
        // spans 5, stays on the 3 V range and gets offset 1, becoming -2 to 3.
        if (high - low > 6) p.outputRange = 0, p.potentialLimit = 6;
        if (high > p.potentialLimit) p.offset = high - p.potentialLimit;
        if (low < -p.potentialLimit) p.offset = low + p.potentialLimit;  // decided last
    }
    p.base = in.initE - p.offset;
    p.quarter = 1 / in.frequency / 4;
    p.halfPeriod = 1 / in.frequency / 2;
    const float f = in.frequency;
    const float single = in.twoChannel ? 10000.001f : 20000.001f;
    const float averaged = in.twoChannel ? (in.fastLink ? 600.006f : 100.001f) : (in.fastLink ? 1200.0061f : 200.001f);
    // The fastest signals get one conversion, the middle band averaging, the slowest the ratio
    // plan. On one channel 1000 Hz averages over a slow link (above 200) but uses the ratio plan
    // over a fast one (below 1200).
    if (f > single) {
        p.sampling.mode = 0;
    } else if (f > averaged) {
        p.sampling.mode = 1;
        p.powerOfTwo = true;
    } else {
        p.sampling = loops::PlanRatioSampling(p.quarter, in.conversionTime, 255.0f);
    }
    if (p.sampling.mode < 3) p.sampling.divisor = 1;
    return p;
}

FtacvPlan PlanFtacv(float initE, float finalE, float frequency, float amplitude, int totalPoints, int perSine,
                    float segments, int capacity)
{
    FtacvPlan p;
    // At most one d can match: 64 points per sine gives decimation 8 and log 3. No match leaves
    // decimation 0, which the next test rejects.
    for (int d = 2, log = 1; d <= 128; d *= 2, ++log)
        if (perSine * d == 512) p.decimation = d, p.word293 = log;
    const bool finite = std::isfinite(initE) && std::isfinite(finalE) && std::isfinite(amplitude);
    if (!p.decimation || !finite || !std::isfinite(frequency) || frequency <= 0 || totalPoints <= 0) return p;
    p.ok = true;
    p.word292 = p.decimation / 2;
    p.segments = segments >= 1.999f ? 2 : 1;
    p.points = loops::CapPointCount(uint32_t(totalPoints), capacity);
    // Divides by the requested count, not the capped one, so a short buffer cuts the record
    // without changing the step. 0 to 1 V in two segments over 10000 points gives 0.0002 V.
    p.step = (finalE - initE) * float(p.segments) / float(totalPoints);
    p.tableStep = 1 / (512 * frequency);
    p.stepCode = loops::SaturateInt(double(p.step) / (10.0 / 32768) * 65536, INT32_MIN, INT32_MAX);
    p.amplitudeCode = loops::SaturateInt(double(amplitude) * 11000 + 0.1, 0, 65535);
    // The integer divisions come first and drop part periods: 10000 / 2 / 512 = 9, times
    // decimation 8 = 72.
    p.word268 = loops::SaturateInt(double(totalPoints / p.segments / 512) * p.decimation, 0, 65535);
    p.mode = double(p.decimation) * double(p.tableStep) < 0.000333 ? 0 : 1;
    return p;
}

float FtacvPlan::PotentialOf(uint32_t i, float initE, float finalE) const
{
    const uint32_t half = points / 2;
    // The turning point itself belongs to the outward ramp; the return starts one step back from
    // Final E at half + 1.
    if (segments == 2 && i > half) return finalE - float(i - half) * step;
    return initE + float(i) * step;
}

SmplWords PlanSmpl(float sampleInterval, float frequency, int points, int capacity)
{
    SmplWords w;
    w.points = loops::CapPointCount(uint32_t(points > 0 ? points : 0), capacity);
    // An interval of 2 us is 200 ticks and gives 56; from 2.56 us upward the word stays at 0.
    w.period = loops::SaturateInt(256 - std::trunc(double(sampleInterval) * 1e8 + 0.001), 0, 65535);
    w.filter = frequency < 10000 ? 65526 : frequency < 100000 ? 65516 : 65336;
    return w;
}

// At 1000 Hz, divisor 122 spans 4.997 periods, an error of 0.0006 from five. 244 spans twice that
// with the same error, and the strict comparison keeps 122.
int SmplPreviewDivisor(float frequency)
{
    int kept = 50;
    double best = 100;
    for (int d = 50; d <= 254; ++d) {
        const double t = d / 5e7;
        const double c = t * 2048 * double(frequency);
        const double n = std::trunc(c);
        // A frequency that is not finite ends the search at once and returns the starting divisor,
        // 50.
        if (!std::isfinite(c)) break;
        // Fewer than one period: only the rounding up to one period is a ratio.
        const double e1 = n >= 1 ? std::fabs(c / n - 1) : HUGE_VAL;
        const double e2 = std::fabs(c / (n + 1) - 1);
        const double err = e2 <= e1 ? e2 : e1;
        if (err < best) {
            best = err;
            kept = d;
        }
    }
    return kept;
}

}  // namespace plans
