#include "loops/StoredPoints.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using loops::Compaction;
using loops::StoredPoints;

constexpr float kGuard = -12345.0f;

// Buffers with guard cells behind the usable length, to catch a write past it.
struct Buffers {
    explicit Buffers(int length) : x(length + 8, kGuard), y(length + 8, kGuard), n(length) {}
    bool GuardsIntact() const
    {
        for (size_t i = size_t(n); i < x.size(); ++i)
            if (x[i] != kGuard || y[i] != kGuard) return false;
        return true;
    }
    std::vector<float> x, y;
    int n;
};

TEST(StoredPoints, KeepLaterHalvesToTheOddPointsAndDoublesTheReadingsPerPoint)
{
    Buffers b(8);
    StoredPoints s(b.x.data(), b.y.data(), 8, 1, Compaction::KeepLater);
    const float ts = 0.1f;
    for (int i = 1; i <= 8; ++i) {
        ASSERT_EQ(s.Add(i * ts, float(i)), i - 1);
        EXPECT_EQ(s.CompactIfFull(), i == 8);
    }
    ASSERT_EQ(s.Count(), 4);
    for (int j = 0; j < 4; ++j) {
        EXPECT_FLOAT_EQ(s.X(j), (2 * j + 2) * ts);  // the later point of each pair
        EXPECT_FLOAT_EQ(s.Y(0, j), float(2 * j + 2));
    }
    EXPECT_EQ(s.ReadingsPerPoint(), 2);
    // The next point is the mean of two readings, at the time of the second.
    EXPECT_EQ(s.Add(9 * ts, 9.0f), -1);
    EXPECT_EQ(s.Add(10 * ts, 11.0f), 4);
    EXPECT_FLOAT_EQ(s.X(4), 10 * ts);
    EXPECT_FLOAT_EQ(s.Y(0, 4), 10.0f);
    EXPECT_EQ(s.Readings(), 10);
    EXPECT_TRUE(b.GuardsIntact());
}

TEST(StoredPoints, PairMeansKeepEachSeriesInItsOwnPart)
{
    Buffers b(8);
    StoredPoints s(b.x.data(), b.y.data(), 8, 2, Compaction::PairMeans);
    ASSERT_EQ(s.PerSeries(), 4);
    for (int i = 1; i <= 4; ++i) {
        const float v[2] = {float(i), float(-10 * i)};
        s.Add(float(i), v);
        s.CompactIfFull();
    }
    ASSERT_EQ(s.Count(), 2);
    EXPECT_FLOAT_EQ(s.X(0), 2);
    EXPECT_FLOAT_EQ(s.X(1), 4);
    EXPECT_FLOAT_EQ(b.y[0], 1.5f);
    EXPECT_FLOAT_EQ(b.y[1], 3.5f);
    EXPECT_FLOAT_EQ(b.y[4], -15.0f);  // series 2 starts at half the length
    EXPECT_FLOAT_EQ(b.y[5], -35.0f);
    EXPECT_TRUE(b.GuardsIntact());
}

// A long run through a small buffer: the stored points stay evenly spaced, never pass the
// buffer, and each holds the mean of the readings of its own time window, whichever rule.
TEST(StoredPoints, LongRunsStayBoundedEvenlySpacedAndTrue)
{
    struct Case {
        Compaction how;
        int length, series;
        long readings;
    };
    // clang-format off
    const Case cases[] = {
        {Compaction::PairMeans, 16, 1, 1000000},
        {Compaction::PairMeans, 64, 4, 300000},
        {Compaction::KeepLater, 16, 1, 1000000},
        {Compaction::KeepLater, 10, 2, 77777},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Buffers b(c.length);
        StoredPoints s(b.x.data(), b.y.data(), c.length, c.series, c.how);
        const double ts = 1e-3;
        std::vector<float> v(size_t(c.series));
        for (long i = 1; i <= c.readings; ++i) {
            const double t = double(i) * ts;
            for (int k = 0; k < c.series; ++k) v[size_t(k)] = float(t * (k + 1));  // linear in time
            if (s.Add(float(t), v.data()) >= 0) s.CompactIfFull();
        }
        EXPECT_TRUE(b.GuardsIntact());
        EXPECT_EQ(s.Readings(), c.readings);
        ASSERT_GE(s.Count(), 2);
        const double spacing = ts * double(s.ReadingsPerPoint());
        EXPECT_EQ(double(int64_t(1) << s.Compactions()), double(s.ReadingsPerPoint()));
        for (int k = 1; k < s.Count(); ++k) EXPECT_NEAR(s.X(k) - s.X(k - 1), spacing, spacing * 1e-3);
        for (int k = 0; k < s.Count(); ++k) {
            // Mean of t over the window ending at x: x - (spacing - ts) / 2 (pair means);
            // keep-later loses the early half of the older points' windows.
            for (int ser = 0; ser < c.series; ++ser) {
                const double y = s.Y(ser, k) / double(ser + 1);
                if (c.how == Compaction::PairMeans)
                    EXPECT_NEAR(y, s.X(k) - (spacing - ts) / 2, spacing * 1e-3);
                else
                    EXPECT_LE(y, s.X(k) + 1e-6 * s.X(k));
            }
        }
    }
}

TEST(StoredPoints, ALayoutWithoutRoomStoresNothingAndRestartStartsOver)
{
    Buffers b(1);
    StoredPoints tiny(b.x.data(), b.y.data(), 1, 2, Compaction::PairMeans);
    const float v[2] = {1, 2};
    for (int i = 0; i < 10; ++i) EXPECT_EQ(tiny.Add(float(i), v), -1);
    EXPECT_FALSE(tiny.CompactIfFull());
    EXPECT_EQ(tiny.Count(), 0);
    EXPECT_TRUE(b.GuardsIntact());
    StoredPoints none(nullptr, nullptr, 100, 1, Compaction::KeepLater);
    EXPECT_FALSE(none.Valid());
    EXPECT_EQ(none.Add(1, 1.0f), -1);

    Buffers c(4);
    StoredPoints s(c.x.data(), c.y.data(), 4, 1, Compaction::KeepLater);
    for (int i = 1; i <= 9; ++i)
        if (s.Add(float(i), float(i)) >= 0) s.CompactIfFull();
    ASSERT_GT(s.ReadingsPerPoint(), 1);
    s.Restart();
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(s.ReadingsPerPoint(), 1);
    EXPECT_EQ(s.Readings(), 0);
    EXPECT_EQ(s.Add(0.5f, 7.0f), 0);  // one reading per point again
    EXPECT_FLOAT_EQ(s.Y(0, 0), 7.0f);
}

}  // namespace
