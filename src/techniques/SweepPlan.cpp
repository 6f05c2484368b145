/*
 * Turns sweep potentials into point counts, from which segment ends are computed on request; a
 * plan that cannot be computed stays invalid, and SweepSegmentEnd then refuses it.
 */
#include "techniques/SweepPlan.h"

#include <cmath>

SweepPlan PlanSweep(float initE, float highE, float lowE, float initPN, float sampleInterval) {
    SweepPlan p;
    const float si = sampleInterval;
    if (!(std::isfinite(si) && si > 0)) return p;
    // In single precision: 0.5 V at 1 mV is 499.99997 points, which the 0.1 makes 500.
    p.lead = initPN == 0 ? (initE - lowE) / si + 0.1f : (highE - initE) / si + 0.1f;
    p.width = (highE - lowE) / si;
    p.valid = std::isfinite(p.lead) && std::isfinite(p.width);
    return p;
}

bool SweepSegmentEnd(const SweepPlan& plan, long g, long& end) {
    if (!plan.valid || g < 1) return false;
    // With lead 500.1 and width 1000, segment 2 ends at 1500.101, cut to 1500.
    const float v = g == 1 ? plan.lead : float(g - 1) * plan.width + plan.lead + 0.001f;
    // 2147483520 is the largest float below 2^31, so the cast fits even a 32-bit long.
    if (!std::isfinite(v) || v < -2147483648.0f || v > 2147483520.0f) return false;
    end = long(v);
    return true;
}

int LastPlannedSegment(float segments) {
    constexpr int kMost = 1000000;
    // NaN fails both comparisons and so gives kMost too.
    return segments >= 1 && segments < float(kMost) ? int(std::ceil(segments)) : kMost;
}

bool NamesSegment(long points, const float* heights, int count, bool reports) {
    if (points <= 0 || !reports) return false;
    for (int k = 0; k < count; ++k)
        if (heights[k] != 0) return true;
    return false;
}
