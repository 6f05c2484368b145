/*
 * Turns a requested potential sweep into the numbers a run needs: mode, step counts, timer
 * interval, conversions per sample and total points. Each of the three planners works from its
 * input alone and returns a plan by value, setting ok to 1 as its last act, so a request it
 * refuses comes back without that mark. They first widen the sample interval until the sweep fits
 * the data arrays, then choose a mode by scan rate. PlanCv and PlanCvDual count the points last,
 * because the interval and the limits may still move before that. The caller must take rate,
 * interval and limits from the plan where it carries them, not from the request.
 */
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "run/RunPlans.h"

namespace {

// Truncation to 64 bits of which the low 32 are kept, defined for every input.
int32_t Int64Low(double v)
{
    // Converting a double outside the integer's range is undefined in C++, so NaN and infinities
    // become 0 and the rest is clamped inside 64 bits first.
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, -9.0e18, 9.0e18);
    // Going through unsigned types keeps the low 32 bits by modulo: 4294967297.0 gives 1 and 3e9
    // gives -1294967296.
    return int32_t(uint32_t(uint64_t(int64_t(v))));
}

// Saturates where Int64Low wraps: 3e9 gives 2147483647. Fractions are cut toward zero, and NaN or
// an infinity gives 0.
int32_t TruncInt(double v)
{
    if (!std::isfinite(v)) return 0;
    return int32_t(std::clamp(std::trunc(v), -2147483648.0, 2147483647.0));
}

// Averaging exponent of modes 1 and 3 by scan rate.
bool SweepExponent(float sr, int32_t* shift)
{
    // The exponent drops by one each time the rate doubles, which keeps rate times 2^shift at
    // about 50 or below. Above 25.1 the function returns false and leaves *shift as it was, so a
    // caller that goes on must set it itself.
    if (sr <= 0.78125) *shift = 6;
    else if (sr <= 1.5625) *shift = 5;
    else if (sr <= 3.125) *shift = 4;
    else if (sr <= 6.25) *shift = 3;
    else if (sr <= 12.5) *shift = 2;
    else if (sr <= 25.1) *shift = 1;
    else return false;
    return true;
}

// Picks the first row whose limit holds the rate; the limits lie slightly above round values so
// that float rounding does not push 0.0005 into the next row. In each pair s1 is 2 to the power s2
// cut to 16 bits, hence 0 beside 16. Rates above the last row get 512 and 9.
void AutoSensPair(float sr, int32_t* s1, int32_t* s2)
{
    struct Row { double limit; int a, b; };
    static const Row kRows[] = {{0.00051, 0, 16}, {0.0011, 32768, 15}, {0.0021, 16384, 14},
                                {0.0051, 8192, 13}, {0.011, 4096, 12}, {0.021, 2048, 11},
                                {0.051, 1024, 10}};
    for (const Row& r : kRows)
        if (sr <= r.limit) {
            *s1 = r.a;
            *s2 = r.b;
            return;
        }
    *s1 = 512;
    *s2 = 9;
}

// Rate search of the buffered fast scans: the tick count Z whose rate lies nearest.
void SearchRate(float sr, int p, int zFrom, int zTo, float* rate, float* f)
{
    float best = 0;
    int bestZ = zFrom;
    double bestDiff = INFINITY;
    for (int z = zFrom; z <= zTo; ++z) {
        // This is 5000 * p / z. For 300 V/s with p = 1, z = 17 gives 294.1 and z = 16 gives 312.5,
        // so 17 wins. The rate is returned cut to a tenth, while the frequency comes from the
        // uncut tick count.
        float r = float(1e8 / (2.0 * z) * p / 10000);
        double d = std::fabs(double(sr) - double(r));
        // Strictly less, so of two equally near rates the smaller z, the faster one, stays.
        if (d < bestDiff) {
            bestDiff = d;
            best = r;
            bestZ = z;
        }
    }
    *rate = float(TruncInt(10 * double(best))) / 10;
    *f = float(1e8 / (2.0 * bestZ));
}

// Modes whose readings come one a millivolt, whatever the interval asked: the instrument steps
// ten (or five) resolution steps for each (word 21), its segments counted in millivolts.
bool ReadsPerMillivolt(int32_t mode, int32_t smpl2)
{
    // Mode 1 belongs here only while it averages; with smpl2 at 0 its samples are counted in
    // resolution steps instead.
    return mode == 3 || mode == 14 || mode == 41 || mode == 42 || mode == 54 || (mode == 1 && smpl2 != 0);
}

// The interval between the samples the instrument sends: points counted and potentials
// stepped by any other interval would fall out of step with its ramp. A shorter interval than
// it can take becomes the shortest it takes, a part step a whole one.
float IntervalTaken(int32_t mode, bool fineRes, float res, float si, CvPlan& o)
{
    if (ReadsPerMillivolt(mode, o.smpl2)) {
        if (si >= 0.001f) return si;
        // smpl1 was worked out from the shorter interval, where 0.0005 V gives 0 millivolts, so it
        // has to follow the interval up to 1.
        if (mode == 1) o.smpl1 = 1;
        return 0.001f;
    }
    if (mode == 1) {
        // Each sample spans whole steps of the fine (0.1 mV) or coarse (0.2 mV) unit.
        const float unit = fineRes ? 0.0001f : 0.0002f;
        // The whole step count decides the interval, not the reverse: 0.0005 V in the coarse unit
        // is 2.5 steps, so 2 are taken and 0.0004 V is returned.
        o.stepsPerSample = std::max(1, Int64Low(si / unit + 0.001));
        return float(o.stepsPerSample) * unit;
    }
    // At least one resolution step: 0.00025 V at 0.0001 V resolution gives 2 steps, 0.0002 V.
    if (mode == 6) return float(std::max(1, TruncInt(si / res + 0.1))) * res;
    return si;
}

}  // namespace

// Plans a cyclic sweep for one or two channels. The request is refused, with ok not set to 1, when
// the window, interval, rate or resolution is not positive, or when no buffered fast set-up fits
// the step counters. Scan rate, interval and limits in the result may differ from those asked.
CvPlan PlanCv(const CvPlanInput& in)
{
    CvPlan o;
    const bool two = in.channels == CvChannels::TwoChannel;
    const PlanConstants& k = in.k;
    const float res = in.resolution;
    // The bound lies just above 0.0001 so that the float nearest to it still counts as fine.
    const bool fineRes = res < 0.000101;
    float sr = in.scanRate;
    o.smpl1 = in.smpl1;
    o.smpl2 = in.smpl2;
    o.liveScale = in.liveScale;

    // 1. Current interruption; the two-channel loops never read an iR sample.
    if (two) {
        o.secondChannel = in.auxSignal ? 2 : 1;
    } else if (in.irCompMode == 2) {
        // Above 0.04 V/s no interruption is planned; the plan asks for a message instead.
        if (sr > 0.04) o.showIrMessage = 1;
        else o.currentInterrupt = in.cellRcIndex + 1;
    }
    // 2. Direction.
    o.scanDirection = TruncInt(in.initPN);
    // 3. Sample interval.
    float si = in.sampleInterval;
    if (two && res > 0.000101 && si < 0.002 && sr > 25) si = 0.002f;
    // Rounds to whole millivolts with an exact half going down: 0.0015 gives 0.001, 0.0016 gives
    // 0.002. Intervals under a millivolt stay as they are.
    if (si > 0.000999) si = float(TruncInt(si / 0.001 + 0.49)) * 0.001f;
    // 4. Lengths.
    float highE = in.highE, lowE = in.lowE;
    // The first segment runs from Init E to one limit only; a nonzero direction means upward, to
    // High E.
    float l1 = o.scanDirection ? highE - in.initE : in.initE - lowE;
    float span = highE - lowE;
    // The negated comparisons also catch NaN, which a plain "<= 0" would let through to the
    // divisions below.
    if (!(span > 0) || !(si > 0) || !(sr > 0) || !(res > 0) || !std::isfinite(l1)) return o;
    // From 0 V in a window of -0.5 to 0.5 V, two segments make 0.5 + 1 = 1.5 V, or 1500 points at
    // 1 mV.
    float total = span * (in.sweepSegments - 1) + l1;
    // 5. Point limit.
    int32_t u;
    if (two) u = (k.fastScanLimit < 2 * sr ? k.fastDataLimit : in.dataLength) / 2;
    else u = sr / si > k.fastRateLimit ? std::min(k.fastDataLimit, in.dataLength) : in.dataLength;
    // 6. Fit into the arrays.
    float m = si;
    // Millivolts per point, cut and raised by one: 100 V into 64000 points is 1.56, so the
    // interval becomes 0.002 V and 50000 points fit.
    if (total / si > u) m = float(TruncInt(total / (float(u) / 1000))) / 1000 + 0.001f;
    // The interval is never widened beyond 20 mV for the sake of space; a sweep still too long
    // loses segments in step 10.
    if (m > 0.02) m = 0.02f;
    if (m > si) si = m;

    int32_t mode = 0;
    float n = 0;
    // Each band below replaces sr by a rate no higher than the band's own top, so the later tests
    // do not catch it a second time. A new band or search range has to keep this.
    if (sr > 250.01) {
        // 8. Buffered fast scan with its clock set-up.
        mode = two ? 40 : 0;
        int p = 1;
        float f = 0;
        m = 0.001f;
        if (sr > 250.01 && sr <= 500.01) {
            p = 1;
            SearchRate(sr, p, 10, 20, &sr, &f);
            if (res > 0.000101) f = two ? f / 2 : 2 * f;
        }
        if (sr > 500.01 && sr <= 1000.01) {
            p = 2;
            SearchRate(sr, p, 10, 20, &sr, &f);
            // A coarse step is twice a fine one, so half as many per tick keep the potential step,
            // and with it the rate, unchanged.
            if (res > 0.000101) p = 1;
        }
        if (sr > 1000.01 && sr <= 1910) {
            p = 4;
            SearchRate(sr, p, 11, 20, &sr, &f);
            if (res > 0.000101) p = 2;
        }
        if (sr > 1910 && sr <= 2100) {
            p = 4;
            m = 0.002f;
            sr = 2000;
            // Both pairs give 2000 V/s: four fine steps are 0.4 mV at 5 MHz, four coarse ones 0.8
            // mV at 2.5 MHz.
            f = fineRes ? 5e6f : 2.5e6f;
        }
        if (sr > 2100 && sr <= 2950) {
            p = 4;
            m = 0.001f;
            SearchRate(sr, p, 7, 9, &sr, &f);
            if (res > 0.000101) p = 2;
        }
        if (sr > 2950 && sr <= 3800) {
            p = 8;
            m = 0.002f;
            SearchRate(sr, p, 11, 13, &sr, &f);
            if (res > 0.000101) p = 4;
        }
        // pa serves the fine and pb the coarse resolution. Ticks per second times steps per tick
        // times resolution gives the rate: 5e6 * 8 * 0.0001 = 4000. The last row turns any rate
        // above 19000 into 20000.
        struct Fixed { double lo, hi; int pa, pb; float m, rate, f; };
        static const Fixed kFixed[] = {
            {3800, 4200, 8, 4, 0.004f, 4000, 5e6f},        {4200, 4800, 8, 4, 0.002f, 4444, 5555555.5f},
            {4800, 6000, 10, 5, 0.002f, 5000, 5e6f},       {6000, 7500, 16, 8, 0.004f, 6666, 4166666.75f},
            {7500, 9000, 20, 10, 0.004f, 8333, 4166666.75f}, {9000, 13000, 20, 10, 0.004f, 10000, 5e6f},
            {13000, 19000, 40, 20, 0.008f, 16666, 4166666.75f}, {19000, 1e30, 40, 20, 0.008f, 20000, 5e6f}};
        for (const Fixed& row : kFixed)
            if (sr > row.lo && sr <= row.hi) {
                p = fineRes ? row.pa : row.pb;
                m = row.m;
                sr = row.rate;
                f = row.f;
            }
        float step = 0;
        bool fitted = false;
        for (int guard = 0; guard < 64 && !fitted; ++guard) {
            if (si < m + 0.00001) {
                si = m;
            } else {
                // The interval becomes a whole multiple of m. Dividing f and multiplying p by the
                // same h keeps the rate: at 2000 V/s, 0.005 V over m = 0.002 gives h = 2 and an
                // interval of 0.004 V.
                int h = std::max(1, TruncInt(si / m + 0.001));
                f = f / float(h);
                si = m * float(h);
                // With m set to the interval, a further pass takes the first branch and simply
                // follows the doubled m.
                m = si;
                p = p * h;
            }
            step = float(p) * res;
            o.stepsPerSample = Int64Low(si / step + 0.001);
            o.firstSweepSteps = Int64Low(l1 / step + 0.001);
            o.sweepSteps = Int64Low(span / step + 0.001);
            o.smpl1 = Int64Low(l1 / si + 0.001);
            o.smpl2 = Int64Low(span / si + 0.001);
            // The first leg and two full sweeps with a margin of 100 must stay within 16 bits. A 5
            // V leg and a 10 V window at 0.1 mV need 250100, so p doubles twice, to 62600.
            if (uint32_t(o.firstSweepSteps) + 2u * uint32_t(o.sweepSteps) + 100u <= 65535u) fitted = true;
            else {
                // Twice the step at half the tick frequency leaves the scan rate as it was, at the
                // cost of a coarser ramp and interval.
                p *= 2;
                f /= 2;
                m *= 2;
            }
        }
        if (!fitted) return o;
        // The limits move to where whole steps really end, starting from Init E, so that the plot
        // range and the Final E cut agree with the ramp.
        if (o.scanDirection == 0) {
            lowE = in.initE - float(o.firstSweepSteps) * step;
            highE = lowE + float(o.sweepSteps) * step;
        } else {
            highE = in.initE + float(o.firstSweepSteps) * step;
            lowE = highE - float(o.sweepSteps) * step;
        }
        // The time of one sample: ticks per sample divided by the tick frequency.
        o.timerInterval = 1 / (f / (si / step + 0.001f));
        o.stepsPerTick = p;
        o.sendFastSetup = 1;
        o.fastClockWord = Int64Low(5e7 / double(f) + 0.001);
    } else {
        // 9. The instrument steps one resolution step per timer period.
        o.timerInterval = res / sr;
        // Counted in millivolts here; branches that step by resolution overwrite both counts
        // further down.
        o.firstSweepSteps = Int64Low(l1 / 0.001 + 0.001);
        o.sweepSteps = Int64Low(span / 0.001 + 0.001);
        const int stepsPer = fineRes ? 10 : 5;
        const float rate2 = two ? 2 * sr : sr;
        if (!two && sr > k.fastScanLimit) {
            mode = 1;
            o.stepsPerSample = stepsPer;
            // The rate the timer produces replaces a request it cannot meet.
            SampleTimerWords t = ComputeSampleTimer(o.timerInterval, 0);
            float rate = float(1e8 / double(65536 - t.reload) * res);
            // A difference within 0.5 % leaves the requested rate standing.
            if (std::fabs(rate - sr) > 0.005 * sr) sr = rate;
            SweepExponent(sr, &o.smpl2);
            if (sr > 25.1) {
                // Too fast for averaging: smpl2 at 0 also tells IntervalTaken to use whole steps,
                // and the sweep counts change to resolution steps.
                o.smpl2 = 0;
                o.firstSweepSteps = Int64Low(l1 / res + 0.001);
                o.sweepSteps = Int64Low(span / res + 0.001);
                o.stepsPerSample = fineRes ? Int64Low(si / 0.0001 + 0.001) : Int64Low(si / 0.0002 + 0.001);
            } else {
                o.smpl1 = Int64Low(si / 0.001 + 0.001);
            }
        } else if (two && rate2 > k.fastScanLimit) {
            mode = 41;
            o.stepsPerSample = stepsPer;
            if (rate2 <= 0.6251) o.smpl2 = 6;
            else if (rate2 <= 1.251) o.smpl2 = 5;
            else if (rate2 <= 2.51) o.smpl2 = 4;
            else if (rate2 <= 5.01) o.smpl2 = 3;
            else if (rate2 <= 10.01) o.smpl2 = 2;
            else if (rate2 <= 20.01) o.smpl2 = 1;
            else {
                o.smpl2 = 0;
                o.firstSweepSteps = Int64Low(l1 / res + 0.001);
                o.sweepSteps = Int64Low(span / res + 0.001);
            }
        } else {
            o.stepsPerSample = stepsPer;
            if (!two && sr > 0.2001 && sr < k.fastScanLimit) {
                mode = 3;
                SweepExponent(sr, &o.smpl2);
            } else if (two && rate2 > 0.2001 && rate2 < k.fastScanLimit) {
                mode = 42;
                if (rate2 <= 0.78125) o.smpl2 = 6;
                if (rate2 > 0.78125 && sr <= 1.5625) o.smpl2 = 5;
                if (rate2 > 1.5625 && sr <= 3.125) o.smpl2 = 4;
                if (rate2 > 3.125 && sr <= 6.25) o.smpl2 = 3;
            } else if (in.autoSens && !two) {
                mode = 14;
                AutoSensPair(sr, &o.smpl1, &o.smpl2);
            } else if (in.autoSens) {
                mode = 54;
                // Conversions that fit into one millivolt for each of two channels, capped at
                // 65536. smpl1 takes a tenth and the count is rebuilt from it: 1234 gives 123,
                // then 984 at fine resolution.
                n = std::min(float((0.001 / sr) / 2 / k.conversionTime), 65536.0f);
                o.smpl2 = 0;
                o.smpl1 = Int64Low(n / 10);
                n = float(o.smpl1) * (fineRes ? 8 : 4);
            } else {
                if (!two) {
                    float g = in.potentialGain, off = in.potentialOffset;
                    float e0 = std::clamp(-in.initE * g + off, -9.999f, 9.999f);
                    // 0 V maps to the middle code 32768; the clamp before it keeps the scaled
                    // start potential within 9.999 V either way.
                    o.startCode = Int64Low(e0 * 32768 / in.adcFullScale + 32768);
                    // The code change per millivolt with 16 fraction bits, split into two words.
                    // Division cuts toward zero, so for a negative value both words are zero or
                    // negative.
                    int64_t x = int64_t(Int64Low(double(g) * 0.001 * 32768 * 65536 / in.adcFullScale));
                    o.stepCodeHigh = int32_t(x / 65536);
                    o.stepCodeLow = int32_t(x - 65536 * (x / 65536));
                }
                const float half = two ? 2 : 1;
                n = float((0.001 / sr) / half / k.conversionTime);
                if (n < 65536) mode = two ? 44 : 4;
                else {
                    mode = two ? 45 : 5;
                    n = std::min(n, 16711425.0f);
                }
                float w = n / 10;
                // A tenth of the conversions in two 16-bit halves: 700000 gives 70000, stored as 1
                // and 4464. Rebuilding n from the halves reports what was really stored.
                o.smpl2 = int32_t(uint32_t(Int64Low(w)) >> 16);
                o.smpl1 = int32_t(uint32_t(Int64Low(w)) % 65536);
                float c = float(o.smpl2) * 65536 + float(o.smpl1);
                if (sr > 0.0009999 && si > 0.0009999) {
                    n = two ? c * (fineRes ? 8 : 4) : c * (fineRes ? 10 : 5);
                } else {
                    // Slow sweeps and intervals under a millivolt are timed per 0.1 mV instead,
                    // less the step overhead, so the words written above are replaced.
                    mode = two ? 46 : 6;
                    n = float(((0.0001 / sr) - 5 * double(k.stepOverhead)) / half / k.conversionTime);
                    // The overhead can exceed the time available, which would make the count
                    // negative.
                    n = std::clamp(n, 0.0f, 16711425.0f);
                    o.smpl2 = int32_t(uint32_t(Int64Low(n)) >> 16);
                    o.smpl1 = int32_t(uint32_t(Int64Low(n)) % 65536);
                    n = float(o.smpl2) * 65536 + float(o.smpl1);
                }
            }
        }
    }
    // Must follow the choice of mode and smpl2, which it reads, and come before the points are
    // counted from si.
    si = IntervalTaken(mode, fineRes, res, si, o);
    o.mode = mode;
    o.conversionsPerSample = n;

    // 10. Segments and points.
    float seg = float(TruncInt((float(u) - l1 / si) / (span / si) + 1));
    // Only segments that fit whole are kept: with room for 10000 points, a first leg of 500 and
    // sweeps of 1000, at most 10 remain, 9500 points.
    if (in.sweepSegments < seg) seg = in.sweepSegments;
    double points = double(l1 / si + span / si * (seg - 1) + 0.001);
    int64_t total64 = int64_t(Int64Low(points));
    if (in.enableFinalE) {
        // The parity of the segment count and the direction tell at which limit the last segment
        // ends; the points from Final E to that limit are dropped. Two segments starting downward
        // end at High E, so 0.5 V with Final E at 0 loses 500 points at 1 mV.
        int odd = TruncInt(seg) % 2;
        double cut;
        if (odd) cut = o.scanDirection == 0 ? (in.finalE - lowE) / si : (highE - in.finalE) / si;
        else cut = o.scanDirection ? (in.finalE - lowE) / si : (highE - in.finalE) / si;
        total64 -= int64_t(Int64Low(cut + 0.001));
    }
    // A negative count would turn into a huge one in the unsigned field.
    if (total64 < 0) total64 = 0;
    if (mode == 40) total64 *= 2;
    o.totalPoints = uint32_t(total64);
    o.segment = seg;

    // 11. Readings per sample.
    o.readingsPerSample = std::max(1, Int64Low(si / 0.001 + 0.001));
    if (mode == 6 || mode == 46) {
        if (mode == 6) o.readingsPerSample = std::max(1, TruncInt(si / res + 0.1));
        else if (!fineRes) o.readingsPerSample = 1;
        else if (si < 0.0001001) o.readingsPerSample = 1;
        else if (si < 0.0002001) o.readingsPerSample = 2;
        else if (si < 0.0005001) o.readingsPerSample = 5;
        else o.readingsPerSample = 10;
        // These modes step by resolution, so the millivolt counts set earlier are replaced.
        o.firstSweepSteps = Int64Low(l1 / res + 0.001);
        o.sweepSteps = Int64Low(span / res + 0.001);
    }

    // 13. Live plot ranges.
    if (mode == 14) o.liveScale = 1e-10f;
    if (mode == 54) o.liveScale = o.liveScale2 = 1e-10f;
    // Comes after the mode 54 line, so an auxiliary signal decides the second scale.
    if (two && in.auxSignal) o.liveScale2 = 1e-5f;
    // Init E may lie outside the two limits and still has to be on the plot.
    o.xMin = std::min(lowE, in.initE);
    o.xMax = std::max(highE, in.initE);
    o.sampleInterval = si;
    o.scanRate = sr;
    o.highE = highE;
    o.lowE = lowE;
    o.ok = 1;
    return o;
}

// Plans the sweep like PlanCv but with its own modes and no interval under a millivolt. The step
// counts it returns are in samples, not in millivolts or resolution steps.
DualPlan PlanCvDual(const CvPlanInput& in)
{
    DualPlan o;
    const PlanConstants& k = in.k;
    float sr = in.scanRate;
    o.smpl1 = in.smpl1;
    o.smpl2 = in.smpl2;
    o.liveScale = in.liveScale;
    o.scanDirection = TruncInt(in.initPN);
    float si = std::max(in.sampleInterval, 0.001f);
    float highE = in.highE, lowE = in.lowE;
    float l1 = o.scanDirection ? highE - in.initE : in.initE - lowE;
    float span = highE - lowE;
    if (!(span > 0) || !(si > 0) || !(sr > 0) || !std::isfinite(l1)) return o;
    float total = span * (in.sweepSegments - 1) + l1;
    // Half of the array length is available for points, whichever length the rate selects.
    int32_t u = (2 * sr > 0.5001 ? k.fastDataLimit : in.dataLength) / 2;
    float m = si;
    if (total / si > u) m = float(TruncInt(total / (float(u) / 1000))) / 1000 + 0.001f;
    if (m > 0.02) m = 0.02f;
    if (m > si) si = m;
    o.readingsWord = Int64Low(si / 0.001 + 0.001);

    float rate2 = 2 * sr;
    float n = 0;
    if (rate2 > 10.0001) o.mode = 60;
    else if (rate2 > k.fastScanLimit) o.mode = 61;
    else if (rate2 > 0.2001) {
        o.mode = 62;
        if (rate2 <= 0.78125) o.smpl2 = 8;
        if (rate2 > 0.78125 && sr <= 1.5625) o.smpl2 = 7;
        if (rate2 > 1.5625 && sr <= 3.125) o.smpl2 = 6;
        if (rate2 > 3.125 && sr <= 6.25) o.smpl2 = 5;
    } else if (in.autoSens) {
        o.mode = 74;
        n = float(((0.001 / sr) / 2 - 4 * double(k.stepOverhead)) / k.conversionTime);
        n = std::clamp(n, 0.0f, 65536.0f);
        o.smpl2 = 0;
        o.smpl1 = Int64Low(n);
        o.liveScale = o.liveScale2 = 1e-10f;
    } else {
        o.mode = 64;
        n = float(((0.001 / sr) - 8 * double(k.stepOverhead)) / k.conversionTime);
        // Too many conversions for mode 64: the count is made anew with the larger overhead of
        // mode 65, then capped.
        if (n >= 65536) {
            o.mode = 65;
            n = float(((0.001 / sr) - 10 * double(k.stepOverhead)) / k.conversionTime);
            n = std::min(n, 16711425.0f);
        }
        // At fast rates the overhead may exceed the time per millivolt; zero is the least that can
        // be split into words.
        n = std::max(n, 0.0f);
        o.smpl2 = int32_t(uint32_t(Int64Low(n)) >> 16);
        o.smpl1 = int32_t(uint32_t(Int64Low(n)) % 65536);
    }
    o.conversionsPerSample = n;

    float seg = float(TruncInt((float(u) - l1 / si) / (span / si) + 1));
    if (in.sweepSegments < seg) seg = in.sweepSegments;
    // Whole samples per segment: the limit behind the start moves outward.
    double q = double(span) / si + 0.0001;
    double whole = std::floor(q);
    // The small terms absorb float noise, so an exact fit is not widened. A 1 V span at 0.003 V is
    // 333.3 samples, so it becomes 334, or 1.002 V.
    if (q - whole > 0.0005) {
        float count = float(whole + 1);
        if (o.scanDirection == 0) lowE = highE - count * si;
        else highE = lowE + count * si;
        // Both lengths have to follow the moved limit, since the step and point counts below are
        // taken from them.
        l1 = o.scanDirection ? highE - in.initE : in.initE - lowE;
        span = highE - lowE;
    }
    o.firstSweepSteps = Int64Low(l1 / si + 0.001);
    o.sweepSteps = Int64Low(span / si + 0.001);
    int64_t total64 = int64_t(Int64Low(double(l1 / si + span / si * (seg - 1) + 0.001)));
    if (in.enableFinalE) {
        int odd = TruncInt(seg) % 2;
        double cut;
        if (odd) cut = o.scanDirection == 0 ? (in.finalE - lowE) / si : (highE - in.finalE) / si;
        else cut = o.scanDirection ? (in.finalE - lowE) / si : (highE - in.finalE) / si;
        total64 -= int64_t(Int64Low(cut + 0.001));
    }
    o.totalPoints = uint32_t(std::max<int64_t>(total64, 0));
    o.segment = seg;
    o.timerInterval = 0.001f / sr;
    o.sampleInterval = si;
    o.highE = highE;
    o.lowE = lowE;
    o.ok = 1;
    return o;
}

// Plans a Tafel sweep with modes 14, 4 and 5 and the same conversion words as PlanCv's
// single-channel branches. The window, scan rate and resolution must be positive, or the plan is
// returned without ok set to 1.
TafelPlan PlanTafel(const TafelPlanInput& in)
{
    TafelPlan o;
    o.smpl1 = in.smpl1;
    o.smpl2 = in.smpl2;
    const bool fineRes = in.resolution < 0.000101;
    float span = in.highE - in.lowE;
    if (!(span > 0) || !(in.scanRate > 0) || !(in.resolution > 0)) return o;
    // One sample per millivolt; the dialog's stale interval is not used (it would mislabel
    // the potentials of a run planned per millivolt).
    float si = 0.001f;
    float perK = float(in.dataLength) / 1000;
    if (span * in.segment > perK - 0.001) {
        float m = float(TruncInt(span * in.segment / perK)) / 1000 + 0.001f;
        if (m > si) si = m;
    }
    o.sampleInterval = si;
    o.timerInterval = in.resolution / in.scanRate;
    // Every segment has the same length in millivolts; the added 0.001 keeps a quotient such as
    // 149.99999 from being cut to 149.
    o.firstSweepSteps = o.sweepSteps = Int64Low(span / 0.001 + 0.001);
    // A negative or NaN segment count gives zero points rather than a wrapped one.
    o.totalPoints = uint32_t(std::max(0, TruncInt(in.segment))) * uint32_t(o.firstSweepSteps);
    o.stepsPerSample = fineRes ? 10 : 5;
    if (in.autoSens) {
        o.mode = 14;
        AutoSensPair(in.scanRate, &o.smpl1, &o.smpl2);
    } else {
        float n = float((0.001 / in.scanRate) / in.k.conversionTime);
        if (n < 65536) o.mode = 4;
        else {
            o.mode = 5;
            n = std::min(n, 16711425.0f);
        }
        float w = n / 10;
        o.smpl2 = int32_t(uint32_t(Int64Low(w)) >> 16);
        o.smpl1 = int32_t(uint32_t(Int64Low(w)) % 65536);
        // Rebuilt from the stored tenth, so the reported count matches the two words.
        o.conversionsPerSample = (float(o.smpl2) * 65536 + float(o.smpl1)) * (fineRes ? 10 : 5);
    }
    o.ok = 1;
    return o;
}
