// The live probe image: one coloured cell per acquired point, and the full redraw after the
// colour range had to grow.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "platform/TextFormat.h"
#include "run/RunFlags.h"
#include "catalogue/TechniqueId.h"
#include "probe/ProbeEngine.h"
#include "run/EcRun.h"
#include "probe/ProbeImageCells.h"

namespace {

// Status lines by control mode; null where the mode writes none.
// clang-format off
constexpr const char* kPointStatus[5] = {
    "X=%.4fum  Y=%.4fum  i=%.3eA        ",
    "X=%.4fum  Y=%.4fum  E=%.4fV        ",
    nullptr,
    "X=%.4fum  Y=%.4fum  Z=%.3e Ohm        ",
    "X=%.4fum  Y=%.4fum  Height=%.4fum        ",
};
constexpr const char* kDualStatus[5] = {
    "X=%.4fum  Y=%.4fum  i1=%.3eA  i2=%.3eA      ",
    "X=%.4fum  Y=%.4fum  E1=%.4fV  E2=%.3eA        ",
    "X=%.4fum  Y=%.4fum  H=%.4fum        ",
    nullptr,
    "X=%.4fum  Y=%.4fum  Height=%.4fum  i=%.3eA       ",
};
// clang-format on
constexpr const char* kI0Line = "i0=%.3eA          ";
constexpr const char* kI0DualLine = "i0=%.3eA  i02=%.3eA         ";

// Steps of `step` that take the bound past v (at least one); a step that is not a positive
// finite number, or too small to move the bound, puts the bound on the value at once.
float GrowUp(float bound, float v, float step)
{
    if (!(step > 0) || !std::isfinite(step)) return v;
    const double n = std::ceil((double(v) - bound) / step);
    const float grown = float(bound + n * step);
    return grown >= v ? grown : v;
}
float GrowDown(float bound, float v, float step) { return -GrowUp(-bound, -v, step); }

// Pan a range outward (both bounds together) until it holds v.
bool Widen(float& lo, float& hi, float v, float step)
{
    if (v > hi) {
        const float grown = GrowUp(hi, v, step);
        const float by = grown - hi;
        hi = grown;
        lo = std::isfinite(by) && step > 0 ? lo - by : std::min(lo, v);
        return true;
    }
    if (v < lo) {
        const float fallen = GrowDown(lo, v, step);
        const float by = lo - fallen;
        lo = fallen;
        hi = std::isfinite(by) && step > 0 ? hi + by : std::max(hi, v);
        return true;
    }
    return false;
}

// Mode 0 grows by fractions of the reference current, mode 1 to just past the value, the
// height mode by whole steps, the impedance modes by ten per cent.
bool GrowRange(int mode, float& lo, float& hi, float v, float ref, float refDown, float step)
{
    bool changed = false;
    switch (mode) {
    case 0:
        if (v > hi) hi += std::fabs(0.2f * ref), changed = true;
        if (v < lo) lo -= std::fabs(refDown * ref), changed = true;
        break;
    case 1:
        if (v > hi) hi = v + 0.01f, changed = true;
        if (v < lo) lo = v - 0.01f, changed = true;
        break;
    case 2:
        if (v > hi) hi = GrowUp(hi, v, step), changed = true;
        if (v < lo) lo = GrowDown(lo, v, step), changed = true;
        break;
    case 3:
    case 4:
        if (v > hi) hi = 1.1f * hi, changed = true;
        if (v < lo) lo = 0.9f * lo, changed = true;
        break;
    default:
        break;
    }
    return changed;
}

void MapPageToSurface(CEcRun& r, DrawContext& dc)
{
    dc.SetViewportOrg(0, r.ClientHeight);
    dc.SetViewportExt(r.ClientWidth, -r.ClientHeight);
}

// A panel of the live plot keeps the image's own X and Y extent.
void SelectPanel(CEcRun& r, DrawContext& dc, bool right)
{
    const float x0 = r.Plot.m_fXMin, x1 = r.Plot.m_fXMax, y0 = r.Plot.m_fYMin, y1 = r.Plot.m_fYMax;
    if (right) r.SetupViewportDual(dc);
    else r.SetupViewport(dc);
    r.Plot.m_fXMin = x0, r.Plot.m_fXMax = x1, r.Plot.m_fYMin = y0, r.Plot.m_fYMax = y1;
}

// The acquired cells in acquisition order: the completed lines, then the current one up to
// its position.
template <class Visit>
void ForEachAcquiredCell(const CEcRun& r, Visit visit)
{
    const int side = CEcRun::kProbeImageSide;
    const int nx = std::clamp(ProbeOf(r).m_iPointsX, 0, side), ny = std::clamp(ProbeOf(r).m_iPointsY, 0, side);
    if (r.LongMove == 0) {
        const int done = std::clamp(ProbeOf(r).m_iRowsDone, 0, side);
        for (int iy = 0; iy < done; ++iy)
            for (int ix = 0; ix < nx; ++ix) visit(ix, iy);
        for (int ix = 0; ix <= std::min(ProbeOf(r).m_iRowPos, side - 1); ++ix) visit(ix, done);
    } else {
        const int done = std::clamp(ProbeOf(r).m_iColsDone, 0, side);
        for (int ix = 0; ix < done; ++ix)
            for (int iy = 0; iy < ny; ++iy) visit(ix, iy);
        for (int iy = 0; iy <= std::min(ProbeOf(r).m_iColPos, side - 1); ++iy) visit(done, iy);
    }
}

float Shown(const CEcRun& r, float v, int flip, float scale)
{
    return r.TechniqueId == TechniqueId::ProbeImage && flip ? v * scale : v;
}

}  // namespace

void DrawSecmPoint(CEcRun& r, DrawContext& dc, int ix, int iy, float v)
{
    ProbeRunState& pr = ProbeOf(r);
    if (!std::isfinite(v)) return;
    const int mode = r.ControlMode;
    float lo = r.Plot.m_fZMin, hi = r.Plot.m_fZMax;
    if (GrowRange(mode, lo, hi, v, pr.m_fRefCurrent, 0.1f, pr.m_fHeightStep)) pr.m_iRangeChanged = 1;
    if (pr.m_iRangeChanged) {
        pr.m_fImageMin = r.Plot.m_fZMin = lo;
        pr.m_fImageMax = r.Plot.m_fZMax = hi;
        g_bRedrawRequest = 1;
        pr.m_iRangeChanged = 0;
        return;
    }
    if (mode < 0 || mode > 4) return;
    if (r.TechniqueId == TechniqueId::ProbeImage && kPointStatus[mode]) {
        const float shown = mode == 0 ? v * pr.m_fSignScale1 : v;
        r.StatusText = Format(kPointStatus[mode], double(ix * r.IncrDist), double(iy * r.IncrDist), double(shown));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
    }
    r.Plot.FillImageCell(dc, ix, iy, v);
}

void DrawSecmPointDual(CEcRun& r, DrawContext& dc, int ix, int iy, float va, float vb)
{
    ProbeRunState& pr = ProbeOf(r);
    if (!std::isfinite(va) || !std::isfinite(vb)) return;
    const int mode = r.ControlMode;
    if (mode == 0 || mode == 1) {
        if (GrowRange(mode, pr.m_fImageMin1, pr.m_fImageMax1, va, pr.m_fRefCurrent, 0.1f, 0)) pr.m_iRangeChanged = 1;
        if (GrowRange(mode, pr.m_fImageMin2, pr.m_fImageMax2, vb, pr.m_fRefCurrent2, 0.2f, 0)) pr.m_iRangeChanged = 1;
    } else if (mode == 2 || mode == 3) {
        if (Widen(pr.m_fImageMin1, pr.m_fImageMax1, va, pr.m_fHeightStep)) pr.m_iRangeChanged = 1;
    }
    if (pr.m_iRangeChanged) {
        g_bRedrawRequest = 1;
        pr.m_iRangeChanged = 0;
        return;
    }
    if (mode < 0 || mode > 4) return;
    MapPageToSurface(r, dc);
    const double x = ix * r.IncrDist, y = iy * r.IncrDist;
    if (mode == 0)
        r.StatusText = Format(kDualStatus[0], x, y, double(va * pr.m_fSignScale1), double(vb * pr.m_fSignScale2));
    else if (mode == 1 || mode == 4)
        r.StatusText = Format(kDualStatus[mode], x, y, double(va), double(vb));
    else if (mode == 2)
        r.StatusText = Format(kDualStatus[2], x, y, double(va));
    r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
    if (mode != 3) {
        SelectPanel(r, dc, false);
        r.Plot.m_fZMin = pr.m_fImageMin1, r.Plot.m_fZMax = pr.m_fImageMax1;
        r.Plot.FillImageCell(dc, ix, iy, va);
        SelectPanel(r, dc, true);
        r.Plot.m_fZMin = pr.m_fImageMin2, r.Plot.m_fZMax = pr.m_fImageMax2;
        r.Plot.FillImageCell(dc, ix, iy, vb);
    }
    MapPageToSurface(r, dc);
}

void RedrawProbeImage(CEcRun& r, DrawContext& dc)
{
    ProbeRunState& pr = ProbeOf(r);
    g_bRedrawRequest = 0;
    r.ClientWidth = g_nViewWidth;
    r.ClientHeight = g_nViewHeight;
    MapPageToSurface(r, dc);
    r.Plot.m_iViewportX = r.ClientWidth;
    r.Plot.m_iViewportY = r.ClientHeight;
    r.Plot.ClearPage(dc);
    if (r.TechniqueId != TechniqueId::SurfacePatterning && r.ControlMode != 3)
        r.DrawStatus(dc, 100, pr.m_iInfoLineY, Format(kI0Line, double(pr.m_fI0)));
    r.Plot.m_fZMin = pr.m_fImageMin;
    r.Plot.m_fZMax = pr.m_fImageMax;
    r.Plot.DrawSecmImageFrame(dc);
    ForEachAcquiredCell(r, [&](int ix, int iy) {
        float v = Shown(r, ProbeCell(r.ProbeImage, ix, iy), pr.m_iSignFlip1, pr.m_fSignScale1);
        // The impedance image keeps Z' and Z''; its live cells show |Z|, and so does the redraw.
        if (r.ControlMode == 3) v = std::hypot(ProbeCell(r.ProbeImage, ix, iy), ProbeCell(r.ProbeImage2, ix, iy));
        // A height of 0 is a measured value: the first cell of a height image always has it.
        if (v != 0 || r.ControlMode == 2 || r.ControlMode == 4) DrawSecmPoint(r, dc, ix, iy, v);
    });
}

void RedrawProbeImageDual(CEcRun& r, DrawContext& dc)
{
    ProbeRunState& pr = ProbeOf(r);
    g_bRedrawRequest = 0;
    r.ClientWidth = g_nViewWidth;
    r.ClientHeight = g_nViewHeight;
    MapPageToSurface(r, dc);
    r.Plot.ClearPage(dc);
    if (r.TechniqueId != TechniqueId::SurfacePatterning && r.ControlMode != 3)
        r.DrawStatus(dc, 100, pr.m_iInfoLineY, Format(kI0DualLine, double(pr.m_fI0), double(pr.m_fI02)));
    const struct { bool right; float lo, hi; int flip; } panels[2] = {
        {false, pr.m_fImageMin1, pr.m_fImageMax1, pr.m_iSignFlip1},
        {true, pr.m_fImageMin2, pr.m_fImageMax2, pr.m_iSignFlip2},
    };
    for (const auto& p : panels) {
        SelectPanel(r, dc, p.right);
        r.Plot.m_fZMin = p.lo, r.Plot.m_fZMax = p.hi;
        r.Plot.m_bInvertCurrent = p.flip;
        r.Plot.DrawSecmImageFrame(dc);
    }
    MapPageToSurface(r, dc);
    ForEachAcquiredCell(r, [&](int ix, int iy) {
        const float va = Shown(r, ProbeCell(r.ProbeImage, ix, iy), pr.m_iSignFlip1, pr.m_fSignScale1);
        const float vb = Shown(r, ProbeCell(r.ProbeImage2, ix, iy), pr.m_iSignFlip2, pr.m_fSignScale2);
        if (vb != 0) DrawSecmPointDual(r, dc, ix, iy, va, vb);
    });
}
