// Peak search and measurement of the numerical work object: the automatic search from the
// sign pattern of a least-squares derivative (symmetric peaks, diffusive peaks, waves) and
// the width-limited search, each peak measured against a straight baseline.
#include <algorithm>
#include <climits>
#include <cmath>
#include <deque>
#include <iterator>
#include <memory>
#include <vector>

#include "kernels/DataProc.h"
#include "kernels/WindowBlocks.h"
#include "catalogue/TechniqueId.h"

namespace {

// Truncation toward zero of a quotient that may be huge or undefined (a tiny or zero
// interval): held within int range so that window sizes stay defined.
long TruncClamped(double v) {
    if (!std::isfinite(v)) return v > 0 ? (1L << 30) : (v < 0 ? -(1L << 30) : 0);
    return long(std::clamp(v, -1073741824.0, 1073741824.0));
}

// The filter values a full work object computed into one of its arrays.
struct Computed {
    const float* d;
    float operator[](int k) const { return d[k]; }
    // A reader for a scan that walks apart from the others: the same array.
    Computed Companion() const { return *this; }
};

// The filter values over [start, end) made as they are read, a run of kRun points at a
// time, and kept in a direct-mapped cache of kSlots runs: the search walks forward and looks
// ahead and back from its candidates, so a look costs the runs it reads, and the walk makes
// each run once.
class Blockwise {
public:
    static constexpr int kRunBits = CDataProc::kDerivativeRunBits, kRun = 1 << kRunBits;
    static constexpr int kSlots = int(CDataProc::kDerivativeRuns);
    Blockwise(const CDataProc& p, const float* table, int m, int start, int end, float* room)
        : Blockwise(p, table, m, start, end, room, kSlots) {}
    // A reader of the same values with a room of its own of a few runs, for a scan that
    // walks at a distance from the others: sharing one cache, two scans a multiple of its
    // span apart would take each other's runs at every step.
    Blockwise Companion() const {
        return Blockwise(m_p, m_table, m_m, m_start, m_end, nullptr, kCompanionSlots);
    }
    float operator[](int k) {
        const int run = (k - m_start) >> kRunBits;
        const int slot = run & m_mask;
        float* values = m_room + long(slot) * kRun;
        if (m_tag[slot] != run) {
            const int from = m_start + run * kRun;
            m_p.SgValues(m_table, m_m, m_start, m_end, from, std::min(m_end, from + kRun), values);
            m_tag[slot] = run;
        }
        return values[(k - m_start) & (kRun - 1)];
    }

private:
    static constexpr int kCompanionSlots = 4;
    Blockwise(const CDataProc& p, const float* table, int m, int start, int end, float* room,
              int slots)
        : m_p(p), m_table(table), m_m(m), m_start(start), m_end(end), m_mask(slots - 1),
          m_own(room ? nullptr : std::make_unique<float[]>(size_t(slots) * kRun)),
          m_room(room ? room : m_own.get()) {
        std::fill(std::begin(m_tag), std::end(m_tag), -1);
    }

    const CDataProc& m_p;
    const float* m_table;
    int m_m, m_start, m_end, m_mask;
    std::unique_ptr<float[]> m_own;
    float* m_room;
    int m_tag[kSlots];
};

// The candidates that pass the whole sign test: no derivative of the stopping sign among the
// h before a point (below zero for maxima) nor among the h after it (above zero), and the
// curve rising somewhere among the h before and falling somewhere among the h after. Readings
// that repeat (a current below the converter's step) have a derivative of exactly zero: such a
// side neither rises nor falls, and a stretch where a rising curve waits for its next step is
// no summit. Noise makes every few points a candidate, so each derivative is read about twice
// however many candidates ask about it: one walk remembers the last value that spoils the
// left side and the last that rises into it, another how far the right side is known clean,
// a third the first fall after the candidate.
template <class D>
class PassingCandidates {
public:
    PassingCandidates(D& d, int h, int sense) : m_d(d), m_h(h), m_sense(sense) {}

    // The first k of [i, stop) that passes (stop when none). Calls come with i rising.
    int Next(int i, int stop) {
        int k = i;
        while (k < stop) {
            // Points more than h before k no longer matter.
            if (m_walked < k - 1 - m_h) m_walked = k - 1 - m_h, m_spoilsLeft = m_risesLeft = kNone;
            for (; m_walked < k - 1; ++m_walked) {
                const float v = m_d[m_walked + 1];
                if (SpoilsLeft(v)) m_spoilsLeft = m_walked + 1;
                else if (RisesLeft(v)) m_risesLeft = m_walked + 1;
            }
            if (m_spoilsLeft != kNone && m_spoilsLeft >= k - m_h) {
                k = m_spoilsLeft + m_h + 1;
                continue;
            }
            if (m_clean < k + 1) m_clean = k + 1;
            while (m_clean <= k + m_h && !SpoilsRight(m_d[m_clean])) ++m_clean;
            // Every point up to the spoiling one has it within its right side.
            if (m_clean <= k + m_h) {
                k = m_clean;
                continue;
            }
            if (m_risesLeft == kNone || m_risesLeft < k - m_h || !FallsWithin(k)) {
                ++k;
                continue;
            }
            return k;
        }
        return stop;
    }

private:
    static constexpr int kNone = INT_MIN;
    bool SpoilsLeft(float v) const { return m_sense == 0 ? v < 0 : v > 0; }
    bool SpoilsRight(float v) const { return m_sense == 0 ? v > 0 : v < 0; }
    bool RisesLeft(float v) const { return SpoilsRight(v); }
    // Whether the curve turns back somewhere in [k + 1, k + h].
    bool FallsWithin(int k) {
        if (m_fall <= k) m_fall = INT_MAX;
        if (m_fall == INT_MAX) {
            if (m_fallWalked < k) m_fallWalked = k;
            while (m_fallWalked < k + m_h)
                if (SpoilsLeft(m_d[++m_fallWalked])) {
                    m_fall = m_fallWalked;
                    break;
                }
        }
        return m_fall <= k + m_h;
    }

    D& m_d;
    const int m_h, m_sense;
    int m_walked = INT_MIN / 2;  // the left walk has read every point up to here
    int m_spoilsLeft = kNone;    // the last of them that spoils a left side
    int m_risesLeft = kNone;     // the last of them that rises into a left side
    int m_clean = INT_MIN / 2;   // no point in [k + 1, m_clean) spoils a right side
    int m_fall = INT_MAX;        // the first known point after the candidate that falls
    int m_fallWalked = INT_MIN / 2;  // the fall walk has read every point up to here
};

// The boundary scans of the automatic search, shared between its candidates. Candidates
// only move forward, and so do their windows, so what one scan learnt serves the next: where
// the nearest derivative of the stopping sign lies, and the extreme of a window without one.
// On a flat stretch every point is a candidate; each then costs a few steps instead of a
// walk over its windows. The answers are those of the plain walks (ScanLeft, ScanRight) for
// any window, in any order.
template <class D>
class SharedScans {
public:
    // The left and the right scans read through readers of their own, as their windows
    // lie far from the candidate and from each other.
    explicit SharedScans(const D& d)
        : m_leftReader(d.Companion()), m_rightReader(d.Companion()),
          m_left(m_leftReader, true), m_right(m_rightReader, false) {}

    // ScanLeft(d, from, to, sense): the point after the nearest stop at or below `from`
    // within [to, from], else the extreme of [to, from], the highest of equal ones.
    int Left(int from, int to, int sense) {
        if (from < to) return from;
        LeftStop& s = m_leftStop[sense];
        const bool known = from >= s.high && s.high >= to - 1 && (s.found || s.low <= to);
        const int floor = known ? s.high + 1 : to;
        for (int k = from; k >= floor; --k) {
            if (Stops(m_leftReader[k], sense)) {
                s = {k, from, true};
                return k + 1;
            }
        }
        if (!known) s = {to, from, false};
        s.high = from;
        if (s.found && s.low >= to) return s.low + 1;
        return m_left.Best(to, from, sense);
    }

    // ScanRight(d, from, to, sense): the point before the first stop at or above `from`
    // within [from, to), else the extreme of [from, to), the lowest of equal ones.
    int Right(int from, int to, int sense) {
        if (from >= to) return from;
        RightStop& s = m_rightStop[sense];
        if (!(s.low <= from && from <= s.high) || (s.found && s.high - 1 < from)) s = {from, from, false};
        if (s.found) return s.high - 1 < to ? s.high - 2 : m_right.Best(from, to - 1, sense);
        for (int k = s.high; k < to; ++k) {
            if (Stops(m_rightReader[k], sense)) {
                s.high = k + 1, s.found = true;
                return k - 1;
            }
        }
        s.high = std::max(s.high, to);
        return m_right.Best(from, to - 1, sense);
    }

private:
    static bool Stops(float v, int sense) { return sense == 0 ? v > 0 : v < 0; }

    // The index of the greatest (sense 0) or least (sense 1) value of windows [lo, hi] whose
    // bounds do not go back, the highest or the lowest of equal ones; a window whose newest
    // (`later`) or oldest point is not a number gives that point, as the plain walk starts
    // there and nothing compares above it. Each queue holds the points that may still be a
    // window's extreme, greatest first, a run of equal neighbours as one entry.
    class Extremes {
    public:
        Extremes(D& d, bool later) : m_d(d), m_later(later) {}
        int Best(int lo, int hi, int sense) {
            if (lo > m_pushed + 1 || hi < m_pushed || lo < m_lo) {
                m_queue[0].clear(), m_queue[1].clear(), m_nans.clear();
                m_pushed = lo - 1;
            }
            m_lo = lo;
            for (int k = m_pushed + 1; k <= hi; ++k) {
                const float v = m_d[k];
                if (std::isnan(v)) Append(m_nans, k, 0.0f);
                Push(m_queue[0], k, std::isnan(v) ? -INFINITY : v);
                Push(m_queue[1], k, std::isnan(v) ? -INFINITY : -v);
            }
            m_pushed = std::max(m_pushed, hi);
            const int first = m_later ? hi : lo;
            if (Front(m_nans, lo) == first || (m_later && !m_nans.empty() && m_nans.back().last == hi))
                return first;
            return Front(m_queue[sense], lo);
        }

    private:
        struct Run {
            int first, last;
            float key;
        };
        void Push(std::deque<Run>& queue, int k, float key) {
            // A point the new one outranks cannot be an extreme again.
            while (!queue.empty() && (m_later ? queue.back().key <= key : queue.back().key < key))
                queue.pop_back();
            Append(queue, k, key);
        }
        static void Append(std::deque<Run>& queue, int k, float key) {
            if (!queue.empty() && queue.back().last == k - 1 && queue.back().key == key)
                queue.back().last = k;
            else
                queue.push_back({k, k, key});
        }
        // The first point at or above lo of the queue's first run (-1 when none is left).
        static int Front(std::deque<Run>& queue, int lo) {
            while (!queue.empty() && queue.front().last < lo) queue.pop_front();
            if (queue.empty()) return -1;
            queue.front().first = std::max(queue.front().first, lo);
            return queue.front().first;
        }

        D& m_d;
        bool m_later;
        int m_pushed = -2, m_lo = 0;
        std::deque<Run> m_queue[2];
        std::deque<Run> m_nans;  // runs of points that are not numbers
    };

    // Left scans found no stop in [low, high], or with `found` none in (low, high] and one
    // at low.
    struct LeftStop {
        int low = 0, high = -2;
        bool found = false;
    };
    // Right scans walked [low, high) and found no stop there; with `found`, the last point
    // walked (high - 1) is a stop.
    struct RightStop {
        int low = 0, high = -1;
        bool found = false;
    };

    D m_leftReader, m_rightReader;
    Extremes m_left, m_right;
    LeftStop m_leftStop[2];
    RightStop m_rightStop[2];
};


}  // namespace

float CDataProc::BaseAt(int k) const { return BaseOf(ReadX()[k]); }

float CDataProc::BaseOf(float x) const {
    const float dx = m_fBaseX2 - m_fBaseX1;
    // A baseline whose two points share one X is flat at its first point.
    if (dx == 0) return m_fBaseY1;
    return m_fBaseY1 + (m_fBaseY2 - m_fBaseY1) * (x - m_fBaseX1) / dx;
}

int CDataProc::FindPeakLeft(int from, int to, int sense) const {
    if (!m_pRe) return from;
    Computed d{m_pRe};
    return ScanLeft(d, from, to, sense);
}

int CDataProc::FindPeakRight(int from, int to, int sense) const {
    if (!m_pRe) return from;
    Computed d{m_pRe};
    return ScanRight(d, from, to, sense);
}

template <class D>
int CDataProc::ScanLeft(D& d, int from, int to, int sense) {
    int best = from;
    for (int k = from; k >= to; --k) {
        if (sense == 0 ? d[k] > 0 : d[k] < 0) return k + 1;
        if (sense == 0 ? d[k] > d[best] : d[k] < d[best]) best = k;
    }
    return best;
}

template <class D>
int CDataProc::ScanRight(D& d, int from, int to, int sense) {
    int best = from;
    for (int k = from; k < to; ++k) {
        if (sense == 0 ? d[k] > 0 : d[k] < 0) return k - 1;
        if (sense == 0 ? d[k] > d[best] : d[k] < d[best]) best = k;
    }
    return best;
}

// The top: the point furthest out in the peak's sense whose residual has that sense; its
// residual is the height. The area sums the residuals of that sense from the left bound
// through the right bound, or only through the top with `areaToTop`.
void CDataProc::MeasureTopAndArea(bool areaToTop) {
    const int left = m_iBoundLeft, right = m_iBoundRight;
    m_iTop = left;
    m_fHeight = 0;
    // The extreme starts beyond every value, so a maximum below zero is still measured.
    float e = m_search.sense == 0 ? -INFINITY : INFINITY;
    for (int k = left; k <= right; ++k) {
        const float r = Residual(k);
        if (m_search.sense == 0 ? (r > 0 && ReadY()[k] > e) : (r < 0 && ReadY()[k] < e)) {
            e = ReadY()[k];
            m_iTop = k;
            m_fHeight = r;
        }
    }
    m_fArea = 0;
    const int areaLast = areaToTop ? m_iTop : right;
    for (int k = left; k <= areaLast; ++k) {
        const float r = Residual(k);
        if (m_search.sense == 0 ? r <= 0 : r >= 0) continue;
        const float dx = k < right ? ReadX()[k + 1] - ReadX()[k] : (k > left ? ReadX()[k] - ReadX()[k - 1] : 0);
        m_fArea += r * std::fabs(dx);
    }
}

// The point of first..last whose residual lies nearest half the height (`first` when none
// does); the residual there becomes the half value.
int CDataProc::NearestHalfHeight(int first, int last) {
    float best = 1e20f;
    int at = first;
    for (int k = first; k <= last; ++k) {
        const float r = Residual(k);
        if (std::fabs(r - m_fHeight / 2) < std::fabs(best)) {
            best = r - m_fHeight / 2;
            at = k;
            m_fHalfValue = r;
        }
    }
    return at;
}

void CDataProc::MeasurePeak() {
    MeasureTopAndArea(false);
    m_iHalfLeft = NearestHalfHeight(m_iBoundLeft, m_iTop);
    m_iHalfRight = NearestHalfHeight(m_iTop, m_iBoundRight - 1);
}

// A diffusive peak tails off to the right: its area and half width stop at the top.
void CDataProc::MeasurePeakDiffusive() {
    MeasureTopAndArea(true);
    m_iHalfLeft = NearestHalfHeight(m_iBoundLeft, m_iTop);
}

void CDataProc::MeasurePeakWave() {
    const int left = m_iBoundLeft;
    m_iTop = left;
    m_fHeight = 0;
    m_fFoot = m_fBaseY1;
    const float lo = std::min(m_fBaseY1, m_fBaseY4), hi = std::max(m_fBaseY1, m_fBaseY4);
    const float upperDx = m_fBaseX4 - m_fBaseX3;
    float best = 1e20f;
    for (int k = left; k <= m_iWaveRight; ++k) {
        const float y = ReadY()[k];
        if (!(lo < y && y < hi)) continue;
        const float b1 = BaseAt(k);
        const float b2 =
            upperDx != 0 ? m_fBaseY4 - (m_fBaseY4 - m_fBaseY3) * (m_fBaseX4 - ReadX()[k]) / upperDx
                         : m_fBaseY4;
        const float d = std::fabs(std::fabs((b1 + b2) / 2) - std::fabs(y));
        if (d < best) {
            best = d;
            m_iTop = k;
            m_fHeight = b2 - b1;
            m_fFoot = b1;
        }
    }
    best = 1e20f;
    m_iHalfLeft = left;
    for (int k = left; k <= m_iTop; ++k) {
        const float r = Residual(k);
        if (std::fabs(r - m_fHeight / 4) < best) {
            best = std::fabs(r - m_fHeight / 4);
            m_iHalfLeft = k;
            m_fHalfValue = r;
        }
    }
}

void CDataProc::RecordPeak(int shape) {
    const int n = m_nPeaks;
    const int top = m_iTop, left = m_iBoundLeft, right = m_iBoundRight;
    const float* X = ReadX();
    const float* Y = ReadY();
    m_fPeakHeight[n] = m_fHeight;
    m_fHalfX[n] = X[m_iHalfLeft];
    m_fBaseStartX[n] = X[left];
    m_fBaseStartY[n] = Y[left];
    if (shape == 2) {
        m_fPeakX[n] = X[top];
        m_fBaseEndX[n] = X[top];
        m_fBaseEndY[n] = m_fFoot;
        m_fMarkTopX[n] = X[top];
        m_fMarkTopY[n] = m_fFoot;
        m_fMarkFootX[n] = X[top];
        m_fMarkFootY[n] = m_fFoot + m_fHeight;
        m_fWaveMarkX[n] = m_fMarkFootX[n];
        m_fWaveMarkY[n] = m_fMarkFootY[n];
        m_fWaveEndX[n] = X[right];
        m_fWaveEndY[n] = Y[right];
        m_iPeakBoundLeft[n] = left;
        m_iPeakBoundRight[n] = right;
    } else {
        m_fPeakX[n] = X[top];
        m_fPeakArea[n] = m_fArea;
        if (shape == 0) {
            m_fHalfWidth[n] = std::fabs(X[m_iHalfLeft] - X[m_iHalfRight]);
            m_fBaseEndX[n] = X[right];
            m_fBaseEndY[n] = Y[right];
        } else {
            m_fBaseEndX[n] = X[top];
            m_fBaseEndY[n] = Y[top] - m_fHeight;
        }
        m_fMarkTopX[n] = X[top];
        m_fMarkTopY[n] = Y[top];
        m_fMarkFootX[n] = X[top];
        m_fMarkFootY[n] = Y[top] - m_fHeight;
    }
    ++m_nPeaks;
}

namespace {

// Peaks are maxima (0) or minima (1) by a direction selector and the current polarity;
// -1 for a selector other than 0 and 1 (maxima, the previous sense kept).
int SenseOf(int selector, int polarity) {
    if (selector == 0) return polarity != 0 ? 0 : 1;
    if (selector == 1) return polarity == 0 ? 0 : 1;
    return -1;
}

}  // namespace

void CDataProc::FindPeaksIn(const float* x, const float* y, int start, int end, bool byWidth) {
    m_pReadX = x, m_pReadY = y;
    if (byWidth) FindPeaksByWidth(start, end);
    else FindPeaks(start, end);
    m_pReadX = m_pReadY = nullptr;
}

void CDataProc::FindPeaks(int start, int end) {
    m_nPeaks = 0;
    if (!DataRangeOk(start, end)) return;
    if (m_search.technique == TechniqueId::Psa)
        m_search.interval = std::fabs((ReadX()[end - 1] - ReadX()[start]) / float(end - start) / 1.25f);
    const float dx = m_search.interval;
    if (!(dx != 0) || !std::isfinite(dx)) return;
    const long b = std::max(1L, std::labs(TruncClamped(double(m_search.minWidth) / dx) / 2));
    const long w = std::clamp(2 * (TruncClamped(0.04 / double(dx)) / 2) + 1, 5L, 49L);
    const int h = int(w / 2);
    const int shape = m_search.shape;
    // A range too short for the derivative window holds no candidate.
    if (end - start < w + 2) return;

    // An unknown selector searches for maxima and leaves the reported sense as it was.
    const int selected = m_search.technique == TechniqueId::Psa
                             ? 0
                             : SenseOf(int(m_search.direction), m_search.polarity);
    const int keptSense = m_search.sense;
    const int sense = selected >= 0 ? selected : 0;
    m_search.sense = sense;

    m_nWindow = int(w);
    if (shape < 0 || shape > 2) {
        m_search.sense = selected >= 0 ? sense : keptSense;
        return;
    }
    if (m_pRe) {
        // The derivatives stay in the work arrays for the callers that read them.
        if (shape == 2) {
            m_iOrder = 2;
            SgConvolve(start, end);
            std::copy(m_pRe + start, m_pRe + end, m_pIm + start);
        }
        m_iOrder = 1;
        SgConvolve(start, end);
        Computed d1{m_pRe}, test{shape == 2 ? m_pIm : m_pRe};
        SearchAutomatic(start, end, d1, test, b, h, sense);
    } else {
        int m2 = 0;
        if (shape == 2) {
            m_iOrder = 2;
            m2 = SgHalfWindow(end - start);
            UseSgTable(m_weight2.get(), m_weight2Key, m2, 2, 2);
        }
        m_iOrder = 1;
        const int m1 = SgHalfWindow(end - start);
        UseSgTable(m_pWeight, m_weightKey, m1, 2, 1);
        Blockwise d1(*this, m_pWeight, m1, start, end, m_block.get());
        if (shape == 2) {
            Blockwise test(*this, m_weight2.get(), m2, start, end, m_block.get() + m_nBlock);
            SearchAutomatic(start, end, d1, test, b, h, sense);
        } else {
            SearchAutomatic(start, end, d1, d1, b, h, sense);
        }
    }
    if (selected < 0) m_search.sense = keptSense;
}

template <class D>
void CDataProc::SearchAutomatic(int start, int end, D& d1, D& test, long b, int h, int sense) {
    const int shape = m_search.shape;
    const float adx = std::fabs(m_search.interval);
    const int bi = int(std::min(b, long(end)));
    SharedScans<D> scans(d1);
    PassingCandidates<D> passing(test, h, m_search.sense);
    WindowBlocks blocks(ReadX(), ReadY(), end - start, start);
    // A candidate rejected from its top alone leaves the rest of its measurement unmade;
    // made at the end when no measurement followed, as the search leaves its last one behind.
    int unmadeLeft = -1, unmadeRight = -1;
    auto measure = [&] {
        unmadeLeft = -1;
        if (shape == 0) MeasurePeak();
        else MeasurePeakDiffusive();
    };
    // The verdict of shapes 0 and 1 rests on the top, its height and the left half point:
    // true when they reject the candidate without the area and the right half.
    // Candidates along a stretch often share both bounds, and then the verdict: the last
    // rejection made from the blocks alone (nothing else written) is kept with its top.
    struct Rejection {
        int left = -1, right = -1, top = 0;
        float height = 0;
    } rejection;
    auto rejectedByTop = [&](int left, int right) {
        if (left == rejection.left && right == rejection.right) {
            m_iTop = rejection.top, m_fHeight = rejection.height;
            unmadeLeft = left, unmadeRight = right;
            return true;
        }
        int top = 0;
        float height = 0;
        auto residual = [this](int k) { return Residual(k); };
        auto baseAt = [this](float x) { return BaseOf(x); };
        if (!blocks.FindTop(left, right, sense, residual, baseAt, top, height))
            return false;
        m_iTop = top, m_fHeight = height;
        int halfLeft = 0;
        const bool fromBlocks = blocks.FindNearest(left, top, height / 2, residual, baseAt, halfLeft);
        if (!fromBlocks)
            halfLeft = NearestHalfHeight(left, top);
        else if (halfLeft < 0)
            halfLeft = left;
        const bool accept = !(2 * (top - halfLeft) > top - left) &&
                            (shape == 0 || (!(sense == 0 && height < 0) && !(sense == 1 && height > 0)));
        if (accept) return false;
        unmadeLeft = left, unmadeRight = right;
        if (fromBlocks) rejection = {left, right, top, height};
        return true;
    };

    for (int i = start + h; i < end - h - 1 && m_nPeaks < kMaxPeaks; ++i) {
        i = passing.Next(i, end - h - 1);
        if (i >= end - h - 1) break;
        const int lo = std::max(start, i - bi), hi = std::min(end, i + bi);
        const int sL = d1[i - 1] > 0 ? 1 : 0;
        const int sR = d1[i + 1] > 0 ? 1 : 0;
        m_iBoundLeft = scans.Left(std::max(start, i - bi / 4 - 1), lo, sL);
        m_iBoundRight = scans.Right(std::min(end - 1, i + bi / 4 + 1), hi, sR);
        m_iBoundLeft = std::clamp(m_iBoundLeft, start, end - 1);
        m_iBoundRight = std::clamp(m_iBoundRight, start, end - 1);
        const int left = m_iBoundLeft, right = m_iBoundRight;
        // Tangent at the left boundary (shapes 1 and 2).
        auto tangentAt = [&](int k) {
            float slope = d1[k] / adx;
            if (k + 1 < end && ReadX()[k] > ReadX()[k + 1]) slope = -slope;
            return slope;
        };
        bool accept = false;
        if (shape == 0) {
            if (3L * (right - left) < 2 * b) continue;
            m_fBaseX1 = ReadX()[left], m_fBaseY1 = ReadY()[left];
            m_fBaseX2 = ReadX()[right], m_fBaseY2 = ReadY()[right];
            if (rejectedByTop(left, right)) continue;
            measure();
            accept = !(2 * (m_iTop - m_iHalfLeft) > m_iTop - left);
        } else {
            if (shape == 1 ? 3L * (i - left) < b : 3L * (right - left) < 2 * b) continue;
            m_fBaseX1 = ReadX()[left], m_fBaseY1 = ReadY()[left];
            m_fBaseX2 = ReadX()[right];
            m_fBaseY2 = m_fBaseY1 + tangentAt(left) * (m_fBaseX2 - m_fBaseX1);
            if (shape == 1) {
                if (rejectedByTop(left, right)) continue;
                measure();
            } else {
                unmadeLeft = -1;
                m_iWaveLeft = left, m_iWaveRight = right;
                m_fBaseX4 = ReadX()[right], m_fBaseY4 = ReadY()[right];
                m_fBaseX3 = ReadX()[left];
                float slope2 = d1[right] / adx;
                if (left + 1 < end && ReadX()[left] > ReadX()[left + 1]) slope2 = -slope2;
                m_fBaseY3 = m_fBaseY4 - (m_fBaseX4 - m_fBaseX3) * slope2;
                MeasurePeakWave();
            }
            accept = !(2 * (m_iTop - m_iHalfLeft) > m_iTop - left) &&
                     !(sense == 0 && m_fHeight < 0) && !(sense == 1 && m_fHeight > 0);
        }
        if (!accept) continue;
        RecordPeak(shape);
        i += bi;
    }
    if (unmadeLeft >= 0) {
        const int boundLeft = m_iBoundLeft, boundRight = m_iBoundRight;
        m_iBoundLeft = unmadeLeft, m_iBoundRight = unmadeRight;
        measure();
        m_iBoundLeft = boundLeft, m_iBoundRight = boundRight;
    }
}

void CDataProc::FindPeaksByWidth(int start, int end) {
    m_nPeaks = 0;
    if (!DataRangeOk(start, end)) return;
    const float dx = m_search.interval;
    if (!(dx != 0) || !std::isfinite(dx)) return;
    const long dmin = std::max(1L, TruncClamped(double(m_search.minWidth) / dx * 2.5));
    const long dmax = std::max(1L, TruncClamped(double(m_search.maxWidth) / dx * 2.5));
    if (end - start < 16) return;
    m_iOrder = 1;
    m_nWindow = 7;
    const int s = SenseOf(m_search.widthPolarity, m_search.polarity);
    if (s >= 0) m_search.sense = s;
    const int keptSense = m_search.sense;
    if (s < 0) m_search.sense = 0;
    if (m_pRe) {
        SgConvolve(start, end);
        Computed d{m_pRe};
        SearchByWidth(start, end, d, dmin, dmax);
    } else {
        const int m = SgHalfWindow(end - start);
        UseSgTable(m_pWeight, m_weightKey, m, 2, 1);
        Blockwise d(*this, m_pWeight, m, start, end, m_block.get());
        SearchByWidth(start, end, d, dmin, dmax);
    }
    if (s < 0) m_search.sense = keptSense;
}

template <class D>
void CDataProc::SearchByWidth(int start, int end, D& d, long dmin, long dmax) {
    const int dm = int(std::min(dmax, long(end)));

    // The tables take 28 peaks from this search; the search stops at the next one.
    constexpr int kWidthSearchPeaks = 28;
    PassingCandidates<D> passing(d, 7, m_search.sense);
    for (int i = start + 7; i < end - 8 && m_nPeaks < kWidthSearchPeaks; ++i) {
        i = passing.Next(i, end - 8);
        if (i >= end - 8) break;
        const int lo = std::max(start, i - dm), hi = std::min(end, i + dm);
        auto run = [&](int dir, int limit) {
            const int sgn = d[i + dir] > 0 ? 1 : 0;
            float v = d[i + dir];
            int o = 2;
            for (int k = 2; k < limit; ++k) {
                const float dk = d[i + dir * k];
                if (sgn == 1 ? dk > v : dk < v) {
                    v = dk;
                    o = k;
                } else {
                    break;
                }
            }
            return std::pair<int, int>(o, sgn);
        };
        const auto [o, sL] = run(-1, i - lo);
        const auto [o2, sR] = run(1, hi - i);
        const int u = std::max(o, o2);
        int left = ScanLeft(d, i - o, std::max(lo, i - o - 3 * u), sL);
        int right = ScanRight(d, i + o2, std::min(hi, i + o2 + 3 * u), sR);
        left = std::clamp(left, start, end - 1);
        right = std::clamp(right, start, end - 1);
        float hL = std::fabs(ReadY()[i] - ReadY()[left]), hR = std::fabs(ReadY()[i] - ReadY()[right]);
        if (hR > 3 * hL || hL > 3 * hR) {
            left = std::clamp(ScanLeft(d, left, std::max(lo, left - 10 * u), sL), start, end - 1);
            right = std::clamp(ScanRight(d, right, std::min(hi, right + 10 * u), sR), start,
                               end - 1);
            hL = std::fabs(ReadY()[i] - ReadY()[left]);
            hR = std::fabs(ReadY()[i] - ReadY()[right]);
        }
        if (hR > 10 * hL || hL > 10 * hR) continue;
        if (right - left < dmin || right - left > dmax) continue;
        m_iBoundLeft = left, m_iBoundRight = right;
        m_fBaseX1 = ReadX()[left], m_fBaseY1 = ReadY()[left];
        m_fBaseX2 = ReadX()[right], m_fBaseY2 = ReadY()[right];
        MeasurePeak();
        if (std::fabs(m_fHeight) < m_search.minHeight) continue;
        RecordPeak(0);
        i = right;
    }
}
