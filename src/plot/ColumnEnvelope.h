#pragma once
#include "platform/DrawContext.h"

// Draws a dense curve at the cost of its pixels, not its points. A line joining many points
// that fall into one device column only ever paints that column between its lowest and
// highest point, plus the segments entering and leaving it; so per column the first, lowest,
// highest and last point (in point order) paint exactly what every point would. Columns of
// so few points that the reduction would draw no fewer lines are drawn as they come. A symbol repeated many times where the previous one was
// drawn (same device pixels for every vertex) is skipped. A pen lift, a change of pen or mapping
// and End() draw what a column still holds.
class ColumnEnvelope {
public:
    // The device row of logical y under `map` (whose signed y scale is `sy`), rounded as the
    // mapping rounds.
    static int DeviceRow(const Mapping& map, double sy, int y) {
        const double v = (double(y) - map.windowOrg.y) * sy + map.viewportOrg.y;
        if (!(v > -1e9 && v < 1e9)) return map.ToDevice({0, y}).y;
        return Rounded(v);
    }
    // The same for the device column of logical x (signed x scale sx).
    static int DeviceColumn(const Mapping& map, double sx, int x) {
        const double v = (double(x) - map.windowOrg.x) * sx + map.viewportOrg.x;
        if (!(v > -1e9 && v < 1e9)) return map.ToDevice({x, 0}).x;
        return Rounded(v);
    }
    // Nearest whole number, halves away from zero (as the mapping rounds).
    static int Rounded(double v) {
        const double whole = double(static_cast<long long>(v));
        const double frac = v - whole;
        return int(whole) + (frac >= 0.5 ? 1 : frac <= -0.5 ? -1 : 0);
    }

    void Begin();
    void End(DrawContext& dc);
    bool On() const { return m_on; }

    // Line style: the pen is down at (x, y) after a line to it, or lifted to it.
    void LineTo(DrawContext& dc, int x, int y) {
        // The common case of a dense curve, kept inline: one more point in the same column.
        if (m_haveColumn && x >= m_lo && x <= m_hi && InColumn(dc, x))
            Add({x, y});
        else
            StartOrDraw(dc, x, y);
    }
    void MoveTo(DrawContext& dc, int x, int y);
    // Draws what the current column holds; the next point starts a new column.
    void Flush(DrawContext& dc);

    // Symbols: true when a symbol at (x, y) with these vertex offsets would paint exactly the
    // pixels of the previous one (which then need not be drawn again); else remembers (x, y).
    bool SameSymbol(const DrawContext& dc, int x, int y, const int* offX, const int* offY,
                    int offsets);
    void ForgetSymbol() { m_haveSymbol = false; }

private:
    // The batch path fills a column's summary straight in.
    friend class CurveBatch;
    // Columns of up to this many points are drawn as they come: their lines are no more than
    // the reduced column's. Every denser column is reduced, however few points it holds (a
    // 0.1 mV sweep puts about ten points in each column of a window).
    static constexpr int kKept = 4;
    // Repeats of one symbol drawn before the rest are skipped, so sparse drawings keep every
    // symbol a point asks for.
    static constexpr int kSymbolRepeats = 32;
    bool Drawable(const DrawContext& dc) const;
    // Same column, and nothing that changes what a held point would paint has changed.
    bool InColumn(const DrawContext& dc, int x) const {
        return m_on && m_haveColumn && x >= m_lo && x <= m_hi && dc.CurrentPen() == m_pen &&
               dc.GetROP2() == R2_COPYPEN && dc.GetMapping() == m_map;
    }
    void StartOrDraw(DrawContext& dc, int x, int y);
    void StartColumn(const DrawContext& dc, POINT p);
    int DeviceY(int y) const { return DeviceRow(m_map, m_sy, y); }
    void Add(POINT p) {
        const int k = m_count++;
        if (k < kKept) m_kept[k] = p;
        const int d = DeviceY(p.y);
        // A line of no length paints its pixel, which a longer line leaves out at its far
        // (higher) row: remember the highest such row.
        if (d == m_lastRow && d > m_stillRow) m_stillRow = d;
        // The first of equal extremes: the one a later segment starts from.
        if (d < m_minRow) {
            m_min = p;
            m_minRow = d;
            m_minAt = k;
        }
        if (d > m_maxRow) {
            m_max = p;
            m_maxRow = d;
            m_maxAt = k;
        }
        m_last = p;
        m_lastRow = d;
    }

    bool m_on = false;
    // The column: logical x from m_lo to m_hi lands on one device column.
    bool m_haveColumn = false;
    int m_lo = 0, m_hi = -1;
    int m_col = 0;  // its device column
    Mapping m_map;
    LogPen m_pen;
    int m_count = 0;  // points in the column, the first one already drawn
    POINT m_kept[kKept];
    POINT m_min, m_max, m_last;
    int m_minAt = 0, m_maxAt = 0;
    double m_sy = 1;
    int m_minRow = 0, m_maxRow = 0, m_lastRow = 0, m_stillRow = 0;
    // The previous symbol.
    bool m_haveSymbol = false;
    POINT m_symbol;
    int m_symbolRepeats = 0;
    LogPen m_symbolPen;
    LogBrush m_symbolBrush;
    Mapping m_symbolMap;
};
