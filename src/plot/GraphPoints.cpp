// Points and symbols of the graph drawer.
#include <cmath>
#include <cstdint>

#include "plot/GraphDraw.h"
#include "plot/CurveBatch.h"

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

// (num x d) / span cut towards zero as ToLogical does, through the reciprocal of span: a
// quotient so near a whole number that the reciprocal's rounding could cross it is divided.
int ScaledOffset(double num, double d, double span, double inv) {
    const double p = num * d;
    const double q = p * inv;
    if (!(std::fabs(q) < 1e9)) return ToLogical(p / span);
    const double whole = double(int64_t(q));
    const double frac = std::fabs(q - whole);
    if (frac < 1e-6 || frac > 1 - 1e-6) return ToLogical(p / span);
    return int(whole);
}

}  // namespace

const CGraphDraw::PageScale& CGraphDraw::Scale() {
    PageScale& s = m_scale;
    const PageInputs in = CurrentPageInputs();
    if (s.in == in) return s;
    s.in = in;
    const float tol = std::fabs(m_fXMax - m_fXMin) * 1e-6f;
    s.xLow = m_fXMin - tol;
    s.xHigh = m_fXMax + tol;
    s.xSpan = double(m_fXMax) - m_fXMin;
    s.ySpan = double(m_fYMax) - m_fYMin;
    s.ok = s.xSpan != 0 && s.ySpan != 0 && std::isfinite(s.xSpan) && std::isfinite(s.ySpan);
    s.xInv = s.ok ? 1 / s.xSpan : 0;
    s.yInv = s.ok ? 1 / s.ySpan : 0;
    return s;
}

void CGraphDraw::SettleCurve(DrawContext& dc) {
    SettleBatch();
    m_envelope.Flush(dc);
    m_envelope.ForgetSymbol();
}

void CGraphDraw::PrepareSymbol(DrawContext& dc) {
    SettleCurve(dc);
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
    const PageScale& s = Scale();
    // A non-finite value counts as outside: it lifts the pen like any point off the plot.
    if (!std::isfinite(x) || !std::isfinite(y) || x < s.xLow || x > s.xHigh || y < m_fYMin ||
        y > m_fYMax) {
        if (style == 0) m_bPenUp = 1;
        return;
    }
    if (!s.ok) return;
    const POINT p = PagePoint(s, x, y);
    DrawPointAt(dc, p.x, p.y);
}

POINT CGraphDraw::PagePoint(const PageScale& s, float x, float y) const {
    return {PageX(s, x), PageY(s, y)};
}

int CGraphDraw::PageX(const PageScale& s, float x) const {
    const int dx = ScaledOffset(double(m_iRight - m_iLeft), double(x) - m_fXMin, s.xSpan, s.xInv);
    return m_bReverseX ? m_iRight - dx : m_iLeft + dx;
}

int CGraphDraw::PageY(const PageScale& s, float y) const {
    const int dy = ScaledOffset(double(m_iTop - m_iBottom), double(y) - m_fYMin, s.ySpan, s.yInv);
    return m_bReverseY ? m_iTop - dy : m_iBottom + dy;
}

bool CGraphDraw::AtRest() const {
    return !m_envelope.On() && !m_batch && !m_bFitPenSelected && PointDrawMode == 0;
}

void CGraphDraw::SettleBatch() {
    if (m_batch) m_batch->Interrupt();
}

void CGraphDraw::EndFitPen(DrawContext& dc) {
    if (!m_bFitPenSelected) return;
    SettleCurve(dc);
    m_bFitPenSelected = false;
    dc.SelectPen(m_penBeforeFit);
}

void CGraphDraw::DrawPointAt(DrawContext& dc, int x, int y) {
    if (m_batch) m_batch->Settle();
    if (PointDrawMode != 0) SettleCurve(dc);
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
    // The fitted curve's own pen is drawn point by point. Symbols cannot be reduced to a
    // column's extremes: each point the user asks to see gets its own (only a symbol painting
    // exactly the pixels of the one before is left out).
    const bool envelope = m_envelope.On() && PointDrawMode == 0;
    if (style != 0 && envelope) {
        // Every coordinate a symbol's primitives use: the centre, the box and the vertices.
        int offX[13] = {0, -hx, hx}, offY[13] = {0, -hy, hy};
        for (int i = 0; i < 10; ++i) {
            offX[3 + i] = v[i].x;
            offY[3 + i] = v[i].y;
        }
        if (m_envelope.SameSymbol(dc, x, y, offX, offY, 13)) return;
    }
    switch (style) {
    case 0:
        if (!envelope) {
            if (m_bPenUp)
                dc.MoveTo(x, y);
            else
                dc.LineTo(x, y);
        } else if (m_bPenUp) {
            m_envelope.MoveTo(dc, x, y);
        } else {
            m_envelope.LineTo(dc, x, y);
        }
        m_bPenUp = 0;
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
