/*
 * Checks the axis arithmetic by calling the functions directly, with no plot or instrument. Most
 * tests run a table of inputs against expected bounds, then feed zero, negative or non-finite
 * values. Outputs start at sentinel values, so a refused call can be seen to return 0 and write
 * nothing.
 */
#include "run/NiceScale.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}  // namespace

TEST(NiceScale, NiceMagnitudeSteps) {
    struct Case {
        float v, want;
    } cases[] = {{3.2e-7f, 5e-7f}, {4.5e-6f, 5e-6f}, {5.0e-6f, 1e-5f}, {2.5e-6f, 5e-6f},
                 {1.5e-6f, 2e-6f}, {1.2e-6f, 2e-6f}, {6e-6f, 1e-5f},   {12.0f, 20.0f},
                 {1.0f, 2.0f},     {1e-12f, 2e-12f}};
    for (const Case& c : cases) {
        float m = -1;
        ASSERT_EQ(NiceMagnitude(c.v, &m), 1) << c.v;
        EXPECT_NEAR(m, c.want, c.want * 1e-5) << c.v;
    }
    // Zero, negative and infinite values would keep Normalise looping for ever, so they must be
    // turned away before it runs.
    for (float bad : {0.0f, -1.0f, kNaN, kInf}) {
        float m = 7;
        EXPECT_EQ(NiceMagnitude(bad, &m), 0) << bad;
        EXPECT_EQ(m, 7);
    }
}

TEST(NiceScale, RoundedUpBound) {
    // 10 gives 11 because Normalise divides only above 10.0001: the digit stays 10 and becomes 10
    // + 1. 30 becomes 3, then 4, then 40.
    struct Case {
        float v, want;
    } cases[] = {{0.05f, 0.06f}, {37, 40}, {10, 11}, {30, 40}, {1, 2}, {0, 0}};
    for (const Case& c : cases) {
        float b = -1;
        ASSERT_EQ(RoundedUpBound(c.v, &b), 1) << c.v;
        EXPECT_NEAR(b, c.want, 1e-5 * (c.want + 1)) << c.v;
    }
    float b = 3;
    EXPECT_EQ(RoundedUpBound(kNaN, &b), 0);
    EXPECT_EQ(RoundedUpBound(-2, &b), 0);
    EXPECT_EQ(b, 3);
}

TEST(NiceScale, QuietGrowthGoesThroughTheSeriesAndPastTen) {
    float m = 1e-6f;
    EXPECT_EQ(GrowQuietMagnitude(3e-6f, &m), 2);  // 1e-6 -> 2e-6 -> 5e-6
    EXPECT_NEAR(m, 5e-6f, 1e-11);
    m = 10;
    EXPECT_EQ(GrowQuietMagnitude(15, &m), 1);  // 10 goes on to 20
    EXPECT_NEAR(m, 20, 1e-4);
    m = 1e-6f;
    EXPECT_EQ(GrowQuietMagnitude(1.0005e-6f, &m), 0);  // within the 1.001 hysteresis
    // m is still 1e-6 here. Three passes make a decade, so 40 passes reach only about 2e7 and the
    // pass limit ends the loop.
    EXPECT_EQ(GrowQuietMagnitude(1e30f, &m), 40);      // bounded
    for (float bad : {kNaN, kInf}) {
        m = 1e-6f;
        EXPECT_EQ(GrowQuietMagnitude(bad, &m), 0);
        EXPECT_EQ(m, 1e-6f);
    }
    m = 0;
    EXPECT_EQ(GrowQuietMagnitude(1, &m), 0);
    EXPECT_EQ(m, 0);
}

TEST(NiceScale, FoldIntoRange) {
    struct Case {
        float y, want;
    } cases[] = {
        {1.0f, 1.0f},    // exactly Y max
        {-1.0f, -1.0f},  // exactly Y min
        {5.0f, 1.0f},    // two spans above: Y max
        {6.0f, 0.0f},    // 2.5 spans above: half a span above Y min
        {-4.0f, 0.0f},   // 1.5 spans below
        {0.3f, 0.3f},
    };
    // For 6 the excess over 1 is 5, or 2.5 spans of 2; rounded up to 3 spans, 6 - 6 gives 0.
    for (const Case& c : cases) {
        float out = 99;
        ASSERT_EQ(FoldIntoRange(c.y, -1, 1, &out), 1) << c.y;
        EXPECT_NEAR(out, c.want, 1e-6) << c.y;
    }
    float out = 99;
    for (float bad : {kNaN, kInf, -kInf}) EXPECT_EQ(FoldIntoRange(bad, -1, 1, &out), 0);
    EXPECT_EQ(FoldIntoRange(0.5f, 1, 1, &out), 0);   // no span
    EXPECT_EQ(FoldIntoRange(0.5f, 1, -1, &out), 0);  // negative span
    EXPECT_EQ(FoldIntoRange(0.5f, -kInf, 1, &out), 0);
    // A huge value takes one step count, and lands inside.
    ASSERT_EQ(FoldIntoRange(1e30f, -5e-7f, 5e-7f, &out), 1);
    // At 1e30 a double cannot resolve a span of 1e-6, so only the final clamp ensures the range,
    // and no exact value is expected.
    EXPECT_GE(out, -5e-7f);
    EXPECT_LE(out, 5e-7f);
}

TEST(NiceScale, StepGrowth) {
    float lo = 1.0f, hi = 2.0f;
    ASSERT_EQ(GrowRangeInSteps(2.25f, 0.1f, &lo, &hi), 1);
    EXPECT_NEAR(hi, 2.3f, 1e-5);  // three sums of 0.1
    EXPECT_EQ(lo, 1.0f);
    lo = 0, hi = 0;
    // The lower bound goes -5, -10, -15, stopping at the first sum not above -12.
    ASSERT_EQ(GrowRangeInSteps(-12, 5, &lo, &hi), 1);
    EXPECT_EQ(lo, -15);
    lo = 0, hi = 1;
    ASSERT_EQ(GrowRangeInSteps(1e30f, 0.1f, &lo, &hi), 1);  // no endless sum
    EXPECT_GE(hi, 1e30f);
    EXPECT_EQ(GrowRangeInSteps(kNaN, 0.1f, &lo, &hi), 0);
}
