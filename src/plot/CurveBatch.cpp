// Batches of curve points plotted in value space.
#include "plot/CurveBatch.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// Floats in their numeric order as integers (both zeros on 0), and back.
int64_t Ordered(float v) {
    int32_t i;
    std::memcpy(&i, &v, sizeof i);
    return i >= 0 ? int64_t(i) : int64_t(INT32_MIN) - i;
}
float FromOrdered(int64_t o) {
    const int32_t i = o >= 0 ? int32_t(o) : int32_t(int64_t(INT32_MIN) - o);
    float v;
    std::memcpy(&v, &i, sizeof v);
    return v;
}

// Keys beyond this many per axis (a huge device) are left to the point-by-point path.
constexpr long kMaxKeys = 1L << 20;

// Lanes of four floats and their comparison masks, which the compiler keeps in vector
// registers.
typedef float Lanes __attribute__((vector_size(16)));
typedef int LaneMask __attribute__((vector_size(16)));

Lanes Load(const float* p) {
    Lanes v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

Lanes Spread(float v) { return Lanes{v, v, v, v}; }

bool AllSet(LaneMask m) { return (m[0] & m[1] & m[2] & m[3]) != 0; }
bool AnySet(LaneMask m) { return (m[0] | m[1] | m[2] | m[3]) != 0; }

}  // namespace

void CurveBatchChunks::Make(const float* x, const float* y, long stored) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Chunk none{nan, nan, nan, nan, nan, nan};
    std::vector<Chunk>& finest = levels[kLevels - 1];
    const long size = kSizes[kLevels - 1];
    finest.assign(size_t(std::max(stored, 0L) / size), none);
    // The first run has no point before it: its first point makes no pair.
    auto plain = [&](size_t c) {
        const long from = long(c) * size, to = from + size;
        float xLo = x[from], xHi = x[from], yLo = y[from], yHi = y[from];
        float pairLo = std::numeric_limits<float>::infinity(), pairHi = -pairLo;
        bool numbers = true;
        for (long k = from; k < to; ++k) {
            const float xk = x[k], yk = y[k];
            numbers = numbers && !std::isnan(xk) && !std::isnan(yk);
            xLo = std::min(xLo, xk), xHi = std::max(xHi, xk);
            yLo = std::min(yLo, yk), yHi = std::max(yHi, yk);
            if (k == 0) continue;
            const float before = y[k - 1];
            numbers = numbers && !std::isnan(before);
            pairLo = std::min(pairLo, std::max(before, yk));
            pairHi = std::max(pairHi, std::min(before, yk));
        }
        if (numbers) finest[c] = Chunk{xLo, xHi, yLo, yHi, pairLo, pairHi};
    };
    if (!finest.empty()) plain(0);
    // The others four points at a time in vector lanes: a pass over 16M points is a good part
    // of reading a file for an overlay. A run with a value that is not a number is never
    // taken, so its minima and maxima need not be those of the plain way.
    static_assert(kSizes[kLevels - 1] % 4 == 0);
    for (size_t c = 1; c < finest.size(); ++c) {
        const long from = long(c) * size;
        Lanes xLo = Load(x + from), xHi = xLo, yLo = Load(y + from), yHi = yLo;
        Lanes before = Load(y + from - 1);
        Lanes pairLo = before > yLo ? before : yLo, pairHi = before < yLo ? before : yLo;
        LaneMask numbers = (xLo == xLo) & (yLo == yLo) & (before == before);
        for (long k = from + 4; k < from + size; k += 4) {
            const Lanes xs = Load(x + k), ys = Load(y + k), b = Load(y + k - 1);
            numbers &= (xs == xs) & (ys == ys);
            xLo = xs < xLo ? xs : xLo, xHi = xs > xHi ? xs : xHi;
            yLo = ys < yLo ? ys : yLo, yHi = ys > yHi ? ys : yHi;
            const Lanes hi = b > ys ? b : ys, lo = b < ys ? b : ys;
            pairLo = hi < pairLo ? hi : pairLo, pairHi = lo > pairHi ? lo : pairHi;
        }
        if (!AllSet(numbers)) continue;
        auto lowest = [](Lanes v) { return std::min(std::min(v[0], v[1]), std::min(v[2], v[3])); };
        auto highest = [](Lanes v) { return std::max(std::max(v[0], v[1]), std::max(v[2], v[3])); };
        finest[c] = Chunk{lowest(xLo), highest(xHi), lowest(yLo), highest(yHi), lowest(pairLo),
                          highest(pairHi)};
    }
    // Each coarser run from the kFan runs it is made of; one without numbers spoils it.
    for (int l = kLevels - 2; l >= 0; --l) {
        const std::vector<Chunk>& below = levels[l + 1];
        levels[l].assign(below.size() / kFan, none);
        for (size_t c = 0; c < levels[l].size(); ++c) {
            Chunk m = below[c * kFan];
            bool numbers = !std::isnan(m.xLo);
            for (size_t k = c * kFan + 1; k < (c + 1) * kFan && numbers; ++k) {
                const Chunk& b = below[k];
                numbers = !std::isnan(b.xLo);
                m.xLo = std::min(m.xLo, b.xLo), m.xHi = std::max(m.xHi, b.xHi);
                m.yLo = std::min(m.yLo, b.yLo), m.yHi = std::max(m.yHi, b.yHi);
                m.pairLo = std::min(m.pairLo, b.pairLo), m.pairHi = std::max(m.pairHi, b.pairHi);
            }
            if (numbers) levels[l][c] = m;
        }
    }
}

CurveBatch::Taken CurveBatch::TakeBlocks(const float* x, const float* y, long first, long end,
                                         const BlockBounds& b, unsigned& pairs,
                                         const CurveBatchChunks* chunks) {
    if (chunks) return TakeChunks(x, y, first, end, b, pairs, *chunks);
    static_assert(kBlock % 4 == 0);
    const Lanes colLo = Spread(b.colLo), colHi = Spread(b.colHi);
    const Lanes yLo = Spread(b.yLo), yHi = Spread(b.yHi);
    const Lanes minHi = Spread(b.minHi), maxLo = Spread(b.maxLo);
    // Four points from k on: all within the bounds (every comparison is made the way round a
    // NaN fails it), and pairs in the extreme rows.
    auto four = [&](long k, LaneMask& in, LaneMask& pairMin, LaneMask& pairMax) {
        const Lanes xs = Load(x + k), ys = Load(y + k), before = Load(y + k - 1);
        in &= (xs >= colLo) & (xs <= colHi) & (ys >= yLo) & (ys <= yHi);
        pairMin |= (ys <= minHi) & (before <= minHi);
        pairMax |= (ys >= maxLo) & (before >= maxLo);
    };
    auto addPairs = [&pairs](LaneMask pairMin, LaneMask pairMax) {
        pairs |= (AnySet(pairMin) ? 1u : 0u) | (AnySet(pairMax) ? 2u : 0u);
    };
    long i = first;
    for (; i + kBlock <= end; i += kBlock) {
        LaneMask in = {-1, -1, -1, -1}, pairMin = {}, pairMax = {};
        for (long k = i; k < i + kBlock; k += 4) four(k, in, pairMin, pairMax);
        if (!AllSet(in)) break;
        addPairs(pairMin, pairMax);
    }
    // The block that did not stay, four points at a time up to the first that does not.
    for (; i + 4 <= end; i += 4) {
        LaneMask in = {-1, -1, -1, -1}, pairMin = {}, pairMax = {};
        four(i, in, pairMin, pairMax);
        if (!AllSet(in)) {
            int lane = 0;
            while (in[lane]) ++lane;
            return {i, i + lane + 1};
        }
        addPairs(pairMin, pairMax);
    }
    return {i, end};
}

CurveBatch::Taken CurveBatch::TakeChunks(const float* x, const float* y, long first, long end,
                                         const BlockBounds& b, unsigned& pairs,
                                         const CurveBatchChunks& chunks) {
    // The coarsest run starting at i that stays within the bounds is taken as its points would
    // be, from its summary; where none does, the points up to the next finest run one by one.
    using Chunks = CurveBatchChunks;
    constexpr long kFinest = Chunks::kSizes[Chunks::kLevels - 1];
    long i = first;
    while (i < end) {
        bool took = false;
        for (int l = 0; l < Chunks::kLevels && !took; ++l) {
            const long size = Chunks::kSizes[l];
            const size_t at = size_t(i >> Chunks::kShifts[l]);
            if ((i & (size - 1)) != 0 || i + size > end || at >= chunks.levels[l].size()) continue;
            const Chunks::Chunk& c = chunks.levels[l][at];
            if (!(c.xLo >= b.colLo && c.xHi <= b.colHi && c.yLo >= b.yLo && c.yHi <= b.yHi))
                continue;
            pairs |= (c.pairLo <= b.minHi ? 1u : 0u) | (c.pairHi >= b.maxLo ? 2u : 0u);
            i += size;
            took = true;
        }
        if (took) continue;
        for (const long stop = std::min(end, (i | (kFinest - 1)) + 1); i < stop; ++i) {
            const float xk = x[i], yk = y[i], before = y[i - 1];
            if (!(xk >= b.colLo && xk <= b.colHi && yk >= b.yLo && yk <= b.yHi))
                return {i, i + 1};
            pairs |= (yk <= b.minHi && before <= b.minHi ? 1u : 0u) |
                     (yk >= b.maxLo && before >= b.maxLo ? 2u : 0u);
        }
    }
    return {i, end};
}

void CurveBatch::Prefetch(const Stored& stored, long at) {
    using Chunks = CurveBatchChunks;
    const Chunks& c = *stored.chunks;
    const std::vector<Chunks::Chunk>& finest = c.levels[Chunks::kLevels - 1];
    if (at < 0 || size_t(at >> Chunks::kShifts[Chunks::kLevels - 1]) >= finest.size()) return;
    // The two finest levels and the points: the coarser summaries are few and stay cached.
    for (int l = Chunks::kLevels - 2; l < Chunks::kLevels; ++l)
        if (const size_t k = size_t(at >> Chunks::kShifts[l]); k < c.levels[l].size())
            __builtin_prefetch(&c.levels[l][k]);
    __builtin_prefetch(stored.x + at);
    __builtin_prefetch(stored.y + at);
}

long CurveBatch::SkipOff(long first, long end, const Stored& stored) const {
    using Chunks = CurveBatchChunks;
    long i = first;
    // A run holding a value that is not a number fails every comparison, so stays.
    for (bool took = true; took;) {
        took = false;
        for (int l = 0; l < Chunks::kLevels && !took; ++l) {
            const long size = Chunks::kSizes[l];
            const size_t at = size_t(i >> Chunks::kShifts[l]);
            if ((i & (size - 1)) != 0 || i + size > end || at >= stored.chunks->levels[l].size())
                continue;
            const Chunks::Chunk& c = stored.chunks->levels[l][at];
            const bool off = c.xHi < m_xLow || c.xLo > m_xHigh || c.yHi < m_yLow || c.yLo > m_yHigh;
            if (!(off && c.yLo >= stored.lo && c.yHi <= stored.hi)) continue;
            i += size;
            took = true;
        }
    }
    return i;
}

CurveBatch::CurveBatch(CGraphDraw& g, DrawContext& dc) : m_g(g), m_dc(dc) {
    m_outer = g.m_batch;
    if (m_outer) m_outer->Settle();
    g.m_batch = this;
    m_ready = Prepare();
    m_offKnown = m_ready;
}

CurveBatch::~CurveBatch() {
    Settle();
    m_g.m_batch = m_outer;
}

bool CurveBatch::Prepare() {
    const CGraphDraw::PageScale& s = m_g.Scale();
    if (!s.ok) return false;
    const Mapping& map = m_dc.GetMapping();
    const bool same = m_ready && s.in == m_scale.in && m_g.m_bReverseX == m_revX &&
                      m_g.m_bReverseY == m_revY && map == m_map;
    if (same) return true;
    m_scale = s;
    m_map = map;
    m_map.SignedScales(m_sx, m_sy);
    m_revX = m_g.m_bReverseX;
    m_revY = m_g.m_bReverseY;
    m_xLow = s.xLow, m_xHigh = s.xHigh, m_yLow = s.in.yMin, m_yHigh = s.in.yMax;
    return SetUpAxis(m_xAxis, true, m_xLow, m_xHigh) &&
           SetUpAxis(m_yAxis, false, m_yLow, m_yHigh);
}

int CurveBatch::RawKey(bool xAxis, float v) const {
    if (xAxis) return ColumnEnvelope::DeviceColumn(m_map, m_sx, m_g.PageX(m_scale, v));
    return ColumnEnvelope::DeviceRow(m_map, m_sy, m_g.PageY(m_scale, v));
}

bool CurveBatch::SetUpAxis(Axis& a, bool xAxis, float lo, float hi) {
    a.x = xAxis;
    a.lo = lo;
    a.hi = hi;
    if (!(lo <= hi)) return false;
    a.sign = RawKey(xAxis, hi) >= RawKey(xAxis, lo) ? 1 : -1;
    a.keyLo = Key(a, lo);
    a.keyHi = Key(a, hi);
    if (long(a.keyHi) - a.keyLo >= kMaxKeys) return false;
    a.edge.assign(size_t(a.keyHi - a.keyLo + 1), std::numeric_limits<float>::quiet_NaN());
    return true;
}

float CurveBatch::Edge(Axis& a, long key, float hint) {
    if (key <= a.keyLo) return a.lo;
    if (key > a.keyHi) return std::numeric_limits<float>::infinity();
    float& e = a.edge[size_t(key - a.keyLo)];
    if (!std::isnan(e)) return e;
    // Keys grow with the value: bisect between a value below the key and one at or above it,
    // starting from the nearest edges already found (neighbouring columns and rows).
    int64_t below = Ordered(a.lo), at = Ordered(a.hi);
    int hintSide = 0;  // 1: the hint lies at or above the edge, -1: below it
    if (hint >= a.lo && hint <= a.hi) {
        hintSide = Key(a, hint) >= key ? 1 : -1;
        (hintSide > 0 ? at : below) = Ordered(hint);
    }
    for (long k = key - 1; k > a.keyLo && k >= key - 8; --k)
        if (const float known = a.edge[size_t(k - a.keyLo)]; !std::isnan(known)) {
            below = std::max(below, Ordered(known) - 1);  // below the edge of a lower key
            break;
        }
    for (long k = key + 1; k <= a.keyHi && k <= key + 8; ++k)
        if (const float known = a.edge[size_t(k - a.keyLo)]; !std::isnan(known)) {
            at = std::min(at, Ordered(known));
            break;
        }
    // Neighbouring keys are about equally wide: look one width beyond two known edges first,
    // with steps that double until the edge is bracketed.
    const int64_t guess = Guess(a, key);
    if (guess > below && guess < at) {
        const bool above = Key(a, FromOrdered(guess)) >= key;
        (above ? at : below) = guess;
        for (int64_t step = 1;; step *= 2) {
            const int64_t probe = above ? at - step : below + step;
            if (probe <= below || probe >= at) break;
            const bool probeAbove = Key(a, FromOrdered(probe)) >= key;
            (probeAbove ? at : below) = probe;
            if (probeAbove != above) break;
        }
    } else if (hintSide != 0 && at - below > 64 && a.keyHi > a.keyLo) {
        // No neighbours known: the mapping is near linear, so the edge lies within about a
        // key's width of a value known to be on either side of it.
        const double width = (double(a.hi) - double(a.lo)) / double(a.keyHi - a.keyLo);
        const float probe = float(double(hint) - 1.5 * hintSide * width);
        const int64_t o = Ordered(probe);
        if (probe >= a.lo && probe <= a.hi && o > below && o < at)
            (Key(a, probe) >= key ? at : below) = o;
    }
    while (at - below > 1) {
        const int64_t mid = below + (at - below) / 2;
        if (Key(a, FromOrdered(mid)) >= key) at = mid;
        else below = mid;
    }
    e = FromOrdered(at);
    return e;
}

int64_t CurveBatch::Guess(const Axis& a, long key) {
    auto known = [&a](long k, int64_t& o) {
        if (k <= a.keyLo || k > a.keyHi) return false;
        const float e = a.edge[size_t(k - a.keyLo)];
        o = Ordered(e);
        return !std::isnan(e);
    };
    int64_t near, far;
    if (known(key - 1, near) && known(key - 2, far)) return near + (near - far);
    if (known(key + 1, near) && known(key + 2, far)) return near - (far - near);
    return INT64_MIN;
}

CurveBatch::Band CurveBatch::BandOf(Axis& a, int key, float v) {
    const float next = Edge(a, long(key) + 1, v);
    return {Edge(a, key, v), std::isinf(next) ? a.hi : FromOrdered(Ordered(next) - 1)};
}

void CurveBatch::Slow(float x, float y) {
    Settle();
    m_g.PlotPoint(m_dc, x, y);
    // A line the point has just started in a new column continues in value space.
    const ColumnEnvelope& e = m_g.m_envelope;
    const int style = m_g.m_bFourier ? 0 : m_g.m_iCurveStyle;
    const bool fresh = style == 0 && PointDrawMode == 0 && !m_g.m_bPenUp && e.m_on &&
                       e.m_haveColumn && e.m_count == 1;
    if (fresh || !m_offKnown) {
        m_ready = Prepare();
        m_offKnown = m_ready;
    }
    if (fresh && m_ready && e.m_map == m_map) Open(x, y);
}

void CurveBatch::Open(float x, float y) {
    m_col = BandOf(m_xAxis, Key(m_xAxis, x), x);
    const int key = Key(m_yAxis, y);
    m_minKey = m_maxKey = key;
    m_min = m_max = BandOf(m_yAxis, key, y);
    m_minX = m_maxX = m_lastX = m_keptX[0] = x;
    m_minY = m_maxY = m_lastY = m_keptY[0] = y;
    m_minAt = m_maxAt = 0;
    m_count = 1;
    m_pairMin = m_pairMax = false;
    m_prevMin = m_prevMax = true;
    m_open = true;
}

CurveBatch::Extremes CurveBatch::NewExtreme(float x, float y, long k) {
    // A new extreme mostly lies a row or two beyond the last: the rows next to it are told by
    // their edges, each found once a paint, before the value is mapped (y is on the plot, so
    // the search stops at its lowest or highest row at the latest).
    auto keyOf = [&]() -> int {
        constexpr long kNear = 4;
        if (y < m_min.lo) {
            for (long key = long(m_minKey) - 1; key >= long(m_minKey) - kNear; --key)
                if (y >= Edge(m_yAxis, key, y)) return int(key);
        } else if (y > m_max.hi) {
            for (long key = long(m_maxKey) + 1; key <= long(m_maxKey) + kNear; ++key)
                if (y < Edge(m_yAxis, key + 1, y)) return int(key);
        }
        return Key(m_yAxis, y);
    };
    const int key = keyOf();
    Extremes e{m_min, m_max, false, false};
    if (key < m_minKey) {
        m_minKey = key;
        m_min = e.min = BandOf(m_yAxis, key, y);
        m_minX = x, m_minY = y, m_minAt = k;
        e.newMin = true;
    }
    if (key > m_maxKey) {
        m_maxKey = key;
        m_max = e.max = BandOf(m_yAxis, key, y);
        m_maxX = x, m_maxY = y, m_maxAt = k;
        e.newMax = true;
    }
    return e;
}

void CurveBatch::Interrupt() {
    Settle();
    m_offKnown = false;
}

void CurveBatch::Settle() {
    if (!m_open) return;
    m_open = false;
    ColumnEnvelope& e = m_g.m_envelope;
    auto page = [&](float x, float y) { return m_g.PagePoint(m_scale, x, y); };
    const int n = int(std::min<long>(m_count, INT_MAX));
    e.m_count = n;
    // The column draws its kept points only when it has no more than those.
    if (n <= kKept)
        for (int k = 1; k < n; ++k) e.m_kept[k] = page(m_keptX[k], m_keptY[k]);
    // Device rows grow with the key, or against it.
    const bool up = m_yAxis.sign > 0;
    e.m_min = up ? page(m_minX, m_minY) : page(m_maxX, m_maxY);
    e.m_minAt = int(up ? m_minAt : m_maxAt);
    e.m_minRow = up ? m_minKey : -m_maxKey;
    e.m_max = up ? page(m_maxX, m_maxY) : page(m_minX, m_minY);
    e.m_maxAt = int(up ? m_maxAt : m_minAt);
    e.m_maxRow = up ? m_maxKey : -m_minKey;
    e.m_last = page(m_lastX, m_lastY);
    // The last point's row, mostly one of the extremes' (rows are signed keys).
    const int lastKey = m_lastY >= m_min.lo && m_lastY <= m_min.hi   ? m_minKey
                        : m_lastY >= m_max.lo && m_lastY <= m_max.hi ? m_maxKey
                                                                     : Key(m_yAxis, m_lastY);
    e.m_lastRow = m_yAxis.sign * lastKey;
    // Only a line of no length on the highest row changes what the column draws.
    e.m_stillRow = (up ? m_pairMax : m_pairMin) ? e.m_maxRow : INT_MIN;
}
