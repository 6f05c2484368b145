/*
 * Paints the turning box with its surface and turns mouse and key input into changes of the view.
 * A paint goes from the page mapping through an optional recompute to the box, the axes, the
 * surface and the selection marker, so that later parts lie over earlier ones. A change of step or
 * axis mode sets the recompute flag for the next paint, while a wheel zoom projects the new window
 * at once. Picking a node searches the projected positions, so it needs a finished projection of
 * the current window.
 */
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "probe/SecmRotPlot3D.h"

namespace {

constexpr COLORREF kText = RGB(63, 63, 63);

LogPen Pen(int width, COLORREF colour) { return LogPen{PS_SOLID, width, colour}; }

void Line(DrawContext& dc, POINT a, POINT b) {
    dc.MoveTo(a.x, a.y);
    dc.LineTo(b.x, b.y);
}

// The two walls away from the bottom corner with the smallest x: their outline (five
// corners), a second line, and the two wall grids (p0, p1, ticks, p2, p3, ticks). Corners
// 0..3 are face A, 4..7 face B; ticks 0 X, 1 Y, 2 Z.
struct WallRule {
    int outline[5];
    int line[2];
    int grid[2][6];
};
// clang-format off
constexpr WallRule kWalls[4] = {
    /* A0 */ {{0, 3, 2, 6, 5}, {1, 2}, {{0, 3, 2, 2, 1, 1}, {1, 2, 2, 6, 5, 0}}},
    /* B0 */ {{4, 7, 3, 2, 1}, {0, 3}, {{4, 7, 2, 3, 0, 0}, {0, 3, 2, 2, 1, 1}}},
    /* A1 */ {{4, 7, 6, 2, 1}, {5, 6}, {{1, 2, 2, 6, 5, 0}, {4, 7, 2, 6, 5, 1}}},
    /* B1 */ {{0, 3, 7, 6, 5}, {4, 7}, {{5, 6, 2, 7, 4, 1}, {4, 7, 2, 3, 0, 0}}},
};
// clang-format on

}  // namespace

// The mapping is set up first because the recompute and the drawing work in page units. Without
// points the box is still drawn, and an empty or negative window leaves out the axes and the
// surface.
void CSecmRotPlot3D::Draw(DrawContext& dc) {
    SetupMapping(dc);
    if (m_bRecompute) {
        Recompute();
        m_bRecompute = 0;
    }
    DrawBox(dc);
    if (m_nPointCount <= 0) return;
    if (0 <= m_iWinStart[0] && m_iWinStart[0] < m_iWinEnd[0] && 0 <= m_iWinStart[1] &&
        m_iWinStart[1] < m_iWinEnd[1]) {
        DrawAxes(dc);
        DrawSurface(dc);
        if (m_bSelectionValid) DrawSelection(dc);
    }
}

void CSecmRotPlot3D::DrawBox(DrawContext& dc) {
    const POINT* A = m_ptFaceA[m_iStep];
    const POINT* B = m_ptFaceB[m_iStep];
    const POINT corner[8] = {A[0], A[1], A[2], A[3], B[0], B[1], B[2], B[3]};
    dc.SelectPen(Pen(16, m_crBox));
    // Corners 0 and 1 of both faces lie on the floor, so this order walks round it and ends where
    // it began.
    const POINT floor[5] = {A[0], A[1], B[1], B[0], A[0]};
    dc.Polyline(floor, 5);
    DrawWallGrid(dc, A[0], A[1], m_fTicks[1], B[1], B[0], m_fTicks[0]);
    // The bottom corner with the smallest x, in the order A0, B0, A1, B1.
    const int candidates[4] = {0, 4, 1, 5};
    // The start value lies 100 beyond the right edge, so a corner further out is not chosen, and
    // if none qualifies only the floor is drawn. The strict comparison keeps the earlier candidate
    // when two share an x.
    int best = -1, bestX = m_rcPlot[1] + 100;
    for (int i = 0; i < 4; ++i)
        if (corner[candidates[i]].x < bestX) bestX = corner[candidates[i]].x, best = i;
    if (best < 0) return;
    // With A0 leftmost the outline runs A0, A3, A2, B2, B1 and the extra line is A1 to A2, the
    // upright edge where the two walls meet.
    const WallRule& w = kWalls[best];
    dc.SelectPen(Pen(16, m_crBox));
    POINT outline[5];
    for (int i = 0; i < 5; ++i) outline[i] = corner[w.outline[i]];
    dc.Polyline(outline, 5);
    Line(dc, corner[w.line[0]], corner[w.line[1]]);
    for (const auto& g : w.grid)
        DrawWallGrid(dc, corner[g[0]], corner[g[1]], m_fTicks[g[2]], corner[g[3]], corner[g[4]],
                     m_fTicks[g[5]]);
}

// The points go round the wall: one set of lines joins edge p0-p1 to edge p3-p2, the other joins
// p0-p3 to p1-p2. Reversing p2 and p3 would make the lines cross.
void CSecmRotPlot3D::DrawWallGrid(DrawContext& dc, POINT p0, POINT p1, float g1, POINT p2,
                                  POINT p3, float g2) {
    if (m_nGridPerTick < 1 || g1 <= 1 || g2 <= 1 || !WindowOfTwo()) return;
    dc.SelectPen(Pen(1, RGB(160, 160, 160)));
    const auto at = [](POINT from, POINT to, float t) {
        return POINT{from.x + int(t * float(to.x - from.x)), from.y + int(t * float(to.y - from.y))};
    };
    const float k1 = g1 * float(m_nGridPerTick);
    // Five ticks with two grid steps each give k1 = 10, hence nine lines at 1/10 to 9/10. The ends
    // are left out because the box outline already runs there.
    for (int t = 1; t < int(k1); ++t) Line(dc, at(p0, p1, float(t) / k1), at(p3, p2, float(t) / k1));
    const float k2 = g2 * float(m_nGridPerTick);
    for (int t = 1; t < int(k2); ++t) Line(dc, at(p0, p3, float(t) / k2), at(p1, p2, float(t) / k2));
    dc.SelectPen(Pen(16, m_crBox));
}

// The angle is in tenths of a degree and stays in m_lf afterwards, so code that wants level text
// has to reset it, as DrawAxes and DrawColourScale do.
void CSecmRotPlot3D::SelectRotatedFont(DrawContext& dc, int escapement) {
    m_lf.escapement = m_lf.orientation = escapement;
    dc.SelectFont(m_lf);
}

void CSecmRotPlot3D::DrawAxes(DrawContext& dc) {
    LogFont f1 = m_lf;
    f1.faceName = "Arial Narrow";
    f1.escapement = f1.orientation = 0;
    LogFont f2 = f1, f3 = f1;
    f2.faceName = f3.faceName = "Times New Roman";
    f3.escapement = f3.orientation = 2700;
    m_lf.faceName = "Times New Roman";
    dc.SelectPen(Pen(16, m_crBox));
    dc.SetTextColor(kText);
    dc.SelectFont(f1);
    for (int r = 0; r < 3; ++r) {
        // r is a position on the box and a the data axis shown there. Origins, steps and tick
        // counts go by r, labels, titles and reversal by a.
        const int a = m_iAxisOrder[r];
        const POINT O = m_ptAxisOrigin[r];
        const float dx = m_fTickStepX[r], dy = m_fTickStepY[r];
        const POINT o = m_ptLabelOffset[r];
        const int ticks = int(m_fTicks[r]);
        dc.SelectPen(Pen(16, m_crBox));
        dc.SelectFont(f1);
        for (int s = 0; s <= ticks; ++s) {
            const POINT P{O.x + int(float(s) * dx), O.y + int(float(s) * dy)};
            const POINT E{P.x + 2 * o.x, P.y + 2 * o.y};
            Line(dc, P, E);
            int ty = E.y;
            // A tick without a sideways part gets its label centred below it. Beside a sideways
            // tick the text starts half its height further up, since TA_TOP hangs it from the
            // given y and page y grows upwards.
            if (o.x == 0) dc.SetTextAlign(TA_CENTER | TA_TOP);
            else {
                dc.SetTextAlign((o.x < 0 ? TA_RIGHT : TA_LEFT) | TA_TOP);
                ty += m_nHalfTextHeight;
            }
            // Reversal and flip cancel each other. If just one is set the labels run backwards, so
            // with five ticks position 0 shows label 5. The clamp keeps k inside the eleven
            // labels.
            const int k = m_bReverse[a] != m_bFlip[a] ? ticks - s : s;
            dc.TextOut(E.x, ty, m_szTickLabel[a][std::clamp(k, 0, 10)]);
        }
        dc.SelectPen(Pen(8, m_crBox));
        for (int s = 0; s < ticks; ++s)
            for (int k = 1; k <= 4; ++k) {
                // Four short ticks divide an interval into fifths; s = 2 and k = 3 give the place
                // 2.6 steps from the origin.
                const float t = float(s) + 0.2f * float(k);
                const POINT Q{int(float(O.x) + t * dx), int(float(O.y) + t * dy)};
                Line(dc, Q, POINT{Q.x + o.x, Q.y + o.y});
            }
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        int x = int(float(O.x) + dx * m_fTicks[r] / 2 + float(2 * o.x));
        int y = int(float(O.y) + dy * m_fTicks[r] / 2 + float(2 * o.y) - 400);
        const int shift = a == 2 ? 500 : 300;
        const bool sameSign = (dx > 0 && dy > 0) || (dx < 0 && dy < 0);
        // Tested before the sideways shift below, so the shift cannot alter the choice of text
        // direction.
        const bool nearLeft = x < m_rcPlot[0] + 300;
        x += o.x > 0 || sameSign ? shift : -shift;
        if (dx != 0 && dy != 0) {
            // The slope is divided by m_fAspect because equal lengths take different numbers of
            // page units across and up. An angle of 300 gives an escapement of 3300, or 1500 near
            // the left edge, where the title is turned by a further half circle.
            const int angle = int(std::atan(dy / dx / m_fAspect) * 1800.0 / 3.142593);
            SelectRotatedFont(dc, (nearLeft ? 1800 : 3600) - angle);
        } else {
            dc.SelectFont(dy == 0 ? f2 : f3);
        }
        if (nearLeft) x -= 200;
        dc.SetTextColor(kText);
        dc.TextOut(x, y, m_strTitle[a]);
    }
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.SelectFont(f1);
}

void CSecmRotPlot3D::DrawColourScale(DrawContext& dc) {
    if (!m_bColour) return;
    dc.SetTextColor(kText);
    m_lf.faceName = "Arial Narrow";
    m_lf.escapement = m_lf.orientation = 0;
    dc.SelectFont(m_lf);
    const int p = std::clamp(m_iPalette, 0, kProbeSchemes - 1);
    const int x0 = m_rcPlot[0] / 2 - 200;
    int y = 2000;
    // The 59 bands, level 62 at the bottom and level 4 at the top, are 100 high and reach from
    // 2000 to 7900. The six labels are 1180 apart, so five gaps cover the same 5900 units.
    for (int level = 62; level >= 4; --level) {
        dc.SelectPen(m_pLevelPen[p][level]);
        dc.SelectBrush(m_pLevelBrush[p][level]);
        const POINT cell[4] = {{x0, y}, {x0 + 200, y}, {x0 + 200, y + 100}, {x0, y + 100}};
        dc.Polygon(cell, 4);
        y += 100;
    }
    dc.SetTextAlign(TA_RIGHT | TA_TOP);
    for (int k = 0; k <= 5; ++k)
        dc.TextOut(m_rcPlot[0] / 2 - 250, 2000 + m_nHalfTextHeight + 1180 * k,
                   m_szScaleLabel[m_bReverse[2] ? 5 - k : k]);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
}

void CSecmRotPlot3D::DrawSurface(DrawContext& dc) {
    if (!WindowOfTwo()) return;
    if (m_bColour) DrawColourScale(dc);
    const int p = std::clamp(m_iPalette, 0, kProbeSchemes - 1);
    // The order is two bits: 2 walks the rows downwards and 1 the columns. Filled cells cover
    // those painted before them, so the direction decides which parts of the surface stay visible.
    const bool rowsDown = m_iDrawOrder == 2 || m_iDrawOrder == 3;
    const bool colsDown = m_iDrawOrder == 1 || m_iDrawOrder == 3;
    const int nr = m_iWinEnd[0] - m_iWinStart[0], nc = m_iWinEnd[1] - m_iWinStart[1];
    const auto row = [&](int k) { return rowsDown ? m_iWinEnd[0] - 1 - k : m_iWinStart[0] + k; };
    const auto col = [&](int k) { return colsDown ? m_iWinEnd[1] - 1 - k : m_iWinStart[1] + k; };
    if (m_bMesh) {
        std::vector<POINT> line;
        // One line through nodes (i(k), j(k)) for k < n.
        const auto stroke = [&](auto node, int n) {
            if (!m_bColour) {
                line.clear();
                for (int k = 0; k < n; ++k) line.push_back(Proj(node(k).first, node(k).second));
                dc.Polyline(line.data(), int(line.size()));
                return;
            }
            // With colour, a segment takes the pen of the node it ends at, which is why the line
            // is drawn piece by piece and the level of the first node does not show.
            const POINT s = Proj(node(0).first, node(0).second);
            dc.MoveTo(s.x, s.y);
            for (int k = 1; k < n; ++k) {
                const auto [i, j] = node(k);
                dc.SelectPen(m_pLevelPen[p][std::clamp(Level(i, j), 0, kProbeColours - 1)]);
                dc.LineTo(Proj(i, j).x, Proj(i, j).y);
            }
        };
        for (int c = 0; c < nc; ++c) stroke([&](int k) { return std::pair{row(k), col(c)}; }, nr);
        for (int r = 0; r < nr; ++r) stroke([&](int k) { return std::pair{row(r), col(k)}; }, nc);
        return;
    }
    // This pen and brush serve the whole surface when colour is off; with colour they are replaced
    // cell by cell.
    dc.SelectPen(m_pLevelPen[p][62]);
    dc.SelectBrush(m_pLevelBrush[p][0]);
    for (int r = 0; r < nr; ++r)
        for (int c = 0; c < nc; ++c) {
            const int i = row(r), j = col(c);
            if (m_bColour) {
                const int level = std::clamp(Level(i, j), 0, kProbeColours - 1);
                dc.SelectPen(m_pLevelPenDark[p][level]);
                dc.SelectBrush(m_pLevelBrush[p][level]);
            }
            dc.Polygon(Quad(i, j), 4);
        }
}

void CSecmRotPlot3D::DrawSelection(DrawContext& dc) {
    // A zoom can leave the selected node outside the window. The selection is then kept but gets
    // no marker.
    if (m_iSelRow < m_iWinStart[0] || m_iSelRow >= m_iWinEnd[0] || m_iSelCol < m_iWinStart[1] ||
        m_iSelCol >= m_iWinEnd[1])
        return;
    const POINT n = Proj(m_iSelRow, m_iSelCol);
    DrawMarker(n.x, n.y, dc);
}

void CSecmRotPlot3D::DrawMarker(int x, int y, DrawContext& dc) {
    dc.SelectPen(Pen(32, RGB(0, 0, 0)));
    dc.SelectBrush(LogBrush{BS_NULL, 0});
    // The vertical radius is scaled by the aspect so that the ring looks round on the device.
    const int d = int(m_fAspect * 30.0f);
    dc.Ellipse(x - 30, y + d, x + 30, y - d);
}

bool CSecmRotPlot3D::OnViewInput(int x, int y) {
    const int step0 = m_iStep, mode0 = m_iAxisMode;
    // A zero coordinate marks a key call; otherwise the call is a drag.
    if (x == 0 || y == 0) {
        const int key = m_nKey;
        m_nKey = 0;
        switch (key) {
        case 11:
        case 82:
            // The first press goes back to axis mode 0 and keeps the step; a press in mode 0
            // resets the step.
            if (m_iAxisMode < 1) m_iStep = 0;
            else m_iAxisMode = 0;
            break;
        case 72: m_iAxisMode = m_iAxisMode >= 2 ? 0 : m_iAxisMode + 1; break;
        case 80: m_iAxisMode = m_iAxisMode <= 0 ? 2 : m_iAxisMode - 1; break;
        case 75: --m_iStep; break;
        case 77: ++m_iStep; break;
        default: return false;
        }
    } else {
        const int e = x - m_ptLastMouse.x;
        const int n = std::abs(e / 30);
        // A short move returns before m_ptLastMouse is updated, so slow moves add up until they
        // reach 30 units. A move of 100 to the right gives three steps down, the most one call can
        // turn.
        if (n < 1) return false;
        m_iStep += e > 0 ? -std::min(n, 3) : std::min(n, 3);
    }
    // Passing an end lands on the other end and drops the excess: three steps down from step 1
    // give -2, which becomes 16.
    if (m_iStep < 0) m_iStep = 16;
    else if (m_iStep > 16) m_iStep = 0;
    if (m_iStep == step0 && m_iAxisMode == mode0) return false;
    m_bRecompute = 1;
    m_ptLastMouse = POINT{x, y};
    return true;
}

bool CSecmRotPlot3D::OnMouseWheel(int delta) {
    const int d16 = int(static_cast<short>(delta & 0xFFFF));
    if (d16 == 0) return false;
    const int n[2] = {std::min(m_nX, kMaxPoints), std::min(m_nY, kMaxPoints)};
    int* s = m_iWinStart;
    int* e = m_iWinEnd;
    for (int k = 0; k < 2; ++k) {
        // The window is clipped before it is copied to old, so clipping alone does not count as a
        // change.
        s[k] = std::max(0, s[k]);
        e[k] = std::min(e[k], n[k]);
    }
    const int old[4] = {s[0], e[0], s[1], e[1]};
    int c[2];
    int p[2], q[2];
    m_bWholeView = true;
    if (m_bSelectionValid) {
        c[0] = m_iSelRow;
        c[1] = m_iSelCol;
        m_bWholeView = false;
        if (m_bPrevWholeView)
            for (int k = 0; k < 2; ++k) {
                if (n[k] / 2 < c[k]) {
                    s[k] = n[k] - c[k];
                    e[k] = n[k];
                    if (e[k] - s[k] < 5) s[k] = e[k] - 5;
                } else {
                    // A selection in the lower half gets an equal stretch on both sides: node 50
                    // of 200 starts from the window 0 to 101.
                    s[k] = 0;
                    e[k] = std::max(6, 2 * c[k] + 1);
                }
            }
        // Steps grow with the distance to the window's edges; images under five rows step
        // by one.
        const int div = std::max(1, m_nX / 5);
        int pp = 100, qq = 100;
        for (int k = 0; k < 2; ++k) {
            pp = std::max(pp, (c[k] - s[k]) / div);
            qq = std::max(qq, (e[k] - c[k]) / div);
        }
        // With 200 rows the quotient 200 / 25 limits both steps to 8. Under 25 rows it is 0 and
        // the outer max raises the step to 1.
        pp = std::max(1, std::min(pp, m_nX / 25));
        qq = std::max(1, std::min(qq, m_nX / 25));
        p[0] = p[1] = pp;
        q[0] = q[1] = qq;
    } else {
        c[0] = (m_nX + 1) / 2;
        c[1] = (m_nY + 1) / 2;
        if (!m_bPrevWholeView)
            for (int k = 0; k < 2; ++k) s[k] = 0, e[k] = n[k];
        const int st = (e[0] - s[0]) / 20;
        for (int k = 0; k < 2; ++k) {
            // A window of under 20 rows would give step 0. It then moves by one node, but just on
            // a side that has not yet reached the image's edge.
            p[k] = st < 1 && s[k] > 0 ? 1 : st;
            q[k] = st < 1 && e[k] < n[k] ? 1 : st;
        }
    }
    for (int k = 0; k < 2; ++k) {
        if (d16 > 0) s[k] += p[k], e[k] -= q[k];
        else s[k] -= p[k], e[k] += q[k];
        // The window keeps at least five nodes before the centre and ends at least six after its
        // index, unless the image ends sooner. With the centre at 100 the tightest window is 95 to
        // 106.
        s[k] = std::max(0, std::min(s[k], c[k] - 5));
        if (s[k] == 0 && e[k] < 5) e[k] = 5;
        e[k] = std::min(std::max(e[k], c[k] + 6), n[k]);
        if (e[k] == n[k] && e[k] - s[k] < 5) s[k] = std::max(0, n[k] - 5);
    }
    if (s[0] == old[0] && e[0] == old[1] && s[1] == old[2] && e[1] == old[3]) return false;
    for (int k = 0; k < 2; ++k) m_bFullAxis[k] = s[k] == 0 && e[k] == n[k];
    // The new window is labelled and projected here, not through m_bRecompute, so HitTest works on
    // it even before the next paint.
    MakeTickLabels();
    Project();
    m_bPrevWholeView = m_bWholeView;
    return true;
}

bool CSecmRotPlot3D::HitTest(int x, int y) {
    m_ptClick = ToPage(x, y);
    // The old selection is dropped first, so a miss also clears it.
    m_iSelRow = m_iSelCol = 0;
    m_bSelectionValid = false;
    const int rows = m_iWinEnd[0] - m_iWinStart[0], cols = m_iWinEnd[1] - m_iWinStart[1];
    if (rows <= 0 || cols <= 0) return false;
    // The reach is half a cell but at least 50 page units: 20 rows across 6000 units give 150.
    const int tx = std::max(50, (m_rcPlot[1] - m_rcPlot[0]) / rows / 2);
    const int ty = std::max(50, (m_rcPlot[3] - m_rcPlot[2]) / cols / 2);
    float best = 0;
    for (int i = m_iWinStart[0]; i < m_iWinEnd[0]; ++i)
        for (int j = m_iWinStart[1]; j < m_iWinEnd[1]; ++j) {
            const POINT nd = Proj(i, j);
            const float v = std::fabs(Z(i, j));
            // The largest magnitude within reach wins, so a strong negative value counts as much
            // as a positive one. Ties keep the node found first, and zeros cannot beat the
            // starting value.
            if (std::abs(m_ptClick.x - nd.x) < tx && std::abs(m_ptClick.y - nd.y) < ty && v > best) {
                best = v;
                m_iSelRow = i;
                m_iSelCol = j;
            }
        }
    m_bSelectionValid = best != 0;
    return m_bSelectionValid;
}
