/*
 * Paints the whole surface plot onto a page whose vertical coordinate grows upward. Redraw runs
 * every stage, and RedrawView repeats just the stages a changed view needs. Both set the page
 * mapping first, then call PrepareView, which projects the current row and column of the view
 * table, and then paint from back to front: background, title, box, axes, surface. The stages pass
 * nothing to each other directly but share member state such as the frame edges, the silhouette,
 * the axis steps and the drawing order, so none of them may run before PrepareView has refreshed
 * it. The view menu at the end also writes state back, namely the colour-scale flag and the
 * command of the view it recognised.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "app/Globals.h"
#include "probe/SecmPlot3D.h"

namespace {

constexpr COLORREF kTextColour = RGB(63, 63, 63);

LogPen Pen(int width, COLORREF colour) { return LogPen{PS_SOLID, width, colour}; }

// Floor division: the slice a coordinate falls in, for negative offsets too.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// The menu entries from the lowest; the code of each is its key's scan code.
struct MenuEntry {
    const char* text;
    int code;
};
// clang-format off
constexpr MenuEntry kMenu[] = {
    {"[&B] BottoM          ", 48},
    {"[&T] Top             ", 20},
    {"[&R] Right           ", 19},
    {"[&L] Left            ", 38},
    {"[&A] reAr            ", 30},
    {"[&F] Front           ", 33},
    {"[&C] Color Scale Poot", 46},
};

// View names: row, columns, X mirror equal to the sign, Y equal, value mirror, name, command.
struct ViewName {
    int rowFrom, rowTo, column;
    bool xEqual, yEqual;
    int valueMirror;
    const char* name;
    int command;
};
// The row bounds are inclusive. Top and BottoM share rows 7 to 8 and column 0, and are told apart
// by the Y comparison and the value mirror.
constexpr ViewName kViewNames[] = {
    {20, 20, 0, true,  true,  0, "Color Scale Poot", 46},
    {0,  0,  0, true,  false, 0, "Front           ", 33},
    {0,  0,  0, false, true,  0, "reAr            ", 30},
    {0,  0,  5, false, true,  0, "Left            ", 38},
    {0,  0,  5, true,  false, 0, "Right           ", 19},
    {7,  8,  0, true,  false, 0, "Top             ", 20},
    {7,  8,  0, true,  true,  1, "BottoM          ", 48},
};
// clang-format on

}  // namespace

// A negative font height makes the band taller: a height of -12 gives 100 + 300 = 400 units.
// Clicks on the menu are matched with the same height, so drawing and hit testing must both take
// it from here.
int ProbeMenuBandHeight() { return 100 - 25 * g_lfAxisLabel.height; }

// Returns false and draws nothing when the window is not valid. The title, the view name and the
// menu all lie inside the area EraseBackground can wipe, so they have to come after it. The colour
// bar lies further left than that area and wipes its own labels. It is drawn before DrawViewMenu,
// so it sees the colour-scale flag as the last view command or the previous drawing left it.
bool CSecmPlot3D::Redraw(DrawContext& dc, bool erase) {
    if (!WindowValid()) return false;
    SetupPage(dc);
    PrepareView();
    DrawColourBar(dc);
    if (erase) EraseBackground(dc);
    DrawTitle(dc);
    DrawBox(dc);
    DrawAxes(dc);
    DrawSurface(dc);
    DrawSelectedMarker(dc);
    DrawViewMenu(dc);
    dc.SetTextColor(0);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    return true;
}

// Always erases, and leaves out the colour bar, the selection marker and the menu. Once a layout
// exists only the mapping is renewed, so the frame and the view table are kept as they are.
void CSecmPlot3D::RedrawView(DrawContext& dc) {
    if (!WindowValid()) return;
    // The frame is laid out by the first drawing, whichever comes first.
    if (m_bLaidOut) SetMapping(dc);
    else SetupPage(dc);
    PrepareView();
    EraseBackground(dc);
    DrawTitle(dc);
    DrawBox(dc);
    DrawAxes(dc);
    DrawSurface(dc);
}

void CSecmPlot3D::DrawTitle(DrawContext& dc) {
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut((m_iFrameLeft + m_iFrameRight) / 2, 10000, m_strTitle);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
}

void CSecmPlot3D::SetMapping(DrawContext& dc) {
    const ProbePage page = MapProbePage(dc, m_rcWindow, m_ptDeviceOrigin);
    m_fAspect = page.aspect;
    m_fScaleX = page.scaleX;
    m_fScaleY = page.scaleY;
}

// The factor is truncated before it multiplies: an aspect of 0.75 gives int(11.25) = 11, so a base
// height of -12 becomes -132. A width of 0 lets the font mapper choose one to suit the height.
void CSecmPlot3D::ScaleLabelFont() {
    m_lfLabel.height = g_lfAxisLabel.height * int(15.0f * m_fAspect);
    m_lfLabel.width = 0;
}

// The frame, the label font and the view table depend on the page size, so they are rebuilt on the
// first drawing and after a size change, while the mapping is set on each call.
void CSecmPlot3D::SetupPage(DrawContext& dc) {
    const ProbePage page = MapProbePage(dc, m_rcWindow, m_ptDeviceOrigin);
    m_fAspect = page.aspect;
    m_fScaleX = page.scaleX;
    m_fScaleY = page.scaleY;
    // The first drawing always lays out, whatever the window's size.
    if (!m_bLaidOut || page.width != m_szLaidOut.cx || page.height != m_szLaidOut.cy) {
        ScaleLabelFont();
        m_lfLabel.faceName = "Arial Narrow";
        m_lfLabel.escapement = 0;
        // GetTextMetrics measures the selected font, so the label font must be selected before the
        // half height is taken.
        dc.SelectFont(m_lfLabel);
        m_iHalfTextHeight = dc.GetTextMetrics().height / 2;
        ProbePlotFrame(page, m_iFrameLeft, m_iFrameRight, m_iFrameBottom, m_iFrameTop);
        // The view table is computed from the frame edges and the aspect, so both must be up to
        // date here.
        BuildViewTable();
        m_szLaidOut = SIZE{page.width, page.height};
        m_bLaidOut = true;
    }
    dc.SetTextColor(kTextColour);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
}

// Must run again after a change of row, column, mirror flags or visible range. Otherwise Node,
// Cell, the silhouette and the tick labels still describe the previous view.
void CSecmPlot3D::PrepareView() {
    FindHiddenCorner();
    ChooseDrawingOrder();
    PlaceAxes();
    BuildTickLabels();
    Project(m_ptFaceMin[m_iRow][m_iColumn], m_ptFaceMax[m_iRow][m_iColumn]);
}

// Wipes around the surface, not beneath it: four white polygons run along the upper, right, lower
// and left outline of the nodes and out to the margins. The filled cells cover the inside
// themselves. A wire frame covers nothing, so there the whole rectangle is wiped instead.
void CSecmPlot3D::EraseBackground(DrawContext& dc) {
    const int L = m_iFrameLeft, R = m_iFrameRight, Y0 = m_iFrameBottom, Y1 = m_iFrameTop;
    dc.SelectPen(Pen(1, RGB(255, 255, 255)));
    dc.SelectBrush(LogBrush{BS_SOLID, RGB(255, 255, 255)});
    if (m_iWireFrame == 1) {
        dc.Rectangle(L - 1000, 200, R + 950, 10000);
        return;
    }
    const int nx = m_iEnd[0] - m_iFirst[0], ny = m_iEnd[1] - m_iFirst[1];
    // No outline can be traced from a single row or column, and DrawSurface paints no cells then
    // either. The test also keeps the divisions below away from zero.
    if (nx < 2 || ny < 2) return;
    // A slice narrower than one unit would never advance.
    const int cw = std::max(1, (R - L) / nx);
    const int rh = std::max(1, (Y1 - Y0) / ny);
    // Rounding the slice width down can nearly double the number of slices: a frame 399 units wide
    // with 200 points gets slices of 1 unit, 399 of them. Outline points stop at 396, which leaves
    // room for the four corners fill adds.
    constexpr int kMaxOutline = 400;

    // The flag tells a slice without a node from one whose node happens to be at the origin.
    struct Pick {
        bool set = false;
        POINT pt;
    };

    // Slices are visited in drawing order; each contributes its extreme node.
    const auto collect = [&](bool byX, int first, int step, int count, bool closedTop, auto better,
                             auto admit) {
        // One slot per slice. Slots that stay unset are skipped at the end, so the outline runs
        // straight across a slice without nodes.
        std::vector<Pick> picks(static_cast<size_t>(std::max(0, count)));
        for (int x = m_iFirst[0]; x < m_iEnd[0]; ++x)
            for (int y = m_iFirst[1]; y < m_iEnd[1]; ++y) {
                const POINT n = Node(x, y);
                if (!admit(n)) continue;
                // The slice is chosen by one coordinate, and better compares the other one.
                const int v = byX ? n.x : n.y;
                // Slice s spans (e - |step|, e), or (e - |step|, e] for the row outlines.
                int s;
                if (step > 0) {
                    const int d = v - first;  // (s - 1) * step < d < s * step
                    // With first = 1500 and step = 400, a node at 1900 has d = 400 and falls in
                    // slice 1, while one at 1901 falls in slice 2.
                    if (closedTop) s = d % step == 0 ? d / step : FloorDiv(d, step) + 1;
                    else {
                        // A node exactly on a slice edge belongs to no slice of the column
                        // outlines. Adding step before the second remainder folds negative offsets
                        // into 0..step - 1.
                        if (((d % step) + step) % step == 0) continue;
                        s = FloorDiv(d, step) + 1;
                    }
                } else {
                    const int w = -step;
                    // Slice s spans (e - w, e) with e = first - s * w, so first - v lies in
                    // (s * w, (s + 1) * w), or [s * w, (s + 1) * w) for the row outlines.
                    const int d = first - v;
                    // With first = 9500 and w = 400, a node at 9500 falls in slice 0 and one at
                    // 9100 in slice 1. Nodes above first are dropped, because the division would
                    // truncate small negative offsets to slice 0.
                    if (closedTop) {
                        if (d < 0) continue;
                        s = d / w;  // the top edge belongs to the slice
                    } else {
                        if (((d % w) + w) % w == 0) continue;
                        s = FloorDiv(d, w);
                    }
                }
                // Nodes may lie outside the frame, so the slice number is checked before it is
                // used as an index.
                if (s < 0 || s >= count) continue;
                Pick& p = picks[size_t(s)];
                // The comparisons are strict, so among equal nodes the first one visited stays.
                if (!p.set || better(n, p.pt)) p = Pick{true, n};
            }
        std::vector<POINT> pts;
        // Slice order is also the order along the outline, which keeps the polygon from doubling
        // back on itself.
        for (const Pick& p : picks)
            if (p.set && int(pts.size()) < kMaxOutline - 4) pts.push_back(p.pt);
        return pts;
    };
    // Takes the points by value because it appends the four margin corners that close the polygon.
    const auto fill = [&](std::vector<POINT> pts, POINT a, POINT b, POINT c, POINT d) {
        if (pts.empty()) return;
        pts.push_back(a);
        pts.push_back(b);
        pts.push_back(c);
        pts.push_back(d);
        dc.Polygon(pts.data(), int(pts.size()));
    };
    // Rounded up so that a partial last slice counts: a width of 5999 with slices of 299 gives 21.
    const int countX = (R - L + cw - 1) / cw;  // x = L, L + cw, ... while x < R
    const int countY = (Y1 - Y0 + rh - 1) / rh;
    // Upper outline, left to right.
    auto up = collect(true, L, cw, countX, false, [](POINT n, POINT b) { return n.y > b.y; },
                      [&](POINT n) { return n.y > Y0 - 100; });
    // The check has to be made here as well as in fill, because front() and back() are evaluated
    // before fill is entered.
    if (!up.empty())
        fill(up, {R + 1000, up.back().y}, {R + 1000, 10000}, {L - 1000, 10000},
             {L - 1000, up.front().y});
    // Right outline, top to bottom.
    auto right = collect(false, Y1, -rh, countY, true, [](POINT n, POINT b) { return n.x > b.x; },
                         [&](POINT n) { return n.x > L - 100; });
    // The corners go on from the lowest outline point, down to the bottom margin, round the right
    // side and back above the first point.
    if (!right.empty())
        fill(right, {right.back().x, 200}, {R + 1000, 200}, {R + 1000, 10000},
             {right.front().x, 10000});
    // Lower outline, right to left.
    auto low = collect(true, R, -cw, countX, false, [](POINT n, POINT b) { return n.y < b.y; },
                       [&](POINT n) { return n.y < Y1 + 100; });
    if (!low.empty())
        fill(low, {L - 1000, low.back().y}, {L - 1000, 200}, {R + 1000, 200},
             {R + 1000, low.front().y});
    // Left outline, bottom to top.
    auto left = collect(false, Y0, rh, countY, true, [](POINT n, POINT b) { return n.x < b.x; },
                        [&](POINT n) { return n.x < R + 100; });
    if (!left.empty())
        fill(left, {left.back().x, 10000}, {L - 1000, 10000}, {L - 1000, 200},
             {left.front().x, 200});
}

// The silhouette holds six corners and repeats the first as a seventh point. The hidden corner is
// joined to every second one of them, which gives the three edges at the back of the box. These
// edges are drawn even at grid density 0, while the outline and the wall grids are not.
void CSecmPlot3D::DrawBox(DrawContext& dc) {
    dc.SelectPen(Pen(16, RGB(193, 193, 255)));
    if (m_iGridDensity > 0) dc.Polyline(m_ptSilhouette, 7);
    for (int i : {0, 2, 4}) {
        dc.MoveTo(m_ptHidden.x, m_ptHidden.y);
        dc.LineTo(m_ptSilhouette[i].x, m_ptSilhouette[i].y);
    }
    const POINT* s = m_ptSilhouette;
    // The three back faces all meet at the hidden corner. The corners of each are passed in order
    // around the face, since DrawFaceGrid pairs p0-p1 with p3-p2 and p0-p3 with p1-p2.
    DrawFaceGrid(dc, s[0], s[1], s[2], m_ptHidden);
    DrawFaceGrid(dc, m_ptHidden, s[2], s[3], s[4]);
    DrawFaceGrid(dc, s[0], m_ptHidden, s[4], s[5]);
}

void CSecmPlot3D::DrawFaceGrid(DrawContext& dc, POINT p0, POINT p1, POINT p2, POINT p3) {
    if (m_iGridDensity < 1) return;
    const float NX = float(m_iGridDensity) * m_fDivisions[0];
    const float NV = float(m_iGridDensity) * m_fDivisions[2];
    dc.SelectPen(Pen(1, RGB(192, 192, 255)));
    const auto at = [](POINT a, POINT b, float f) {
        return POINT{a.x + int(f * float(b.x - a.x)), a.y + int(f * float(b.y - a.y))};
    };
    // Starts at 1 and stops one short, because the edges belong to DrawBox. A density of 2 with 5
    // divisions gives NV = 10, so nine lines at tenths of the edge.
    for (int t = 1; t <= int(NV) - 1; ++t) {
        const POINT a = at(p0, p1, float(t) / NV), b = at(p3, p2, float(t) / NV);
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    }
    for (int t = 1; t <= int(NX) - 1; ++t) {
        const POINT a = at(p0, p3, float(t) / NX), b = at(p1, p2, float(t) / NX);
        dc.MoveTo(a.x, a.y);
        dc.LineTo(b.x, b.y);
    }
}

// Hides the far side purely by painting order, with no depth test. The order therefore has to
// match the current view, which PrepareView sees to.
void CSecmPlot3D::DrawSurface(DrawContext& dc) {
    dc.SelectPen(Pen(1, RGB(63, 0, 0)));
    if (m_iEnd[0] - m_iFirst[0] < 2 || m_iEnd[1] - m_iFirst[1] < 2) return;
    const int s = m_iColourScheme;
    const bool colour = m_iColourMode == 1;
    // Bit 1 of the order reverses X and bit 0 reverses Y. With order 2 and points 0 to 19 on both
    // axes, X runs from 19 down to 0 and Y from 0 up to 19.
    const bool xDown = (m_iOrder & 2) != 0, yDown = (m_iOrder & 1) != 0;
    // Index i of n along an axis, in the direction the drawing order asks for.
    const auto xAt = [&](int i) { return xDown ? m_iEnd[0] - 1 - i : m_iFirst[0] + i; };
    const auto yAt = [&](int i) { return yDown ? m_iEnd[1] - 1 - i : m_iFirst[1] + i; };
    const int nx = m_iEnd[0] - m_iFirst[0], ny = m_iEnd[1] - m_iFirst[1];
    if (m_iWireFrame == 0) {
        // With colour off, this pen and brush stay selected for all the cells.
        dc.SelectPen(m_pPen[s][62]);
        dc.SelectBrush(m_pBrush[s][0]);
        // Far cells first: nearer ones paint over them.
        for (int i = 0; i < nx; ++i)
            for (int j = 0; j < ny; ++j) {
                const int x = xAt(i), y = yAt(j);
                if (colour) {
                    const int level = std::clamp(Level(x, y), 0, kProbeColours - 1);
                    dc.SelectPen(m_pPen[s][level]);
                    dc.SelectBrush(m_pBrush[s][level]);
                }
                // There is one cell per node, not one per gap between nodes, so 30 x 20 points
                // give 600 polygons.
                dc.Polygon(Cell(x, y), 4);
            }
        return;
    }
    std::vector<POINT> line;
    const auto stroke = [&](auto nodeAt, int n) {
        // Without colour the pen never changes along a grid line, so one polyline does for the
        // whole line.
        if (!colour) {
            line.clear();
            for (int i = 0; i < n; ++i) line.push_back(nodeAt(i).first);
            dc.Polyline(line.data(), int(line.size()));
            return;
        }
        dc.MoveTo(nodeAt(0).first.x, nodeAt(0).first.y);
        // Each segment takes the level of the node it ends at, so n nodes give n - 1 coloured
        // segments and the level of the first node goes unused. Selecting a pen leaves the current
        // position alone, so the segments stay joined.
        for (int i = 1; i < n; ++i) {
            const auto [pt, level] = nodeAt(i);
            dc.SelectPen(m_pEdgePen[s][std::clamp(level, 0, kProbeColours - 1)]);
            dc.LineTo(pt.x, pt.y);
        }
    };
    for (int j = 0; j < ny; ++j) {
        const int y = yAt(j);
        stroke([&](int i) { return std::pair{Node(xAt(i), y), Level(xAt(i), y)}; }, nx);
    }
    for (int i = 0; i < nx; ++i) {
        const int x = xAt(i);
        stroke([&](int j) { return std::pair{Node(x, yAt(j)), Level(x, yAt(j))}; }, ny);
    }
}

// Works on a copy, so the shared label font keeps its own face and an angle of 0. Angles are in
// tenths of a degree. The orientation is set to the same value because GDI expects both to agree
// in its default graphics mode.
void CSecmPlot3D::SelectRotatedFont(DrawContext& dc, const char* face, int escapement) {
    LogFont lf = m_lfLabel;
    lf.faceName = face;
    lf.escapement = escapement;
    lf.orientation = escapement;
    dc.SelectFont(lf);
}

// Here k is the slot an axis takes on the page, and m_iAxisOrder[k] gives the data axis shown
// there. Origins, steps and tick sides go by slot, while divisions, labels and titles go by data
// axis. The caller's font is put back at the end.
void CSecmPlot3D::DrawAxes(DrawContext& dc) {
    static constexpr POINT kTickOffset[3] = {{0, -100}, {80, 0}, {-80, 0}};
    const int L = m_iFrameLeft, R = m_iFrameRight;
    const LogFont savedFont = dc.CurrentFont();
    const int half = m_iHalfTextHeight;
    for (int k = 0; k < 3; ++k) {
        const float div = m_fDivisions[m_iAxisOrder[k]];
        const POINT o = m_ptAxisOrigin[k];
        dc.SelectPen(Pen(32, m_crAxis));
        dc.MoveTo(o.x, o.y);
        dc.LineTo(o.x + int(div * m_fAxisStepX[k]), o.y + int(div * m_fAxisStepY[k]));
    }
    dc.SetTextColor(kTextColour);
    for (int k = 0; k < 3; ++k) {
        const int a = m_iAxisOrder[k];
        const float div = m_fDivisions[a];
        const float sx = m_fAxisStepX[k], sy = m_fAxisStepY[k];
        const POINT o = m_ptAxisOrigin[k];
        POINT off = kTickOffset[std::clamp(m_iTickSide[m_iRow][m_iColumn][k], 0, 2)];
        const int isx = int(sx), isy = int(sy);
        // Steps shorter than about 32 units get ticks of no length: (31, 6) gives 961 + 36 = 997
        // and falls under the limit.
        if (isx * isx + isy * isy < 1000) off = POINT{0, 0};
        const int extentX = std::abs(int(div * sx)), extentY = std::abs(int(div * sy));
        // An axis that spans less than 1000 units both ways is seen nearly end-on. It keeps its
        // line but gets no ticks, labels or title.
        if (extentX <= 999 && extentY <= 999) continue;
        dc.SelectPen(Pen(16, m_crAxis));
        SelectRotatedFont(dc, "Arial Narrow", 0);
        // A negative scan direction and a mirrored view each turn the axis round, so the two
        // together cancel out. When reversed with 5 divisions, the tick at t = 0 shows label 5.
        const bool reversed = m_iNegative[a] != m_iMirror[a];
        for (int t = 0; t <= int(div); ++t) {
            const int x = o.x + int(float(t) * sx), y = o.y + int(float(t) * sy);
            const int ex = x + 2 * off.x, ey = y + 2 * off.y;
            dc.MoveTo(x, y);
            dc.LineTo(ex, ey);
            int ty = ey;
            if (off.x == 0) dc.SetTextAlign(TA_CENTER | TA_TOP);
            else {
                // Text is aligned so that it grows away from the axis. It hangs below its anchor,
                // so raising it by half its height centres it on the tick.
                dc.SetTextAlign((off.x < 0 ? TA_RIGHT : TA_LEFT) | TA_TOP);
                ty += half;
            }
            const int label = std::clamp(reversed ? int(div) - t : t, 0, 10);
            dc.TextOut(ex, ty, m_szTick[a][label]);
        }
        // Only axes of 1600 units or more have room for the three marks between ticks, which are
        // half as long as the main ones.
        if (extentX > 1599 || extentY > 1599) {
            dc.SelectPen(Pen(8, m_crAxis));
            for (int t = 0; t < int(div); ++t)
                for (float f : {0.25f, 0.5f, 0.75f}) {
                    const int x = o.x + int((float(t) + f) * sx), y = o.y + int((float(t) + f) * sy);
                    dc.MoveTo(x, y);
                    dc.LineTo(x + off.x, y + off.y);
                }
        }
        // Title.
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        const POINT oo{2 * off.x, 2 * off.y};
        const POINT mid{o.x + int(div * sx / 2), o.y + int(div * sy / 2)};
        const bool leftHalf = mid.x < (L + R) / 2;
        int tx = mid.x, ty = mid.y, esc = 0;
        const char* face = "Times New Roman";
        if (std::fabs(sx) >= 0.05f && std::fabs(sy) >= 0.05f) {
            // The slope in tenths of a degree. The test above keeps sx away from zero, and the
            // cast truncates toward zero, so a slope under a tenth of a degree gives 0.
            const int angle = int(std::atan((sy / sx) / m_fAspect) * 1800.0 / 3.142593);
            // The arctangent stays within a quarter turn, so the angle lies in -899..899 and the
            // four branches cover it all. The offsets are multiples of the full tick length, which
            // moves the title to the side the ticks point to, beyond their labels.
            if (angle >= 450 && angle <= 899) {
                esc = 3600 - angle;
                tx += (leftHalf ? 4 : 3) * oo.x;
                ty += (leftHalf ? 4 : 3) * oo.y - 2 * half;
            } else if (angle >= -899 && angle <= -451) {
                esc = 1800 - angle;
                if (leftHalf) {
                    tx += -std::abs(oo.y) + 4 * oo.x;
                    ty += 5 * oo.y;
                } else {
                    tx += 3 * oo.x;
                    ty += 3 * oo.y;
                }
            } else if (angle >= -450 && angle <= -1) {
                esc = leftHalf ? 3600 - angle : 1800 - angle;
                tx += 3 * oo.x;
                ty += 3 * oo.y - half;
            } else {
                // 1..449, and an angle that truncates to 0, which reads as level.
                esc = angle > 0 ? 3600 - angle : 0;
                tx += 2 * oo.x;
                ty += 2 * oo.y - 2 * half;
            }
        } else if (std::fabs(sx) >= 0.05f) {
            ty = o.y + 2 * oo.y - 2 * half;
        } else {
            // An upright axis has its title turned by 270 degrees, reading downward. In slot 2 the
            // shifts add up to 3 + 2 + 1 = 6 tick lengths, which is 960 units for a tick of 160.
            esc = 2700;
            tx = o.x + 3 * oo.x + (k == 2 ? 2 * oo.x : 0);
        }
        if (k == 2) tx += oo.x;
        SelectRotatedFont(dc, face, esc);
        dc.TextOut(tx, ty, m_strAxisTitle[a]);
    }
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SelectFont(savedFont);
}

// Does nothing unless colour is on. The labels divide the span from m_fFullMin to m_fFullMax
// evenly: 0 to 10 with n = 5 gives 0, 2, 4, 6, 8 and 10.
void CSecmPlot3D::DrawColourBar(DrawContext& dc) {
    if (m_iColourMode != 1) return;
    dc.SetTextColor(kTextColour);
    SelectRotatedFont(dc, "Arial Narrow", 0);
    const int n = m_bColourScaleView ? 4 : 5;
    const float lo = m_fFullMin[2], span = m_fFullMax[2] - m_fFullMin[2];
    for (int t = 0; t <= n; ++t) m_szBarLabel[t] = ProbeTickText(lo + float(t) * span / float(n));
    const int s = m_iColourScheme;
    const int x0 = m_iFrameLeft / 2 - 200;
    int y = 2000;
    // Level 62 is at the bottom and level 4 at the top, which makes 59 bands of 100 units, from
    // 2000 up to 7900.
    for (int index = 62; index >= 4; --index) {
        dc.SelectPen(m_pPen[s][index]);
        dc.SelectBrush(m_pBrush[s][index]);
        const POINT band[4] = {{x0, y}, {x0 + 200, y}, {x0 + 200, y + 100}, {x0, y + 100}};
        dc.Polygon(band, 4);
        y += 100;
    }
    const int half = m_iHalfTextHeight;
    const int firstY = 2000 + half, lastY = y + half;
    dc.SelectPen(Pen(1, RGB(255, 255, 255)));
    dc.SelectBrush(m_pBrush[0][0]);
    // Covers the labels of the previous drawing, which EraseBackground does not reach. It must
    // come before the new labels are written.
    dc.Rectangle(x0 - 50 - 600, firstY - 500, x0 - 50 + 20, 8200);
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    for (int t = 0; t <= n; ++t) {
        // With a negative sign the levels rise with the value instead of falling, so the labels
        // are turned round to stay beside their colours.
        const int label = m_iNegative[2] ? n - t : t;
        dc.TextOut(x0 - 50, firstY + t * (lastY - firstY) / n, m_szBarLabel[label]);
    }
    SelectRotatedFont(dc, "Times New Roman", 0);
    dc.SetTextAlign(TA_CENTER | TA_TOP);
    dc.TextOut(1000, 8700, m_strAxisTitle[2]);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
}

// A selection outside the visible range is kept but not drawn, so it shows again after zooming
// out.
void CSecmPlot3D::DrawSelectedMarker(DrawContext& dc) {
    if (!m_bSelected) return;
    if (m_iSelX < m_iFirst[0] || m_iSelX >= m_iEnd[0] || m_iSelY < m_iFirst[1] ||
        m_iSelY >= m_iEnd[1])
        return;
    const POINT p = Node(m_iSelX, m_iSelY);
    DrawMarkerAt(p.x, p.y, dc);
}

void CSecmPlot3D::DrawMarkerAt(int x, int y, DrawContext& dc) {
    dc.SelectPen(Pen(32, RGB(0, 0, 0)));
    // The null brush leaves the surface visible inside the ring.
    dc.SelectBrush(LogBrush{BS_NULL, 0});
    const int dy = int(30.0f * m_fAspect);
    dc.Ellipse(x - 30, y + dy, x + 30, y - dy);
}

void CSecmPlot3D::DrawViewMenu(DrawContext& dc) {
    const int Y0 = m_iFrameBottom;
    dc.SelectFont(m_fontMenu);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SetTextColor(RGB(63, 63, 128));
    const int h = ProbeMenuBandHeight();
    // Text hangs below its anchor, so entry 0 lies under the frame's bottom edge and entry 1 fills
    // the first band above it.
    for (int i = 0; i < 7; ++i) dc.TextOut(8000, Y0 + i * h, kMenu[i].text);
    dc.SetTextColor(RGB(128, 0, 0));
    dc.TextOut(7900, Y0 + 7 * h, "Press &Key or LButtonDblClk:");
    dc.SetTextColor(RGB(128, 63, 63));
    m_bColourScaleView = false;
    // Mirror flags are compared with the scan signs, so a name stands for the same side of the
    // data whichever way it was scanned. At row 0 and column 0 with no negative signs, mirrors 0,
    // 1, 0 give X equal and Y unequal, which is Front.
    const bool xEqual = m_iMirror[0] == m_iNegative[0];
    const bool yEqual = m_iMirror[1] == m_iNegative[1];
    for (const ViewName& v : kViewNames) {
        if (m_iRow < v.rowFrom || m_iRow > v.rowTo || m_iColumn != v.column ||
            xEqual != v.xEqual || yEqual != v.yEqual || m_iMirror[2] != v.valueMirror)
            continue;
        if (v.command == 46) m_bColourScaleView = true;
        else dc.TextOut(m_iFrameLeft, Y0 / 2, std::string(36, ' '));
        dc.TextOut(m_iFrameLeft, Y0 / 2, v.name);
        // Records the command of the recognised view. When no entry matches, m_iCommand keeps its
        // value and the name area is blanked.
        m_iCommand = v.command;
        return;
    }
    dc.TextOut(m_iFrameLeft, Y0 / 2, std::string(36, ' '));
}
