// The arithmetic of the current-controlled runs against the instrument's figures: ranges,
// shared ranges, the gain paths, the switching codes and the sampling choice.
#include <gtest/gtest.h>

#include <cmath>

#include "loops/Galvanostat.h"

namespace {

TEST(GalvanostatRange, EachCurrentTakesTheFirstRangeThatHoldsIt)
{
    struct Case {
        float current;
        bool booster;
        int index;
        float scaled;
    };
    // clang-format off
    const Case cases[] = {
        {3e-9f,     false, 9, 3.0f},
        {4e-9f,     false, 8, 0.4f},
        {3.25e-9f,  false, 8, 0.325f},   // a float just above the double bound
        {-0.01f,    false, 2, -1.0f},
        {2e-4f,     false, 4, 2.0f},
        {0.3f,      false, 1, 3.03f},    // the 0.1 A range runs at 10.1 per ampere
        {-0.3f,     false, 1, -3.03f},
        {0.3f,      true,  0, 0.15f},    // the booster's range at half scale
        {0.1f,      true,  1, 1.0f},
        {0.0f,      false, 9, 0.0f},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current);
        const galv::RangeChoice r = galv::ChooseRange(c.current, c.booster);
        EXPECT_TRUE(r.fits);
        EXPECT_EQ(r.index, c.index);
        EXPECT_FLOAT_EQ(r.scaled, c.scaled);
    }
}

TEST(GalvanostatRange, CurrentsNoRangeCarriesAreRefusedNotSentAsZero)
{
    for (float c : {0.326f, -0.5f, 1.0f, -2.0f, NAN, INFINITY}) {
        SCOPED_TRACE(c);
        const galv::RangeChoice r = galv::ChooseRange(c, false);
        EXPECT_FALSE(r.fits);
        EXPECT_EQ(r.scaled, 0.0f);
        EXPECT_FALSE(galv::CurrentFits(c, false));
    }
    EXPECT_TRUE(galv::CurrentFits(2.0f, true));
    EXPECT_TRUE(galv::CurrentFits(-0.25f, false));
}

TEST(GalvanostatRange, SeveralCurrentsShareTheLargestOnesRange)
{
    // +1 mA, -5 mA, +2 mA: the 10 mA range (index 2), codes of 0.1, -0.5 and 0.2.
    const float steps[] = {1e-3f, -5e-3f, 2e-3f};
    const galv::SharedRange s = galv::ShareRange(steps, 3, false);
    EXPECT_EQ(s.index, 2);
    EXPECT_FLOAT_EQ(s.Scaled(steps[0]), 0.1f);
    EXPECT_FLOAT_EQ(s.Scaled(steps[1]), -0.5f);
    EXPECT_FLOAT_EQ(s.Scaled(steps[2]), 0.2f);
    // All zero: no division, every step at zero in the 0 A row's range.
    const float zeros[] = {0, 0, 0};
    const galv::SharedRange z = galv::ShareRange(zeros, 3, false);
    EXPECT_TRUE(z.fits);
    EXPECT_EQ(z.index, 9);
    EXPECT_EQ(z.Scaled(0), 0.0f);
    EXPECT_TRUE(std::isfinite(z.ratio));
    // One step beyond the ranges refuses them all.
    const float big[] = {1e-3f, 1.0f};
    EXPECT_FALSE(galv::ShareRange(big, 2, false).fits);
}

TEST(GalvanostatRange, ThePairSharesByPowersOfTen)
{
    struct Case {
        float c1, c2;
        int index;
        float s1, s2;
    };
    // clang-format off
    const Case cases[] = {
        {1e-5f,  -1e-3f, 3, 0.01f, -1.0f},  // the smaller moves into the larger's range
        {-2e-3f,  4e-6f, 3, -2.0f, 0.004f},
        {5e-4f,  -5e-4f, 3, 0.5f, -0.5f},    // equal: the first follows the second
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.c1);
        const galv::PairRange p = galv::ShareByExponent(c.c1, c.c2, false);
        EXPECT_EQ(p.index, c.index);
        EXPECT_FLOAT_EQ(p.scaled1, c.s1);
        EXPECT_FLOAT_EQ(p.scaled2, c.s2);
    }
}

TEST(GalvanostatGain, TheWindowPicksRangeAndGain)
{
    struct Case {
        float window;
        int tenVolt;
        float k;
        int w1, w2;
    };
    // clang-format off
    const Case cases[] = {
        {5.0f,   1, 1,   0, 0},
        {3.001f, 1, 1,   0, 0},
        {1.0f,   0, 1,   0, 0},
        {0.95f,  0, 1,   0, 0},
        {0.5f,   1, 10,  0, 1},
        {0.2f,   0, 10,  0, 1},
        {0.05f,  1, 100, 1, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        const galv::GainChoice g = galv::RangeCommandGain(c.window);
        EXPECT_EQ(g.tenVolt, c.tenVolt);
        EXPECT_EQ(g.k, c.k);
        EXPECT_EQ(g.words[0], 0);
        EXPECT_EQ(g.words[1], c.w1);
        EXPECT_EQ(g.words[2], c.w2);
    }
    EXPECT_EQ(galv::Window(0.2f, -0.7f), 0.7f);
    // The gain-only path keeps the range and takes its own thresholds.
    EXPECT_EQ(galv::Command123Gain(0.98f, 0.98f, 0.098f).k, 1);
    EXPECT_EQ(galv::Command123Gain(0.5f, 0.98f, 0.098f).k, 10);
    EXPECT_EQ(galv::Command123Gain(0.09f, 0.95f, 0.095f).k, 100);
}

TEST(GalvanostatLimits, CodesAreTheAveragedReadingOfTheLimit)
{
    // The converter reads E x K through a channel of gain -1: a limit's code is what the
    // instrument's summed reading of that potential would be.
    for (float e : {-0.5f, 0.0f, 0.25f, 1.2f}) {
        for (float n : {1.0f, 100.0f, 49826.0f}) {
            SCOPED_TRACE(e);
            const galv::LimitCode c = galv::PotentialLimitCode(e, 10, -1, 0, 10, n);
            const double x = std::clamp(e * 10, -9.999f, 9.999f);
            const uint64_t expected = uint64_t((x * 32768 / 10 + 32768) * n);
            EXPECT_EQ(uint32_t(c.high) << 16 | uint32_t(c.low), uint32_t(expected));
        }
    }
    // Beyond the converter's reach the limit is clamped, not wrapped.
    const galv::LimitCode far = galv::PotentialLimitCode(-50, 1, -1, 0, 10, 1);
    EXPECT_EQ(uint32_t(far.high) << 16 | uint32_t(far.low), uint32_t((double(-9.999f) * 32768 / 10 + 32768)));
}

TEST(GalvanostatSampling, TheIntervalPicksModeAndCount)
{
    const float b = 8.67e-5f, fast = 0.000195f, conv = 2e-6f;
    // Below twice the fast interval the instrument averages by itself.
    galv::Sampling s = galv::ChooseSampling(0.0003f, b, fast, conv);
    EXPECT_EQ(s.mode, 1);
    EXPECT_FLOAT_EQ(s.averagingInterval, 0.0003f - 4e-6f);
    EXPECT_EQ(s.averagingFactor, 1);
    s = galv::ChooseSampling(0.0006f, b, fast, conv);
    EXPECT_EQ(s.mode, 3);
    EXPECT_EQ(s.count, int((0.0006f - 3 * b) / conv));
    EXPECT_EQ(s.averagingFactor, float(s.count));
    // N = 255.5 exactly: first 255, then recomputed in mode 4.
    const float t = 255.5f * conv + 3 * b;
    s = galv::ChooseSampling(t, b, fast, conv);
    EXPECT_EQ(s.mode, 4);
    EXPECT_EQ(s.count, int((t - 4 * b) / conv));
    s = galv::ChooseSampling(10.0f, b, fast, conv);
    EXPECT_EQ(s.mode, 4);
    EXPECT_EQ(s.count, 65535);
}

TEST(GalvanostatSampling, TitrationBlocksAreATenthOfASecond)
{
    const galv::Blocks b = galv::TenthSecondBlocks(1.0f, 8.67e-5f, 2e-6f);
    EXPECT_EQ(b.count, 49826);
    EXPECT_EQ(b.perPoint, 10);
    EXPECT_EQ(galv::TenthSecondBlocks(2.5f, 8.67e-5f, 2e-6f).perPoint, 25);
}

TEST(GalvanostatSampling, PointCountsOfTimes)
{
    EXPECT_EQ(galv::PointsOf(10, 1e-4f), 100000);
    EXPECT_EQ(galv::PointsOf(0.5e-4f, 1e-4f), 0);
    EXPECT_EQ(galv::PointsOf(NAN, 1e-4f), 0);
    EXPECT_EQ(galv::PointsOf(1, 0), 0);  // not a number of points at all
    EXPECT_EQ(galv::PointsOf(1e30f, 1e-6f), 2147483647);
}

}  // namespace

namespace {

TEST(PittPlan, StepsFromTheRestPotentialOntoTheGrid)
{
    struct Case {
        float rest, high, low, incr;
        int polarity;
        float start;
        int first, window, polarityAfter;
        float output;
    };
    // clang-format off
    const Case cases[] = {
        {0.2337f, 0.5f, 0.0f, 0.05f, 1, 0.2f,  6, 10, 1, 0.25f},
        {0.2337f, 0.5f, 0.0f, 0.05f, 0, 0.25f, 5, 10, 0, 0.2f},
        {0.61f,   0.5f, 0.0f, 0.05f, 1, 0.65f, 13, 10, 0, 0.65f},  // above High E: down from the grid point above
        {-0.12f,  0.5f, 0.0f, 0.05f, 0, -0.15f, 13, 10, 1, -0.15f}, // below Low E: up
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rest);
        const galv::PittPlan p =
            galv::PlanPitt(galv::TruncateToMillivolts(c.rest), c.high, c.low, c.incr, c.polarity, 3.2767f, 10, 20, 1, 3);
        EXPECT_NEAR(p.start, c.start, 1e-6);
        EXPECT_EQ(p.firstSteps, c.first);
        EXPECT_EQ(p.windowSteps, c.window);
        EXPECT_EQ(p.polarity, c.polarityAfter);
        EXPECT_NEAR(p.firstOutput, c.output, 1e-6);
        EXPECT_EQ(p.offset, 0.0f);
    }
    // 1 s points, 10 s pulses, 20 s rests, 3 segments, 6 and 10 steps: 780 points.
    const galv::PittPlan p = galv::PlanPitt(0.233f, 0.5f, 0, 0.05f, 1, 3.2767f, 10, 20, 1, 3);
    EXPECT_EQ(p.pulsePoints, 10);
    EXPECT_EQ(p.restPoints, 20);
    EXPECT_EQ(p.points, 780);
    EXPECT_DOUBLE_EQ(p.totalTime, 6 * 30 + 10 * 30 * 2);
    EXPECT_FLOAT_EQ(galv::TruncateToMillivolts(0.2337f), 0.233f);
    EXPECT_FLOAT_EQ(galv::TruncateToMillivolts(-0.2337f), -0.233f);
}

TEST(PittPlan, AWindowBeyondTheOutputLimitIsSplitIntoAnOffset)
{
    // High E beyond the outputs' reach: the first output less the part above the limit.
    const galv::PittPlan p = galv::PlanPitt(4.0f, 5.0f, 3.0f, 0.1f, 1, 3.2767f, 10, 10, 1, 1);
    EXPECT_NEAR(p.firstOutput + p.offset, p.start + 0.1f, 1e-5);
    EXPECT_LE(p.firstOutput, 3.2767f + 0.1f);
    EXPECT_NEAR(p.offset, 5.0f - 3.2767f, 1e-5);
}

}  // namespace

namespace {

TEST(RampPlan, AtLeastTenPointsDownToATenthOfAMillisecondThenWithinTheBudget)
{
    struct Case {
        double seconds;
        float interval;
        int64_t budget, points;
        float interval2;
    };
    // clang-format off
    const Case cases[] = {
        {10,     0.1f,   131072, 100,    0.1f},
        {5e-4,   2e-4f,  131072, 5,      1e-4f},   // halved once, and not below 0.1 ms
        {2e-3,   1e-3f,  131072, 16,     1.25e-4f},
        {1000,   1e-3f,  131072, 124999, 8e-3f},   // doubled until the budget holds it (8 ms in single precision is a little long)
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seconds);
        const galv::RampPoints p = galv::PlanRampPoints(c.seconds, c.interval, c.budget);
        EXPECT_EQ(p.points, c.points);
        EXPECT_FLOAT_EQ(p.interval, c.interval2);
    }
}

}  // namespace
