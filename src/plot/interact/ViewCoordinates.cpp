// The page <-> data conversions of the view's handlers and the page mapping they draw with.
#include <cmath>

#include "plot/EcView.h"

namespace {

// The value at `v` on an axis from `lo` (page `a`) to `hi` (page `b`); a zero or broken
// range or a zero-width area gives the range's start, as the forward conversion does.
float PageToData(int v, int a, int b, float lo, float hi, bool reversed) {
    const double span = double(hi) - double(lo);
    if (b == a || !std::isfinite(span)) return lo;
    const double f = double(v - a) / double(b - a);
    return reversed ? float(double(hi) - span * f) : float(double(lo) + span * f);
}

}  // namespace

float CEcView::LogicalToDataX(int x) const {
    return PageToData(x, m_nPlotLeft, m_nPlotRight, m_fXMin, m_fXMax,
                      IsXAxisReversed(*m_pDoc) != 0);
}

float CEcView::LogicalToDataY(int y) const {
    return PageToData(y, m_nPlotBottom, m_nPlotTop, m_fYMin, m_fYMax,
                      IsYAxisReversed(*m_pDoc) != 0);
}

void CEcView::SetPageMapping(DrawContext& dc) const {
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(m_nOriginX, m_nOriginY);
    dc.SetViewportExt(m_nExtentX, -m_nExtentY);
}

POINT CEcView::DeviceToPage(POINT device) const {
    Mapping m;
    m.mode = MM_ANISOTROPIC;
    m.windowExt = {10000, 10000};
    m.viewportOrg = {m_nOriginX, m_nOriginY};
    m.viewportExt = {m_nExtentX, -m_nExtentY};
    return m.ToLogical(device);
}
