// The closed-loop piezo conversions against their closed forms.
#include "positioners/ClosedLoopPiezo.h"

#include <gtest/gtest.h>

namespace {

TEST(ClosedLoopPiezo, PositionsAndSensorReadingsMapLinearly) {
    const piezo::Calibration c{1000000, 9000000, 80};
    EXPECT_EQ(piezo::Target(c, 0), 1000000u);
    EXPECT_EQ(piezo::Target(c, 80), 9000000u);
    EXPECT_EQ(piezo::Target(c, 40), 5000000u);
    EXPECT_FLOAT_EQ(piezo::Position(c, 5000000), 40);
    EXPECT_EQ(piezo::Position(c, 999999), 0);   // outside the calibrated span
    EXPECT_EQ(piezo::Position(c, 9000001), 0);
    const uint32_t t = piezo::Target(c, 40);
    EXPECT_EQ(piezo::TargetLow(t) + 65536 * piezo::TargetHigh(t), 5000000);
    // 0.9 x 65536 x 65536 / 8e6.
    EXPECT_EQ(piezo::LoopGain(c), 483);
    // A calibration that spans nothing gives nothing to divide by.
    const piezo::Calibration none{5, 5, 80};
    EXPECT_EQ(piezo::Target(none, 10), 0u);
    EXPECT_EQ(piezo::Position(none, 5), 0);
    EXPECT_EQ(piezo::LoopGain(none), 0);
}

TEST(ClosedLoopPiezo, WordsOfTheController) {
    EXPECT_EQ(piezo::DriveWord(0.5f), 3276);
    EXPECT_EQ(piezo::DriveWord(9.5f), 62258);
    EXPECT_EQ(piezo::DriveWord(10), 65535);
    EXPECT_EQ(piezo::DriveWord(-1), 0);
    EXPECT_EQ(piezo::DriveWord(11), 65535);
    EXPECT_EQ(piezo::SettleWord(6, 64), 6 * 256 + 64);
    const uint8_t reply[3] = {0x40, 0x4B, 0x4C};
    EXPECT_EQ(piezo::SensorValue(reply), 0x4C4B40u);  // 5000000
}

TEST(ClosedLoopPiezo, RecordPacksReadingsAndRangeLowByteFirst) {
    // 5000000 and 9000000 sensor counts, 86.13 um as 8613 hundredths.
    const std::array<uint8_t, 8> expected = {0x40, 0x4B, 0x4C, 0x40, 0x54, 0x89, 0xA5, 0x21};
    const std::array<uint8_t, 8> rec = piezo::Record(5000000, 9000000, 8613);
    EXPECT_EQ(rec, expected);
    EXPECT_EQ(piezo::SensorValue(&rec[0]), 5000000u);
    EXPECT_EQ(piezo::SensorValue(&rec[3]), 9000000u);
    // Only 24 bits of a reading fit; the top byte is not carried into the range.
    const std::array<uint8_t, 8> top = piezo::Record(0x12FFFFFF, 0, 65535);
    EXPECT_EQ(top, (std::array<uint8_t, 8>{0xFF, 0xFF, 0xFF, 0, 0, 0, 0xFF, 0xFF}));
}

}  // namespace
