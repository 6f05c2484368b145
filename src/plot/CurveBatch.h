#pragma once
#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "plot/GraphDraw.h"

// Points stored in two arrays, for which at(i, x, y) gives x[i], y[i] and Act::Plot
// whenever y[i] lies in [lo, hi]: runs of them that stay in one column are taken in blocks,
// compared a few at a time in vector instructions. (Outside the class, so that a default
// argument of it inside the class sees it complete.)
struct CurveBatchChunks;
struct CurveBatchStored {
    const float* x = nullptr;
    const float* y = nullptr;
    float lo = 1, hi = 0;
    const CurveBatchChunks* chunks = nullptr;  // of these arrays, when made
};

// What the batch needs to know of each run of stored points to take the run whole, without
// reading its points: the lowest and highest X and Y, and of the pairs of neighbouring points
// from the one before the run on, the lowest greater and the highest smaller value of each
// pair (whether two neighbours lie together in the lowest or the highest row). Runs come in
// levels of kSizes points (chunk c of a level holds points c * size on), each run made of
// kFan runs of the level below it, so a run that crosses a column or a row is searched down
// to the few points that do. Made once for arrays that stay as they are (a further file drawn
// at every paint); a run holding a value that is not a number is never taken whole.
struct CurveBatchChunks {
    static constexpr int kLevels = 4;
    static constexpr long kFan = 16;
    static constexpr int kShifts[kLevels] = {16, 12, 8, 4};  // coarsest first
    static constexpr long kSizes[kLevels] = {1L << kShifts[0], 1L << kShifts[1], 1L << kShifts[2],
                                             1L << kShifts[3]};
    struct Chunk {
        float xLo, xHi, yLo, yHi, pairLo, pairHi;
    };
    std::vector<Chunk> levels[kLevels];
    void Make(const float* x, const float* y, long stored);
};

// Plots the points of one curve exactly as CGraphDraw::PlotPoint does one by one, at about
// the cost of reading them. Mapping a value onto the page and the page onto the device is
// monotonic along each axis, so the values that land in one device column, or in one device
// row, form an interval of floats. While a line curve stays in one column, each point is
// compared with the float edges of that column and of the rows holding the column's lowest
// and highest point; only a point that opens a new row at either end is mapped. What the
// column holds goes to the drawer's envelope, mapped, when the column ends.
// Open it inside a CurveScope. Between Plot calls nothing may change the context except
// through the drawer (whose tool changes first hand the batch's points on).
class CurveBatch {
public:
    CurveBatch(CGraphDraw& g, DrawContext& dc);
    ~CurveBatch();
    CurveBatch(const CurveBatch&) = delete;
    CurveBatch& operator=(const CurveBatch&) = delete;

    // What PlotPoint(dc, x, y) does.
    void Plot(float x, float y) {
        if (m_open && !m_g.m_bPenUp && x >= m_col.lo && x <= m_col.hi && y >= m_yLow &&
            y <= m_yHigh) {
            Add(x, y);
            return;
        }
        // Off the plot (or not a number): PlotPoint would only lift a line's pen.
        if (m_offKnown && !(x >= m_xLow && x <= m_xHigh && y >= m_yLow && y <= m_yHigh)) {
            if (!m_g.m_bFourier && m_g.m_iCurveStyle != 0) return;
            m_g.m_bPenUp = 1;
            return;
        }
        Slow(x, y);
    }
    // What a point of a range asks for: nothing, to be plotted, to be plotted after the pen is
    // lifted (a line starts at it), or only a lifted pen.
    enum class Act { Skip, Plot, LiftAndPlot, Lift };
    using Stored = CurveBatchStored;
    // Plot(x, y) for the points at(i, x, y) gives for the indexes first, first + step, ...
    // below end (and end - 1 where the step would pass it by less than a step, as
    // ForEachDrawnPoint visits). `at` only computes values: it never touches the drawer.
    template <class At>
    void PlotRange(long first, long end, long step, At&& at, Stored stored = {});

    // Hands the points held in value space to the drawer's envelope.
    void Settle();
    // The same before the drawer changes a tool or a setting.
    void Interrupt();

private:
    static constexpr int kKept = ColumnEnvelope::kKept;
    static constexpr long kBlock = 16;  // stored points compared at a time, four by four

    // The open column's bounds for a block of stored points: every point of the block lies
    // in the column and in [yLo, yHi] (so none opens a row beyond the extreme rows).
    struct BlockBounds {
        float colLo, colHi, yLo, yHi, minHi, maxLo;
    };
    // Stored points taken in blocks: those below `taken` stay within the bounds; blocks are
    // worth a try again from `retry` on (after the first point that does not stay).
    struct Taken {
        long taken, retry;
    };
    // Takes stored points from `first` on while every point stays within `b`. Point
    // first - 1 is the column's previous point; a pair of points in a row of the lowest
    // (bit 0) or highest (bit 1) extreme sets its bit in `pairs`.
    static Taken TakeBlocks(const float* x, const float* y, long first, long end,
                            const BlockBounds& b, unsigned& pairs,
                            const CurveBatchChunks* chunks = nullptr);
    // The end of the runs of summarized points from `first` on (none unless it starts one)
    // that lie wholly off the plot, each of whose points at() gives as Act::Plot.
    long SkipOff(long first, long end, const Stored& stored) const;
    // Asks memory for the summaries and the points around index `at`.
    static void Prefetch(const Stored& stored, long at);
    // The same over arrays summarized in chunks.
    static Taken TakeChunks(const float* x, const float* y, long first, long end,
                            const BlockBounds& b, unsigned& pairs, const CurveBatchChunks& chunks);

    // Floats [lo, hi] whose page point lands on one device column or row.
    struct Band {
        float lo = 1, hi = 0;
    };
    // One axis: the values on the plot, their device columns or rows as keys that grow with
    // the value, and the float edges of each key once found.
    struct Axis {
        bool x = true;
        float lo = 0, hi = 0;
        int sign = 1;
        int keyLo = 0, keyHi = 0;
        std::vector<float> edge;  // smallest value of key keyLo + i; NaN until found
    };

    // The point-by-point way of one act.
    void Act1(Act act, float x, float y) {
        if (act == Act::Lift || act == Act::LiftAndPlot) m_g.m_bPenUp = 1;
        if (act == Act::Plot || act == Act::LiftAndPlot) Plot(x, y);
    }

    void Add(float x, float y) {
        const long k = m_count++;
        if (k < kKept) {
            m_keptX[k] = x;
            m_keptY[k] = y;
        }
        if (y < m_min.lo || y > m_max.hi) {
            const Extremes e = NewExtreme(x, y, k);
            if (e.newMin) m_pairMin = m_prevMin = false;
            if (e.newMax) m_pairMax = m_prevMax = false;
        }
        const bool inMin = y <= m_min.hi, inMax = y >= m_max.lo;
        m_pairMin = m_pairMin || (inMin && m_prevMin);
        m_pairMax = m_pairMax || (inMax && m_prevMax);
        m_prevMin = inMin;
        m_prevMax = inMax;
        m_lastX = x;
        m_lastY = y;
    }
    // A point beyond the lowest or highest row so far: the rows' values after it.
    struct Extremes {
        Band min, max;
        bool newMin, newMax;
    };
    Extremes NewExtreme(float x, float y, long k);
    void Slow(float x, float y);
    // Snapshots the drawer's scale and the context's mapping; false when no batch can run.
    bool Prepare();
    void Open(float x, float y);
    int RawKey(bool xAxis, float v) const;
    int Key(const Axis& a, float v) const { return a.sign * RawKey(a.x, v); }
    bool SetUpAxis(Axis& a, bool xAxis, float lo, float hi);
    // The smallest value of `key` or above; `hint` is a value on the axis known to narrow it.
    float Edge(Axis& a, long key, float hint);
    // One key's width beyond two known edges next to `key`, as an ordered float (INT64_MIN
    // when they are not known).
    static int64_t Guess(const Axis& a, long key);
    // The values of `key`, which value v has.
    Band BandOf(Axis& a, int key, float v);

    CGraphDraw& m_g;
    DrawContext& m_dc;
    CurveBatch* m_outer = nullptr;  // a batch this one interrupts (none in practice)

    // The scale the keys were found under, and whether Plot may decide off-plot points.
    bool m_ready = false;
    bool m_offKnown = false;
    CGraphDraw::PageScale m_scale;
    Mapping m_map;
    double m_sx = 1, m_sy = 1;
    int m_revX = 0, m_revY = 0;
    float m_xLow = 0, m_xHigh = 0, m_yLow = 1, m_yHigh = 0;
    Axis m_xAxis, m_yAxis;

    // The open column, in value space.
    bool m_open = false;
    Band m_col;
    long m_count = 0;
    float m_keptX[kKept], m_keptY[kKept];
    long m_keptAt[kKept];  // PlotRange: the indexes of the kept points
    int m_minKey = 0, m_maxKey = 0;
    Band m_min, m_max;  // the floats of the lowest and highest key so far
    float m_minX = 0, m_minY = 0, m_maxX = 0, m_maxY = 0;
    long m_minAt = 0, m_maxAt = 0;
    bool m_pairMin = false, m_pairMax = false, m_prevMin = true, m_prevMax = true;
    float m_lastX = 0, m_lastY = 0;
    long m_colFirst = -1;  // PlotRange: the index of the last column's first point
};

template <class At>
void CurveBatch::PlotRange(long first, long end, long step, At&& at, Stored stored) {
    if (step < 1) step = 1;
    const bool blocks = stored.x && stored.y && step == 1 && stored.lo <= stored.hi;
    // The index of the open column's last point when this call gave it (else none), and
    // where blocks are worth a try again.
    constexpr long kNone = std::numeric_limits<long>::min();
    long tail = kNone, retry = first;
    auto next = [end, step](long i) {
        const long j = i + step;
        return j >= end && j < end + step - 1 ? end - 1 : j;
    };
    long i = first;
    while (i < end) {
        // The open column in few plain locals, which the compiler keeps in registers: the
        // last and the kept points as indexes (at() gives their values again).
        bool down = m_open && !m_g.m_bPenUp;
        const bool line = m_g.m_bFourier || m_g.m_iCurveStyle == 0;
        const bool offKnown = m_offKnown;
        const float colLo = m_col.lo, colHi = m_col.hi, yLow = m_yLow, yHigh = m_yHigh;
        float minHi = m_min.hi, maxLo = m_max.lo, minLo = m_min.lo, maxHi = m_max.hi;
        const long count0 = m_count;
        long count = count0, last = -1;
        // Bit 0: the lowest row, bit 1: the highest; a pair of points in a row, the previous
        // point in it.
        unsigned pairs = (m_pairMin ? 1u : 0u) | (m_pairMax ? 2u : 0u);
        unsigned prev = (m_prevMin ? 1u : 0u) | (m_prevMax ? 2u : 0u);
        Act act = Act::Skip;
        float x = 0, y = 0;
        for (; i < end; i = next(i)) {
            if (blocks && down && i >= retry && tail == i - 1) {
                const float lo = std::max({minLo, stored.lo, yLow});
                const float hi = std::min({maxHi, stored.hi, yHigh});
                const BlockBounds b{colLo, colHi, lo, hi, minHi, maxLo};
                const Taken t = TakeBlocks(stored.x, stored.y, i, end, b, pairs, stored.chunks);
                const long stop = t.taken;
                if (stop > i) {
                    for (long k = count; k < kKept && k < count + (stop - i); ++k)
                        m_keptAt[k] = i + (k - count);
                    count += stop - i;
                    last = tail = stop - 1;
                    const float y1 = stored.y[tail];
                    prev = (y1 <= minHi ? 1u : 0u) | (y1 >= maxLo ? 2u : 0u);
                    i = stop;
                }
                retry = t.retry;
                if (i >= end) break;
            }
            act = at(i, x, y);
            if (act == Act::Skip) continue;
            if (act != Act::Plot) break;
            if (down && x >= colLo && x <= colHi && y >= yLow && y <= yHigh) {
                const long k = count++;
                if (k < kKept) m_keptAt[k] = i;
                if (y < minLo || y > maxHi) {
                    const Extremes e = NewExtreme(x, y, k);
                    minLo = e.min.lo, minHi = e.min.hi, maxLo = e.max.lo, maxHi = e.max.hi;
                    const unsigned fresh = (e.newMin ? 1u : 0u) | (e.newMax ? 2u : 0u);
                    pairs &= ~fresh;
                    prev &= ~fresh;
                }
                const unsigned in = (y <= minHi ? 1u : 0u) | (y >= maxLo ? 2u : 0u);
                pairs |= in & prev;
                prev = in;
                last = tail = i;
                continue;
            }
            if (offKnown && !(x >= m_xLow && x <= m_xHigh && y >= yLow && y <= yHigh)) {
                // Off the plot: a line's pen lifts, nothing else happens.
                if (line) {
                    m_g.m_bPenUp = 1;
                    down = false;
                }
                // Whole chunks off the plot from the next point on do the same.
                if (stored.chunks && blocks) i = SkipOff(i + 1, end, stored) - 1;
                continue;
            }
            break;
        }
        if (count != count0) {
            // Back into the batch's members: values of the kept points (only a column of no
            // more than those draws them) and of the last one.
            for (long k = std::max(count0, 1L); k < count && count <= kKept; ++k)
                at(m_keptAt[k], m_keptX[k], m_keptY[k]);
            at(last, m_lastX, m_lastY);
            m_count = count;
            m_pairMin = pairs & 1u, m_pairMax = pairs & 2u;
            m_prevMin = prev & 1u, m_prevMax = prev & 2u;
        }
        if (i >= end) break;
        if (act == Act::Plot) Slow(x, y);
        else Act1(act, x, y);
        // A column the point opened has it as its first point.
        tail = m_open ? i : kNone;
        if (m_open && blocks && stored.chunks) {
            // A sweep's columns hold about as many points each: the summaries and points
            // where this column will likely end are asked for now, so that the search down to
            // its end does not wait on memory at each level.
            const long points = m_colFirst >= 0 && i > m_colFirst ? i - m_colFirst : 0;
            m_colFirst = i;
            if (points > 0) Prefetch(stored, i + points);
        }
        i = next(i);
    }
}
