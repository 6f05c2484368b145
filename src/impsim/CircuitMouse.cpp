// The editor's mouse work: hit tests, placing and dragging elements, the rubber-band wire and
// dragging one wire segment. The view records points and flags; the paint does the work.
#include <algorithm>
#include <cstdlib>

#include "app/Globals.h"
#include "impsim/EditorTexts.h"
#include "impsim/ImpCircuit.h"
#include "platform/Clock.h"

using namespace impsim;
using namespace editor;

// View y grows downwards and circuit y upwards, hence the subtraction from 10000: with m_fScaleY =
// 10, view y 480 becomes 5200. The casts drop fractions.
POINT CImpCircuit::ViewToCircuit(POINT& out, int x, int y) const {
    out = {int(float(x) * m_fScaleX), int(10000.0f - float(y) * m_fScaleY)};
    return out;
}

// Takes view coordinates and returns the element number for a left connector, the number plus 100
// for a right one, or 0. Element 3 at x = 3000 gives 3 for 2801 to 3099 and 103 for 3301 to 3599;
// the gap between gives neither.
int CImpCircuit::HitTest(int x, int y) const {
    POINT p;
    ViewToCircuit(p, x, y);
    if (1 <= p.x && p.x <= 499 && 4801 <= p.y && p.y <= 5199) return 101;
    if (9401 <= p.x && p.x <= 9999 && 4801 <= p.y && p.y <= 5199) return 2;
    for (int j = 3; j <= m_nElementCount; ++j) {
        const int xj = m_elements[j].x, yj = m_elements[j].y;
        if (!(yj - 100 < p.y && p.y < yj + 100)) continue;
        if (xj - 200 < p.x && p.x < xj + 100) return j;
        if (xj + 300 < p.x && p.x < xj + 600) return j + 100;
    }
    return 0;
}

// Takes circuit coordinates and, on a hit, also sets up the drag: m_ptDrag[2] is the offset from
// cursor to element, [3] and [4] are the last two drawn positions, and m_ptGrabStart is where a
// refused drop returns to.
int CImpCircuit::HitTestElement(int X, int Y) {
    const int h = int(100 * m_fElementScale);
    for (int j = 3; j <= m_nElementCount; ++j) {
        const ImpElement& e = m_elements[j];
        if (!(e.x + 50 < X && X < e.x + 350 && e.y - h < Y && Y < e.y + h)) continue;
        m_ptDrag[3] = m_ptDrag[4] = m_ptGrabStart = {e.x, e.y};
        m_ptDrag[2] = {e.x - X, e.y - Y};
        if (e.leftCount == 0 && e.rightCount == 0) m_ptDrag[2].y -= int(8 * m_fScaleY);
        if (!IsPlacingMode(m_nPendingMode)) m_nPendingMode = 0;
        return j;
    }
    return 0;
}

int CImpCircuit::HitTestWire(int X, int Y) const {
    for (int w = 1; w <= m_nWireCount; ++w) {
        const ImpWire& wire = m_wires[w];
        // This box is empty, so a slanted first segment cannot be hit. A later slanted one tests
        // the box of the segment before it, which this point has already missed.
        int x0 = 0, x1 = -1, y0 = 0, y1 = -1;
        for (int k = 2; k <= std::min(int(wire.n), kMaxRoutePoint); ++k) {
            const ImpPoint a = wire.pt[k - 1], b = wire.pt[k];
            if (a.x == b.x) {
                x0 = a.x - 50, x1 = a.x + 50;
                y0 = std::min(a.y, b.y) - 50, y1 = std::max(a.y, b.y) + 50;
            } else if (a.y == b.y) {
                y0 = a.y - 50, y1 = a.y + 50;
                x0 = std::min(a.x, b.x) - 50, x1 = std::max(a.x, b.x) + 50;
            }
            // The code packs wire and segment end: 302 is wire 3 between points 1 and 2.
            // OnLButtonDown splits it with / 100 and % 100, so k must stay below 100.
            if (x0 < X && X < x1 && y0 < Y && Y < y1) return 100 * w + k;
        }
    }
    return 0;
}

// Tries the targets in a fixed order: an element being placed, an element body, a connector, a
// wire segment. What it finds is stored for OnMouseMove and OnLButtonUp to act on.
int CImpCircuit::OnLButtonDown() {
    m_nSelectedRoutePoint = m_nSelectedWire = m_nGrabbed = m_nSelectedElement = 0;
    m_bDragging = 0;
    // A fit walks the tables while it pumps messages: no edit may start under it.
    if (IsFitOnStack()) return 0;
    POINT p;
    ViewToCircuit(p, m_ptButtonDown.x, m_ptButtonDown.y);
    if (IsPlacingMode(m_nPendingMode)) {
        if (AddElement()) {
            const int e = m_nElementCount;
            m_nHoverRight = m_nHoverLeft = m_nStartRight = m_nStartLeft = 0;
            m_nGrabbed = m_nSelectedElement = e;
            m_bDragging = 1;
            // While placing, OnMouseMove keeps m_ptDrag[2] at the -200, -100 it draws the symbol
            // with, so the element lands where it was shown.
            POINT at{p.x + m_ptDrag[2].x, p.y + m_ptDrag[2].y};
            if (!CheckPlacement(at, e)) {
                // Lowering the count takes the new element back. m_nPendingMode is left set, so
                // the next click can try another spot.
                --m_nElementCount;
                m_nGrabbed = m_nSelectedElement = 0;
                m_bDragging = 0;
                return 1;
            }
            m_elements[e].x = at.x;
            m_elements[e].y = at.y;
            m_ptDrag[3] = m_ptDrag[4] = m_ptGrabStart = at;
            PushHistory();
        }
        m_nPendingMode = 0;
        m_bButtonDown = 0;
        return 0;
    }
    // Wire and connector drags need a zero offset, because OnLButtonUp adds it to the release
    // point; HitTestElement sets its own on a hit.
    m_ptDrag[2] = {0, 0};
    const int hit = HitTestElement(p.x, p.y);
    m_nGrabbed = m_nSelectedElement = hit;
    if (hit >= 3) {
        m_nHoverRight = m_nHoverLeft = m_nStartRight = m_nStartLeft = 0;
        return 1;
    }
    bool taken = false;
    // The connector comes from the hover state that the last mouse move left, not from the click
    // point.
    if (m_nHoverRight >= 1 && m_nHoverRight <= m_nElementCount) {
        m_nStartRight = m_nHoverRight;
        m_nHoverRight = 0;
        taken = true;
    }
    if (m_nHoverLeft >= 1 && m_nHoverLeft <= m_nElementCount) {
        m_nStartLeft = m_nHoverLeft;
        m_nHoverLeft = 0;
        taken = true;
    }
    if (taken) return 1;
    const int code = HitTestWire(p.x, p.y);
    if (code > 100) {
        PushHistory();
        m_nHoverRight = m_nHoverLeft = m_nStartRight = m_nStartLeft = 0;
        m_nSelectedWire = code / 100;
        m_nSelectedRoutePoint = code % 100;
        m_nSegmentDrag = 1;
        return 1;
    }
    m_bButtonDown = 0;
    return 0;
}

namespace {
// Where a connector's mark sits: beside the right end, or left of the left end.
POINT MarkPoint(const ImpElement* e, int element, bool right) {
    const ImpElement& el = e[element];
    if (right) return {el.x + (element == 1 ? 108 : 408), el.y};
    return {el.x - (element == 2 ? 200 : 8), el.y};
}
}  // namespace

void CImpCircuit::DrawConnectorMark(int x, int y, int r, DrawContext& dc) {
    const float a = m_fElementScale;
    dc.SelectPen(g_penCircuit[r < 20 ? kSelectionPen : kTerminalPen]);
    dc.Ellipse(x - 2 * r, y + int(2 * r * a), x + 2 * r, y - int(2 * r * a));
    dc.Ellipse(x - r, y + int(r * a), x + r, y - int(r * a));
    dc.SelectPen(g_penCircuit[kThinPen]);
}

// Draws feedback for the state OnLButtonDown left: a symbol being placed, a hovered connector, the
// rubber band, a dragged element or a wire segment. A dragged element's x and y change on release,
// while the points of a wire are changed here at once.
void CImpCircuit::OnMouseMove(DrawContext& dc) {
    POINT p;
    ViewToCircuit(p, m_ptMouseMove.x, m_ptMouseMove.y);
    if (IsPlacingMode(m_nPendingMode)) {
        m_ptDrag[2] = {-200, -100};
        dc.SelectPen(g_penCircuit[kThinPen]);
        dc.SetTextColor(kBlack);
        DrawSymbolOfKind(KindOfMode(m_nPendingMode), p.x - 200, p.y - 100, dc);
    }
    auto mark = [&](int right, int left) {
        if (right >= 1 && right <= m_nElementCount) {
            const POINT m = MarkPoint(m_elements, right, true);
            DrawConnectorMark(m.x, m.y, 20, dc);
        }
        if (left >= 1 && left <= m_nElementCount) {
            const POINT m = MarkPoint(m_elements, left, false);
            DrawConnectorMark(m.x, m.y, 20, dc);
        }
    };
    if (m_nGrabbed < 3 || m_nGrabbed > m_nElementCount) {
        m_ptDrag[0] = p;
        m_nEndRight = m_nEndLeft = 0;
        if (m_nStartRight == 0 && m_nStartLeft == 0) {
            m_nHoverRight = m_nHoverLeft = 0;
            ConnectorsAt(p.x, p.y, &m_nHoverRight, &m_nHoverLeft);
            mark(m_nHoverRight, m_nHoverLeft);
        } else {
            ConnectorsAt(p.x, p.y, &m_nEndRight, &m_nEndLeft);
            mark(m_nEndRight, m_nEndLeft);
            m_nSelectedRoutePoint = m_nSelectedWire = 0;
            mark(m_nStartRight, m_nStartLeft);
            const POINT from = m_nStartRight ? MarkPoint(m_elements, m_nStartRight, true)
                                             : MarkPoint(m_elements, m_nStartLeft, false);
            // The line snaps to a connector mark when one is under the cursor. Otherwise its free
            // end is kept in m_ptDrag[1], which OnLButtonUp uses to erase the line.
            POINT to = p;
            if (m_nEndRight >= 1 && m_nEndRight <= m_nElementCount)
                to = MarkPoint(m_elements, m_nEndRight, true);
            else if (m_nEndLeft >= 1 && m_nEndLeft <= m_nElementCount)
                to = MarkPoint(m_elements, m_nEndLeft, false);
            else
                m_ptDrag[1] = p;
            dc.SelectPen(g_penCircuit[kSelectionPen]);
            dc.MoveTo(from.x, from.y);
            dc.LineTo(to.x, to.y);
            if (to.x != p.x || to.y != p.y) mark(m_nEndRight, m_nEndLeft);
        }
    } else {
        m_bDragging = 1;
        if (m_nSelectedWire) {
            dc.SelectPen(g_penCircuit[kEraserPen]);
            DrawWire(m_nSelectedWire, dc);
            m_nSelectedRoutePoint = m_nSelectedWire = 0;
        }
        const int e = m_nGrabbed;
        DrawElementSymbol(e, m_ptDrag[3].x, m_ptDrag[3].y, 0, dc);
        m_ptDrag[3] = m_ptDrag[4];
        m_ptDrag[4] = {p.x + m_ptDrag[2].x, p.y + m_ptDrag[2].y};
        DrawElementSymbol(e, m_ptDrag[3].x, m_ptDrag[3].y, 0, dc);
        const POINT at = m_ptDrag[4];
        // Dragging an element out of this area deletes it. The circuit is pushed while the element
        // is still in it, and the grab is dropped so that the release does not use its number.
        if (at.x < 100 || at.y < 200 || at.x > 9600 || at.y > 9800) {
            PushHistory();
            DeleteElement(e);
            m_nStartRight = m_nStartLeft = 0;
            m_nGrabbed = 0;
        } else {
            DrawElementSymbol(e, at.x, at.y, 1, dc);
        }
    }
    // m_nSegmentDrag is 1 when a segment has been picked, 2 once it moves and 3 after the cursor
    // left the area, which freezes the segment until the button is released.
    if (m_nSelectedRoutePoint && m_nSegmentDrag < 3 && m_nSelectedWire >= 1 &&
        m_nSelectedWire <= m_nWireCount) {
        ImpWire& w = m_wires[m_nSelectedWire];
        int k = m_nSelectedRoutePoint;
        if (m_nSegmentDrag == 1) {
            // Moving an end segment adds a point, so a wire that already has 19 or more is
            // refused.
            if ((k == 2 || k == w.n) && w.n > 18) {
                const ImpPoint a = w.pt[k - 1], b = w.pt[k];
                dc.TextOut((a.x + b.x) / 2, (a.y + b.y) / 2, kTooManyTwists);
                Beep();
                m_bMouseMoved = 0;
                m_nSelectedRoutePoint = 0;
                m_nSegmentDrag = 0;
                return;
            }
            dc.SelectPen(g_penCircuit[kEraserPen]);
            dc.MoveTo(w.pt[k - 1].x, w.pt[k - 1].y);
            dc.LineTo(w.pt[k].x, w.pt[k].y);
            // The first point must stay on its connector, so it is doubled and the copy moves: A,
            // B, C become A, A, B, C, and the picked segment now ends at point 3. Shifting from
            // the end keeps points from being overwritten.
            if (k == 2) {
                for (int j = w.n; j >= 2; --j) w.pt[j + 1] = w.pt[j];
                ++w.n;
                w.pt[2] = w.pt[1];
                k = m_nSelectedRoutePoint = 3;
            } else if (k == w.n) {
                // The last point is doubled likewise; the added copy stays on the connector while
                // point k moves.
                ++w.n;
                w.pt[w.n] = w.pt[w.n - 1];
            }
        }
        m_nSegmentDrag = 2;
        if (p.x < 350 || p.x > 9650 || p.y < 200 || p.y > 9800) {
            m_nSegmentDrag = 3;
        } else if (w.pt[k - 1].x == w.pt[k].x) {
            // An upright segment moves sideways only; both its points get the same x, so it stays
            // upright and its neighbours stretch.
            w.pt[k - 1].x = w.pt[k].x = p.x;
            m_nSegmentDirection = 2;
        } else if (w.pt[k - 1].y == w.pt[k].y) {
            w.pt[k - 1].y = w.pt[k].y = p.y;
            m_nSegmentDirection = 1;
        }
        dc.SelectPen(g_penCircuit[kSelectionPen]);
        dc.MoveTo(w.pt[k - 1].x, w.pt[k - 1].y);
        dc.LineTo(w.pt[k].x, w.pt[k].y);
        dc.SelectPen(g_penCircuit[kThinPen]);
    }
    m_bMouseMoved = 0;
}

// Settles the drag in a fixed order: a barely moved element counts as a click, then come a wire
// segment, a new link and an element drop.
void CImpCircuit::OnLButtonUp(DrawContext& dc) {
    m_bButtonDown = 0;
    POINT P;
    ViewToCircuit(P, m_ptButtonUp.x, m_ptButtonUp.y);
    // With the grab offset added, P is the element's own position, not the cursor.
    P.x += m_ptDrag[2].x;
    P.y += m_ptDrag[2].y;
    const int g = m_nGrabbed;
    const bool grabbed = g >= 3 && g <= m_nElementCount;
    // A shift below 5 view units both ways counts as no move, so the record and the history stay
    // untouched.
    if (grabbed && std::abs(m_elements[g].x - P.x) < int(5 * m_fScaleX) &&
        std::abs(m_elements[g].y - P.y) < int(5 * m_fScaleY)) {
        m_nGrabbed = 0;
        return;
    }
    auto newSnapshot = [this] {
        m_bLayoutSnapshot = 0;
        SnapshotLayout(0);
    };
    if (m_nSelectedRoutePoint) {
        MergeWireCorners(m_nSelectedWire);
        PushHistory();
        m_nSelectedRoutePoint = 0;
        m_nSegmentDrag = 0;
        newSnapshot();
        return;
    }
    if ((!m_bDragging || !grabbed) && (m_nStartRight || m_nStartLeft)) {
        const int s = m_nStartRight ? m_nStartRight : m_nStartLeft;
        if (s >= 1 && s <= m_nElementCount) {
            const ImpElement& es = m_elements[s];
            dc.SelectPen(g_penCircuit[kEraserPen]);
            int x0, x1;
            if (m_nStartRight) {
                x0 = s == 1 ? es.x + 50 : es.x + 400;
                x1 = x0 + 150;
            } else {
                x0 = es.x;
                x1 = x0 - 150;
            }
            dc.MoveTo(x0, es.y);
            dc.LineTo(x1, es.y);
            dc.LineTo(m_ptDrag[1].x, m_ptDrag[1].y);
            dc.SelectPen(g_penCircuit[kThinPen]);
        }
        m_nEndRight = m_nEndLeft = 0;
        ConnectorsAt(P.x, P.y, &m_nEndRight, &m_nEndLeft);
        const int e = m_nEndRight ? m_nEndRight : m_nEndLeft;
        if (m_nEndRight) {
            // Right sides are passed as positive numbers and left sides as negative: from the
            // right of 1 to the left of 3 gives 1, -3. A side dropped on itself makes no link.
            if (m_nStartRight && m_nStartRight != e)
                LinkConnectors(e, m_nStartRight, dc);
            else if (m_nStartLeft)
                LinkConnectors(e, -m_nStartLeft, dc);
            newSnapshot();
        } else if (m_nEndLeft) {
            if (m_nStartRight)
                LinkConnectors(m_nStartRight, -e, dc);
            else if (m_nStartLeft && m_nStartLeft != e)
                LinkConnectors(-m_nStartLeft, -e, dc);
            newSnapshot();
        }
        m_nStartRight = m_nStartLeft = m_nEndRight = m_nEndLeft = 0;
        return;
    }
    if (!m_bDragging || !grabbed) return;
    DrawElementSymbol(g, m_ptDrag[3].x, m_ptDrag[3].y, 0, dc);
    DrawElementSymbol(g, m_ptDrag[4].x, m_ptDrag[4].y, 0, dc);
    ImpElement& el = m_elements[g];
    const POINT old = m_ptGrabStart;
    if (!CheckPlacement(P, g)) {
        el.x = old.x;
        el.y = old.y;
        m_nGrabbed = 0;
        DrawCircuit(dc);
        DrawWires(dc);
        dc.SetTextColor(kWarnRed);
        dc.TextOut(old.x, old.y - 150, kBadTarget);
        dc.SetTextColor(kBlue);
        Sleep(500);
        return;
    }
    el.x = P.x;
    el.y = P.y;
    m_bDragging = 0;
    if (el.leftCount == 0 && el.rightCount == 0) {
        FindWiresUnder(el.x, el.y);
        if (m_wiresUnder[0] > 0) {
            el.y = m_ptDrag[4].y;
            InsertIntoWires(g, dc);
            newSnapshot();
        }
    } else {
        // The ends carry the side in their sign, so abs gives the element number. Rerouting comes
        // after the new position is stored, with the old one passed along.
        for (int w = 1; w <= m_nWireCount; ++w)
            if (std::abs(m_wires[w].from) == g || std::abs(m_wires[w].to) == g)
                RerouteMovedWire(w, g, old.x, old.y);
        PushHistory();
    }
    newSnapshot();
    PushHistory();
    if (m_nStartRight == g || m_nStartLeft == g) m_nStartRight = m_nStartLeft = 0;
    m_nGrabbed = 0;
}
