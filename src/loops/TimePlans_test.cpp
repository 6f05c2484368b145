#include "loops/TimePlans.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

TEST(ItPlan, IntervalsSnapToWhatTheInstrumentTimes)
{
    struct Case {
        float asked, runs;
    };
    // clang-format off
    const Case cases[] = {
        {5e-7f,     4e-7f},
        {7e-7f,     6e-7f},
        {9e-7f,     8e-7f},
        {1.5e-6f,   2e-6f},
        {1.0001e-6f, 1e-6f},
        {9.9e-6f,   1e-5f},
        {2.3e-5f,   2.5e-5f},
        {0.00123f,  0.0013f},
        {0.0123f,   0.0123f},
        {1e-9f,     4e-7f},
        {-1.0f,     4e-7f},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_NEAR(plans::ItInterval(c.asked), c.runs, c.runs * 1e-4) << c.asked;
    EXPECT_TRUE(std::isfinite(plans::ItInterval(std::numeric_limits<float>::quiet_NaN())));
}

TEST(ItPlan, BudgetModeAndAveraging)
{
    struct Case {
        float interval, runTime;
        int line;
        float runs;
        uint32_t readings;
        int mode, low, high;
    };
    // clang-format off
    const Case cases[] = {
        {1e-4f,  100, 50, 4e-4f,  250000, 2, -1, -1},
        {0.01f,  100, 50, 0.01f,  10000,  2, -1, -1},  // stored just below 0.01
        {0.1f,   100, 50, 0.1f,   1000,   4, 40000, 0},
        {0.1f,   100, 60, 0.1f,   1000,   4, 41666, 0},
        {1.0f,   100, 50, 1.0f,   100,    5, -1, 7},
        {1.0f,   100, 60, 1.0f,   100,    5, -1, 7},
        {0.1f,   1,   50, 0.1f,   10,     4, 40000, 0},
        {5e-7f,  0.01f, 50, 4e-7f, 25000, 0, -1, -1},
        {1e-5f,  1,   50, 1e-5f,  100000, 1, -1, -1},
        {1e-6f,  1e7f, 50, 67.108864f, 149011, 5, -1, -1},  // doubled out of the fast range
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " s for " << c.runTime << " s at " << c.line << " Hz");
        plans::ItInput in;
        in.interval = c.interval;
        in.runTime = c.runTime;
        in.lineFrequency = c.line;
        const plans::ItPlan p = plans::PlanIt(in);
        EXPECT_NEAR(p.interval, c.runs, c.runs * 1e-5);
        EXPECT_NEAR(double(p.readings), double(c.readings), double(c.readings) * 1e-6);
        EXPECT_EQ(p.mode, c.mode);
        if (c.low >= 0) {
            EXPECT_EQ(p.countLow, c.low);
        }
        if (c.high >= 0) {
            EXPECT_EQ(p.countHigh, c.high);
        }
        if (p.mode >= 4) {
            EXPECT_FLOAT_EQ(p.divisor, float(p.countHigh) * 65536 + float(p.countLow));
        }
    }
}

TEST(ItPlan, ModeFiveCountsWholeMainsPeriods)
{
    // 1 s less five byte times holds 49 whole 20 ms periods: 0.98 s of 2 us conversions.
    plans::ItInput in;
    in.interval = 1.0f;
    in.runTime = 10;
    const plans::ItPlan p = plans::PlanIt(in);
    EXPECT_NEAR(double(int64_t(p.countHigh) * 65536 + p.countLow), 490000, 1);  // single precision
}

TEST(ItPlan, ZeroCurrentOffsetsAddUpAndStayWithinTheOutput)
{
    // Converter levels of 0.3 V then 0.1 V, read as -0.3 and -0.1 V through the current
    // range's inverting gain.
    float z = plans::ZeroCurrentOffset(0, -0.3f, false, false);
    z = plans::ZeroCurrentOffset(z, -0.1f, false, false);
    EXPECT_NEAR(z, -0.4f, 1e-6);
    EXPECT_NEAR(plans::ZeroCurrentOffset(0, -3.0f, true, true), -0.03f, 1e-7);
    EXPECT_FLOAT_EQ(plans::ZeroCurrentOffset(-9.9f, -0.5f, false, false), -9.99f);
    EXPECT_FLOAT_EQ(plans::ZeroCurrentOffset(9.9f, 0.5f, false, false), 9.99f);
    EXPECT_FLOAT_EQ(plans::ZeroCurrentOffset(1.0f, std::numeric_limits<float>::infinity(), false, false), 1.0f);
}

TEST(ItPlan, TimeAxisDoublesThenStopsAtTheCap)
{
    EXPECT_FLOAT_EQ(plans::GrowTimeAxis(50, 40, 100.05f, 101), 50);
    EXPECT_FLOAT_EQ(plans::GrowTimeAxis(50, 50.1f, 100.05f, 101), 100);
    EXPECT_FLOAT_EQ(plans::GrowTimeAxis(100, 100.1f, 100.05f, 101), 101);
    EXPECT_FLOAT_EQ(plans::GrowTimeAxis(100, 100.1f, 100.05f, 0), 200);  // no cap
}

}  // namespace

namespace {

TEST(SwgPlan, CycleCountsAndLevels)
{
    struct Case {
        double cycles;
        int w270, w263, w262;
    };
    // clang-format off
    const Case cases[] = {
        {10,     0, 0,     10},
        {100000, 0, 1,     34464},
        {5e9,    1, 10757, 61952},
        {1e15,   23283, 4218, 16384},  // taken as 1e14
        {-3,     0, 0,     0},
        {2.5,    0, 0,     2},
    };
    // clang-format on
    for (const Case& c : cases) {
        const plans::SwgPlan p = plans::PlanSwg(c.cycles, 1, 0.5f, -0.5f, 0, 3.2767f);
        EXPECT_EQ(p.word270, c.w270) << c.cycles;
        EXPECT_EQ(p.word263, c.w263) << c.cycles;
        EXPECT_EQ(p.word262, c.w262) << c.cycles;
        EXPECT_DOUBLE_EQ(double(p.word270) * 4294967296.0 + p.word263 * 65536.0 + p.word262,
                         std::floor(std::fmin(std::fmax(c.cycles, 0), 1e14)));
    }
    // A part cycle is timed and shown as given; the instrument is sent its whole cycles.
    const plans::SwgPlan part = plans::PlanSwg(2.5, 2, 0.5f, -0.5f, 0, 3.2767f);
    EXPECT_DOUBLE_EQ(part.cycles, 2.5);
    EXPECT_DOUBLE_EQ(part.seconds, 1.25);
    const plans::SwgPlan p = plans::PlanSwg(10, 1, 0.5f, -0.5f, 0, 3.2767f);
    EXPECT_FLOAT_EQ(p.halfPeriod, 0.5f);
    EXPECT_DOUBLE_EQ(p.seconds, 10);
    EXPECT_FLOAT_EQ(p.firstLevel, 0.5f);
    EXPECT_FLOAT_EQ(p.secondLevel, -0.5f);
    // Init E below Final E: Init E's level (the lower) goes first.
    const plans::SwgPlan swapped = plans::PlanSwg(10, 1, 0.5f, -0.5f, 1, 3.2767f);
    EXPECT_FLOAT_EQ(swapped.firstLevel, -0.5f);
    EXPECT_FLOAT_EQ(swapped.secondLevel, 0.5f);
    // Levels beyond the output move together so that their difference stays.
    const plans::SwgPlan high = plans::PlanSwg(10, 1, 5, 1, 0, 3.2767f);
    EXPECT_FLOAT_EQ(high.firstLevel, 3.2767f);
    EXPECT_NEAR(high.secondLevel, 1 - (5 - 3.2767f), 1e-6);
    EXPECT_FALSE(plans::PlanSwg(10, 0, 0.5f, -0.5f, 0, 3.2767f).ok);
    EXPECT_FALSE(plans::PlanSwg(10, std::numeric_limits<float>::quiet_NaN(), 0.5f, -0.5f, 0, 3.2767f).ok);
}

}  // namespace

namespace {

plans::StepsInput Steps(std::initializer_list<float> times, float interval, float cycles)
{
    plans::StepsInput in;
    int i = 0;
    for (float t : times) in.stepTime[i++] = t;
    in.interval = interval;
    in.cycles = cycles;
    return in;
}

TEST(StepsPlan, BudgetDoublingAndDisabledSteps)
{
    struct Case {
        plans::StepsInput in;
        float interval;
        uint32_t total;
        int firstDisabled;  // -1: none
    };
    const float twelve[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    plans::StepsInput ten = Steps({}, 0.001f, 10), twenty = Steps({}, 0.001f, 20);
    for (int i = 0; i < 12; ++i) ten.stepTime[i] = twenty.stepTime[i] = twelve[i];
    const Case cases[] = {
        {ten, 0.001f, 120000, -1},
        {twenty, 0.002f, 120000, -1},
        {Steps({0.01f, 0.0005f, 0.001f}, 0.001f, 1), 0.001f, 10 + 0 + 1, 1},
        // Fast sampling is held to the buffers, not to the larger block limit.
        {Steps({0.6f, 0.6f, 0.6f}, 0.00001f, 1), 0.00002f, 90000, 3},
        {Steps({0.01f, 0, 0.005f}, 0.001f, 2), 0.001f, 30, 1},
    };
    for (const Case& c : cases) {
        const plans::StepsPlan p = plans::PlanSteps(c.in);
        ASSERT_EQ(p.error, 0);
        EXPECT_NEAR(p.interval, c.interval, c.interval * 1e-6);
        EXPECT_EQ(p.total, c.total);
        int firstDisabled = -1;
        for (int i = 0; i < 12 && firstDisabled < 0; ++i)
            if (!p.enabled[i]) firstDisabled = i;
        EXPECT_EQ(firstDisabled, c.firstDisabled);
        EXPECT_LE(p.total, 131072u);
    }
    // Keep-last leaves the interval: only each step's last sample is stored.
    plans::StepsInput keep = twenty;
    keep.keepLast = true;
    EXPECT_NEAR(plans::PlanSteps(keep).interval, 0.001f, 1e-9);
}

TEST(StepsPlan, RefusalsAndThePotentialWindow)
{
    EXPECT_EQ(plans::PlanSteps(Steps({0.0005f}, 0.001f, 1)).error, 17);
    EXPECT_EQ(plans::PlanSteps(Steps({1}, 0, 1)).error, 17);
    EXPECT_EQ(plans::PlanSteps(Steps({1}, std::numeric_limits<float>::quiet_NaN(), 1)).error, 17);
    plans::StepsInput wide = Steps({1, 1}, 0.01f, 1);
    wide.stepE[0] = 8;
    wide.stepE[1] = 2;
    plans::StepsPlan p = plans::PlanSteps(wide);
    ASSERT_EQ(p.error, 0);
    EXPECT_FLOAT_EQ(p.resolution, 0.0002f);
    // Shifted so that the highest potential sits at the output's limit.
    EXPECT_NEAR(8 + p.shift, 0.0002f * 32767, 1e-5);
    EXPECT_NEAR(p.offset, 8 - 0.0002f * 32767, 1e-5);
    wide.stepE[1] = -6;  // 14 V apart
    EXPECT_EQ(plans::PlanSteps(wide).error, 18);
}

}  // namespace

TEST(ItPlan, TwoChannelModes)
{
    struct Case {
        float interval;
        int mode;
        int32_t low;  // word 262, -1: not checked
    };
    // clang-format off
    const Case cases[] = {
        {1.5e-5f,   20, -1},
        {2.5e-5f,   21, -1},
        {3.5e-4f,   21, -1},   // below twice the fastest averaged interval
        {0.001f,    22, -1},
        {0.002f,    22, -1},
        {0.0021f,   24, 703},  // less than a mains period: the interval less eight byte times
        {0.1f,      24, 40000},
        {1.0f,      25, -1},
    };
    // clang-format on
    for (const Case& c : cases) {
        plans::ItInput in;
        in.interval = c.interval;
        in.runTime = 1;
        const plans::ItPlan p = plans::PlanItTwoChannel(in);
        EXPECT_EQ(p.mode, c.mode) << c.interval;
        if (c.low >= 0) {
            EXPECT_EQ(p.countLow, c.low) << c.interval;
        }
        if (p.mode >= 24) {
            EXPECT_FLOAT_EQ(p.divisor, float(p.countHigh) * 65536 + float(p.countLow));
        }
        if (p.mode == 25) {
            // 49 whole 20 ms periods of 2 us conversions (single precision)
            EXPECT_NEAR(p.divisor, 490000, 1);
        }
    }
    // The fast budget holds the readings to half the limit, doubling the interval.
    plans::ItInput fast;
    fast.interval = 1e-5f;
    fast.runTime = 10;
    fast.maxPoints = 131072;
    const plans::ItPlan p = plans::PlanItTwoChannel(fast);
    EXPECT_LE(p.readings, 65536u);
    EXPECT_NEAR(p.interval, 1.6e-4, 1e-9);
}
