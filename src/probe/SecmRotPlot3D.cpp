/*
 * Projects a grid of X, Y and Z values into a box that can be turned through steps 0 to 16, and
 * prepares its axes, tick labels, colours and cell outlines. SetupMapping must come first, because
 * it fixes the page scale and builds the two box faces for every step. Recompute then places the
 * axes, labels the ticks and projects the points of the current window, which in turn yields the
 * cell quads and the drawing order. Colours take a separate path: ComputeFullRanges has to run
 * before ComputeColourLevels, which scales by the whole image and not by the window.
 */
#include "probe/SecmRotPlot3D.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The client size the last layout saw; a change asks for the geometry again.
int g_lastClientWidth = 0, g_lastClientHeight = 0;

// Key frames of the rotation table (even steps): corners 0..3 of face A and face B as
// terms of the plot area and its measures.
struct RotKeyFrame {
    // Corners 0 and 1 are the bottom edge of a face, 3 and 2 the top edge above them. PlaceAxes
    // and Project both rely on this order.
    int step;
    const char* a[4][2];
    const char* b[4][2];
};
// clang-format off
constexpr RotKeyFrame kRotKeyFrames[] = {
    {0,  {{"x0+f", "y0"}, {"x0+h+c", "y0+b+c"}, {"x0+h+c", "y1"}, {"x0", "y0+2b"}},
         {{"x1-h", "y0"}, {"x1-f", "y0+b+c"}, {"x1", "y1"}, {"x1-h", "y0+2b"}}},
    {2,  {{"x0+f", "y0+b-f"}, {"m-u", "v"}, {"m-u", "y1"}, {"x0", "t"}},
         {{"m+u", "y0"}, {"x1-f", "y0+b"}, {"x1", "t"}, {"m+u", "y0+b"}}},
    {4,  {{"x0+f", "y0+b+c"}, {"x1-h-c", "y0+b+c"}, {"x1-h-c", "y1"}, {"x0", "y1"}},
         {{"x0+h", "y0"}, {"x1-f", "y0"}, {"x1", "y0+2b"}, {"x0+h", "y0+2b"}}},
    {6,  {{"m-u", "v"}, {"x1-f", "y0+b"}, {"x1", "t'"}, {"m-u", "y1"}},
         {{"x0+f", "y0+b-f"}, {"m+u", "y0"}, {"m+u", "y0+b"}, {"x0", "t"}}},
    {8,  {{"x1-f", "y0+b+c"}, {"x1-h", "y0"}, {"x1-h", "y0+2b"}, {"x1", "y1"}},
         {{"x0+h+c", "y0+b+c"}, {"x0+f", "y0"}, {"x0", "y0+2b"}, {"x0+h+c", "y1"}}},
    {10, {{"x1-f", "y0+b"}, {"m+u", "y0"}, {"m+u", "y0+b"}, {"x1", "t"}},
         {{"m-u", "v"}, {"x0+f", "y0+b-f"}, {"x0", "t'"}, {"m-u", "y1"}}},
    {12, {{"x1-f", "y0"}, {"x0+h", "y0"}, {"x0+h", "y0+2b"}, {"x1", "y0+2b"}},
         {{"x1-h-c", "y0+b+c"}, {"x0+f", "y0+b+c"}, {"x0", "y1"}, {"x1-h-c", "y1"}}},
    {14, {{"m+u", "y0"}, {"x0+f", "y0+b-f"}, {"x0", "t"}, {"m+u", "y0+b"}},
         {{"x1-f", "y0+b"}, {"m-u", "v"}, {"m-u", "y1"}, {"x1", "t"}}},
    {16, {{"x0+h", "y0"}, {"x0+f", "y0+b+c"}, {"x0", "y1"}, {"x0+h", "y0+2b"}},
         {{"x1-f", "y0"}, {"x1-h-c", "y0+b+c"}, {"x1-h-c", "y1"}, {"x1", "y0+2b"}}},
};

// Back-to-front order of the cells by axis mode, quadrant and step band (0-4, 5-7, 8-12,
// 13-16).
constexpr int kDrawOrder[3][4][4] = {
    {{1, 0, 2, 3}, {2, 3, 1, 0}, {3, 2, 0, 1}, {0, 1, 3, 2}},
    {{0, 0, 2, 2}, {2, 2, 0, 0}, {2, 2, 0, 0}, {0, 0, 2, 2}},
    {{1, 0, 1, 1}, {1, 0, 3, 2}, {1, 0, 2, 3}, {0, 1, 1, 0}},
};
// clang-format on

POINT Minus(POINT a, POINT b) { return POINT{a.x - b.x, a.y - b.y}; }

}  // namespace

CSecmRotPlot3D::CSecmRotPlot3D()
    : m_ptCellQuad(size_t(kMaxPoints) * kMaxPoints),
      m_ptProj(size_t(kMaxPoints) * kMaxPoints),
      m_fZ(size_t(kMaxPoints) * kMaxPoints, 0.0f),
      m_iLevel(size_t(kMaxPoints) * kMaxPoints, 21) {
    // Placeholder texts such as "1.4" for axis 1, tick 4, which stand until MakeTickLabels
    // replaces them.
    for (int a = 0; a < 3; ++a)
        for (int k = 0; k < 11; ++k) m_szTickLabel[a][k] = std::to_string(a) + "." + std::to_string(k);
    CreatePalettes();
    InitFont();
}

POINT CSecmRotPlot3D::ToPage(int x, int y) const {
    // Page y grows upwards from the bottom while client y grows downwards, hence the subtraction:
    // with a scale of 10, y = 250 becomes 7500.
    return POINT{int(float(x) * m_fPageScaleX), int(10000.0f - float(y) * m_fPageScaleY)};
}

void CSecmRotPlot3D::InitFont() {
    m_lf = LogFont{};
    // The product is cut to a whole number before the factor 10, so heights move in tens: an
    // aspect of 1.25 gives 18 and then -180. A negative height asks for character height rather
    // than cell height.
    m_lf.height = -10 * int(m_fAspect * 15.0f);
    m_lf.weight = 800;
    m_lf.outPrecision = 3;
    m_lf.clipPrecision = 2;
    m_lf.quality = 1;
    m_lf.pitchAndFamily = 34;
    m_lf.faceName = "Arial Narrow";
}

void CSecmRotPlot3D::SetupMapping(DrawContext& dc) {
    RECT rc = m_rcClient;
    if (m_bPrinting) {
        const double w = dc.GetDeviceCaps(HORZRES);
        const double hs = std::max(1, dc.GetDeviceCaps(HORZSIZE));
        // The page height in dots is derived from its width and the paper's proportions: 4800 dots
        // across 200 mm by 280 mm give 6720. The client rectangle is then stretched to that page,
        // and the lower bounds of 1 keep the divisions defined.
        const double s = w * double(dc.GetDeviceCaps(VERTSIZE)) / hs;
        const double cw = std::max(1, rc.right - rc.left), ch = std::max(1, rc.bottom - rc.top);
        rc = RECT{int(rc.left * w / cw), int(rc.top * s / ch), int(rc.right * w / cw),
                  int(rc.bottom * s / ch)};
    }
    const ProbePage page = MapProbePage(dc, rc);
    const int width = page.width, height = page.height;
    m_fAspect = page.aspect;
    m_fPageScaleX = page.scaleX;
    m_fPageScaleY = page.scaleY;
    // The font height depends on the aspect just stored, and the text metrics below are those of
    // the selected font, so these steps must keep their order.
    InitFont();
    dc.SelectFont(m_lf);
    m_nHalfTextHeight = dc.GetTextMetrics().height / 2;
    ProbePlotFrame(page, m_rcPlot[0], m_rcPlot[1], m_rcPlot[2], m_rcPlot[3]);
    BuildViewFrames();
    dc.SetTextColor(RGB(63, 63, 63));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    if (width != g_lastClientWidth || height != g_lastClientHeight) {
        g_lastClientWidth = width;
        g_lastClientHeight = height;
        m_bRecompute = 1;
    }
}

void CSecmRotPlot3D::BuildPalette(int palette) { BuildProbePalette(palette, m_rgbPalette); }

void CSecmRotPlot3D::CreatePalettes() {
    m_crBox = RGB(63, 63, 127);
    for (int p = 0; p < kProbeSchemes; ++p) {
        BuildPalette(p);
        // Set after the palette is built, since BuildPalette fills the same shared table for each
        // scheme in turn. When the loop ends the table holds the last scheme.
        for (int c = 0; c < 3; ++c) m_rgbPalette[64][c] = 0;
        for (int e = 0; e < kProbeColours; ++e) {
            const int r = m_rgbPalette[e][0], g = m_rgbPalette[e][1], b = m_rgbPalette[e][2];
            m_pLevelBrush[p][e] = LogBrush{BS_SOLID, RGB(r, g, b)};
            m_pLevelPen[p][e] = LogPen{PS_SOLID, 1, RGB(r, g, b)};
            // The dark pen has nine tenths of each colour part, so 200 becomes 180.
            m_pLevelPenDark[p][e] =
                LogPen{PS_SOLID, 1, RGB(int(0.9 * r), int(0.9 * g), int(0.9 * b))};
        }
    }
}

void CSecmRotPlot3D::BuildViewFrames() {
    const int x0 = m_rcPlot[0], x1 = m_rcPlot[1], y0 = m_rcPlot[2], y1 = m_rcPlot[3];
    const int a = int((x1 - x0) / 3.0), b = int((y1 - y0) / 3.0);
    // The lengths the key frames are built from, all following the plot area. A plot 6300 wide and
    // 6000 high gives a = 2100, b = 2000, c = 545, h = 1050, f = 272 and u = 54.
    const int c = int((a + b) * 0.133), h = a / 2, f = c / 2, u = c / 10;
    // Every name used in kRotKeyFrames needs an entry here.
    const FrameTerm terms[] = {
        {"x0", x0}, {"x1", x1}, {"y0", y0}, {"y1", y1}, {"b", b}, {"c", c}, {"2b", 2 * b},
        {"h", h},   {"f", f},   {"u", u},   {"m", (x0 + x1) / 2}, {"v", y1 - (3 * b) / 2},
        {"t", y1 - b + f + 1000}, {"t'", y1 - b + f},
    };
    const int n = int(sizeof terms / sizeof terms[0]);
    for (const RotKeyFrame& k : kRotKeyFrames) {
        for (int i = 0; i < 4; ++i) {
            m_ptFaceA[k.step][i] = POINT{EvaluateFrameExpression(k.a[i][0], terms, n),
                                         EvaluateFrameExpression(k.a[i][1], terms, n)};
            m_ptFaceB[k.step][i] = POINT{EvaluateFrameExpression(k.b[i][0], terms, n),
                                         EvaluateFrameExpression(k.b[i][1], terms, n)};
        }
        // The fifth point repeats the first, which closes the outline.
        m_ptFaceA[k.step][4] = m_ptFaceA[k.step][0];
        m_ptFaceB[k.step][4] = m_ptFaceB[k.step][0];
    }
    // Key frames exist for even steps only; the odd ones are filled in from their two neighbours,
    // so this has to follow the loop above.
    for (int s = 0; s < 16; s += 2) InterpolateFrame(s, s + 2);
}

void CSecmRotPlot3D::InterpolateFrame(int from, int to) {
    for (auto* face : {m_ptFaceA, m_ptFaceB})
        for (int i = from + 1; i < to; ++i) {
            for (int k = 0; k < 4; ++k) {
                const POINT K = face[from][k], L = face[to][k];
                // Multiplying before dividing keeps the fraction: halfway between 1000 and 1501 is
                // 1000 + 501 * 1 / 2 = 1250.
                face[i][k] = POINT{K.x + (L.x - K.x) * (i - from) / (to - from),
                                   K.y + (L.y - K.y) * (i - from) / (to - from)};
            }
            face[i][4] = face[i][0];
        }
}

void CSecmRotPlot3D::ComputeFullRanges() {
    // An axis without points keeps its earlier range, and the image range is touched only when
    // both axes have points.
    const int nx = std::clamp(m_nX, 0, kMaxPoints), ny = std::clamp(m_nY, 0, kMaxPoints);
    if (nx > 0) {
        m_fFullMax[0] = *std::max_element(m_fX, m_fX + nx);
        m_fFullMin[0] = *std::min_element(m_fX, m_fX + nx);
    }
    if (ny > 0) {
        m_fFullMax[1] = *std::max_element(m_fY, m_fY + ny);
        m_fFullMin[1] = *std::min_element(m_fY, m_fY + ny);
    }
    if (nx > 0 && ny > 0) {
        m_fFullMax[2] = m_fFullMin[2] = Z(0, 0);
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                m_fFullMax[2] = std::max(m_fFullMax[2], Z(i, j));
                m_fFullMin[2] = std::min(m_fFullMin[2], Z(i, j));
            }
    }
}

void CSecmRotPlot3D::ComputeWindowRanges() {
    const float* axis[2] = {m_fX, m_fY};
    for (int k = 0; k < 2; ++k) {
        const int s = std::max(0, m_iWinStart[k]), e = std::min(m_iWinEnd[k], kMaxPoints);
        // An empty window leaves the range and span of this axis as they were.
        if (s >= e) continue;
        m_fMax[k] = *std::max_element(axis[k] + s, axis[k] + e);
        m_fMin[k] = *std::min_element(axis[k] + s, axis[k] + e);
        WidenToWholeNumbers(m_fMin[k], m_fMax[k]);
        // Taken after the widening, so that the span matches the limits the labels start from. The
        // Z range below is not widened.
        m_fSpan[k] = m_fMax[k] - m_fMin[k];
    }
    if (m_iWinEnd[0] <= m_iWinStart[0] || m_iWinEnd[1] <= m_iWinStart[1]) return;
    m_fMax[2] = m_fMin[2] = Z(m_iWinStart[0], m_iWinStart[1]);
    for (int i = m_iWinStart[0]; i < m_iWinEnd[0]; ++i)
        for (int j = m_iWinStart[1]; j < m_iWinEnd[1]; ++j) {
            m_fMax[2] = std::max(m_fMax[2], Z(i, j));
            m_fMin[2] = std::min(m_fMin[2], Z(i, j));
        }
    m_fSpan[2] = m_fMax[2] - m_fMin[2];
}

void CSecmRotPlot3D::ComputeColourLevels() {
    if (m_nX < 1 || m_nY < 1) return;
    // Six labels divide the full range into fifths: 0 to 1 gives 0, 0.2, 0.4 and so on up to 1.
    for (int k = 0; k <= 5; ++k) {
        char buf[64];
        std::snprintf(buf, sizeof buf, "%.3e",
                      double(m_fFullMin[2]) + k * (double(m_fFullMax[2]) - m_fFullMin[2]) / 5);
        m_szScaleLabel[k] = buf;
        CompactExponent(m_szScaleLabel[k]);
    }
    // The limits are converted to double before the subtraction. A step of 1e-20 or less counts as
    // a flat image, and every point then gets 21, the level set in the constructor.
    const double step = (double(m_fFullMax[2]) - double(m_fFullMin[2])) / 63.0;
    const int nx = std::min(m_nX, kMaxPoints), ny = std::min(m_nY, kMaxPoints);
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            Level(i, j) = step > 1e-20 ? ProbeColourLevel(Z(i, j), m_fFullMin[2], step,
                                                          m_bReverse[2] != 0, 1, 62)
                                       : 21;
}

void CSecmRotPlot3D::MakeTickLabels() {
    // Fresh spans are needed on each call, or the widening below would add up from one call to the
    // next.
    ComputeWindowRanges();
    for (int r = 0; r < 3; ++r) {
        const int a = m_iAxisOrder[r];
        // Eleven label slots: at most ten intervals.
        m_fTicks[a] = std::clamp(m_fTicks[a], 2.0f, 10.0f);
        const float ticks = m_fTicks[a];
        // On a full X or Y axis, a span that does not divide into whole intervals is widened once.
        // With span 10 and 4 ticks, 2 * 4 = 8 differs from 10; a round step of 2 then makes the
        // span 12 and the interval 3.
        if (a < 2 && m_bFullAxis[a] && float(int(m_fSpan[a] / ticks)) * ticks != m_fSpan[a])
            m_fSpan[a] += m_fLabelRoundStep;
        const float g = m_fSpan[a] / ticks;
        // A reversed axis is anchored at its maximum, so any widening goes below the minimum. For
        // 0 to 10 widened to 12 with 4 ticks, the labels are 0, 3, 6, 9, 12 normally and -2, 1, 4,
        // 7, 10 when reversed.
        for (int k = 0; k <= int(ticks); ++k)
            m_szTickLabel[a][k] = ProbeTickText(m_bReverse[a] ? m_fMax[a] - (ticks - float(k)) * g
                                                              : m_fMin[a] + float(k) * g);
    }
}

void CSecmRotPlot3D::PlaceAxes() {
    const POINT* A = m_ptFaceA[m_iStep];
    const POINT* B = m_ptFaceB[m_iStep];
    // Stores where an axis starts and how far one tick moves along it: an edge of 3000 by 1000
    // with 5 ticks gives steps of 600 and 200.
    const auto set = [&](int r, POINT origin, POINT d) {
        m_ptAxisOrigin[r] = origin;
        m_fTickStepX[r] = float(d.x) / m_fTicks[r];
        m_fTickStepY[r] = float(d.y) / m_fTicks[r];
    };
    // Axis 0 joins the two faces along the bottom. Which of the two bottom edges is used depends
    // on whether face B starts left of face A at this step.
    if (B[0].x < A[0].x) set(0, A[1], Minus(B[1], A[1]));
    else set(0, A[0], Minus(B[0], A[0]));
    {
        const float dx = m_fTickStepX[0], dy = m_fTickStepY[0];
        // A steep axis has its labels beside it, on the right if it rises to the right and on the
        // left otherwise; a shallow one has them below.
        m_ptLabelOffset[0] = std::fabs(dy) > std::fabs(dx)
                                 ? POINT{(dx > 0) == (dy > 0) ? 80 : -80, 0}
                                 : POINT{0, -100};
    }
    // Axis 1 runs along the bottom of one face, chosen by the direction of face B's own bottom
    // edge.
    if (B[1].x < B[0].x) set(1, A[0], Minus(A[1], A[0]));
    else set(1, B[0], Minus(B[1], B[0]));
    {
        const float dx = m_fTickStepX[1], dy = m_fTickStepY[1];
        const bool right = (dx > 0 && dy > 0) || std::abs(A[1].y - m_rcPlot[2]) < 5;
        m_ptLabelOffset[1] = std::fabs(dy) > std::fabs(dx) ? POINT{right ? 80 : -80, 0}
                                                           : POINT{0, -100};
    }
    // Both lists name the same four vertical edges in the same order, so one index finds the two
    // ends of an edge. The leftmost edge carries axis 2, and its labels go to its left.
    const POINT bottom[4] = {A[0], B[0], A[1], B[1]};
    const POINT top[4] = {A[3], B[3], A[2], B[2]};
    int best = 0;
    for (int i = 1; i < 4; ++i)
        if (bottom[i].x < bottom[best].x) best = i;
    set(2, bottom[best], Minus(top[best], bottom[best]));
    m_ptLabelOffset[2] = POINT{-80, 0};
}

// A cell needs two points in each direction; with fewer, neither projection nor quads are made and
// the old ones remain.
bool CSecmRotPlot3D::WindowOfTwo() const {
    return m_iWinEnd[0] - m_iWinStart[0] >= 2 && m_iWinEnd[1] - m_iWinStart[1] >= 2;
}

void CSecmRotPlot3D::Project() {
    if (!WindowOfTwo()) return;
    // Points outside the window are left at the origin rather than at a position from an earlier
    // view.
    for (int i = 0; i < std::min(m_nX, kMaxPoints); ++i)
        for (int j = 0; j < std::min(m_nY, kMaxPoints); ++j) Proj(i, j) = POINT{};
    const POINT* A = m_ptFaceA[m_iStep];
    const POINT* B = m_ptFaceB[m_iStep];
    POINT a[4], b[4];
    std::copy_n(A, 4, a);
    std::copy_n(B, 4, b);
    // Below, X runs from a[k] to b[k], Y from corner 0 to 1 and from 3 to 2, and Z from the first
    // of those edges to the second. Reordering the corners therefore exchanges axes: mode 1 swaps
    // Y with Z, and mode 2 swaps X with Z by pairing bottom corners with top ones.
    if (m_iAxisMode == 1) {
        std::swap(a[1], a[3]);
        std::swap(b[1], b[3]);
    } else if (m_iAxisMode == 2) {
        a[2] = B[1], a[3] = B[0], b[0] = A[3], b[1] = A[2];
    }
    // A flat span would divide by zero: it counts as 1, and a flat image lies at the
    // middle of the box.
    const auto span = [](float s) { return s != 0.0f ? s : 1.0f; };
    const float sx = span(m_fSpan[0]), sy = span(m_fSpan[1]), sz = span(m_fSpan[2]);
    const bool flat = m_fSpan[2] == 0.0f;
    // Reverse and flip cancel each other when both are set.
    const bool fx = m_bReverse[0] != m_bFlip[0], fy = m_bReverse[1] != m_bFlip[1],
               fz = m_bReverse[2] != m_bFlip[2];
    // Moves t data units along an edge, or back from its far end. On an edge of 3000 units with
    // span 10, a value 4 above the minimum lies 1200 from the start, or 1800 when run backwards.
    const auto along = [](POINT from, float ux, float uy, float t, bool back) {
        const int ox = int(t * ux), oy = int(t * uy);
        return back ? POINT{from.x - ox, from.y - oy} : POINT{from.x + ox, from.y + oy};
    };
    for (int i = m_iWinStart[0]; i < m_iWinEnd[0]; ++i) {
        const float tx = m_fX[i] - m_fMin[0];
        POINT e[4];
        // The box is narrowed one axis at a time: X gives a slice with four corners, Y gives one
        // point on each of two opposite edges, and Z gives the final point between them.
        for (int k = 0; k < 4; ++k)
            e[k] = along(fx ? b[k] : a[k], float(b[k].x - a[k].x) / sx,
                         float(b[k].y - a[k].y) / sx, tx, fx);
        const float d0x = float(e[1].x - e[0].x) / sy, d0y = float(e[1].y - e[0].y) / sy;
        const float d1x = float(e[2].x - e[3].x) / sy, d1y = float(e[2].y - e[3].y) / sy;
        for (int j = m_iWinStart[1]; j < m_iWinEnd[1]; ++j) {
            const float ty = m_fY[j] - m_fMin[1];
            const POINT f0 = along(fy ? e[1] : e[0], d0x, d0y, ty, fy);
            const POINT f1 = along(fy ? e[2] : e[3], d1x, d1y, ty, fy);
            const float tz = flat ? 0.5f * sz : Z(i, j) - m_fMin[2];
            Proj(i, j) = along(fz ? f1 : f0, float(f1.x - f0.x) / sz, float(f1.y - f0.y) / sz,
                               tz, fz);
        }
    }
    // Both steps belong here: the quads copy the positions just computed, and the order depends on
    // the same flips and step.
    BuildCellQuads();
    ChooseDrawOrder();
}

void CSecmRotPlot3D::BuildCellQuads() {
    if (!WindowOfTwo()) return;
    const int last = m_iWinEnd[1] - 1;
    for (int i = m_iWinStart[0]; i < m_iWinEnd[0]; ++i)
        for (int j = m_iWinStart[1]; j < m_iWinEnd[1]; ++j) {
            POINT* q = Quad(i, j);
            // All corners start at the point itself and move to a neighbour only if the window has
            // one. The first row and the last column thus collapse to a line or a point, and a
            // window of 5 by 4 points has 4 by 3 real cells.
            for (int k = 0; k < 4; ++k) q[k] = Proj(i, j);
            if (i > m_iWinStart[0]) q[0] = Proj(i - 1, j);
            if (j < last) q[2] = Proj(i, j + 1);
            if (i > m_iWinStart[0] && j < last) q[3] = Proj(i - 1, j + 1);
            q[4] = q[0];
        }
}

void CSecmRotPlot3D::ChooseDrawOrder() {
    const bool rx = m_bReverse[0] != m_bFlip[0], ry = m_bReverse[1] != m_bFlip[1];
    // Quadrant 0 has neither axis running backwards, 1 both, 2 only X and 3 only Y. In mode 0,
    // quadrant 0 at step 6 falls in band 1 and gives order 0; at step 13 it falls in band 3 and
    // gives 3.
    const int q = !rx && !ry ? 0 : rx && ry ? 1 : rx ? 2 : 3;
    const int band = m_iStep <= 4 ? 0 : m_iStep <= 7 ? 1 : m_iStep <= 12 ? 2 : 3;
    m_iDrawOrder = kDrawOrder[std::clamp(m_iAxisMode, 0, 2)][q][band];
}

void CSecmRotPlot3D::Recompute() {
    PlaceAxes();
    // Has to come before Project, which divides by the spans that this call computes and may
    // widen.
    MakeTickLabels();
    // Matches the axis exchange in Project: mode 1 swaps entries 1 and 2, mode 2 swaps 0 and 2. A
    // mode outside 0 to 2 is clamped here, as in ChooseDrawOrder.
    static constexpr int kOrders[3][3] = {{0, 1, 2}, {0, 2, 1}, {2, 1, 0}};
    std::copy_n(kOrders[std::clamp(m_iAxisMode, 0, 2)], 3, m_iAxisOrder);
    Project();
}
