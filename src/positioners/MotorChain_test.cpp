// The motor chain's instructions against the framing and the microstep arithmetic.
#include "positioners/MotorChain.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(MotorChain, DataFollowTheInstruction) {
    struct Case {
        int device, number;
        float value;
        int device2;
        int32_t data;
    } kCases[] = {
        {1, 20, 15000, 1, 151181},     // truncate(15000 / 0.09921875)
        {2, 20, -15000, 2, 151181},    // absolute moves are always positive
        {3, 21, -1, 3, -10},           // relative moves keep their sign
        {1, 21, 1, 1, 10},
        {1, 22, -3.7f, 1, -3},
        {3, 40, 7, 0, 7},              // to every device
        {2, 2, 5, 0, 0},
        {1, 41, 0.5f, 1, 1},           // clamped to 1..255
        {1, 42, 300, 1, 255},
        {1, 48, 255, 1, 254},
        {1, 53, 10, 1, 40},
        {1, 53, 99, 1, 45},
        {1, 23, 123, 1, 0},
    };
    for (const Case& c : kCases) {
        const auto in = motor::Build(c.device, c.number, c.value);
        ASSERT_TRUE(in) << c.number;
        EXPECT_EQ(in->device, c.device2) << c.number;
        EXPECT_EQ(in->data, c.data) << c.number << " " << c.value;
    }
    for (int refused : {3, 44, 61, 255, -1}) EXPECT_FALSE(motor::Build(1, refused, 1)) << refused;
}

TEST(MotorChain, WordsAndRepliesCarryTheSixBytes) {
    const auto in = motor::Build(1, 21, -1);
    const auto w = motor::Words(*in);
    // -10 is F6 FF FF FF: data1 x 256 + data0, data3 x 256 + data2.
    EXPECT_EQ(w[0], 21 * 256 + 1);
    EXPECT_EQ(w[1], 0xFFF6);
    EXPECT_EQ(w[2], 0xFFFF);
    const uint8_t reply[6] = {1, 20, 0x8D, 0x4E, 0x02, 0x00};  // 151181
    const motor::Instruction r = motor::Reply(reply);
    EXPECT_EQ(r.device, 1);
    EXPECT_EQ(r.number, 20);
    EXPECT_EQ(r.data, 151181);
    // Within one microstep below the target: 14999.99 um, shown as 15000.0.
    EXPECT_LE(motor::Micrometres(r.data), 15000.0);
    EXPECT_GT(motor::Micrometres(r.data), 15000.0 - motor::kMicrostepUm);
    const uint8_t negative[6] = {2, 23, 0xF6, 0xFF, 0xFF, 0xFF};
    EXPECT_EQ(motor::Reply(negative).data, -10);
    EXPECT_TRUE(motor::CarriesPosition(20));
    EXPECT_FALSE(motor::CarriesPosition(41));
    EXPECT_FALSE(motor::Answers(0));
}

TEST(MotorChain, ExtremesSaturateAndLimitsFollowTheMotor) {
    EXPECT_EQ(motor::Microsteps(1e12), INT32_MAX);
    EXPECT_EQ(motor::Microsteps(-1e12), INT32_MIN);
    EXPECT_EQ(motor::Microsteps(std::nan("")), 0);
    EXPECT_EQ(motor::ReplyLimitMs(25), 16000u);
    EXPECT_EQ(motor::ReplyLimitMs(50), 32000u);
}

}  // namespace
