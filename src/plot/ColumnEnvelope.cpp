// The column envelope of dense curves.
#include "plot/ColumnEnvelope.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace {

double ScaleX(const Mapping& m) {
    double sx, sy;
    m.SignedScales(sx, sy);
    return sx;
}

// The furthest logical x from `x` in direction `dir` that still lands on device column `col`
// (the mapping is monotonic, so a galloping search finds the edge).
int ColumnEdge(const Mapping& m, int x, int col, int dir) {
    long long edge = x;
    long long step = 1;
    const double sx = ScaleX(m);
    auto inside = [&](long long v) {
        return v >= INT_MIN && v <= INT_MAX && ColumnEnvelope::DeviceColumn(m, sx, int(v)) == col;
    };
    while (inside(edge + dir * step)) {
        edge += dir * step;
        step *= 2;
    }
    for (step /= 2; step >= 1; step /= 2)
        if (inside(edge + dir * step)) edge += dir * step;
    return int(edge);
}

// The logical x range of one device column.
struct ColumnEdges {
    bool known = false;
    int col = 0, lo = 0, hi = -1;
};

// The edges of the device column `col`, which logical x lands on. They follow from the mapping
// alone, and the sweeps of a CV cross the same columns again and again (a 16M-point run's
// 1,677 sweeps start some two million columns a paint): each is searched once for a mapping
// and kept by column, direct-mapped, until the mapping changes.
const ColumnEdges& EdgesOf(const Mapping& m, int x, int col) {
    constexpr unsigned kSlots = 4096;
    thread_local std::vector<ColumnEdges> edges;
    thread_local Mapping of;
    if (edges.empty() || !(of == m)) {
        edges.assign(kSlots, ColumnEdges{});
        of = m;
    }
    ColumnEdges& e = edges[unsigned(col) % kSlots];
    if (!e.known || e.col != col)
        e = {true, col, ColumnEdge(m, x, col, -1), ColumnEdge(m, x, col, +1)};
    return e;
}

}  // namespace

void ColumnEnvelope::Begin() {
    m_on = true;
    m_haveColumn = false;
    m_count = 0;
    m_haveSymbol = false;
}

void ColumnEnvelope::End(DrawContext& dc) {
    Flush(dc);
    m_on = false;
    m_haveColumn = false;
    m_haveSymbol = false;
}

// Overdrawn segments paint the same pixels only with a solid pen that copies its colour. A
// dashed or dotted pen cannot be reduced: its pattern starts afresh at every point, so the
// dashes it draws depend on each point. Nor can an inverting pen: a pixel drawn twice comes
// back, so every overlap of the curve with itself shows.
bool ColumnEnvelope::Drawable(const DrawContext& dc) const {
    return dc.CurrentPen().style == PS_SOLID && dc.GetROP2() == R2_COPYPEN;
}

void ColumnEnvelope::StartColumn(const DrawContext& dc, POINT p) {
    m_map = dc.GetMapping();
    m_pen = dc.CurrentPen();
    double sx;
    m_map.SignedScales(sx, m_sy);
    const int col = DeviceColumn(m_map, sx, p.x);
    const ColumnEdges& e = EdgesOf(m_map, p.x, col);
    m_col = col;
    m_lo = e.lo;
    m_hi = e.hi;
    m_haveColumn = true;
    m_count = 1;
    m_kept[0] = m_min = m_max = m_last = p;
    m_minAt = m_maxAt = 0;
    m_minRow = m_maxRow = m_lastRow = DeviceY(p.y);
    m_stillRow = INT_MIN;
}

void ColumnEnvelope::StartOrDraw(DrawContext& dc, int x, int y) {
    if (!m_on || !Drawable(dc)) {
        Flush(dc);
        m_haveColumn = false;
        dc.LineTo(x, y);
        return;
    }
    Flush(dc);
    // The column first: the line's end is then mapped already.
    StartColumn(dc, {x, y});
    dc.LineTo(x, y, {m_col, m_lastRow});
}

void ColumnEnvelope::MoveTo(DrawContext& dc, int x, int y) {
    Flush(dc);
    dc.MoveTo(x, y);
    if (m_on && Drawable(dc))
        StartColumn(dc, {x, y});
    else
        m_haveColumn = false;
}

void ColumnEnvelope::Flush(DrawContext& dc) {
    const int n = m_count;
    m_count = 0;
    m_haveColumn = false;
    if (n <= 1) return;
    if (n <= kKept) {
        for (int k = 1; k < n; ++k) dc.LineTo(m_kept[k].x, m_kept[k].y);
        return;
    }
    // Lines within one column paint the rows from the lowest up to, not including, the
    // highest, plus the row of any line of no length. The extremes in point order, then the
    // last point (the first is drawn already) paint the same, when an extreme on the last
    // point's row is left to the last point and the highest row is painted by a line of no
    // length where the points had one there.
    const int last = n - 1;
    // Every point drawn lies in the column, on the row found for it: the context is handed
    // each line's end mapped (under the column's mapping, still the context's here).
    const bool mapped = dc.GetMapping() == m_map;
    auto lineTo = [&](POINT p, int row) {
        if (mapped) dc.LineTo(p.x, p.y, {m_col, row});
        else dc.LineTo(p.x, p.y);
    };
    const bool stillAtTop = m_stillRow == m_maxRow;
    const int at[2] = {std::min(m_minAt, m_maxAt), std::max(m_minAt, m_maxAt)};
    bool topDrawn = false;
    if (stillAtTop && m_maxAt == 0) {
        lineTo(m_kept[0], m_maxRow);
        topDrawn = true;
    }
    for (int k = 0; k < 2; ++k) {
        if (at[k] == 0 || at[k] == last || (k == 1 && at[1] == at[0])) continue;
        const bool isMax = at[k] == m_maxAt;
        if ((isMax ? m_maxRow : m_minRow) == m_lastRow) continue;
        const POINT p = isMax ? m_max : m_min;
        const int row = isMax ? m_maxRow : m_minRow;
        lineTo(p, row);
        if (isMax && stillAtTop) {
            lineTo(p, row);
            topDrawn = true;
        }
    }
    lineTo(m_last, m_lastRow);
    if (stillAtTop && !topDrawn) lineTo(m_last, m_lastRow);
}

bool ColumnEnvelope::SameSymbol(const DrawContext& dc, int x, int y, const int* offX,
                                const int* offY, int offsets) {
    const Mapping& m = dc.GetMapping();
    bool same = m_on && m_haveSymbol && dc.GetROP2() == R2_COPYPEN &&
                dc.CurrentPen() == m_symbolPen && dc.CurrentBrush() == m_symbolBrush &&
                m == m_symbolMap;
    for (int i = 0; same && i < offsets; ++i) {
        const POINT a = m.ToDevice({x + offX[i], y + offY[i]});
        const POINT b = m.ToDevice({m_symbol.x + offX[i], m_symbol.y + offY[i]});
        same = a.x == b.x && a.y == b.y;
    }
    if (same && ++m_symbolRepeats >= kSymbolRepeats) return true;
    if (same) return false;
    m_symbolRepeats = 0;
    m_haveSymbol = m_on;
    m_symbol = {x, y};
    m_symbolPen = dc.CurrentPen();
    m_symbolBrush = dc.CurrentBrush();
    m_symbolMap = m;
    return false;
}
