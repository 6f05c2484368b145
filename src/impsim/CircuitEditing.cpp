// Editing the drawn circuit: appending and placing elements, connecting them under the
// connection rules, deleting, and splitting wires for an element dropped onto them.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "impsim/EditorTexts.h"
#include "impsim/ImpCircuit.h"
#include "platform/Ui.h"

using namespace impsim;
using namespace editor;

namespace {
// Changes the circuit behind the drawing: it adds and deletes elements and wires, checks where an
// element may be put, and splits wires for one dropped on them. A connection is stored twice, as a
// wire with two signed ends and as an entry in the link list of both connectors, and the two must
// agree. AddLink makes the wire alone; LinkConnectors and InsertIntoWires write the lists.
// Deleting shifts the tables down, so wire and element numbers held across a deletion may name
// something else.
int32_t* LinkList(ImpElement* e, int c, int32_t*& count) {
    ImpElement& el = e[std::abs(c)];
    count = c < 0 ? &el.leftCount : &el.rightCount;
    return c < 0 ? el.left : el.right;
}
bool Holds(ImpElement* e, int c, int value) {
    int32_t* count = nullptr;
    const int32_t* list = LinkList(e, c, count);
    for (int k = 1; k <= std::min(int(*count), kMaxLinks); ++k)
        if (list[k] == value) return true;
    return false;
}
// Drops the value silently when the side is full, so callers check for room first.
void Append(ImpElement* e, int c, int value) {
    int32_t* count = nullptr;
    int32_t* list = LinkList(e, c, count);
    if (*count < kMaxLinks) list[++*count] = value;
}
int ListSize(ImpElement* e, int c) {
    int32_t* count = nullptr;
    LinkList(e, c, count);
    return *count;
}
}  // namespace

int CImpCircuit::AddElement() {
    const int kind = KindOfMode(m_nPendingMode);
    if (kind == 0) {
        m_nPendingMode = 0;
        return 0;
    }
    if (m_nElementCount >= kMaxElement) {
        Beep();
        ShowMessage(kTooManyElements, kCaptionInform, MB_OK);
        return 0;
    }
    // The count goes up before InitElement, which is given no index. The link lists are cleared
    // because the slot may have been used before.
    ++m_nElementCount;
    m_nModel = 0;
    InitElement(kind);
    ImpElement& e = m_elements[m_nElementCount];
    e.leftCount = e.rightCount = 0;
    std::memset(e.left, 0, sizeof e.left);
    std::memset(e.right, 0, sizeof e.right);
    return 1;
}

// Tells whether an element may stand at p, and may move p to the edge of an element it overlaps.
// The result is 1 for a free place. It is 0 when no move helped, when the new place overlaps
// another element or when it leaves the page limits; p can be changed even then.
int CImpCircuit::CheckPlacement(POINT& p, int own) {
    const POINT start = p;
    bool overlap = false;
    auto inside = [&p](const ImpElement& e) {
        return e.x - 750 < p.x && p.x < e.x + 750 && e.y - 700 < p.y && p.y < e.y + 700;
    };
    for (int i = 1; i <= m_nElementCount; ++i) {
        if (i == own) continue;
        const ImpElement& e = m_elements[i];
        if (!inside(e)) continue;
        Beep();
        overlap = true;
        // The symbol is 400 wide, so its middle at e.x + 200 decides the side. For an element at
        // (5000, 5000), p = (5100, 5100) goes to x = 4250, which no longer counts as inside
        // because the comparisons are strict.
        if (std::abs(p.y - e.y) < 300)
            p.x = p.x < e.x + 200 ? e.x - 750 : e.x + 750;
        else if (std::abs(p.x - e.x) < 200)
            p.y = p.y < e.y ? e.y - 700 : e.y + 700;
    }
    if (!overlap) return 1;
    if (p.x == start.x && p.y == start.y) return 0;
    for (int i = 1; i <= m_nElementCount; ++i)
        if (i != own && inside(m_elements[i])) return 0;
    if (p.x > 9400 || p.x < 300 || p.y < 300 || p.y > 9400) return 0;
    return 1;
}

// Checks the connection rules, then adds and routes a wire. It does not touch the link lists: the
// caller must write them, or PurgeWires can take the wire away.
int CImpCircuit::AddLink(int a, int b, DrawContext& dc) {
    if (a == 0 || b == 0 || std::abs(a) > m_nElementCount || std::abs(b) > m_nElementCount)
        return 0;
    const ImpElement& ea = m_elements[std::abs(a)];
    const int tx = a > 0 ? ea.x + 500 : ea.x - 300, ty = ea.y - 200;
    auto refuse = [&](const char* text, bool redraw, bool beep) {
        if (redraw) {
            DrawCircuit(dc);
            DrawWires(dc);
        }
        dc.TextOut(tx, ty, text);
        if (beep) Beep();
        return 0;
    };
    // Terminal 1 offers its right side and accepts left sides; terminal 2 offers its left side and
    // accepts right sides. The two terminals may not be joined directly.
    const bool notAllowed = a == -1 || b == -1 || a == 2 || b == 2 || (a == -2 && b < 0) ||
                            (b == -2 && a < 0) || (a == 1 && b > 0) || (b == 1 && a > 0) ||
                            (a == 1 && b == -2) || (a == -2 && b == 1);
    if (notAllowed) return refuse(kNotAllowed, false, true);
    for (int w = 1; w <= m_nWireCount; ++w) {
        const ImpWire& wire = m_wires[w];
        if ((wire.from == a && wire.to == b) || (wire.from == b && wire.to == a))
            return refuse(kRepeatLink, true, false);
    }
    int32_t* count = nullptr;
    const int32_t* list = LinkList(m_elements, a, count);
    // Connectors linked to a common one are already joined: with 3 to -4 and -4 to -5 in place, 3
    // to -5 would add nothing.
    for (int k = 1; k <= std::min(int(*count), kMaxLinks); ++k) {
        const int c = list[k];
        if (c != 0 && std::abs(c) <= m_nElementCount && Holds(m_elements, c, b))
            return refuse(kRepeatLink, true, true);
    }
    // A side holds 19 links; a 20th would be lost from the list but kept as a wire.
    if (m_nWireCount >= kMaxWires || ListSize(m_elements, a) >= kMaxLinks ||
        ListSize(m_elements, b) >= kMaxLinks)
        return refuse(kTooManyWires, false, true);
    ImpWire& w = m_wires[++m_nWireCount];
    std::memset(&w, 0, sizeof w);
    w.from = a;
    w.to = b;
    RouteWire(m_nWireCount);
    m_nSelectedWire = m_nWireCount;
    m_nModel = 0;
    m_strFileName.clear();
    return 1;
}

int CImpCircuit::LinkConnectors(int a, int b, DrawContext& dc) {
    // The lists are written only after the wire was accepted, and AddLink has by then checked that
    // both sides have room.
    if (!AddLink(a, b, dc)) return 0;
    Append(m_elements, a, b);
    Append(m_elements, b, a);
    PushHistory();
    return 1;
}

// Fits a wire to element m after it moved from (oldX, oldY). Returns 0 if there is nothing to do,
// 1 if an adjusted route passed the check and -1 if the wire had to be routed afresh.
int CImpCircuit::RerouteMovedWire(int wire, int m, int oldX, int oldY) {
    if (wire < 1 || wire > m_nWireCount || m < 3 || m > m_nElementCount) return 0;
    if (m_elements[m].x == oldX && m_elements[m].y == oldY) return 0;
    ImpWire& w = m_wires[wire];
    const ImpWire copy = w;
    if (m_lanes[1] != 0 && m_lanes[2] != 0) {
        RouteForLayout(wire);
        if (CheckLayoutRoute(wire) < 1) return 1;
        w = copy;
    }
    const int n = std::clamp(int(w.n), 1, kMaxRoutePoint);
    const int dy = m_elements[m].y - oldY;
    // Points that lay at the element's old height move with it, which keeps its horizontal
    // segments level.
    for (int k = 2; k <= n - 1; ++k)
        if (w.pt[k].y == oldY) w.pt[k].y += dy;
    const ImpElement& ef = m_elements[std::abs(w.from)];
    w.pt[1] = {ef.x, ef.y};
    w.pt[0] = w.pt[1];
    // A right connector lies 400 from the anchor and its stub 150 further: an element at 2000
    // gives 2400 and 2550. A left connector is the anchor itself, with the stub 150 to its left.
    if (w.from > 0) {
        w.pt[0].x += 400;
        w.pt[1].x = w.pt[0].x + 150;
    } else {
        w.pt[1].x = w.pt[0].x - 150;
    }
    const ImpElement& et = m_elements[std::abs(w.to)];
    w.pt[n] = {et.x, et.y};
    w.pt[20] = w.pt[n];
    if (w.to > 0) {
        w.pt[20].x += 400;
        w.pt[n].x = w.pt[20].x + 150;
    } else {
        w.pt[n].x = w.pt[20].x - 150;
    }
    if (CheckLayoutRoute(wire) < 1) return 1;
    w = copy;
    RouteWire(wire);
    return -1;
}

// Removes the link from both ends' lists before the slot is closed, since the ends are read from
// the wire. Later wires move down by one.
void CImpCircuit::DeleteWire(int wire) {
    if (wire == 0 || m_nWireCount == 0 || wire > m_nWireCount || wire < 0) return;
    const int from = m_wires[wire].from, to = m_wires[wire].to;
    auto drop = [this](int c, int value) {
        if (c == 0 || std::abs(c) > m_nElementCount) return;
        int32_t* count = nullptr;
        int32_t* list = LinkList(m_elements, c, count);
        for (int k = 1; k <= std::min(int(*count), kMaxLinks); ++k) {
            if (list[k] != value) continue;
            for (int j = k; j < 19; ++j) list[j] = list[j + 1];
            list[19] = 0;
            --*count;
            return;
        }
    };
    drop(from, to);
    drop(to, from);
    for (int k = wire; k < m_nWireCount; ++k) m_wires[k] = m_wires[k + 1];
    m_wires[m_nWireCount].from = m_wires[m_nWireCount].to = 0;
    --m_nWireCount;
    m_nModel = 0;
}

void CImpCircuit::DeleteElement(int e) {
    if (e < 3 || m_nElementCount < 3 || e > m_nElementCount) return Beep();
    // Scans from the start after each deletion, because the wire numbers behind it have shifted.
    // This must finish before the elements are moved, while the ends still carry the old numbers.
    for (bool found = true; found;) {
        found = false;
        for (int w = 1; w <= m_nWireCount && !found; ++w) {
            const ImpWire& wire = m_wires[w];
            const bool attached =
                (wire.from == -e && Holds(m_elements, -e, wire.to)) ||
                (wire.to == -e && Holds(m_elements, -e, wire.from)) ||
                (wire.from == e && Holds(m_elements, e, wire.to)) ||
                (wire.to == e && Holds(m_elements, e, wire.from));
            if (attached) {
                DeleteWire(w);
                found = true;
            }
        }
    }
    // The fixed values and short-circuit flags belong to the element: they move with it.
    for (int i = e; i < m_nElementCount; ++i) {
        m_elements[i] = m_elements[i + 1];
        std::memcpy(m_fixedValues[i], m_fixedValues[i + 1], sizeof m_fixedValues[i]);
        m_shorted[i] = m_shorted[i + 1];
    }
    const int last = m_nElementCount;
    ImpElement& old = m_elements[last];
    std::memset(&old, 0, sizeof old);
    old.paramCount = 1;
    old.freeCount = 1;
    old.param[1] = 0.5f;
    for (int j = 0; j < 5; ++j) {
        old.lower[j] = 1e20f;
        old.upper[j] = 1e-20f;
        m_fixedValues[last][j] = 0;
    }
    m_shorted[last] = 0;
    --m_nElementCount;
    // Closes the gap in signed numbers: when 3 is deleted, 4 becomes 3 and -5 becomes -4. Zeros
    // and the terminals stay, since e is at least 3.
    auto renumber = [e](int32_t& c) {
        if (c >= e)
            --c;
        else if (c <= -e)
            ++c;
    };
    for (int w = 1; w <= m_nWireCount; ++w) {
        renumber(m_wires[w].from);
        renumber(m_wires[w].to);
    }
    for (int i = 1; i <= m_nElementCount; ++i) {
        for (int k = 1; k < 20; ++k) {
            renumber(m_elements[i].left[k]);
            renumber(m_elements[i].right[k]);
        }
    }
    if (m_nSelectedElement == e) m_nSelectedElement = 0;
    m_bLayoutSnapshot = 0;
    SnapshotLayout(0);
    m_nModel = 0;
}

void CImpCircuit::DeleteSelection() {
    if (m_nSelectedElement == 0 && m_nSelectedWire == 0) {
        Beep();
    } else {
        // The history entry is made before the change, while the selection still exists.
        PushHistory();
        m_strFileName.clear();
        if (m_nSelectedElement) DeleteElement(m_nSelectedElement);
        m_nSelectedElement = 0;
        if (m_nSelectedWire) DeleteWire(m_nSelectedWire);
        m_nSelectedWire = 0;
        m_nSelectedRoutePoint = 0;
        m_bLayoutSnapshot = 0;
        SnapshotLayout(0);
    }
    m_nPendingMode = 0;
    m_nPendingKey = 0;
}

// Lists up to nine wires that have a horizontal segment within 200 units of the point.
// m_wiresUnder[0] is the count. An entry is positive when the segment runs left to right and
// negative otherwise.
void CImpCircuit::FindWiresUnder(int x, int y) {
    std::fill(std::begin(m_wiresUnder), std::end(m_wiresUnder), 0);
    for (int w = 1; w <= m_nWireCount && m_wiresUnder[0] < 9; ++w) {
        const ImpWire& wire = m_wires[w];
        for (int k = 2; k <= std::min(int(wire.n), kMaxRoutePoint); ++k) {
            const ImpPoint a = wire.pt[k - 1], b = wire.pt[k];
            if (a.y != b.y || a.x == b.x) continue;
            const int lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
            if (lo - 200 < x && x < hi + 200 && a.y - 200 < y && y < a.y + 200) {
                // Later wires are compared with the height snapped to here, not with the original
                // y.
                y = a.y;
                m_wiresUnder[++m_wiresUnder[0]] = a.x < b.x ? w : -w;
                break;
            }
        }
    }
    if (m_wiresUnder[0] > 0) {
        // The dropped element's y follows the last segment it landed on.
        m_ptDrag[4].y = y;
    }
}

// Replaces each wire found by FindWiresUnder with two, one to either side of e. The element must
// have no links yet.
void CImpCircuit::InsertIntoWires(int e, DrawContext& dc) {
    const int count = m_wiresUnder[0];
    if (count <= 0 || e < 3 || e > m_nElementCount) return;
    if (m_elements[e].leftCount > 0 || m_elements[e].rightCount > 0) return;
    // Every wire must be possible before anything is recorded: no link without its wire.
    int ends[10][2] = {};
    int newWires = 0;
    for (int i = 1; i <= count; ++i) {
        const ImpWire& w = m_wires[std::abs(m_wiresUnder[i])];
        ends[i][0] = w.from;
        ends[i][1] = w.to;
        newWires += 2;
    }
    // Each split removes one wire and adds two: with 40 wires and one split, 40 - 1 + 2 = 41 is
    // over the limit of 40.
    const char* refusal = m_nWireCount - count + newWires > kMaxWires ? kTooManyWires : nullptr;
    for (int i = 1; i <= count && !refusal; ++i) {
        const int A = ends[i][0], B = ends[i][1];
        const int left = m_wiresUnder[i] > 0 ? A : B, right = m_wiresUnder[i] > 0 ? B : A;
        if (left == -1 || left == 2 || left == -2 || right == -1 || right == 2 || right == 1)
            refusal = kNotAllowed;
    }
    if (refusal) {
        const ImpElement& el = m_elements[e];
        dc.TextOut(el.x - 300, el.y - 200, refusal);
        Beep();
        return;
    }
    // The wires are marked by their coordinates because their numbers change during deletion.
    // Going downward keeps the shift away from wires not yet looked at.
    for (int i = 1; i <= count; ++i) m_wires[std::abs(m_wiresUnder[i])].pt[1] = {0, 0};
    // Marked wires go first, so the new wires are requested on a table with room.
    for (int pass = 0; pass < 2; ++pass)
        for (int w = m_nWireCount; w >= 1; --w)
            if (m_wires[w].pt[1].x == 0 && m_wires[w].pt[1].y == 0) DeleteWire(w);
    for (int i = 1; i <= count; ++i) {
        const int A = ends[i][0], B = ends[i][1];
        // A negative entry means the wire was drawn right to left, so its to-end is the left
        // neighbour on the page.
        const int left = m_wiresUnder[i] > 0 ? A : B, right = m_wiresUnder[i] > 0 ? B : A;
        Append(m_elements, -e, left);
        Append(m_elements, e, right);
        Append(m_elements, left, -e);
        Append(m_elements, right, e);
        AddLink(left, -e, dc);
        AddLink(e, right, dc);
    }
    PurgeWires();
    PurgeWires();
    RemoveRepeatedLinks();
    RemoveRepeatedLinks();
    m_nModel = 0;
}

// Merges route points closer than 100 units in both axes. m_nSegmentDirection decides how the new
// corner is squared; with other values than 1 or 2 nothing is merged.
void CImpCircuit::MergeWireCorners(int wire) {
    if (wire < 1 || wire > m_nWireCount) return;
    ImpWire& w = m_wires[wire];
    ImpPoint* P = w.pt;
    const int dir = m_nSegmentDirection;
    bool changed = true;
    for (int round = 0; round < 100 && changed && (dir == 1 || dir == 2); ++round) {
        changed = false;
        const int n = std::min(int(w.n), kMaxRoutePoint);
        for (int k = 2; k <= n - 2; ++k) {
            auto near = [](ImpPoint a, ImpPoint b) {
                return std::abs(a.x - b.x) < 100 && std::abs(a.y - b.y) < 100;
            };
            if (!near(P[k], P[k - 1]) && !near(P[k], P[k + 1])) continue;
            for (int j = k; j < n; ++j) P[j] = P[j + 1];
            // With direction 1, the points (2550, 5000), (3000, 5000), (3050, 5040), (3050, 7000)
            // become (2550, 5000), (3050, 5000), (3050, 7000): the corner takes the next point's x
            // and the previous one's y.
            if (dir == 1)
                P[k] = {P[k + 1].x, P[k - 1].y};
            else
                P[k] = {P[k - 1].x, P[k + 1].y};
            --w.n;
            P[w.n + 1] = P[w.n];
            changed = true;
            break;
        }
    }
    if (w.n == 3 && std::abs(P[2].x - P[3].x) > 100 && std::abs(P[2].y - P[3].y) > 100)
        P[2].x = P[3].x;
}

// Changes one side's list and leaves the other end alone, so a full rewiring needs a call for that
// end as well.
void CImpCircuit::ReplaceLink(int connector, int oldEntry, int newEntry) {
    if (connector == 0 || std::abs(connector) > m_nElementCount) return;
    int32_t* count = nullptr;
    int32_t* list = LinkList(m_elements, connector, count);
    for (int k = 1; k <= std::min(int(*count), kMaxLinks); ++k)
        if (list[k] == oldEntry) list[k] = newEntry;
}
