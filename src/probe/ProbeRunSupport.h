#pragma once
#include <cmath>
#include <cstdint>

#include "platform/Ui.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeTexts.h"

// Small pieces the probe loops share.

// Cells of a signed distance at an increment (the 0.001 absorbs a quotient just below a
// whole number); a huge or unusable quotient counts as a million, which every image refuses.
inline int RasterCells(float distance, float incr)
{
    const double n = std::fabs(double(distance)) / double(incr) + 0.001;
    return std::isfinite(n) && n < 1e6 ? int(n) : 1000000;
}

// A scan axis: the piezo's range and position and the stage's position along it (µm).
struct ScanAxis {
    float& range;
    float& pos;
    double& stage;
    char name;
};
inline ScanAxis AxisOf(int axis)
{
    if (axis == 0) return {g_fPiezoRangeX, g_fPiezoPosX, g_dStagePosX, 'X'};
    if (axis == 1) return {g_fPiezoRangeY, g_fPiezoPosY, g_dStagePosY, 'Y'};
    return {g_fPiezoRangeZ, g_fPiezoPosZ, g_dStagePosZ, 'Z'};
}

// The positioner of a scan curve: 1 the piezo, 0 the stepper. The stepper where the model has
// no piezo (`stepperModel`, then also recorded as the user's choice), where the travel is past
// the piezo's range, or where the user chose it; a piezo chosen but too short warns.
inline int ScanPositionerKind(CEcRun& r, const ScanAxis& ax, float travel, bool stepperModel)
{
    int kind = 1;
    if (stepperModel) {
        r.PositionerMode = 1;
        kind = 0;
    }
    if (std::fabs(travel) > ax.range) kind = 0;
    if (r.PositionerMode == 1) kind = 0;
    else if (r.PositionerMode == 2 && kind == 0)
        ShowMessage(ProbeText::kScanTooLong, ProbeText::kCaptionWarning, MB_OK);
    return kind;
}

// The piezo has room for the travel from where it stands.
inline bool PiezoRoomFor(const ScanAxis& ax, float travel)
{
    const float d = std::fabs(travel);
    return (travel > 0 && d < ax.range - ax.pos) || (travel < 0 && d < ax.pos);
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

// The quiet time's live currents: channel 1 (and 2 with `two`) from their reading sums over
// `count` readings, each with the sign scale it sets for the run.
inline void QuietCurrents(CEcRun& r, float s1, float s2, float count, bool two)
{
    ProbeRunState& pr = ProbeOf(r);
    g_fLiveCurrent1 = ProbeChannelCurrent(r, s1, count, 1);
    SetProbeSign(g_fLiveCurrent1, pr.m_fSignScale1, pr.m_iSignFlip1);
    if (two) {
        g_fLiveCurrent2 = ProbeChannelCurrent(r, s2, count, 2);
        SetProbeSign(g_fLiveCurrent2, pr.m_fSignScale2, pr.m_iSignFlip2);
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
