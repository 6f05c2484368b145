#pragma once
#include <cmath>
#include <cstdint>

#include "probe/ProbeEngine.h"

// Small pieces the probe loops share.

// Cells of a signed distance at an increment (the 0.001 absorbs a quotient just below a
// whole number); a huge or unusable quotient counts as a million, which every image refuses.
inline int RasterCells(float distance, float incr)
{
    const double n = std::fabs(double(distance)) / double(incr) + 0.001;
    return std::isfinite(n) && n < 1e6 ? int(n) : 1000000;
}

// The piezo cannot cover a distance from where it stands (a distance of 0 included).
inline bool PiezoShort(float d, float range, float pos)
{
    if (d > 0) return range - pos <= std::fabs(d);
    if (d < 0) return pos <= std::fabs(d);
    return true;
}

// The sign scale of a channel from its quiet-time current, and the flag of a negative one.
inline void SetProbeSign(float i, float& scale, int32_t& flip)
{
    if (i >= 0) {
        scale = 1;
    } else {
        scale = -1;
        flip = 1;
    }
}

// The stepper's mode flags before a prepared or immediate move.
inline void SetStepperFlags(CEcRun& r, int bit2, int report, int hold)
{
    ProbeOf(r).m_iStepperMaskBit2 = bit2;
    ProbeOf(r).m_iStepperReportPos = report;
    ProbeOf(r).m_iStepperMaskBit8 = 1;
    ProbeOf(r).m_iStepperHold = hold;
}

// The points of a scan over `travel` µm: the increment doubles until fewer than `limit` points
// remain; 0 (refused) for a travel shorter than one increment or an unusable increment.
inline int ProbeScanPoints(float travel, float& incr, double limit = 64000)
{
    const double d = std::fabs(double(travel));
    if (!std::isfinite(d) || !std::isfinite(incr) || !(incr > 0)) return 0;
    while (d / incr >= limit) incr *= 2;
    const double n = d / incr + 0.001;
    return n >= 1 ? int(n) : 0;
}
