// The least-squares filter values, made many points at a time, against the plain sums made
// one point at a time: the same to the bit for every window, order, range length around the
// window and the vector step, and piece of a range (the peak search asks for runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "kernels/DataProc.h"
#include "kernels/testing/PlainLeastSquares.h"

namespace {

std::vector<float> Curve(const std::string& kind, int n) {
    std::vector<float> y(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        const float t = float(i) / float(n);
        float v = 0;
        if (kind == "noisy") v = 1e-6f * std::sin(7.3f * t) + 3e-8f * float((i * 7919) % 101 - 50);
        if (kind == "flat") v = 2.5e-6f;
        if (kind == "single peak")
            v = 1e-6f * std::exp(-std::pow((t - 0.5f) * 8, 2.0f)) + 1e-7f * t;
        if (kind == "segments")
            v = (i / 17) % 2 ? 1e-6f * float(i % 17) : -2e-6f + 1e-9f * float(i);
        if (kind == "huge") v = 3e38f * (i % 3 ? 1.0f : -1.0f);  // sums overflow
        if (kind == "gap") v = i % 29 == 5 ? NAN : 1e-6f * std::cos(3.1f * t);
        y[size_t(i)] = v;
    }
    return y;
}

// [start, end) whole and, with `pieces`, cut as the filter is asked for it, each against the
// plain sums; the first difference, or empty.
std::string Check(CDataProc& p, const std::vector<float>& y, int m, int start, int end,
                  bool pieces = false) {
    const int n = end - start;
    std::vector<std::pair<int, int>> ranges = {{start, end}};
    if (n > 2) ranges.push_back({start + 1, end - 1});
    if (pieces) {
        ranges.push_back({start, start + 1}), ranges.push_back({end - 1, end});
        for (int cut : {1, m, m + 1, 7, 33, n / 2})
            if (cut > 0 && cut < n)
                ranges.push_back({start, start + cut}), ranges.push_back({start + cut, end});
        for (int run = 0; run < n; run += 40)
            ranges.push_back({start + run, std::min(end, start + run + 40)});
    }
    for (auto [from, to] : ranges) {
        std::vector<float> fast(size_t(to - from), -1.0f), plain(size_t(to - from), -2.0f);
        p.SgValues(p.m_pWeight, m, start, end, from, to, fast.data());
        plain_least_squares::Values(p.m_pWeight, m, y.data(), start, end, from, to, plain.data());
        if (std::memcmp(fast.data(), plain.data(), sizeof(float) * fast.size()) != 0)
            return "[" + std::to_string(from) + ", " + std::to_string(to) + ")";
    }
    return "";
}

}  // namespace

TEST(LeastSquaresValues, ManyAtATimeAreThePlainSumsToTheBit) {
    for (const char* kind : {"noisy", "flat", "single peak", "segments", "huge", "gap"}) {
        const std::vector<float> y = Curve(kind, 1200);
        std::vector<float> x(y.size(), 0.0f), work(y);
        CDataProc p(x.data(), work.data(), long(work.size()));
        ASSERT_TRUE(p.IsValid());
        for (int order : {0, 1, 2})
            for (int m = 0; m <= 24; ++m) {
                const int degree = std::max(2, order);
                if (2 * m + 1 <= degree) continue;
                p.BuildSgTable(m, degree, order);
                // Lengths from one window through the vector step and beyond, and a long one;
                // ranges that start at 0 and inside the data.
                for (int start : {0, 3})
                    for (int n = 2 * m + 1; n <= 2 * m + 1 + 70; ++n)
                        ASSERT_EQ(Check(p, work, m, start, start + n), "")
                            << kind << " order " << order << " m " << m << " n " << n;
                ASSERT_EQ(Check(p, work, m, 5, 1195, true), "")
                    << kind << " order " << order << " m " << m;
            }
        // The data are only read.
        EXPECT_EQ(std::memcmp(work.data(), y.data(), sizeof(float) * y.size()), 0) << kind;
    }
}

// A table is made once a process and copied into the work objects that ask for it again: a
// fresh object, after other tables were made, holds each weight to the bit within the window
// and leaves the rest of its table as it was.
TEST(LeastSquaresValues, ATableAskedForAgainHoldsItsWeightsToTheBit) {
    struct Case {
        int m, degree, deriv;
    };
    const Case cases[] = {{24, 2, 1}, {24, 2, 0}, {12, 3, 1}, {2, 4, 1}, {7, 2, 2}, {24, 2, 1}};
    constexpr int kSide = 49, kCentre = 24;
    constexpr float kUntouched = -7.5f;
    for (int round = 0; round < 2; ++round)
        for (const Case& c : cases) {
            std::vector<float> x(100, 0.0f), y(100, 1.0f);
            CDataProc p(x.data(), y.data(), long(y.size()));
            ASSERT_TRUE(p.IsValid());
            std::fill(p.m_pWeight, p.m_pWeight + kSide * kSide, kUntouched);
            p.BuildSgTable(c.m, c.degree, c.deriv);
            for (int t = -kCentre; t <= kCentre; ++t)
                for (int i = -kCentre; i <= kCentre; ++i) {
                    const float got = p.m_pWeight[(t + kCentre) * kSide + (i + kCentre)];
                    const bool inWindow = std::abs(t) <= c.m && std::abs(i) <= c.m;
                    const float want =
                        inWindow ? p.SgWeight(i, t, c.m, c.degree, c.deriv) : kUntouched;
                    ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                        << "round " << round << " m " << c.m << " degree " << c.degree << " deriv "
                        << c.deriv << " t " << t << " i " << i;
                }
        }
}
