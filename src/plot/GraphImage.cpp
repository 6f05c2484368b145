// The probe image frame, its colour cells and colour scale, and the oblique 3-D probe frame.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "catalogue/DisplayFormNames.h"
#include "platform/TextFormat.h"
#include "plot/GraphDraw.h"

namespace {

// A viewport extent of zero or less becomes 1, because the callers divide by these extents when
// they convert between device pixels and logical units.
int Positive(int v) { return v > 0 ? v : 1; }

// A filled rectangle between two corners given in any order (top is the larger y).
RECT Corners(int x1, int y1, int x2, int y2) {
    // Logical y grows upward here, so the larger y goes into the top member and the smaller into
    // the bottom.
    return RECT{std::min(x1, x2), std::max(y1, y2), std::max(x1, x2), std::min(y1, y2)};
}

}  // namespace

// Computes the plot rectangle m_iLeft, m_iRight, m_iBottom and m_iTop, which FillImageCell and
// Project3D read, so it must run before cells are placed in the image. It also overwrites m_crCell
// and m_rcWork as scratch state.
void CGraphDraw::DrawSecmImageFrame(DrawContext& dc) {
    const int vx = Positive(m_iViewportX), vy = Positive(m_iViewportY);
    // Five ticks at y = 2000, 3750, 5500, 7250 and 9000, ending at x = 1400 where the colour bar
    // begins.
    SelectPenSlot(dc, PenTick);
    for (int s = 0; s <= 4; ++s) {
        int y = 2000 + s * 7000 / 4;
        dc.MoveTo(1300, y);
        dc.LineTo(1400, y);
    }

    // Keep a micrometre as long across as up on the device.
    double a = std::fabs(double(vx) / (double(m_fXMax) - m_fXMin) / vy *
                         (double(m_fYMax) - m_fYMin));
    // Equal X or Y limits make the ratio infinite, NaN or zero. Falling back to 1 keeps the
    // divisions and int conversions below defined.
    if (!std::isfinite(a) || a <= 0) a = 1;
    // Above 1 the height fills the 7000 units and the width shrinks; otherwise the width fills
    // them and the height is centred on 5500. A 200 x 100 viewport with equal spans gives a = 2,
    // so the right edge is 2000 + 3500 = 5500.
    if (a > 1) {
        m_iLeft = 2000;
        m_iRight = 2000 + int(7000 / a);
        m_iBottom = 2000;
        m_iTop = 9000;
    } else {
        const int half = int(7000 * a) / 2;
        m_iLeft = 2000;
        m_iRight = 9000;
        m_iBottom = 5500 - half;
        m_iTop = 5500 + half;
    }

    // The plot has 10000 logical units along each viewport side, so a vertical mark needs scaling
    // to look as long as the horizontal ones of 100 units. At 200 x 100 pixels the mark is 200
    // units, and both lengths come to 2 pixels.
    const int mark = int(int64_t(vx) * 100 / vy);
    dc.MoveTo(m_iLeft, m_iBottom);
    dc.LineTo(m_iLeft, m_iBottom - mark);
    dc.MoveTo(m_iRight, m_iBottom);
    dc.LineTo(m_iRight, m_iBottom - mark);
    dc.MoveTo(m_iRight, m_iBottom);
    dc.LineTo(m_iRight + 100, m_iBottom);
    dc.MoveTo(m_iRight, m_iTop);
    dc.LineTo(m_iRight + 100, m_iTop);

    dc.SetTextColor(m_crLabel);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    SelectFontSlot(dc, FontLabel);
    TextMetrics tm = dc.GetTextMetrics();
    const int h = tm.height + tm.externalLeading;
    dc.TextOut(m_iLeft, m_iBottom - 220, FormatAxisNumber(m_fXMin) + " um");
    dc.TextOut(m_iRight, m_iBottom - 220, FormatAxisNumber(m_fXMax) + " um");
    // The image's Y axis runs downward.
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(m_iRight + 240, m_iBottom + h / 2, FormatAxisNumber(m_fYMax) + " um");
    dc.TextOut(m_iRight + 240, m_iTop + h / 2, FormatAxisNumber(m_fYMin) + " um");

    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    // The legend values divide the Z range into four equal steps and share their heights with the
    // ticks; h / 2 raises the top-aligned text so that it is centred on its tick.
    for (int s = 0; s <= 4; ++s) {
        const float v = m_fZMin + (m_fZMax - m_fZMin) * float(s) / 4.0f;
        std::string text;
        if ((m_iImageQuantity == 0 && m_iImageCurrentFormat == 1) || m_iImageQuantity == 2) {
            text = FormatAxisNumber(v) + " um";
        } else if (m_iImageQuantity == 0 && m_iImageCurrentFormat == 0) {
            // Inversion changes the sign of the printed current, not the limits or the colours.
            text = FormatExponent(m_bInvertCurrent ? -v : v, 2) + " A";
        } else if (m_iImageQuantity == 1) {
            text = Format("%.4f V", double(v));
        } else if (m_iImageQuantity == 3) {
            // LogZ and Phase have to be tested before the range test up to ZIm, which would
            // otherwise label them in ohm.
            const int form = m_iImageImpedanceForm;
            if (form == ProbeImpedanceForm::LogZ) text = FormatExponent(v, 3) + " Log Z";
            else if (form == ProbeImpedanceForm::Phase) text = FormatFixed(v, 2) + " deg";
            else if (form <= ProbeImpedanceForm::ZIm) text = FormatExponent(v, 3) + " ohm";
        }
        // Quantities and forms without a legend text leave the legend unlabelled.
        if (!text.empty()) dc.TextOut(1200, 2000 + s * 7000 / 4 + h / 2, text);
    }

    // The outline pen takes its colour from m_crCell, so this must be set before the pen is
    // selected.
    m_crCell = RGB(255, 0, 0);
    SelectAltCurvePen(dc);
    // One and a half device pixels in logical units: a viewport 200 wide gives 75 and one 100 high
    // gives 150. The outline thus stays clear of cells at the plot edge.
    const int c = 15000 / vx, d = 15000 / vy;
    dc.MoveTo(m_iLeft - c, m_iBottom - d);
    dc.LineTo(m_iLeft - c, m_iTop + d);
    dc.LineTo(m_iRight + c, m_iTop + d);
    dc.LineTo(m_iRight + c, m_iBottom - d);
    dc.LineTo(m_iLeft - c, m_iBottom - d);

    // One strip for each scale position. A strip starts at the y where the previous one ended, so
    // rounding leaves no gap; position 1275 starts at 9000 and the last strip ends at 9027.
    for (int s = 0; s < 1280; ++s) {
        SetColourFromScale(s);
        SelectAltFillBrush(dc);
        m_rcWork = Corners(1400, 2000 + 7000 * s / 1275, 1700, 2000 + 7000 * (s + 1) / 1275);
        dc.FillRect(m_rcWork, m_crCell);
    }

    // The text settings stay on the context after the return, so text drawn next starts from
    // opaque black, left and top aligned.
    dc.SetBkMode(OPAQUE);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    if (m_pFont[FontText]) SelectFontInto(dc, *m_pFont[FontText]);
}

// Draws one measured point as a rectangle in the plot area that DrawSecmImageFrame laid out.
// Column and row count steps from coordinate zero along the scan direction, not from the plot
// edge, so the index of the starting limit is subtracted.
void CGraphDraw::FillImageCell(DrawContext& dc, int column, int row, float value) {
    const int vx = Positive(m_iViewportX), vy = Positive(m_iViewportY);
    const double step = m_fImageStep;
    // These stay in floating point until they are checked: a zero or NaN step gives an infinite or
    // NaN count, which fails the range test below before any integer conversion.
    const double colsD = (double(m_fXMax) - m_fXMin) / step;
    const double rowsD = (double(m_fYMax) - m_fYMin) / step;
    const double zSpan = double(m_fZMax) - m_fZMin;
    // A cell that cannot be placed or coloured (no columns or rows, no colour range, no
    // value) is not drawn.
    if (!(colsD >= 1 && colsD < 1e9 && rowsD >= 1 && rowsD < 1e9) || !(zSpan != 0) ||
        !std::isfinite(zSpan) || !std::isfinite(value))
        return;
    // The fraction is dropped, so a span of 105 with a step of 10 gives 10 columns spread over the
    // full width.
    const int64_t columns = int64_t(colsD), rows = int64_t(rowsD);
    const int64_t w = m_iRight - m_iLeft, h = m_iTop - m_iBottom;
    // Cell size in whole pixels plus one, later multiplied by a rounded-up pixel size. A pitch of
    // 350 units on a 200-pixel viewport gives 8 pixels of 51 units, or 408, so neighbours overlap
    // instead of showing gaps.
    const int64_t cw = vx * w / 10000 / columns + 1;
    const int64_t ch = vy * h / 10000 / rows + 1;
    // Limits the value before the cast, since converting an out-of-range double to an integer is
    // undefined.
    auto cut = [](double v) { return int64_t(std::clamp(v, -1e9, 1e9)); };

    int64_t x, ux, y, uy;
    // A positive X direction counts from the left edge; zero or negative counts from the right
    // edge leftwards, with the offset taken from the negated maximum.
    if (m_fImageX > 0) {
        x = m_iLeft + (column - cut(m_fXMin / step)) * w / columns;
        ux = 10000 / vx + 1;
    } else {
        x = m_iRight - (column - cut(-m_fXMax / step)) * w / columns;
        ux = -(10000 / vx + 1);
    }
    // Positive Y starts at the top edge and runs downward, matching the axis labels; otherwise
    // rows rise from the bottom edge.
    if (m_fImageY > 0) {
        y = m_iTop - (row - cut(m_fYMin / step)) * h / rows;
        uy = -(10000 / vy + 1);
    } else {
        y = m_iBottom + (row - cut(-m_fYMax / step)) * h / rows;
        uy = 10000 / vy + 1;
    }
    // The colour must be set before the brush is selected, because the brush is made from
    // m_crCell. A value halfway up the range gives position 640.
    SetColourFromScale(int(cut((double(value) - m_fZMin) / zSpan * 1280)));
    SelectAltFillBrush(dc);
    auto clampInt = [](int64_t v) { return int(std::clamp<int64_t>(v, -2000000000, 2000000000)); };
    m_rcWork = Corners(clampInt(x), clampInt(y), clampInt(x + cw * ux), clampInt(y + ch * uy));
    dc.FillRect(m_rcWork, m_crCell);
}

// Stores the colour for scale position a, nominally 0 to 1279, in m_crCell. Callers select the
// brush afterwards; an unknown scheme leaves the colour unchanged.
void CGraphDraw::SetColourFromScale(int a) {
    // Components are taken modulo 256; 64-bit products keep far off-scale positions exact.
    auto rgb = [](int64_t r, int64_t g, int64_t b) {
        return RGB(int(r & 255), int(g & 255), int(b & 255));
    };
    // Compresses the scale to 0 to 399 for the two-colour and single-hue schemes; position 1279
    // gives 399.
    const int64_t c = int64_t(a / 3.2);
    switch (m_iColourScheme) {
    case 0:  // "Multi-color": positions off the scale keep the previous colour
        if (a < 0 || a > 1279) return;
        // Five bands of 256 positions, each moving one component while the others stay fixed.
        // Position 300 lies in the second, giving 511 - 300 = 211 red with full green.
        if (a <= 255) m_crCell = RGB(255, a, 0);
        else if (a <= 511) m_crCell = RGB(511 - a, 255, 0);
        else if (a <= 767) m_crCell = RGB(0, 255, a - 512);
        else if (a <= 1023) m_crCell = RGB(0, 1023 - a, 255);
        else m_crCell = RGB(a - 1024, 0, 255);
        break;
    case 1:  // "Two Color"
        // Each band begins at the colour the previous one reached, so moving a breakpoint means
        // adjusting both neighbours. Red and blue reach 150 at c = 170, then red reaches 204 at
        // 220 and 244 at 260.
        if (c <= 120) {
            m_crCell = rgb(0, c + 135, 0);
        } else if (c <= 170) {
            const int64_t v = (c - 120) * 150 / 50;
            m_crCell = rgb(v, 255, v);
        } else if (c <= 220) {
            m_crCell = rgb((c - 170) * 54 / 50 + 150, 255, 150);
        } else if (c <= 260) {
            m_crCell = rgb((c - 220) * 40 / 40 + 204, 255, 150);
        } else if (c <= 290) {
            m_crCell = rgb((c - 260) * 11 / 30 + 244, 255 - (c - 260) * 18 / 30, 150);
        } else {
            const int64_t d = c - 290;
            m_crCell = rgb(255 - d * 64 / 110, 237 - d * 88 / 110, 150 - d * 150 / 110);
        }
        break;
    case 2: {  // "Mono-Grey"
        // Runs from grey 55 at position 0 to 255 at 1279.
        const int64_t g = int64_t(a / 6.395) + 55;
        m_crCell = rgb(g, g, g);
        break;
    }
    case 3:  // "Mono-Red"
        // The main component rises from 110 to 255 at c = 145; beyond that the other two rise and
        // the colour pales towards white.
        m_crCell = c <= 145 ? rgb(c + 110, 0, 0) : rgb(255, c - 145, c - 145);
        break;
    case 4:  // "Mono-Green"
        m_crCell = c <= 145 ? rgb(0, c + 110, 0) : rgb(c - 145, 255, c - 145);
        break;
    case 5:  // "Mono-Blue"
        m_crCell = c <= 145 ? rgb(0, 0, c + 110) : rgb(c - 145, c - 145, 255);
        break;
    default:
        break;
    }
}

namespace {
// Depth of the oblique frame: the back face lies this far right of and above the front.
constexpr int kDepth = 1500;

// Position of v between the limits as a fraction, 0 at lo and 1 at hi. An empty or non-finite
// range, or a non-finite value, gives 0. The clamp to ±10 keeps the pixel arithmetic in Project3D
// within int.
float Fraction(float v, float lo, float hi) {
    const double span = double(hi) - lo;
    if (!(span != 0) || !std::isfinite(span) || !std::isfinite(v)) return 0;
    return float(std::clamp((double(v) - lo) / span, -10.0, 10.0));
}
}  // namespace

// X runs along the front face and Z up it, while Y shifts the point right and up by up to kDepth.
// With the three values at their maxima the point lands on m_iRight, m_iTop, since the front face
// is smaller by kDepth.
POINT CGraphDraw::Project3D(float x, float y, float z) const {
    const int frontW = m_iRight - m_iLeft - kDepth, frontH = m_iTop - m_iBottom - kDepth;
    const float fx = Fraction(x, m_fXMin, m_fXMax), fy = Fraction(y, m_fYMin, m_fYMax);
    const float fz = Fraction(z, m_fZMin, m_fZMax);
    return POINT{m_iLeft + int(fx * frontW + fy * kDepth),
                 m_iBottom + int(fz * frontH + fy * kDepth)};
}

void CGraphDraw::DrawSecm3DFrame(DrawContext& dc) {
    SelectPenSlot(dc, PenFrame);
    const int l = m_iLeft, b = m_iBottom, r = m_iRight - kDepth, t = m_iTop - kDepth;
    const POINT front[5] = {{l, b}, {r, b}, {r, t}, {l, t}, {l, b}};
    dc.Polyline(front, 5);
    // Starting from the front top left corner, this traces the back outline and returns to the
    // front bottom right. The three edges meeting at the hidden back bottom left corner are not
    // drawn.
    const POINT back[4] = {{l + kDepth, t + kDepth}, {r + kDepth, t + kDepth},
                           {r + kDepth, b + kDepth}, {r, b}};
    dc.MoveTo(l, t);
    for (const POINT& p : back) dc.LineTo(p.x, p.y);
    dc.MoveTo(r, t);
    dc.LineTo(r + kDepth, t + kDepth);

    // Stays in place for quantity 0 and for values the switch does not handle.
    const char* zWord = "Current";
    switch (m_iImageQuantity) {
    case 1: zWord = "Potential"; break;
    case 2: zWord = "Height"; break;
    case 3:
        zWord = m_iImageImpedanceForm == ProbeImpedanceForm::LogZ    ? "Log Z"
                : m_iImageImpedanceForm == ProbeImpedanceForm::Phase ? "Phase"
                                                                     : "Impedance";
        break;
    default: break;
    }
    dc.SetTextColor(m_crTitle);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    SelectFontSlot(dc, FontXTitle);
    dc.TextOut(l + (r - l) / 2, b - 300, "Distance");
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(r + kDepth / 2 + 200, b + kDepth / 2, "Distance");
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    dc.TextOut(l - 200, b + (t - b) / 2, zWord);
}

// Joins n points with n - 1 segments in the projection used by the frame. Null arrays or fewer
// than two points draw nothing.
void CGraphDraw::DrawSecm3DLine(DrawContext& dc, const float* x, const float* y,
                                const float* z, int n) {
    if (!x || !y || !z || n < 2) return;
    POINT p = Project3D(x[0], y[0], z[0]);
    dc.MoveTo(p.x, p.y);
    for (int i = 1; i < n; ++i) {
        p = Project3D(x[i], y[i], z[i]);
        dc.LineTo(p.x, p.y);
    }
}
