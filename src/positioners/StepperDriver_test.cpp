// The stepper controller's words against the figures the controller expects.
#include "positioners/StepperDriver.h"

#include <gtest/gtest.h>

namespace {

TEST(StepperDriver, CountsFollowTheControllersRounding) {
    struct Case {
        float um;
        int type;
        uint32_t count;
    } kCases[] = {
        {100, 0, 99999}, {-100, 0, 99999}, {1, 0, 999}, {200, 0, 199999},
        {100, 2, 199999}, {200, 2, 399999}, {29000, 0, 28999998}, {29000, 2, 57999996},
        {0, 0, 0}, {1e30f, 0, UINT32_MAX},
    };
    for (const Case& c : kCases) EXPECT_EQ(stepper::MoveCount(c.um, c.type), c.count) << c.um << " " << c.type;
    // Travel -100 um at 200 um/s in speed mode: count words and the flag word 10.
    const auto w = stepper::SpeedModeWords(0, stepper::MoveCount(-100, 0), stepper::MoveCount(200, 0),
                                           stepper::FlagWord(false, true, false, true));
    EXPECT_EQ(w, (std::vector<int>{6, 0, 34463, 1, 3391, 3, 10}));
    // The Cycle test adds 0.001 to the quotient: lost in single precision, and in double
    // precision the constant's own error still keeps 50000 um below 5e7.
    EXPECT_EQ(stepper::CycleDistanceCount(-50000, 0), 49999997u);
    EXPECT_EQ(stepper::CycleDistanceCount(-50000, 2), 99999995u);
    EXPECT_EQ(stepper::CycleSpeedCount(200, 0), 199999u);
}

TEST(StepperDriver, StepTimerPicksItsPrescaler) {
    struct Case {
        float hz;
        int reload, prescaler, repeat;
    } kCases[] = {
        {10000, 55536, 0, 7}, {100, 3036, 2, 16}, {1526, 6, 0, 7}, {1525, 60072, 1, 7}, {1, 65536 - 100000000 / 1526, 2, 1526},
    };
    for (const Case& c : kCases) {
        const stepper::Timer t = stepper::ComputeTimer(1.0f / c.hz, 7);
        EXPECT_EQ(t.reload, c.reload) << c.hz;
        EXPECT_EQ(t.prescaler, c.prescaler) << c.hz;
        EXPECT_EQ(t.repeat, c.repeat) << c.hz;  // codes 0 and 1 keep the earlier repeat count
    }
    EXPECT_EQ(stepper::IncrementWord(0.015f, 0), 15);
    EXPECT_EQ(stepper::IncrementWord(0.02f, 0), 20);
    EXPECT_EQ(stepper::IncrementWord(0.02f, 2), 40);
    EXPECT_EQ(stepper::StepCount(800, 0.02f), 40000);
    EXPECT_EQ(stepper::StepCount(-800, 0.02f), 40000);
    EXPECT_EQ(stepper::StepCount(800, 0), 0);
    const auto w = stepper::IncrementModeWords(1, stepper::ComputeTimer(0.01f, 0), 40000, 20, 10);
    EXPECT_EQ(w, (std::vector<int>{9, 1, 3036, 2, 16, 0, 40000, 0, 20, 10}));
}

TEST(StepperDriver, PositionRepliesAndCycleLegs) {
    const stepper::Position p = stepper::DecodePosition(40000, 3, 16000, 0);
    ASSERT_TRUE(p.valid);
    EXPECT_EQ(p.halfAddress, 3616);
    EXPECT_NEAR(p.um, 51.616, 1e-9);
    EXPECT_EQ(stepper::DecodePosition(32768, 65535, 16000, 0).periods, -1);
    EXPECT_NEAR(stepper::DecodePosition(32768, 65535, 10000, 2).um, -5, 1e-9);
    EXPECT_FALSE(stepper::DecodePosition(65535, 0, 16000, 0).valid);
    // A leg shorter than the speed count's divisor is not sent.
    EXPECT_TRUE(stepper::CycleLegSent(3000, -50000, 0));
    EXPECT_FALSE(stepper::CycleLegSent(3000, 0.05, 0));  // divisor 128 > 50 counts
    EXPECT_FALSE(stepper::CycleLegSent(3000, 0, 0));
}

}  // namespace
