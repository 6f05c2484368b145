#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

// Device lines of one opaque colour and one 1-pixel aliased pen, held until drawn together.
// Lines of one colour paint the union of their pixels in any order, so a line that paints
// pixels already held need not be drawn again. The painter's rule for such a line: one along a
// column paints the rows from the lower end up to, not including, the higher (its own row when
// both ends are on it), whichever way it runs. So the lines within a column merge into the
// fewest lines that paint the same rows, and any other line drawn again with the same ends is
// dropped. A dense curve of many sweeps over the same columns (a long CV) comes down to a few
// lines a column.
class OneColourLines {
public:
    struct Line {
        int x0, y0, x1, y1;
    };
    // The lines other than along a column are held in a table of at most this many entries.
    static constexpr size_t kMaxSlots = size_t(1) << 20;
    explicit OneColourLines(size_t maxSlots = kMaxSlots) : m_maxSlots(maxSlots) {}

    // `columns`: the device's width; lines along a column outside it are held as any other.
    void Reset(int columns);
    // Holds the line from (x0, y0) to (x1, y1); calls draw(Line) for what no longer fits.
    template <class Draw>
    void Add(int x0, int y0, int x1, int y1, Draw&& draw);
    // Hands every held line to draw(Line) and holds none after.
    template <class Draw>
    void Drain(Draw&& draw);
    bool Empty() const { return m_held == 0; }

private:
    // Rows [lo, hi) of one column, disjoint and in order; a column holding more draws them.
    static constexpr int kSpans = 8;
    struct Column {
        int count = 0;
        int lo[kSpans], hi[kSpans];
    };
    // The other lines, ends packed into 16 bits each.
    static constexpr uint64_t kEmpty = ~uint64_t(0);

    template <class Draw>
    void AddSpan(int x, int lo, int hi, Draw&& draw);
    template <class Draw>
    void DrainColumn(int x, Column& c, Draw&& draw);
    template <class Draw>
    void AddOther(const Line& l, Draw&& draw);
    static bool Pack(const Line& l, uint64_t& key);
    static Line Unpack(uint64_t key);
    static size_t Home(uint64_t key, size_t mask) {
        return size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
    }
    void Grow();

    size_t m_maxSlots;
    std::vector<Column> m_columns;
    std::vector<int> m_usedColumns;  // columns holding spans, each once
    std::vector<uint64_t> m_slots;   // open addressing, linear probing
    size_t m_keys = 0;
    std::vector<Line> m_unpacked;  // ends beyond 16 bits: held as they come
    long m_held = 0;
};

template <class Draw>
void OneColourLines::Add(int x0, int y0, int x1, int y1, Draw&& draw) {
    if (x0 == x1 && x0 >= 0 && x0 < int(m_columns.size())) {
        const int lo = y0 < y1 ? y0 : y1;
        const int hi = y0 == y1 ? y0 + 1 : (y0 < y1 ? y1 : y0);
        if (lo < hi) {  // not at the very end of the int range
            AddSpan(x0, lo, hi, draw);
            return;
        }
    }
    AddOther({x0, y0, x1, y1}, draw);
}

template <class Draw>
void OneColourLines::AddSpan(int x, int lo, int hi, Draw&& draw) {
    Column& c = m_columns[size_t(x)];
    // The common case of a curve drawn again over its own column: rows already held.
    for (int k = 0; k < c.count; ++k)
        if (c.lo[k] <= lo && hi <= c.hi[k]) return;
    if (c.count == 0) m_usedColumns.push_back(x);
    // Merge with every span it overlaps or touches (they paint one run of rows together).
    int first = 0;
    while (first < c.count && c.hi[first] < lo) ++first;
    int last = first;
    while (last < c.count && c.lo[last] <= hi) ++last;
    if (last > first) {
        lo = lo < c.lo[first] ? lo : c.lo[first];
        hi = hi > c.hi[last - 1] ? hi : c.hi[last - 1];
    } else if (c.count == kSpans) {
        // No room: what the column holds is drawn, and it starts again with this span.
        DrainColumn(x, c, draw);
        m_usedColumns.push_back(x);
        first = last = 0;
    }
    const int removed = last - first;
    const int shift = 1 - removed;  // spans after the merged ones move by this much
    if (shift > 0)
        for (int k = c.count - 1; k >= last; --k) c.lo[k + shift] = c.lo[k], c.hi[k + shift] = c.hi[k];
    else if (shift < 0)
        for (int k = last; k < c.count; ++k) c.lo[k + shift] = c.lo[k], c.hi[k + shift] = c.hi[k];
    c.lo[first] = lo;
    c.hi[first] = hi;
    m_held += shift;
    c.count += shift;
}

template <class Draw>
void OneColourLines::DrainColumn(int x, Column& c, Draw&& draw) {
    for (int k = 0; k < c.count; ++k) {
        // A span of one row is the line of no length on it; longer ones end past their top.
        const int top = c.hi[k] - c.lo[k] == 1 ? c.lo[k] : c.hi[k];
        draw(Line{x, c.lo[k], x, top});
    }
    m_held -= c.count;
    c.count = 0;
}

template <class Draw>
void OneColourLines::AddOther(const Line& l, Draw&& draw) {
    uint64_t key;
    if (!Pack(l, key)) {
        m_unpacked.push_back(l);
        ++m_held;
        return;
    }
    if (m_slots.empty() || (m_keys + 1) * 2 > m_slots.size()) {
        if (m_slots.size() >= m_maxSlots) {
            // Full: draw what the table holds and start it afresh.
            for (uint64_t& s : m_slots)
                if (s != kEmpty) draw(Unpack(s)), s = kEmpty, --m_held;
            m_keys = 0;
        } else {
            Grow();
        }
    }
    const size_t mask = m_slots.size() - 1;
    size_t at = Home(key, mask);
    while (m_slots[at] != kEmpty) {
        if (m_slots[at] == key) return;
        at = (at + 1) & mask;
    }
    m_slots[at] = key;
    ++m_keys;
    ++m_held;
}

template <class Draw>
void OneColourLines::Drain(Draw&& draw) {
    for (int x : m_usedColumns) {
        Column& c = m_columns[size_t(x)];
        if (c.count > 0) DrainColumn(x, c, draw);
    }
    m_usedColumns.clear();
    if (m_keys > 0)
        for (uint64_t& s : m_slots)
            if (s != kEmpty) draw(Unpack(s)), s = kEmpty;
    m_keys = 0;
    for (const Line& l : m_unpacked) draw(l);
    m_unpacked.clear();
    m_held = 0;
}
