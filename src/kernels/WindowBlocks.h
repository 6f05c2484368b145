#pragma once
#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

// A candidate's window measured from blocks of its points. Each block keeps its greatest and
// least value and its least and greatest X; since the baseline rounds monotonically in X, a
// block's residuals lie between two bounds, so a search reads only the blocks that can hold
// its answer. On a long flat stretch every point is a candidate with a window of millions of
// points, and each verdict then costs a few blocks instead of the window.
//
// Both searches read the stretches most likely to hold their answer first and stop at one
// that cannot hold anything better; each gives what a plain walk over the window gives, to
// the index and the bit.
class WindowBlocks {
public:
    // Blocks stay small, so that the partial ones at a window's ends are read quickly; the
    // groups above them keep a long window to a few tests. The blocks start at `origin`, the
    // first point of the stretch searched: a search of the last segment of a long record
    // reads none of the points before it.
    WindowBlocks(const float* x, const float* y, int points, int origin = 0)
        : m_x(x), m_y(y), m_origin(origin) {
        while (m_blockSize < 64 && long(m_blockSize) * 4096 < points) m_blockSize *= 2;
    }

    // top and height as MeasureTopAndArea finds them over [left, right] with `residual`; gives
    // up (false) after a few blocks, and the caller then measures the whole window.
    template <class R, class B>
    bool FindTop(int left, int right, int sense, R residual, B baseAt, int& top, float& height) {
        if (left < m_origin) return false;  // before the blocks: measured as it is
        const int lowBlock = (left - m_origin) / m_blockSize + 1,
                  highBlock = (right + 1 - m_origin) / m_blockSize;  // whole ones
        if (highBlock - lowBlock < 4) return false;  // a short window: measured as it is
        Extend(highBlock);
        // The best so far as (value, index); none yet with index -1.
        float best = sense == 0 ? -INFINITY : INFINITY;
        int at = -1;
        auto better = [&](float v, int k) {
            return sense == 0 ? (v > best || (v == best && k < at)) : (v < best || (v == best && k < at));
        };
        auto read = [&](int from, int to) {
            for (int k = from; k <= to; ++k) {
                const float v = m_y[k];
                if (!(sense == 0 ? v > -INFINITY : v < INFINITY) || (at >= 0 && !better(v, k))) continue;
                const float r = residual(k);
                if (sense == 0 ? r > 0 : r < 0) best = v, at = k, height = r;
            }
        };
        // The partial blocks at both ends are read point by point.
        read(left, First(lowBlock) - 1);
        read(First(highBlock), right);
        // Stretches are read highest extreme first (lowest, sense 1). One whose extreme does not
        // reach the best cannot hold the top (a tie only by an earlier point), nor can any after
        // it; one whose values cannot clear the baseline has no point of the peak's sense.
        auto key = [&](const Extent& s) { return sense == 0 ? -s.yHigh : s.yLow; };
        auto beaten = [&](float k, int first) { return at >= 0 && !better(sense == 0 ? -k : k, first); };
        auto holdsNone = [&](const Extent& s) {
            const float e = sense == 0 ? s.yHigh : s.yLow;
            if (!(sense == 0 ? e > -INFINITY : e < INFINITY)) return true;
            const float b1 = baseAt(s.xLow), b2 = baseAt(s.xHigh);
            return !std::isnan(b1) && !std::isnan(b2) &&
                   (sense == 0 ? e - std::min(b1, b2) <= 0 : e - std::max(b1, b2) >= 0);
        };
        auto readBlock = [&](int q) { read(First(q), First(q) + m_blockSize - 1); };
        if (!BestFirst(lowBlock, highBlock, key, beaten, holdsNone, readBlock, MaxVisits())) return false;
        if (at < 0) at = left, height = 0;
        top = at;
        return true;
    }

    // The first point of [first, last] whose residual lies nearest `half`, as
    // CDataProc::NearestHalfHeight finds it (-1 where no residual is a number below 1e20);
    // false for a window too short to be worth its blocks.
    template <class R, class B>
    bool FindNearest(int first, int last, float half, R residual, B baseAt, int& nearest) {
        if (first < m_origin) return false;
        const int lowBlock = (first - m_origin) / m_blockSize + 1,
                  highBlock = (last + 1 - m_origin) / m_blockSize;
        if (highBlock - lowBlock < 4) return false;
        Extend(highBlock);
        float best = 1e20f;  // |residual - half| of the nearest so far
        int at = -1;
        auto read = [&](int from, int to) {
            for (int k = from; k <= to; ++k) {
                // Blocks are read out of order: an earlier point wins a tie.
                const float d = std::fabs(residual(k) - half);
                if (d < best || (d == best && k < at)) best = d, at = k;
            }
        };
        read(first, First(lowBlock) - 1);
        read(First(highBlock), last);
        // The least distance from `half` a stretch's residuals can have.
        auto boundOf = [&](const Extent& s) {
            if (!(s.yHigh >= s.yLow)) return INFINITY;  // values that are not numbers hold no answer
            const float b1 = baseAt(s.xLow), b2 = baseAt(s.xHigh);
            const float low = s.yLow - std::max(b1, b2) - half, high = s.yHigh - std::min(b1, b2) - half;
            // A baseline that is not a number at the stretch's ends cannot be bounded: read.
            if (std::isnan(b1) || std::isnan(b2) || std::isnan(low) || std::isnan(high)) return 0.0f;
            return low > 0 ? low : (high < 0 ? -high : 0.0f);
        };
        // Stretches are read nearest first. One whose bound exceeds the best distance cannot
        // hold the answer, nor can any after it; at an equal bound only a stretch that starts
        // before the best point can.
        auto beaten = [&](float bound, int from) {
            return bound > best || (bound == best && (at < 0 || from >= at));
        };
        auto holdsNone = [](const Extent&) { return false; };
        auto readBlock = [&](int q) { read(First(q), First(q) + m_blockSize - 1); };
        BestFirst(lowBlock, highBlock, boundOf, beaten, holdsNone, readBlock, INT_MAX);
        nearest = at;
        return true;
    }

private:
    // Blocks the search for a top reads before it gives up.
    int MaxVisits() const { return std::max(8, 8192 / m_blockSize); }
    static constexpr int kGroup = 32;  // members of a group
    // A stretch's greatest and least value and its least and greatest X, values that are not
    // numbers left out.
    struct Extent {
        float yHigh = -INFINITY, yLow = INFINITY, xLow = INFINITY, xHigh = -INFINITY;
        void Take(float y, float x) {
            if (y > yHigh) yHigh = y;
            if (y < yLow) yLow = y;
            xLow = std::min(xLow, x), xHigh = std::max(xHigh, x);
        }
        void Take(const Extent& e) {
            if (e.yHigh > yHigh) yHigh = e.yHigh;
            if (e.yLow < yLow) yLow = e.yLow;
            xLow = std::min(xLow, e.xLow), xHigh = std::max(xHigh, e.xHigh);
        }
    };

    // Reads the blocks of [lowBlock, highBlock) that can hold a search's answer, best first.
    // Blocks are gathered into groups, groups into groups of groups and so on; a group's
    // extent covers each of its members', so key(extent) orders stretches (least first) and
    // bounds what any of their points can reach. The search ends at the first stretch that
    // beaten(key, first point) turns away; a stretch that holdsNone is passed over. False when
    // more than maxReads blocks would be read.
    template <class K, class B, class N, class R>
    bool BestFirst(int lowBlock, int highBlock, K key, B beaten, N holdsNone, R readBlock, int maxReads) {
        m_heap.clear();
        auto later = [](const Node& a, const Node& b) { return a.key > b.key || (a.key == b.key && a.first > b.first); };
        // Pushes the stretches of `level` that meet the range; those whose group is not whole
        // yet are covered by their members.
        auto cover = [&](auto& self, int level, long g0, long g1) -> void {
            const long span = Span(level);
            for (long g = g0; g < g1; ++g) {
                if (g * span >= highBlock || (g + 1) * span <= lowBlock) continue;
                if (size_t(g) >= Level(level).size()) {
                    self(self, level - 1, g * kGroup, g * kGroup + kGroup);
                    continue;
                }
                const Extent& e = Level(level)[size_t(g)];
                m_heap.push_back({key(e), First(int(std::max(long(lowBlock), g * span))), level, int(g)});
                std::push_heap(m_heap.begin(), m_heap.end(), later);
            }
        };
        const int top = int(m_levels.size());
        cover(cover, top, lowBlock / Span(top), (highBlock + Span(top) - 1) / Span(top));
        int reads = 0;
        while (!m_heap.empty()) {
            std::pop_heap(m_heap.begin(), m_heap.end(), later);
            const Node n = m_heap.back();
            m_heap.pop_back();
            if (beaten(n.key, n.first)) break;
            if (holdsNone(Level(n.level)[size_t(n.index)])) continue;
            if (n.level == 0) {
                if (++reads > maxReads) return false;
                readBlock(n.index);
            } else {
                cover(cover, n.level - 1, long(n.index) * kGroup, long(n.index) * kGroup + kGroup);
            }
        }
        return true;
    }
    struct Node {
        float key;
        int first;  // the first point of the stretch inside the range
        int level, index;
    };
    const std::vector<Extent>& Level(int level) const { return level == 0 ? m_block : m_levels[size_t(level - 1)]; }
    long Span(int level) const { return level == 0 ? 1 : m_levelSpan[size_t(level - 1)]; }  // blocks a stretch

    // The extents of each block below `blocks` and of each whole group of them, level by level.
    void Extend(int blocks) {
        for (int q = int(m_block.size()); q < blocks; ++q) {
            Extent e;
            for (int k = First(q); k < First(q) + m_blockSize; ++k) e.Take(m_y[k], m_x[k]);
            m_block.push_back(e);
            for (size_t level = 0;; ++level) {
                if ((level == 0 ? m_block : m_levels[level - 1]).size() % kGroup != 0) break;
                if (level == m_levels.size()) {
                    m_levels.emplace_back();
                    m_levelSpan.push_back(level == 0 ? kGroup : m_levelSpan[level - 1] * kGroup);
                }
                const std::vector<Extent>& below = level == 0 ? m_block : m_levels[level - 1];
                Extent g;
                for (size_t b = below.size() - kGroup; b < below.size(); ++b) g.Take(below[b]);
                m_levels[level].push_back(g);
            }
        }
    }

    // The first point of block q.
    int First(int q) const { return m_origin + q * m_blockSize; }

    int m_blockSize = 16;
    const float *m_x, *m_y;
    int m_origin = 0;
    std::vector<Extent> m_block;
    std::vector<std::vector<Extent>> m_levels;  // groups of blocks, then groups of groups ...
    std::vector<long> m_levelSpan;              // blocks a group of each level holds
    std::vector<Node> m_heap;
};
