/*
 * Turns the settings of a current-controlled run into plain numbers: current ranges with scaled
 * values, reading gains, limit codes, sampling counts, and the point plans of ramps and
 * titrations. The current side rests on ChooseRange, through which CurrentFits, ShareRange and
 * ShareByExponent all get their answer. Nothing is kept between calls, so each result depends on
 * the arguments alone. Many quotients are tested for being finite and clamped before they become
 * integers, because converting an out-of-range floating value is undefined in C++.
 */
#include "loops/Galvanostat.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace galv {

namespace {

// Rows must stay in ascending order of upper, since the search takes the first one that holds the
// magnitude. Each bound times its factor gives 3.25, the largest scaled value of a row.
struct RangeRow {
    double upper;  // inclusive, compared in double precision
    int index;
    double factor;  // scaled = current x factor
};

// clang-format off
constexpr RangeRow kRanges[] = {
    {3.25e-9,  9, 1e9},
    {3.25e-8,  8, 1e8},
    {3.25e-7,  7, 1e7},
    {3.25e-6,  6, 1e6},
    {3.25e-5,  5, 1e5},
    {0.000325, 4, 1e4},
    {0.00325,  3, 1000},
    {0.0325,   2, 100},
};
// clang-format on

// The booster's range takes what the 0.1 A range does not, at half scale.
constexpr double kBoosterSplit = 0.2;
constexpr double kBoosterMax = 6.5;  // 3.25 scaled units
// Index 1 without the booster runs at 10.1 per ampere: an instrument fact.
constexpr double kPlainFactor = 10.1;

}  // namespace

RangeChoice ChooseRange(float current, bool booster)
{
    RangeChoice c;
    const float a = std::fabs(current);
    if (!std::isfinite(a)) {
        c.fits = false;
        return c;
    }
    const double ad = double(a);
    for (const RangeRow& row : kRanges) {
        if (ad <= row.upper) {
            c.index = row.index;
            c.scaled = float(double(current) * row.factor);
            return c;
        }
    }
    // Above the table, 0.1 A gives index 1 and 1.0 with the booster, but 1.01 without it; 1 A
    // gives index 0 and 0.5.
    if (booster) {
        if (ad <= kBoosterSplit) {
            c.index = 1;
            c.scaled = float(double(current) * 10);
        } else {
            c.index = 0;
            c.scaled = float(double(current) / 2);
            c.fits = ad <= kBoosterMax;
        }
        return c;
    }
    if (ad <= double(kMaxCurrentPlain)) {
        c.index = 1;
        c.scaled = float(double(current) * kPlainFactor);
        return c;
    }
    c.fits = false;
    return c;
}

bool CurrentFits(float current, bool booster) { return ChooseRange(current, booster).fits; }

SharedRange ShareRange(const float* currents, int n, bool booster)
{
    SharedRange s;
    float largest = 0;
    for (int k = 0; k < n; ++k) {
        if (!std::isfinite(currents[k])) {
            s.fits = false;
            return s;
        }
        // The signed value is kept, so the ratio below comes out positive whatever the sign. For
        // 1, -5 and 2 mA the largest is -5 mA, scaled -0.5, ratio 100, and 1 mA becomes 0.1.
        if (std::fabs(currents[k]) > std::fabs(largest)) largest = currents[k];
    }
    const RangeChoice c = ChooseRange(largest, booster);
    s.index = c.index;
    s.fits = c.fits;
    // No division by a zero largest: all currents are zero, and so is every code's value.
    s.ratio = largest != 0 && c.fits ? float(double(c.scaled) / double(largest)) : 0.0f;
    return s;
}

PairRange ShareByExponent(float current1, float current2, bool booster)
{
    PairRange p;
    const RangeChoice a = ChooseRange(current1, booster);
    const RangeChoice b = ChooseRange(current2, booster);
    p.fits = a.fits && b.fits;
    if (!p.fits) return p;
    p.scaled1 = a.scaled;
    p.scaled2 = b.scaled;
    // The smaller magnitude moves into the other's range; the first when they are equal.
    if (std::fabs(current1) <= std::fabs(current2)) {
        // Neighbouring table rows differ by a factor of ten, so the index difference is the
        // exponent. With 1 mA (index 3, scaled 1) and 5 mA (index 2, scaled 0.5), the first
        // becomes 1 x 10^-1 = 0.1 in index 2.
        p.scaled1 = float(double(a.scaled) * std::pow(10.0, b.index - a.index));
        p.index = b.index;
    } else {
        p.scaled2 = float(double(b.scaled) * std::pow(10.0, a.index - b.index));
        p.index = a.index;
    }
    return p;
}

float Window(float highE, float lowE) { return std::max(std::fabs(highE), std::fabs(lowE)); }

// Thresholds keep the amplified window inside the converter range: 0.5 V is read as 5 V on 10 V,
// 0.2 V as 2 V on 3 V, and 0.09 V as 9 V on 10 V.
GainChoice RangeCommandGain(float w)
{
    GainChoice g;
    if (w >= 3.001f) return g;
    if (w >= 0.95f) {
        g.tenVolt = 0;
        return g;
    }
    g.k = 10;
    g.words[2] = 1;
    if (w >= 0.3001f) return g;
    if (w >= 0.095f) {
        g.tenVolt = 0;
        return g;
    }
    g.k = 100;
    g.words[1] = 1;
    return g;
}

GainChoice Command123Gain(float w, float first, float second)
{
    GainChoice g;
    if (w >= first) return g;
    g.k = 10;
    g.words[2] = 1;
    if (w >= second) return g;
    g.k = 100;
    g.words[1] = 1;
    return g;
}

LimitCode PotentialLimitCode(float e, float k, float adcGain, float adcOffset, float fullScale,
                             float averagingFactor)
{
    // Amplified and inverted as PotentialOf expects, so a higher potential gives a lower code when
    // the gains are positive. With e = -0.5, k = 10, unit gain, no offset, full scale 10 and
    // factor 4, x is 5 and the code 49152 x 4 = 196608, split into 3 and 0.
    float x = -e * k * adcGain + adcOffset;
    if (!std::isfinite(x)) x = 0;
    x = std::clamp(x, -9.999f, 9.999f);
    double c = (double(x) * 32768 / double(fullScale) + 32768) * double(averagingFactor);
    // Truncated into 64 bits of which the instrument takes the low 32.
    if (!std::isfinite(c)) c = 0;
    // The bound lies just inside the 64-bit signed range. A negative code then wraps modulo 2^32
    // instead of being lost.
    c = std::clamp(c, -9.2e18, 9.2e18);
    const uint32_t low32 = uint32_t(uint64_t(int64_t(c)));
    return {int32_t(low32 >> 16), int32_t(low32 & 0xFFFF)};
}

Sampling ChooseSampling(float t, float byteTime, float fastInterval, float conversionTime, float modeOneLead)
{
    Sampling s;
    if (t < 2 * fastInterval) {
        s.mode = 1;
        s.averagingInterval = t - modeOneLead;
        s.averagingFactor = 1;
        return s;
    }
    s.mode = 3;
    float n = (t - 3 * byteTime) / conversionTime;
    // Written as a negation so that NaN also becomes 1.
    if (!(n >= 1)) n = 1;
    if (n < 256) s.count = int(n);
    // A value between 255 and 256 has already set count, but mode 4 recomputes it here with one
    // more byte time taken off.
    if (n > 255) {
        s.mode = 4;
        n = (t - 4 * byteTime) / conversionTime;
        if (!(n >= 1)) n = 1;
        if (n > 65535) n = 65535;
        s.count = int(n);
    }
    s.averagingFactor = float(s.count);
    return s;
}

Blocks TenthSecondBlocks(float t, float byteTime, float conversionTime)
{
    Blocks b;
    float n = (0.1f - 4 * byteTime) / conversionTime;
    b.count = int(std::clamp(n, 1.0f, 65535.0f));
    // The 0.001 makes up for single-precision intervals just under a multiple: 0.7f / 0.1 is
    // slightly below 7 and would truncate to 6.
    const double per = double(t) / 0.1 + 0.001;
    b.perPoint = std::isfinite(per) ? int(std::clamp(per, 0.0, 65535.0)) : 0;
    return b;
}

int32_t PointsOf(float seconds, float interval, double round)
{
    const double n = double(seconds) / double(interval) + round;
    // A zero interval ends here too, as its quotient is infinite or NaN; callers get 0 points.
    if (!std::isfinite(n) || n <= 0) return 0;
    return int32_t(std::min(n, double(std::numeric_limits<int32_t>::max())));
}

RampPoints PlanRampPoints(double seconds, float t, int64_t budget)
{
    auto pointsAt = [&](float interval) { return int64_t(PointsOf(float(seconds), interval)); };
    int64_t points = pointsAt(t);
    // The single-precision 0.1 ms is not above the bound: the halving stops there.
    for (int k = 0; k < 64 && points <= 9 && double(t) > 0.0001; ++k) points = pointsAt(t /= 2);
    // For example, 100 points against a budget of 30 go to 50, then 25. The cap of 64 rounds ends
    // both loops even when the interval is infinite and never changes.
    for (int k = 0; k < 64 && points > budget; ++k) points = pointsAt(t *= 2);
    return {points, t};
}

namespace {
int32_t Trunc(double v) { return int32_t(std::clamp(std::isfinite(v) ? std::trunc(v) : 0.0, -2e9, 2e9)); }
}  // namespace

float TruncateToMillivolts(float e) { return float(Trunc(double(e) / 0.001) / 1000.0); }

// The grid is anchored at a limit, so the steps land on it. From 0.105 V up to 0.5 V by 0.1 V,
// 3.95 + 0.99 truncates to 4, the start is 0.1 V and firstSteps is 4. A rest potential outside the
// window overrides the given polarity and heads for the far limit.
PittPlan PlanPitt(float er, float high, float low, float d, int polarity, float limit, float pulse, float rest,
                  float interval, float segments)
{
    PittPlan p;
    const double h = high, l = low, e = er, dd = d;
    double s = 0;
    if (h < e) {
        s = h + dd * Trunc((e - h) / dd + 0.99);
        p.firstSteps = Trunc((s - l) / dd + 0.1);
        p.polarity = 0;
    } else if (e < l) {
        s = l - dd * Trunc((l - e) / dd + 0.99);
        p.firstSteps = Trunc((h - s) / dd + 0.1);
        p.polarity = 1;
    } else if (polarity != 0) {
        s = h - dd * Trunc((h - e) / dd + 0.99);
        p.firstSteps = Trunc((h - s) / dd + 0.1);
        p.polarity = 1;
    } else {
        s = l + dd * Trunc((e - l) / dd + 0.99);
        p.firstSteps = Trunc((s - l) / dd + 0.1);
        p.polarity = 0;
    }
    p.start = float(s);
    p.windowSteps = Trunc((h - l) / dd + 0.1);
    const double cycle = double(pulse) + rest;
    p.totalTime = p.firstSteps * cycle + p.windowSteps * cycle * (double(segments) - 1);
    p.pulsePoints = Trunc(double(pulse) / interval + 0.001);
    p.restPoints = Trunc(double(rest) / interval + 0.001);
    // Widened before adding, since the two counts may together pass 32 bits. With 10 + 10 points
    // per step, 4 first steps, 10 window steps and 3 segments, the run has 80 + 400 = 480 points.
    const int64_t perStep = int64_t(p.pulsePoints) + p.restPoints;
    p.points = perStep * p.firstSteps + int64_t(Trunc(double(segments) - 1)) * p.windowSteps * perStep;
    // The outputs: the first step's potential split so that neither exceeds the limit.
    const double lim = limit;
    // Each case sets k and j as a pair adding up to s; a later match replaces both. Inside the
    // window k then moves one increment on, so the first output is already the first step.
    double k = s, j = 0;
    if (l <= s && s <= h) {
        if (h <= lim && l >= -lim) k = s, j = 0;
        if (h > lim) k = s - (h - lim), j = h - lim;
        if (l < -lim) k = s - l - lim, j = l + lim;
        k += p.polarity != 0 ? dd : -dd;
    } else if (h < s) {
        if (s <= lim && l >= -lim) k = s, j = 0;
        if (s > lim) k = lim, j = s - lim;
        if (l < -lim) k = s - l - lim, j = l + lim;
    } else {
        if (h <= lim && s >= -lim) k = s, j = 0;
        if (h > lim) k = s - (h - lim), j = h - lim;
        if (s < -lim) k = -lim, j = s + lim;
    }
    p.firstOutput = float(k);
    p.offset = float(j);
    return p;
}

}  // namespace galv
