/*
 * Turns sample intervals into timer words and a power-of-two count of conversions to average. A
 * separate helper rounds a value up to one leading digit. No state is kept here: the caller passes
 * in the previous divider, which is handed back when the interval needs none.
 */
#include <cmath>
#include <cstdint>

#include "run/RunPlans.h"

SampleTimerWords ComputeSampleTimer(float interval, uint32_t previousDivider)
{
    SampleTimerWords w;
    w.divider = previousDivider;
    // The timer counts 10 ns ticks; single precision as the instrument's table was built.
    float count = interval * 100000000.0f + 0.001f;
    if (!(count >= 0)) count = 0;  // also NaN
    // Far beyond any caller's interval; keeps the integer arithmetic defined.
    if (count > 5e12f) count = 5e12f;
    if (count < 65536.0f) {
        w.mode = 0;
        w.reload = int32_t(65536 - int64_t(count));
        return w;
    }
    if (count < 786432.0f) {
        w.mode = 1;
        w.reload = int32_t(65536 - int64_t(count / 12.0f));
        return w;
    }
    // Adding one to the whole quotient keeps each divided count below 65536, so the reload is at
    // least 1: 10 ms is 1000000 ticks, divider 16, reload 65536 - 62500 = 3036.
    w.mode = 2;
    uint64_t divider = uint64_t(count / 65536.0f) + 1;
    if (divider >= 65536) {
        w.mode = 3;
        count = count / 12.0f;
        divider = uint64_t(count / 65536.0f) + 1;
    }
    w.divider = uint32_t(divider);
    w.reload = int32_t(65536 - int64_t(uint64_t(count) / divider));
    return w;
}

AveragingWords ComputeAveraging(float interval, float conversionTime)
{
    AveragingWords w;
    float limit = interval / conversionTime + 0.0001f;
    for (int k = 0; k <= 15; ++k) {
        if (!(float(1 << k) <= limit)) break;  // NaN stops at count 1
        w.count = 1 << k;
        w.shift = k;
    }
    return w;
}

float RoundUpLeadingDigitOf(float x)
{
    if (!(x > 0) || !std::isfinite(x)) return x;
    int down = 0, up = 0;
    while (x > 10.0001) {
        x /= 10;
        ++down;
    }
    while (x < 0.999999) {
        x *= 10;
        ++up;
    }
    // Whole digits pass unchanged: 2000 stays 2000, while 2340 scales to 2.34, becomes 3 and
    // returns as 3000.
    for (int d = 1; d <= 9; ++d)
        if (d < x && x < d + 1) x = float(d + 1);
    for (int i = 0; i < down; ++i) x *= 10;
    for (int i = 0; i < up; ++i) x /= 10;
    return x;
}
