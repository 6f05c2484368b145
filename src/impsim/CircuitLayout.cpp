// The ladder layout: columns from terminal 1 to terminal 2, rows inside each column, a grid,
// a few corrections, and wires routed again through the lanes between the columns. The hand-
// drawn layout stays in a snapshot, so layout 0 brings it back exactly.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "impsim/ImpCircuit.h"

using namespace impsim;

namespace {
// A borrowed view of one link list. Entries run from 1 to count, and the pointer is good only
// while the element stays where it is. A positive entry c means the right end of element c, a
// negative one the left end of element -c.
struct Side {
    int count;
    const int32_t* list;
};
// The clamp keeps loops over the view within the list whatever count the element holds.
Side LeftOf(const ImpElement& e) { return {std::clamp(int(e.leftCount), 0, kMaxLinks), e.left}; }
Side RightOf(const ImpElement& e) {
    return {std::clamp(int(e.rightCount), 0, kMaxLinks), e.right};
}
bool Has(Side s, int v) {
    for (int k = 1; k <= s.count; ++k)
        if (s.list[k] == v) return true;
    return false;
}
// True when both lists name the same end of the same element, which means both sides meet at that
// node.
bool Share(Side a, Side b) {
    for (int k = 1; k <= a.count; ++k)
        if (Has(b, a.list[k])) return true;
    return false;
}
}  // namespace

// Works only for circuits without a model. Layout 0 restores the drawn picture, or takes the
// snapshot if there is none yet. Other layouts first return to the drawn picture, so switching
// between them does not pile one set of changes on another. Columns must come before rows, rows
// before the grid, and the grid before routing, as each step reads what the one before it stored.
void CImpCircuit::ReArrange() {
    if (m_nModel != 0) return;
    m_nSelectedElement = m_nSelectedWire = m_nSelectedRoutePoint = 0;
    if (m_nRearrangement == 0) {
        SnapshotLayout(m_bLayoutSnapshot ? 1 : 0);
        return;
    }
    if (m_bLayoutSnapshot) {
        SnapshotLayout(1);
    } else {
        // A circuit never edited here (read or stored) keeps its drawing for layout 0 too.
        const int selector = m_nRearrangement;
        // Taking a snapshot resets m_nRearrangement to 0, which is why the selector is saved and
        // put back around it.
        SnapshotLayout(0);
        m_nRearrangement = selector;
    }
    m_bBridge = HasBridge() ? 1 : 0;
    AssignColumns();
    AssignRows();
    PlaceOnGrid();
    if (m_nWireCount > 1)
        for (int w = 1; w <= m_nWireCount; ++w) RouteForLayout(w);
}

// With 0 it takes a snapshot unless one exists, so a computed layout cannot overwrite the drawn
// one. With 1 it restores if there is one. Other combinations do nothing.
void CImpCircuit::SnapshotLayout(int restore) {
    if (restore == 0 && !m_bLayoutSnapshot) {
        m_nRearrangement = 0;
        m_nRows = 0;
        std::fill(std::begin(m_column), std::end(m_column), 0);
        std::fill(std::begin(m_row), std::end(m_row), 0);
        for (int i = 0; i <= m_nElementCount; ++i) m_snapPos[i] = {m_elements[i].x, m_elements[i].y};
        m_nSnapWireCount = m_nWireCount;
        std::memcpy(m_snapWires, m_wires, sizeof(ImpWire) * size_t(m_nWireCount + 1));
        m_bBridge = HasBridge() ? 1 : 0;
        m_bLayoutSnapshot = 1;
    } else if (restore == 1 && m_bLayoutSnapshot) {
        m_nSelectedElement = m_nSelectedWire = m_nSelectedRoutePoint = 0;
        // Positions are matched by index, so the elements must still have the numbering they had
        // when the snapshot was taken.
        for (int i = 0; i <= m_nElementCount; ++i) {
            m_elements[i].x = m_snapPos[i].x;
            m_elements[i].y = m_snapPos[i].y;
        }
        m_nWireCount = m_nSnapWireCount;
        std::memcpy(m_wires, m_snapWires, sizeof(ImpWire) * size_t(m_nWireCount + 1));
        // Lanes belong to a computed layout and mean nothing for the drawn wires.
        std::fill(std::begin(m_lanes), std::end(m_lanes), 0);
        m_bBridge = HasBridge() ? 1 : 0;
    }
}

// Gives terminal 1 column 1, walks the links to place the other elements, then repairs the order,
// closes empty columns and puts terminal 2 after the last one. The result is in m_column and
// m_nColumns.
void CImpCircuit::AssignColumns() {
    const int count = m_nElementCount;
    if (count <= 2) return;
    // One component between the terminals needs no walk: the columns are 1, 2 and 3, all in row 1.
    if (count == 3) {
        m_column[1] = 1, m_column[3] = 2, m_column[2] = 3;
        m_row[1] = m_row[2] = m_row[3] = 1;
        m_nRows = 1;
        m_nColumns = 3;
        return;
    }
    std::fill(std::begin(m_column), std::end(m_column), 0);
    int stack[kMaxRecords + 1];
    bool pushed[kMaxRecords] = {};
    int top = 0;
    stack[top++] = 1;
    pushed[1] = true;
    m_column[1] = 1;
    for (int pops = 0; top > 0 && pops < 1000; ++pops) {
        const int e = stack[--top];
        // Sets the column on every visit but pushes an element once only. A later visit can
        // therefore overwrite a column, and the stack cannot outgrow the element table.
        auto reach = [&](int c, int column) {
            const int j = std::abs(c);
            if (j < 1 || j > count) return;
            m_column[j] = column;
            if (!pushed[j]) {
                pushed[j] = true;
                stack[top++] = j;
            }
        };
        const Side L = LeftOf(m_elements[e]), R = RightOf(m_elements[e]);
        for (int k = 1; k <= L.count; ++k) {
            const int c = L.list[k];
            if (c == 1) continue;
            // A left end that shares this node starts in the same column. A right end on it
            // belongs to an element one column back.
            reach(c, c < 0 ? m_column[e] : m_column[e] - 1);
        }
        for (int k = 1; k <= R.count; ++k) {
            const int c = R.list[k];
            if (c == -2) continue;
            // The mirror case: a left end on the right node lies one column on, a right end in the
            // same column. Terminal 2 is skipped above because its column is set last.
            reach(c, c < 0 ? m_column[e] + 1 : m_column[e]);
        }
    }
    // The walk can leave a neighbour too far left. Each round only raises columns: an element
    // moves level with those sharing its left node, and the elements after it move at least one
    // column beyond it. With element 3 in column 3 and a right link -4, element 4 ends in column 4
    // or later. Repeating lets a raise travel along the chain.
    for (int round = 0; round < 4; ++round) {
        for (int i = 3; i <= count; ++i) {
            const Side L = LeftOf(m_elements[i]), R = RightOf(m_elements[i]);
            for (int k = 1; k <= L.count; ++k)
                if (const int c = L.list[k]; c < 0 && -c <= count)
                    m_column[i] = std::max(m_column[i], m_column[-c]);
            for (int k = 1; k <= R.count; ++k)
                if (const int c = R.list[k]; c < 0 && -c <= count)
                    m_column[-c] = std::max(m_column[-c], m_column[i] + 1);
        }
    }
    int m = 100;
    for (int i = 3; i <= count; ++i) m = std::min(m, m_column[i]);
    // Column 1 is kept for terminal 1. If the smallest column came out as 0, every component moves
    // up by 2.
    if (m < 2)
        for (int i = 3; i <= count; ++i) m_column[i] += 2 - m;
    // Terminal 2 is taken out while gaps close, so that its old column does not count as used.
    m_column[2] = 0;
    auto largest = [&] {
        int v = 0;
        for (int i = 3; i <= count; ++i) v = std::max(v, m_column[i]);
        return v;
    };
    for (int c = 1; c < largest();) {
        bool used = false;
        for (int i = 1; i <= count && !used; ++i) used = m_column[i] == c;
        if (used) {
            ++c;
            continue;
        }
        // Pulls later columns back by one without advancing c, since column c may still be empty.
        // With columns 1, 2 and 5 in use, 5 becomes 4 and then 3.
        for (int i = 1; i <= count; ++i)
            if (m_column[i] > c) --m_column[i];
    }
    m_column[2] = largest() + 1;
    m_nColumns = m_column[2];
}

// Numbers the elements of each column in index order, then reorders columns of two, and builds the
// row lists last. Needs the columns from AssignColumns. The member lists are 1-based.
void CImpCircuit::AssignRows() {
    const int count = m_nElementCount;
    std::fill(std::begin(m_columnCount), std::end(m_columnCount), 0);
    std::fill(std::begin(m_rowCount), std::end(m_rowCount), 0);
    if (count <= 2) return;
    m_nRows = 0;
    for (int c = 1; c <= std::min(m_nColumns, kMaxRecords - 1); ++c) {
        for (int i = 1; i <= count; ++i) {
            if (m_column[i] != c) continue;
            m_row[i] = ++m_columnCount[c];
            m_columnMembers[c][m_columnCount[c]] = i;
        }
        m_nRows = std::max(m_nRows, m_columnCount[c]);
    }
    if (count == 3) {
        m_row[1] = m_row[2] = m_row[3] = 1;
        m_nRows = 1;
    }
    auto firstLeft = [this](int e) { return m_elements[e].leftCount > 0 ? m_elements[e].left[1] : 0; };
    auto firstRight = [this](int e) {
        return m_elements[e].rightCount > 0 ? m_elements[e].right[1] : 0;
    };
    // Counts the columns between the two nodes an element joins. A left link to a left end, or a
    // right link to a right end, names an element on the same side of the node, so one is added.
    // From terminal 1 in column 1 to a left end in column 3 gives 2; from a left end in column 2
    // to that same end also gives 3 - 2 + 1 = 2.
    auto span = [this](int l, int r) {
        return m_column[std::abs(r)] - m_column[std::abs(l)] + (l < 0 ? 1 : 0) + (r > 0 ? 1 : 0);
    };
    for (int c = 1; c <= std::min(m_nColumns, kMaxRecords - 1); ++c) {
        if (m_columnCount[c] != 2) continue;
        const int p = m_columnMembers[c][1], q = m_columnMembers[c][2];
        int lp = firstLeft(p), rp = firstRight(p), lq = firstLeft(q), rq = firstRight(q);
        int sp = span(lp, rp), sq = span(lq, rq);
        // On a tie both elements follow their first links one element further out and compare
        // again. If that ties too, index order stands.
        if (sp == sq) {
            auto further = [&](int& l, int& r) {
                if (l != 0 && m_elements[std::abs(l)].leftCount > 0) l = firstLeft(std::abs(l));
                if (r != 0 && m_elements[std::abs(r)].rightCount > 0) r = firstRight(std::abs(r));
            };
            further(lp, rp);
            further(lq, rq);
            sp = span(lp, rp);
            sq = span(lq, rq);
        }
        if (sp == sq) continue;
        // The shorter span takes row 1 and the longer one row 2.
        const int first = sp < sq ? p : q, second = sp < sq ? q : p;
        m_row[first] = 1, m_row[second] = 2;
        m_columnMembers[c][1] = first, m_columnMembers[c][2] = second;
    }
    const ImpElement& t2 = m_elements[2];
    // When one element alone leads into terminal 2, through its only right link, it goes to row 1
    // whatever its place in the column.
    if (t2.leftCount == 1 && t2.left[1] > 0 && t2.left[1] <= count) {
        const int e = t2.left[1];
        if (m_elements[e].rightCount == 1) m_row[e] = 1;
    }
    // Comes after all changes to m_row, or the lists would name old rows. Terminals are left out.
    for (int r = 1; r <= std::min(m_nRows, kMaxRecords - 1); ++r)
        for (int i = 3; i <= count; ++i)
            if (m_row[i] == r) m_rowMembers[r][++m_rowCount[r]] = i;
}

// Looks for two neighbouring columns of exactly two elements each that pass IsBridgePair. The pair
// is handed over with the lower column first, whichever of i and j is in it.
bool CImpCircuit::HasBridge() {
    for (int i = 3; i <= m_nElementCount - 1; ++i) {
        const int ci = m_column[i];
        // The range check comes first because the column is used as an index.
        if (ci < 1 || ci >= kMaxRecords || m_columnCount[ci] != 2) continue;
        for (int j = i + 1; j <= m_nElementCount; ++j) {
            const int cj = m_column[j];
            if (cj < 1 || cj >= kMaxRecords || m_columnCount[cj] != 2) continue;
            const int* L = nullptr;
            const int* R = nullptr;
            if (cj == ci + 1)
                L = m_columnMembers[ci], R = m_columnMembers[cj];
            else if (cj == ci - 1)
                L = m_columnMembers[cj], R = m_columnMembers[ci];
            if (L && IsBridgePair(L[1], L[2], R[1], R[2])) return true;
        }
    }
    return false;
}

// a and b are the left column, c and d the right one. The outer ends must meet: a with b on the
// left, c with d on the right. Then the inner ends must all be joined.
bool CImpCircuit::IsBridgePair(int a, int b, int c, int d) const {
    const ImpElement &A = m_elements[a], &B = m_elements[b], &C = m_elements[c],
                     &D = m_elements[d];
    const bool leftMeet = Has(LeftOf(A), -b) || Share(LeftOf(A), LeftOf(B));
    const bool rightMeet = Has(RightOf(C), -d) || Share(RightOf(C), RightOf(D));
    if (!leftMeet || !rightMeet) return false;
    const bool L1 = Has(RightOf(A), -c) || Has(LeftOf(C), a);
    const bool L5 = Has(RightOf(A), -d) || Has(LeftOf(D), a);
    const bool L2 = Has(RightOf(A), b) || Has(RightOf(B), a);
    const bool L6 = Has(RightOf(B), -c) || Has(LeftOf(C), b);
    const bool L3 = Has(RightOf(B), -d) || Has(LeftOf(D), b);
    const bool L4 = Has(LeftOf(C), -d) || Has(LeftOf(D), -c);
    // Each group of three links ties all four inner ends into one node. In the first, a meets c, c
    // meets b and b meets d. Links may be recorded on either element, which is why each test above
    // looks from both sides.
    return (L1 && L3 && L6) || (L1 && L3 && L5) || (L1 && L2 && L3) || (L2 && L3 && L4) ||
           (L3 && L4 && L5) || (L4 && L5 && L6) || (L1 && L2 && L5) || (L2 && L3 && L6) ||
           (L1 && L4 && L6);
}

// Turns columns and rows into positions on a 10000 by 10000 page, sets the lanes wires may use,
// then corrects special shapes. The corrections overwrite each other, so their order counts.
// Terminals keep their positions.
void CImpCircuit::PlaceOnGrid() {
    const int N = m_nColumns, count = m_nElementCount, users = count - 2;
    if (N < 1 || m_nRows < 1 || users < 1) return;
    const int M = N > 6 ? 500 : N > 4 ? 1200 : 2000;
    m_nDx = N > 1 ? (10000 - 2 * M) / (N - 1) : 2500;
    m_nDy = 1200;
    std::fill(std::begin(m_lanes), std::end(m_lanes), 0);
    for (int c = 1; c <= std::min(N, kMaxRecords - 1); ++c) {
        // A lane lies midway between the centres of two neighbouring columns, elements being 400
        // wide. Four columns give M = 2000 and m_nDx = 2000, so lanes 3200, 5200 and 7200. The
        // fourth would be 9200, beyond 10100 - 2000, and becomes 0, meaning no lane.
        const int lane = (c - 1) * m_nDx + M + 200 + m_nDx / 2;
        m_lanes[c] = lane < M - 100 || lane > 10100 - M ? 0 : lane;
    }
    // clang-format off
    static constexpr int kRowY[6][5] = {
        {0, 0, 0, 0, 0},
        {5000, 0, 0, 0, 0},
        {3500, 6500, 0, 0, 0},
        {3000, 5000, 7000, 0, 0},
        {2300, 4100, 5900, 7700, 0},
        {2000, 3500, 5000, 6500, 8000},
    };
    static constexpr int kRowDy[6] = {1200, 1200, 3000, 2000, 1800, 1500};
    static constexpr int kRowGap[6] = {0, 0, 2000, 1800, 1500, 1000};
    // clang-format on
    if (m_nRows <= 5) {
        m_nDy = kRowDy[m_nRows];
        m_nGap = kRowGap[m_nRows];
    } else {
        // Beyond five rows the tables end, and the pitch stays 1200 with a gap of 800.
        m_nGap = 2 * m_nDy / 3;
    }
    for (int i = 3; i <= count; ++i) {
        const int c = m_column[i], r = std::max(1, m_row[i]);
        m_elements[i].x = (c - 1) * m_nDx + M;
        m_elements[i].y = m_nRows <= 5 ? kRowY[m_nRows][std::min(r, m_nRows) - 1]
                                       : (r - 1) * m_nDy + M;
    }
    // 4800 puts the middle of a 400-wide element at 5000, the centre of the page.
    if (users == 1 && m_nRows == 1) m_elements[3].x = 4800;
    CentreSpanningElements();
    // The second pass works from the positions the first one moved.
    CentreSpanningElements();
    if (!m_bBridge) AverageRowHeights();
    SeparateElements();
    const ImpElement &t1 = m_elements[1], &t2 = m_elements[2];
    // A component that alone follows terminal 1 is put at mid height, and the block below does the
    // same for one that alone precedes terminal 2.
    if (t1.rightCount == 1 && t1.right[1] < -2 && -t1.right[1] <= count) {
        ImpElement& e = m_elements[-t1.right[1]];
        if (e.leftCount == 1) e.y = 5000;
    }
    if (t2.leftCount == 1 && t2.left[1] > 2 && t2.left[1] <= count) {
        ImpElement& e = m_elements[t2.left[1]];
        if (e.rightCount == 1) e.y = 5000;
    }
    if (users == 1) {
        m_elements[3].x = 4800;
    } else if (m_nRows == users) {
        // All components stand in one column here. With three columns the lanes 3700 and 6700
        // become 2700 and 5700, and the elements go to 4200 - 200 = 4000, centred between them.
        m_lanes[1] -= 1000;
        m_lanes[2] -= 1000;
        for (int i = 3; i <= count; ++i) m_elements[i].x = (m_lanes[1] + m_lanes[2]) / 2 - 200;
    }
    if (m_nRows == 1)
        for (int i = 3; i <= count; ++i) m_elements[i].y = 5000;
    // Layout 2 is the mirror image about 5000, so 3500 becomes 6500. It comes last so that the
    // fixed heights above are mirrored too.
    if (m_nRearrangement == 2)
        for (int i = 3; i <= count; ++i) m_elements[i].y = 10000 - m_elements[i].y;
}

// Handles elements that share their column and reach past the next one, or whose neighbours lie
// far apart. Such an element moves towards the middle of its reach and clear of the others in
// height.
void CImpCircuit::CentreSpanningElements() {
    const int count = m_nElementCount;
    bool changed = false;
    for (int i = 3; i <= count; ++i) {
        const int ci = m_column[i];
        if (ci < 1 || ci >= kMaxRecords || m_columnCount[ci] <= 1) continue;
        ImpElement& e = m_elements[i];
        int F = ci + 1, xR = e.x, xL = e.x;
        const Side R = RightOf(e), L = LeftOf(e);
        for (int k = 1; k <= R.count; ++k) {
            const int c = R.list[k];
            if (c == 0 || std::abs(c) > count) continue;
            // F is the furthest column reached on the right. A link to a right end lies after that
            // element, hence the added 1.
            F = std::max(F, c < 0 ? m_column[-c] : m_column[c] + 1);
            // Terminal 2 here and terminal 1 below are ignored because the grid does not set their
            // x.
            if (c != -2) xR = std::max(xR, m_elements[std::abs(c)].x);
        }
        for (int k = 1; k <= L.count; ++k) {
            const int c = L.list[k];
            if (c == 0 || std::abs(c) > count || c == 1) continue;
            xL = std::min(xL, m_elements[std::abs(c)].x);
        }
        int A = e.x, B = e.x;
        if (ci + 1 < F) {
            B = ((ci - 1 + F) * m_nDx) / 2 - m_nDx / 2;
            int highest = -1000000;
            for (int j = 3; j <= count; ++j)
                if (j != i) highest = std::max(highest, m_elements[j].y);
            // The element goes one gap beyond the largest y, then everything drops by half a gap
            // to keep the group near its old middle. With heights 3500 and 6500 and a gap of 2000,
            // the first goes to 8500, and the two end at 7500 and 5500.
            if (e.y < highest + m_nGap) {
                e.y = highest + m_nGap;
                for (int j = 3; j <= count; ++j) m_elements[j].y -= m_nGap / 2;
            }
            changed = true;
        }
        if (xR - xL > 2 * m_nDx) {
            A = (xL + xR) / 2 - m_nDx / 2;
            changed = true;
        }
        // A comes from the x of the neighbours and B from the columns. Either stays at the old x
        // when its own test did not apply.
        if (changed) e.x = (A + B) / 2 + 200;
    }
}

// Moves an element to the mean height of those it connects to, first looking right, then left.
// Heights change in place, so later elements average values already moved.
void CImpCircuit::AverageRowHeights() {
    const int count = m_nElementCount;
    for (int i = 3; i <= count; ++i) m_elements[i].y = std::clamp(int(m_elements[i].y), 1000, 9000);
    auto valid = [count](int c) { return c != 0 && std::abs(c) <= count; };
    for (int i = 3; i <= count; ++i) {
        long sum = 0;
        int n = 0;
        const Side R = RightOf(m_elements[i]);
        for (int k = 1; k <= R.count; ++k) {
            const int c = R.list[k];
            if (c >= 0 || !valid(c)) continue;
            // Neighbours count again when they appear in each other's lists. With 4 and 5 at 3500
            // and 6500, each listing the other, the sum is 20000 over 4, giving 5000.
            sum += m_elements[-c].y, ++n;
            const Side L2 = LeftOf(m_elements[-c]);
            for (int q = 1; q <= L2.count; ++q)
                if (const int c2 = L2.list[q]; c2 < 0 && valid(c2)) sum += m_elements[-c2].y, ++n;
        }
        // A single neighbour is not enough to move an element, so a plain chain keeps its heights.
        if (n > 1 && sum > 0) m_elements[i].y = int(sum / n);
    }
    for (int i = 3; i <= count; ++i) {
        long sum = 0;
        int n = 0;
        const Side L = LeftOf(m_elements[i]);
        for (int k = 1; k <= L.count; ++k) {
            const int c = L.list[k];
            if (c <= 0 || !valid(c)) continue;
            sum += m_elements[c].y, ++n;
            const Side R2 = RightOf(m_elements[c]);
            for (int q = 1; q <= R2.count; ++q) {
                const int c2 = R2.list[q];
                if (c2 <= 0 || !valid(c2)) continue;
                sum += m_elements[c2].y, ++n;
                const Side R3 = RightOf(m_elements[c2]);
                for (int t = 1; t <= R3.count; ++t)
                    if (const int c3 = R3.list[t]; c3 > 0 && valid(c3)) sum += m_elements[c3].y, ++n;
            }
        }
        if (n > 1 && sum > 0) m_elements[i].y = int(sum / n);
    }
}

// Pushes apart pairs closer than 600 in both x and y. Moving one pair can crowd another, hence the
// repeated rounds; the limit of 20 makes it stop even if some pairs never settle.
void CImpCircuit::SeparateElements() {
    for (int round = 0; round < 20; ++round) {
        bool close = false;
        for (int i = 3; i <= m_nElementCount; ++i)
            for (int j = i + 1; j <= m_nElementCount; ++j) {
                ImpElement &a = m_elements[i], &b = m_elements[j];
                if (std::abs(a.x - b.x) >= 600 || std::abs(a.y - b.y) >= 600) continue;
                close = true;
                // For equal heights the lower index gets the larger y, except in layout 2, where
                // the later mirroring turns the order back. Two elements at 5000 become 5600 and
                // 4400.
                const bool aUp = a.y != b.y ? a.y > b.y : m_nRearrangement != 2;
                a.y += aUp ? 600 : -600;
                b.y += aUp ? -600 : 600;
            }
        if (!close) return;
    }
}

// ---- Routing through the lanes --------------------------------------------------------------

void CImpCircuit::RouteForLayout(int wire) {
    if (wire < 1 || wire > m_nWireCount) return;
    ImpWire& w = m_wires[wire];
    const int A = w.from, B = w.to;
    if (A == 0 || B == 0 || std::abs(A) > m_nElementCount || std::abs(B) > m_nElementCount) return;
    // Finds where a link attaches and a stub point 150 outside the element. A left end attaches at
    // x itself, a right end 400 further, or 50 for terminal 1.
    auto end = [this](int c, ImpPoint& at, ImpPoint& stub) {
        const ImpElement& e = m_elements[std::abs(c)];
        at = {e.x, e.y};
        if (c < 0) {
            stub = {at.x - 150, at.y};
        } else {
            at.x += c == 1 ? 50 : 400;
            stub = {at.x + 150, at.y};
        }
    };
    ImpPoint E;
    end(A, w.pt[0], w.pt[1]);
    // The far stub waits in E, since its index is known only once the corners are chosen.
    end(B, w.pt[20], E);
    const ImpPoint S = w.pt[1];
    int style = 0;
    if (A > 2 && B > 2) {
        style = 1;
        // Two right ends are joined by a vertical run half a column beyond the further one. Two
        // left ends get the same on the other side.
        const int x = std::max(S.x + m_nDx / 2, E.x + m_nDx / 2);
        w.pt[2] = {x, S.y}, w.pt[3] = {x, E.y};
    } else if (A < -2 && B < -2) {
        style = 1;
        const int x = std::min(S.x - m_nDx / 2, E.x - m_nDx / 2);
        w.pt[2] = {x, S.y}, w.pt[3] = {x, E.y};
    } else if ((A > 0 && B < -1) || (A < -1 && B > 0)) {
        style = 2;
        // A right end joined to a left end gets its vertical run halfway between them.
        const int x = (S.x + w.pt[20].x) / 2;
        w.pt[2] = {x, S.y}, w.pt[3] = {x, E.y};
    }
    if (style != 0) {
        // Both corners start at the same x, and copying one to the other afterwards keeps the run
        // between them vertical.
        const int d2 = SnapToLane(wire, 2, style), d3 = SnapToLane(wire, 3, style);
        if (d2 >= d3)
            w.pt[2].x = w.pt[3].x;
        else
            w.pt[3].x = w.pt[2].x;
        w.n = 4;
    } else {
        w.n = 2;
    }
    w.pt[w.n] = E;
    CheckLayoutRoute(wire);
    // The stretch to pt[20] must be level, so a point at its height is added when the last one is
    // off it.
    if (w.pt[w.n].y != w.pt[20].y && w.n < kMaxRoutePoint) {
        ++w.n;
        w.pt[w.n] = {w.pt[w.n - 1].x, w.pt[20].y};
    }
    // Drops points with a zero coordinate. The next point moves into the slot and takes the height
    // of its predecessor; k stays put so that the moved point is tested too.
    for (int k = 1; k <= w.n;) {
        if (w.pt[k].x != 0 && w.pt[k].y != 0) {
            ++k;
            continue;
        }
        for (int j = k; j < w.n; ++j) w.pt[j] = w.pt[j + 1];
        w.pt[k].y = w.pt[k - 1].y;
        --w.n;
    }
    // Repeats the last point once if there is room, so the route ends in two equal points.
    if ((w.pt[w.n].x != w.pt[w.n - 1].x || w.pt[w.n].y != w.pt[w.n - 1].y) &&
        w.n < kMaxRoutePoint) {
        ++w.n;
        w.pt[w.n] = w.pt[w.n - 1];
    }
}

// Moves the point to the nearest lane and returns the distance, or 6666 if it stayed. For style 1
// the point must lie outside the x range of the wire's ends, for style 2 strictly inside it. With
// lanes 3200 and 5200, an x of 5000 becomes 5200 and the result is 200.
int CImpCircuit::SnapToLane(int wire, int point, int style) {
    ImpWire& w = m_wires[wire];
    const int lo = std::min(w.pt[0].x, w.pt[20].x), hi = std::max(w.pt[0].x, w.pt[20].x);
    const int X = w.pt[point].x;
    const bool consider = style == 1 ? (X < lo || X > hi) : (lo < X && X < hi);
    int best = 6666, lane = 0;
    if (consider)
        for (int c = 1; c < kMaxRecords; ++c) {
            if (m_lanes[c] == 0) continue;
            const int d = std::abs(m_lanes[c] - X);
            if (d < best) best = d, lane = m_lanes[c];
        }
    if (lane != 0) w.pt[point].x = lane;
    return best;
}

// Bends a route away from components it would cross. Returns 0 for a bad wire number, 2 for a
// route too short to bend, 1000 for one that is too long or slanted, and otherwise the last hit as
// 100 * segment + element, so 205 is segment 2 on element 5.
int CImpCircuit::CheckLayoutRoute(int wire) {
    if (wire < 1 || wire > m_nWireCount) return 0;
    ImpWire& w = m_wires[wire];
    const int n = w.n;
    if (n < 3) return 2;
    if (n > kMaxRoutePoint) return 1000;
    // Puts the far end after the last point so that the final segment is checked like the others.
    w.pt[n + 1] = w.pt[20];
    int result = 0;
    for (int k = 1; k <= n; ++k) {
        const ImpPoint a = w.pt[k], b = w.pt[k + 1];
        if (a.x != b.x && a.y != b.y) return 1000;
        const int lo = std::min(a.x, b.x), hi = std::max(a.x, b.x);
        for (int j = 3; j <= m_nElementCount; ++j) {
            const ImpElement& e = m_elements[j];
            // An element at 4000, 5000 is hit when the segment starts strictly between heights
            // 4800 and 5200 and either spans x 4000 to 4400 or starts within it.
            const bool band = e.y - 200 < a.y && a.y < e.y + 200;
            const bool across = lo <= e.x && e.x + 400 <= hi;
            const bool holds = e.x <= a.x && a.x <= e.x + 400;
            if (!band || !(across || holds)) continue;
            result = 100 * k + j;
            // The first point is the stub and must stay, so segment 1 moves the second point
            // instead. Either way the route first goes vertically and then runs level at the
            // height of the next point.
            if (k == 1)
                w.pt[2] = {w.pt[1].x, w.pt[3].y};
            else
                w.pt[k] = {w.pt[k - 1].x, w.pt[k + 1].y};
        }
    }
    return result;
}
