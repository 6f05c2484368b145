// The automatic peak search against its plain form: every candidate walking its own
// boundary windows point by point, as the search did before candidates shared their scans,
// over derivatives summed one point at a time.
// Both must find the same peaks, measured to the bit, on any input; flat stretches (where
// every point is a candidate) are where they part in cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "kernels/DataProc.h"
#include "kernels/testing/PlainLeastSquares.h"
#include "catalogue/TechniqueId.h"

// The plain search over a full work object (derivatives in m_pRe and m_pIm, made with the
// plain sums).
struct PlainPeakSearch {
    static void Convolve(CDataProc& p, int start, int end) {
        if (!p.RangeOk(start, end) || !p.m_pWeight) return;
        const int m = p.SgHalfWindow(end - start);
        if (m < 0) return;
        p.UseSgTable(p.m_pWeight, p.m_weightKey, m, std::max(2, p.m_iOrder), p.m_iOrder);
        plain_least_squares::Values(p.m_pWeight, m, p.m_pY, start, end, start, end,
                                    p.m_pRe + start);
    }
    static long TruncClamped(double v) {
        if (!std::isfinite(v)) return v > 0 ? (1L << 30) : (v < 0 ? -(1L << 30) : 0);
        return long(std::clamp(v, -1073741824.0, 1073741824.0));
    }
    static int SenseOf(int selector, int polarity) {
        if (selector == 0) return polarity != 0 ? 0 : 1;
        if (selector == 1) return polarity == 0 ? 0 : 1;
        return -1;
    }
    static int ScanLeft(const float* d, int from, int to, int sense) {
        int best = from;
        for (int k = from; k >= to; --k) {
            if (sense == 0 ? d[k] > 0 : d[k] < 0) return k + 1;
            if (sense == 0 ? d[k] > d[best] : d[k] < d[best]) best = k;
        }
        return best;
    }
    static int ScanRight(const float* d, int from, int to, int sense) {
        int best = from;
        for (int k = from; k < to; ++k) {
            if (sense == 0 ? d[k] > 0 : d[k] < 0) return k - 1;
            if (sense == 0 ? d[k] > d[best] : d[k] < d[best]) best = k;
        }
        return best;
    }
    static bool SignTestRejects(const CDataProc& p, const float* d, int i, int h) {
        bool rises = false, falls = false;
        for (int j = 1; j <= h; ++j) {
            if (p.m_iPeakSense == 0) {
                if (d[i + j] > 0 || d[i - j] < 0) return true;
                rises = rises || d[i - j] > 0, falls = falls || d[i + j] < 0;
            } else {
                if (d[i + j] < 0 || d[i - j] > 0) return true;
                rises = rises || d[i - j] < 0, falls = falls || d[i + j] > 0;
            }
        }
        // A side whose derivative is zero throughout (repeated readings) is no flank.
        return !rises || !falls;
    }

    static void FindPeaks(CDataProc& p, int start, int end) {
        p.m_nPeaks = 0;
        if (!p.DataRangeOk(start, end)) return;
        if (p.m_iTechnique == TechniqueId::Psa)
            p.m_fInterval =
                std::fabs((p.m_pX[end - 1] - p.m_pX[start]) / float(end - start) / 1.25f);
        const float dx = p.m_fInterval;
        if (!(dx != 0) || !std::isfinite(dx)) return;
        const long b = std::max(1L, std::labs(TruncClamped(double(p.m_search.minWidth) / dx) / 2));
        const long w = std::clamp(2 * (TruncClamped(0.04 / double(dx)) / 2) + 1, 5L, 49L);
        const int h = int(w / 2);
        const int shape = p.m_search.shape;
        if (end - start < w + 2) return;
        const int selected = p.m_iTechnique == TechniqueId::Psa
                                 ? 0
                                 : SenseOf(int(p.m_search.direction), p.m_search.polarity);
        const int keptSense = p.m_iPeakSense;
        const int sense = selected >= 0 ? selected : 0;
        p.m_iPeakSense = sense;
        p.m_nWindow = int(w);
        if (shape < 0 || shape > 2) {
            p.m_iPeakSense = selected >= 0 ? sense : keptSense;
            return;
        }
        if (shape == 2) {
            p.m_iOrder = 2;
            Convolve(p, start, end);
            std::copy(p.m_pRe + start, p.m_pRe + end, p.m_pIm + start);
        }
        p.m_iOrder = 1;
        Convolve(p, start, end);
        Search(p, start, end, p.m_pRe, shape == 2 ? p.m_pIm : p.m_pRe, b, h, sense);
        if (selected < 0) p.m_iPeakSense = keptSense;
    }

    static void Search(CDataProc& p, int start, int end, const float* d1, const float* test,
                       long b, int h, int sense) {
        const int shape = p.m_search.shape;
        const float adx = std::fabs(p.m_fInterval);
        const int bi = int(std::min(b, long(end)));
        for (int i = start + h; i < end - h - 1 && p.m_nPeaks < CDataProc::kMaxPeaks; ++i) {
            if (SignTestRejects(p, test, i, h)) continue;
            const int lo = std::max(start, i - bi), hi = std::min(end, i + bi);
            const int sL = d1[i - 1] > 0 ? 1 : 0;
            const int sR = d1[i + 1] > 0 ? 1 : 0;
            p.m_iBoundLeft = ScanLeft(d1, std::max(start, i - bi / 4 - 1), lo, sL);
            p.m_iBoundRight = ScanRight(d1, std::min(end - 1, i + bi / 4 + 1), hi, sR);
            p.m_iBoundLeft = std::clamp(p.m_iBoundLeft, start, end - 1);
            p.m_iBoundRight = std::clamp(p.m_iBoundRight, start, end - 1);
            const int left = p.m_iBoundLeft, right = p.m_iBoundRight;
            auto tangentAt = [&](int k) {
                float slope = d1[k] / adx;
                if (k + 1 < end && p.m_pX[k] > p.m_pX[k + 1]) slope = -slope;
                return slope;
            };
            bool accept = false;
            if (shape == 0) {
                if (3L * (right - left) < 2 * b) continue;
                p.m_fBaseX1 = p.m_pX[left], p.m_fBaseY1 = p.m_pY[left];
                p.m_fBaseX2 = p.m_pX[right], p.m_fBaseY2 = p.m_pY[right];
                p.MeasurePeak();
                accept = !(2 * (p.m_iTop - p.m_iHalfLeft) > p.m_iTop - left);
            } else {
                if (shape == 1 ? 3L * (i - left) < b : 3L * (right - left) < 2 * b) continue;
                p.m_fBaseX1 = p.m_pX[left], p.m_fBaseY1 = p.m_pY[left];
                p.m_fBaseX2 = p.m_pX[right];
                p.m_fBaseY2 = p.m_fBaseY1 + tangentAt(left) * (p.m_fBaseX2 - p.m_fBaseX1);
                if (shape == 1) {
                    p.MeasurePeakDiffusive();
                } else {
                    p.m_iWaveLeft = left, p.m_iWaveRight = right;
                    p.m_fBaseX4 = p.m_pX[right], p.m_fBaseY4 = p.m_pY[right];
                    p.m_fBaseX3 = p.m_pX[left];
                    float slope2 = d1[right] / adx;
                    if (left + 1 < end && p.m_pX[left] > p.m_pX[left + 1]) slope2 = -slope2;
                    p.m_fBaseY3 = p.m_fBaseY4 - (p.m_fBaseX4 - p.m_fBaseX3) * slope2;
                    p.MeasurePeakWave();
                }
                accept = !(2 * (p.m_iTop - p.m_iHalfLeft) > p.m_iTop - left) &&
                         !(sense == 0 && p.m_fHeight < 0) && !(sense == 1 && p.m_fHeight > 0);
            }
            if (!accept) continue;
            p.RecordPeak(shape);
            i += bi;
        }
    }
};

namespace {

// The search's inputs besides the data.
struct Settings {
    int shape = 0, polarity = 1, technique = 0, keptSense = 0;
    float dir = 0, interval = 0.001f, minWidth = 0.05f;
    int start = 0, end = 0;
};

void Apply(CDataProc& p, const Settings& s, const std::vector<float>& x, const std::vector<float>& y) {
    if (p.m_pRe) {
        std::copy(x.begin(), x.end(), p.m_pX);
        std::copy(y.begin(), y.end(), p.m_pY);
    }
    p.m_search.shape = s.shape, p.m_search.polarity = s.polarity, p.m_iTechnique = s.technique;
    p.m_iPeakSense = s.keptSense;
    p.m_search.direction = s.dir, p.m_fInterval = s.interval, p.m_search.minWidth = s.minWidth;
}

// Everything a caller can read after a search: the tables, the sense and window, and the
// state of the last candidate measured, compared bit for bit.
std::string Differences(const CDataProc& a, const CDataProc& b) {
    std::string out;
    auto ints = [&](const char* name, int u, int v) {
        if (u != v) out += std::string(name) + " " + std::to_string(u) + " vs " + std::to_string(v) + "; ";
    };
    auto floats = [&](const char* name, const float* u, const float* v, int count) {
        if (std::memcmp(u, v, sizeof(float) * size_t(count)) != 0) out += std::string(name) + "; ";
    };
    ints("peaks", a.m_nPeaks, b.m_nPeaks);
    ints("sense", a.m_iPeakSense, b.m_iPeakSense);
    ints("window", a.m_nWindow, b.m_nWindow);
    ints("top", a.m_iTop, b.m_iTop);
    ints("half left", a.m_iHalfLeft, b.m_iHalfLeft);
    ints("half right", a.m_iHalfRight, b.m_iHalfRight);
    ints("bound left", a.m_iBoundLeft, b.m_iBoundLeft);
    ints("bound right", a.m_iBoundRight, b.m_iBoundRight);
    ints("wave left", a.m_iWaveLeft, b.m_iWaveLeft);
    ints("wave right", a.m_iWaveRight, b.m_iWaveRight);
    const int k = CDataProc::kMaxPeaks;
    for (int j = 0; j < k; ++j) {
        ints("peak bound left", a.m_iPeakBoundLeft[j], b.m_iPeakBoundLeft[j]);
        ints("peak bound right", a.m_iPeakBoundRight[j], b.m_iPeakBoundRight[j]);
    }
    const float sa[] = {a.m_fHeight, a.m_fHalfValue, a.m_fArea, a.m_fFoot, a.m_fBaseX1, a.m_fBaseX2,
                        a.m_fBaseX3, a.m_fBaseX4, a.m_fBaseY1, a.m_fBaseY2, a.m_fBaseY3, a.m_fBaseY4};
    const float sb[] = {b.m_fHeight, b.m_fHalfValue, b.m_fArea, b.m_fFoot, b.m_fBaseX1, b.m_fBaseX2,
                        b.m_fBaseX3, b.m_fBaseX4, b.m_fBaseY1, b.m_fBaseY2, b.m_fBaseY3, b.m_fBaseY4};
    floats("measured peak", sa, sb, 12);
    floats("peak x", a.m_fPeakX, b.m_fPeakX, k);
    floats("height", a.m_fPeakHeight, b.m_fPeakHeight, k);
    floats("half x", a.m_fHalfX, b.m_fHalfX, k);
    floats("half width", a.m_fHalfWidth, b.m_fHalfWidth, k);
    floats("area", a.m_fPeakArea, b.m_fPeakArea, k);
    floats("base start", a.m_fBaseStartX, b.m_fBaseStartX, k);
    floats("base start y", a.m_fBaseStartY, b.m_fBaseStartY, k);
    floats("base end", a.m_fBaseEndX, b.m_fBaseEndX, k);
    floats("base end y", a.m_fBaseEndY, b.m_fBaseEndY, k);
    floats("mark top", a.m_fMarkTopX, b.m_fMarkTopX, k);
    floats("mark top y", a.m_fMarkTopY, b.m_fMarkTopY, k);
    floats("mark foot", a.m_fMarkFootX, b.m_fMarkFootX, k);
    floats("mark foot y", a.m_fMarkFootY, b.m_fMarkFootY, k);
    floats("wave mark", a.m_fWaveMarkX, b.m_fWaveMarkX, k);
    floats("wave mark y", a.m_fWaveMarkY, b.m_fWaveMarkY, k);
    floats("wave end", a.m_fWaveEndX, b.m_fWaveEndX, k);
    floats("wave end y", a.m_fWaveEndY, b.m_fWaveEndY, k);
    return out;
}

// The plain search on a full object against the search on a full object and on an object
// over the caller's arrays; empty when all three agree.
std::string Compare(const Settings& s, std::vector<float> x, std::vector<float> y) {
    const long n = long(y.size());
    CDataProc plain(n), full(n);
    CDataProc over(x.data(), y.data(), n);
    Apply(plain, s, x, y), Apply(full, s, x, y), Apply(over, s, x, y);
    PlainPeakSearch::FindPeaks(plain, s.start, s.end);
    full.FindPeaks(s.start, s.end);
    over.FindPeaks(s.start, s.end);
    std::string out;
    if (std::string d = Differences(plain, full); !d.empty()) out += "full object: " + d;
    if (std::string d = Differences(plain, over); !d.empty()) out += "over arrays: " + d;
    // The derivatives stay in the work arrays for the callers that read them.
    if (std::memcmp(plain.m_pRe, full.m_pRe, sizeof(float) * size_t(n)) != 0 ||
        std::memcmp(plain.m_pIm, full.m_pIm, sizeof(float) * size_t(n)) != 0)
        out += "work arrays; ";
    return out;
}

// A sweep of n points at 1 mV over the shapes a stored current meets, quantised to a few
// levels so that flat stretches and ties in the derivative are common.
struct Piece {
    enum Kind { Flat, Ramp, Bump, Noise } kind;
    int length;
    float level, size;
};

std::vector<float> Curve(const std::vector<Piece>& pieces) {
    std::vector<float> y;
    for (const Piece& p : pieces)
        for (int i = 0; i < p.length; ++i) {
            const float t = p.length > 1 ? float(i) / float(p.length - 1) : 0.0f;
            switch (p.kind) {
            case Piece::Flat: y.push_back(p.level); break;
            case Piece::Ramp: y.push_back(p.level + p.size * t); break;
            case Piece::Bump: {
                const float u = (t - 0.5f) * 6.0f;
                y.push_back(p.level + p.size * std::exp(-u * u));
                break;
            }
            case Piece::Noise: y.push_back(p.level + p.size * float((i * 7919) % 13) / 13.0f); break;
            }
        }
    return y;
}

std::vector<float> Axis(size_t n, float step) {
    std::vector<float> x(n);
    for (size_t i = 0; i < n; ++i) x[i] = -0.5f + step * float(i);
    return x;
}

}  // namespace

TEST(PeakSearchPlain, NamedShapesFindThePeaksOfThePlainWalk) {
    using P = Piece;
    const struct {
        const char* name;
        std::vector<Piece> pieces;
    } cases[] = {
        {"flat top", {{P::Ramp, 80, 0, 3}, {P::Flat, 120, 3, 0}, {P::Ramp, 80, 3, -3}}},
        {"flat start", {{P::Flat, 150, 1, 0}, {P::Bump, 100, 1, 4}, {P::Ramp, 50, 1, 1}}},
        {"flat end", {{P::Ramp, 60, 0, 1}, {P::Bump, 90, 1, -3}, {P::Flat, 200, 1, 0}}},
        {"plateaus between rises",
         {{P::Flat, 70, 0, 0}, {P::Ramp, 20, 0, 2}, {P::Flat, 90, 2, 0}, {P::Ramp, 15, 2, 2},
          {P::Flat, 60, 4, 0}, {P::Ramp, 25, 4, -4}, {P::Flat, 80, 0, 0}}},
        {"bumps on flats",
         {{P::Flat, 100, 0, 0}, {P::Bump, 60, 0, 5}, {P::Flat, 100, 0, 0}, {P::Bump, 60, 0, -5},
          {P::Flat, 100, 0, 0}}},
        {"noisy", {{P::Noise, 100, 0, 1}, {P::Bump, 80, 0, 6}, {P::Noise, 120, 0, 1}}},
        {"all equal", {{P::Flat, 400, 2, 0}}},
        {"all zero", {{P::Flat, 300, 0, 0}}},
        {"single point", {{P::Flat, 1, 1, 0}}},
        {"too short", {{P::Bump, 40, 0, 1}}},
    };
    // Values no measured current has: a gap, and numbers whose derivative overflows.
    std::vector<float> gap = Curve(cases[4].pieces), huge = Curve(cases[3].pieces);
    gap[50] = gap[230] = NAN;
    for (float& v : huge) v *= 1e38f;
    std::vector<std::pair<const char*, std::vector<float>>> curves = {{"gap", gap}, {"huge", huge}};
    for (const auto& c : cases) curves.emplace_back(c.name, Curve(c.pieces));
    for (const auto& [name, y] : curves) {
        for (int shape : {0, 1, 2, 3})
            for (int dir : {0, 1, 2})
                for (float minWidth : {0.001f, 0.02f, 0.05f, 0.4f, 50.0f}) {
                    Settings s;
                    s.shape = shape, s.dir = float(dir), s.minWidth = minWidth;
                    s.end = int(y.size());
                    EXPECT_EQ(Compare(s, Axis(y.size(), 0.001f), y), "")
                        << name << " shape " << shape << " dir " << dir << " width " << minWidth;
                }
    }
}

TEST(PeakSearchPlain, RandomCurvesWithPlateausFindThePeaksOfThePlainWalk) {
    std::mt19937 rng(20261214);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int searched = 0, withPeaks = 0;
    for (int seed = 0; seed < 2000; ++seed) {
        std::vector<Piece> pieces;
        for (int k = pick(1, 8); k > 0; --k)
            pieces.push_back({Piece::Kind(pick(0, 3)), pick(1, 120), float(pick(-2, 2)),
                              float(pick(-4, 4))});
        std::vector<float> y = Curve(pieces);
        // Now and then a gap in the readings.
        if (pick(0, 15) == 0)
            for (int k = pick(0, int(y.size()) - 1), e = std::min(int(y.size()), k + pick(1, 30)); k < e; ++k)
                y[size_t(k)] = NAN;
        Settings s;
        s.shape = pick(0, 9) == 0 ? 3 : pick(0, 2);
        s.polarity = pick(0, 1), s.dir = float(pick(0, 2)), s.keptSense = pick(0, 1);
        s.technique = pick(0, 9) == 0 ? int(TechniqueId::Psa) : 0;
        // Intervals from a 49-point to a 5-point derivative; widths from one point to more
        // than the data.
        s.interval = std::array<float, 4>{0.0005f, 0.001f, 0.004f, 0.02f}[size_t(pick(0, 3))];
        s.minWidth = s.interval * float(pick(0, 2 * int(y.size()) + 4));
        s.start = pick(0, int(y.size()) / 3);
        s.end = std::max(s.start + 1, int(y.size()) - pick(0, int(y.size()) / 3));
        // A falling sweep now and then: the tangent's sign follows X.
        const float step = pick(0, 3) == 0 ? -0.001f : 0.001f;
        const std::string d = Compare(s, Axis(y.size(), step), y);
        ASSERT_EQ(d, "") << "seed " << seed;
        ++searched;
        CDataProc probe(long(y.size()));
        Apply(probe, s, Axis(y.size(), step), y);
        PlainPeakSearch::FindPeaks(probe, s.start, s.end);
        withPeaks += probe.m_nPeaks > 0;
    }
    // The inputs reach the measuring and recording paths, not only the early returns. (A
    // stretch of equal readings between two steps is no summit, so a fifth of these curves
    // hold a peak.)
    EXPECT_GT(withPeaks, searched / 6);
}

// A noiseless sweep of 2^20 points whose current is exactly zero away from its peak: every
// point of the flat stretches is a candidate, with windows of tens of thousands of points.
// The plain walk takes hours here; the shared scans finish within the test's time and
// find the Gaussian where it is.
TEST(PeakSearchPlain, LongFlatStretchesOfANoiselessSweep) {
    const int n = 1 << 20;
    const float dE = 1.0f / float(n);
    std::vector<float> x(n), y(n);
    for (int i = 0; i < n; ++i) {
        x[size_t(i)] = 0.5f - dE * float(i);
        const double u = (double(x[size_t(i)]) + 0.25) / 0.03;
        y[size_t(i)] = float(1e-6 * std::exp(-u * u));
    }
    for (int shape : {0, 1}) {
        CDataProc p(x.data(), y.data(), n);
        p.m_search.shape = shape, p.m_search.polarity = 1, p.m_search.direction = 0;
        p.m_fInterval = dE, p.m_search.minWidth = 0.1f;
        p.FindPeaks(0, n);
        int measured = 0;
        for (int k = 0; k < p.m_nPeaks; ++k) {
            if (p.m_fPeakHeight[k] == 0) continue;
            ++measured;
            // Within float's resolution of the top (exp(-u^2) rounds to 1 for |u| < 2.4e-4);
            // measured above the baseline through the flanks, so below the full height.
            EXPECT_NEAR(p.m_fPeakX[k], -0.25, 0.03 * 2.5e-4) << shape;
            EXPECT_GT(p.m_fPeakHeight[k], 0.5e-6) << shape;
            EXPECT_LE(p.m_fPeakHeight[k], 1e-6f) << shape;
        }
        EXPECT_EQ(measured, 1) << shape;
    }
}

// Peaks that fall into long flat stretches, where the left bound stays at the peak while
// the right one walks out over the flat: each candidate there is judged from its top, and
// must come out as the plain walk's full measurement, including the state of the last one.
TEST(PeakSearchPlain, FlanksIntoLongFlatStretchesMeasureAsThePlainWalk) {
    using P = Piece;
    const struct {
        const char* name;
        std::vector<Piece> pieces;
    } cases[] = {
        {"peak then flat", {{P::Flat, 300, 0, 0}, {P::Bump, 400, 0, 5}, {P::Flat, 3000, 0, 0}}},
        {"dip then flat", {{P::Flat, 300, 1, 0}, {P::Bump, 400, 1, -5}, {P::Flat, 3000, 1, 0}}},
        {"step down then flat", {{P::Ramp, 500, 0, 3}, {P::Ramp, 200, 3, -2}, {P::Flat, 2500, 1, 0}}},
        {"peaks between flats",
         {{P::Flat, 1500, 0, 0}, {P::Bump, 300, 0, 4}, {P::Flat, 1500, 0, 0}, {P::Bump, 300, 0, -4},
          {P::Flat, 1500, 0, 0}}},
        {"noise after the flat", {{P::Bump, 500, 0, 3}, {P::Flat, 2000, 0, 0}, {P::Noise, 500, 0, 1}}},
    };
    std::vector<float> gap = Curve(cases[0].pieces);
    std::fill(gap.begin() + 1200, gap.begin() + 1300, NAN);
    std::vector<std::pair<const char*, std::vector<float>>> curves = {{"gap in the flat", gap}};
    for (const auto& c : cases) curves.emplace_back(c.name, Curve(c.pieces));
    for (const auto& [name, y] : curves)
        for (int shape : {0, 1})
            for (int polarity : {0, 1})
                for (float minWidth : {0.3f, 1.0f, 2.5f}) {
                    Settings s;
                    s.shape = shape, s.polarity = polarity, s.minWidth = minWidth;
                    s.end = int(y.size());
                    for (float step : {0.001f, -0.001f})
                        EXPECT_EQ(Compare(s, Axis(y.size(), step), y), "")
                            << name << " shape " << shape << " polarity " << polarity << " width "
                            << minWidth << " step " << step;
                }
}

namespace {

// Curves shaped as the runs of four techniques record them, each current read as a 16-bit
// converter reads it (with noise of one count, or without noise, where quantisation alone
// makes the plateaus), at sweep steps fine enough that a peak spans hundreds of points.
struct RunCurve {
    std::vector<float> x, y;
    std::vector<std::pair<int, int>> segments;  // as the results panel searches them
    float interval = 0;
};

RunCurve RunShaped(const std::string& technique, bool noisy) {
    RunCurve c;
    std::mt19937 rng(7);
    std::normal_distribution<double> count(0, noisy ? 1.0 : 0.0);
    const double fullScale = 1e-5, lsb = fullScale / 32768;
    auto read = [&](double amps) { return float(std::nearbyint(amps / lsb + count(rng)) * lsb); };
    auto wave = [](double u) { return 1 / (1 + std::exp(-u)); };
    auto couple = [&](double e, double e0, double peak) {  // a peak with its diffusion tail
        const double u = (e - e0) * 38.92;
        return 1.4 * peak * wave(u) / std::sqrt(1 + 0.7 * std::max(0.0, u));
    };
    const int n = 6000;
    if (technique == "CV") {
        const double step = 1.0 / (n / 2);
        c.interval = float(step);
        for (int i = 0; i < n; ++i) {
            const bool up = i < n / 2;
            const double e = up ? -0.2 + step * i : 0.8 - step * (i - n / 2);
            c.x.push_back(float(e));
            c.y.push_back(read(up ? couple(e, 0.3, 4e-6) + 2e-7 : -couple(-e, -0.28, 3e-6) - 2e-7));
        }
        c.segments = {{0, n / 2}, {n / 2, n}};
    } else if (technique == "LSV") {
        const double step = 1.0 / n;
        c.interval = float(step);
        for (int i = 0; i < n; ++i) {
            const double e = -0.2 + step * i;
            c.x.push_back(float(e));
            c.y.push_back(read(5e-7 * (1 - 2 * wave((e + 0.1) * 38.92)) - couple(e, -0.05, 1.5e-6)));
        }
        c.segments = {{0, n}};
    } else if (technique == "CA") {
        const double dt = 1e-3;
        c.interval = float(dt);
        for (int i = 0; i < n; ++i) {
            const int k = i / (n / 4);
            const double t = (i - k * (n / 4) + 1) * dt;
            c.x.push_back(float((i + 1) * dt));
            c.y.push_back(read((k % 2 ? -1 : 1) * std::min(0.9, 0.05 / std::sqrt(t)) * fullScale));
        }
        c.segments = {{0, n}};
    } else {  // impedance: -Z'' over Z' of a Randles cell with diffusion, from 100 kHz to 1 Hz
        std::vector<std::pair<float, float>> points;
        for (int i = 0; i < n; ++i) {
            const double w = 6.283185307179586 * 1e5 * std::pow(1e-5, double(i) / (n - 1));
            const std::complex<double> f = 5.0 + 3330 / std::sqrt(w) * std::complex<double>(1, -1);
            const std::complex<double> z = 10.0 + f / (1.0 + std::complex<double>(0, w * 2e-5) * f);
            const double unit = std::abs(z) / 32768;
            c.x.push_back(float(std::nearbyint(z.real() / unit + count(rng)) * unit));
            c.y.push_back(float(-std::nearbyint(z.imag() / unit + count(rng)) * unit));
        }
        c.interval = (c.x.back() - c.x.front()) / float(n);
        c.segments = {{0, n}};
    }
    return c;
}

}  // namespace

// The runs' own shapes of CV, LSV, CA and impedance, with and without noise: the search finds
// what the plain walk finds over every segment the panel searches, for the settings a user
// gives (peak shape, direction, the search range from a tenth of a peak to half the sweep).
TEST(PeakSearchPlain, RunShapedCurvesOfFourTechniquesFindThePeaksOfThePlainWalk) {
    int withPeaks = 0, searched = 0;
    for (const char* technique : {"CV", "LSV", "CA", "impedance"})
        for (bool noisy : {true, false}) {
            const RunCurve c = RunShaped(technique, noisy);
            for (auto [start, end] : c.segments)
                for (int shape : {0, 1, 2})
                    for (int dir : {0, 1})
                        for (float width : {0.01f, 0.1f, 0.5f}) {
                            Settings s;
                            s.shape = shape, s.dir = float(dir), s.polarity = 0;
                            s.interval = c.interval;
                            s.minWidth = width * std::fabs(c.interval) * float(end - start);
                            s.start = start, s.end = end;
                            EXPECT_EQ(Compare(s, c.x, c.y), "")
                                << technique << (noisy ? " noisy" : " quiet") << " segment " << start
                                << " shape " << shape << " dir " << dir << " width " << width;
                            CDataProc probe(long(c.y.size()));
                            Apply(probe, s, c.x, c.y);
                            PlainPeakSearch::FindPeaks(probe, start, end);
                            withPeaks += probe.m_nPeaks > 0;
                            ++searched;
                        }
        }
    // The curves reach the measuring and recording paths.
    EXPECT_GT(withPeaks, searched / 4);
}
