// Points and symbols of the graph drawer.
#include <cmath>
#include <cstdint>

#include "plot/GraphDraw.h"

int PointDrawMode = 0;

namespace {

// The fit and simulation curves are drawn one device pixel wide in dark cyan.
constexpr LogPen kFitPen{PS_SOLID, 0, RGB(0, 63, 63)};

// Offset v x h cut towards zero.
int Cut(double v, int h) { return int(v * h); }

int ToLogical(double v) {
    if (v > 2e9) return 2000000000;
    if (v < -2e9) return -2000000000;
    return int(v);
}

}  // namespace

void CGraphDraw::PrepareSymbol(DrawContext& dc) {
    const int64_t vx = m_iViewportX > 0 ? m_iViewportX : 1;
    const int64_t vy = m_iViewportY > 0 ? m_iViewportY : 1;
    if (vx >= vy) {
        m_iSymbolHalfY = Times(15, m_iCurveWidth);
        m_iSymbolHalfX = int(m_iSymbolHalfY * vy / vx);
    } else {
        m_iSymbolHalfX = Times(15, m_iCurveWidth);
        m_iSymbolHalfY = int(m_iSymbolHalfX * vx / vy);
    }
    const int style = m_bFourier ? 0 : m_iCurveStyle;
    const int hx = m_iSymbolHalfX, hy = m_iSymbolHalfY;
    POINT* v = m_ptSymbol;
    switch (style) {
    case 8:
    case 9:
        v[0] = {-hx, -Cut(0.57735, hy)};
        v[1] = {hx, -Cut(0.57735, hy)};
        v[2] = {0, Cut(1.1547, hy)};
        break;
    case 10:
        v[0] = {0, hy};
        v[1] = {-Cut(0.22875, hx), Cut(0.29375, hy)};
        v[2] = {-Cut(0.95625, hx), Cut(0.29375, hy)};
        v[3] = {-Cut(0.36625, hx), -Cut(0.12875, hy)};
        v[4] = {-Cut(0.5875, hx), -Cut(0.8125, hy)};
        v[5] = {0, -Cut(0.39125, hy)};
        v[6] = {Cut(0.5875, hx), -Cut(0.8125, hy)};
        v[7] = {Cut(0.36625, hx), -Cut(0.12875, hy)};
        v[8] = {Cut(0.95625, hx), Cut(0.29375, hy)};
        v[9] = {Cut(0.22875, hx), Cut(0.29375, hy)};
        break;
    case 11:
        v[0] = {0, hy};
        v[1] = {-Cut(0.5875, hx), -Cut(0.8125, hy)};
        v[2] = {Cut(0.95625, hx), Cut(0.29375, hy)};
        v[3] = {-Cut(0.95625, hx), Cut(0.29375, hy)};
        v[4] = {Cut(0.5875, hx), -Cut(0.8125, hy)};
        break;
    case 14:
        v[0] = {-hx, 0};
        v[1] = {hx, 0};
        v[2] = {Cut(0.5, hx), Cut(0.866, hy)};
        v[3] = {-Cut(0.5, hx), -Cut(0.866, hy)};
        v[4] = {-Cut(0.5, hx), Cut(0.866, hy)};
        v[5] = {Cut(0.5, hx), -Cut(0.866, hy)};
        break;
    default:
        break;
    }
    if (style == 0) {
        // A spectrum forced to the line style may have no curve pen: its thin twin draws it.
        SelectPenSlot(dc, m_pPen[PenCurve] ? PenCurve : PenSymbol);
    } else {
        SelectPenSlot(dc, PenSymbol);
    }
    if (style == 3 || style == 5 || style == 7 || style == 9 || style == 11) {
        SelectBrushSlot(dc, BrushFill);
        dc.SetPolyFillMode(WINDING);
    } else {
        dc.SetPolyFillMode(ALTERNATE);
    }
}

void CGraphDraw::PlotPoint(DrawContext& dc, float x, float y) {
    const int style = m_bFourier ? 0 : m_iCurveStyle;
    const float tol = std::fabs(m_fXMax - m_fXMin) * 1e-6f;
    // A non-finite value counts as outside: it lifts the pen like any point off the plot.
    if (!std::isfinite(x) || !std::isfinite(y) || x < m_fXMin - tol || x > m_fXMax + tol ||
        y < m_fYMin || y > m_fYMax) {
        if (style == 0) m_bPenUp = 1;
        return;
    }
    const double xSpan = double(m_fXMax) - m_fXMin, ySpan = double(m_fYMax) - m_fYMin;
    if (!(xSpan != 0 && ySpan != 0 && std::isfinite(xSpan) && std::isfinite(ySpan))) return;
    const int dx = ToLogical(double(m_iRight - m_iLeft) * (double(x) - m_fXMin) / xSpan);
    const int dy = ToLogical(double(m_iTop - m_iBottom) * (double(y) - m_fYMin) / ySpan);
    DrawPointAt(dc, m_bReverseX ? m_iRight - dx : m_iLeft + dx,
                m_bReverseY ? m_iTop - dy : m_iBottom + dy);
}

void CGraphDraw::EndFitPen(DrawContext& dc) {
    if (!m_bFitPenSelected) return;
    m_bFitPenSelected = false;
    dc.SelectPen(m_penBeforeFit);
}

void CGraphDraw::DrawPointAt(DrawContext& dc, int x, int y) {
    if (PointDrawMode == 1) {
        dc.MoveTo(x, y);
        return;
    }
    if (PointDrawMode == 2) {
        // One fit pen for the whole fitted curve, in place of a fresh pen per point.
        if (!m_bFitPenSelected) {
            m_penBeforeFit = dc.SelectPen(kFitPen);
            m_bFitPenSelected = true;
        }
    } else {
        EndFitPen(dc);
    }
    const int style = m_bFourier ? 0 : m_iCurveStyle;
    const int hx = m_iSymbolHalfX, hy = m_iSymbolHalfY;
    const POINT* v = m_ptSymbol;
    switch (style) {
    case 0:
        if (m_bPenUp) {
            dc.MoveTo(x, y);
            m_bPenUp = 0;
        } else {
            dc.LineTo(x, y);
        }
        break;
    case 1:
        dc.SetPixel(x, y, m_crCurve);
        break;
    case 2:
        dc.Arc(x - hx, y - hy, x + hx, y + hy, x - hx, y, x - hx, y);
        break;
    case 3:
        dc.Ellipse(x - hx, y - hy, x + hx, y + hy);
        break;
    case 4:
        dc.MoveTo(x - hx, y - hy);
        dc.LineTo(x - hx, y + hy);
        dc.LineTo(x + hx, y + hy);
        dc.LineTo(x + hx, y - hy);
        dc.LineTo(x - hx, y - hy);
        break;
    case 5:
        m_rcWork = RECT{x - hx, y - hy, x + hx, y + hy};
        dc.FillRect(m_rcWork, m_pBrush[BrushFill] ? m_pBrush[BrushFill]->color : m_crCurve);
        break;
    case 6:
        dc.MoveTo(x, y - hy);
        dc.LineTo(x - hx, y);
        dc.LineTo(x, y + hy);
        dc.LineTo(x + hx, y);
        dc.LineTo(x, y - hy);
        break;
    case 7: {
        POINT pts[4] = {{x, y - hy}, {x - hx, y}, {x, y + hy}, {x + hx, y}};
        dc.Polygon(pts, 4);
        break;
    }
    case 8:
        dc.MoveTo(x + v[0].x, y + v[0].y);
        for (int i = 1; i < 3; ++i) dc.LineTo(x + v[i].x, y + v[i].y);
        dc.LineTo(x + v[0].x, y + v[0].y);
        break;
    case 9:
    case 11: {
        const int n = style == 9 ? 3 : 5;
        POINT pts[5];
        for (int i = 0; i < n; ++i) pts[i] = {x + v[i].x, y + v[i].y};
        dc.Polygon(pts, n);
        break;
    }
    case 10:
        dc.MoveTo(x + v[0].x, y + v[0].y);
        for (int i = 1; i < 10; ++i) dc.LineTo(x + v[i].x, y + v[i].y);
        dc.LineTo(x + v[0].x, y + v[0].y);
        break;
    case 12:
        dc.MoveTo(x - hx, y);
        dc.LineTo(x + hx, y);
        dc.MoveTo(x, y + hy);
        dc.LineTo(x, y - hy);
        break;
    case 13:
        dc.MoveTo(x + hx, y + hy);
        dc.LineTo(x - hx, y - hy);
        dc.MoveTo(x - hx, y + hy);
        dc.LineTo(x + hx, y - hy);
        break;
    case 14:
        for (int i = 0; i < 6; i += 2) {
            dc.MoveTo(x + v[i].x, y + v[i].y);
            dc.LineTo(x + v[i + 1].x, y + v[i + 1].y);
        }
        break;
    default:
        break;
    }
}
