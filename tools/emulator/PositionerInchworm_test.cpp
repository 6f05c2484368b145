// The inchworm drive at the byte level: a move answers one byte per step at the drive's pace
// and the motor advances by the steps' share of a period; another model's frames of the same
// numbers keep their older meanings; the stop byte ends a move without a further byte.
#include "PositionerInchworm.h"

#include <gtest/gtest.h>

#include "testing/ByteBench.h"

using Bytes = std::vector<uint8_t>;

namespace {

struct Bench : emu::ByteBench {
    std::shared_ptr<emu::InchwormDrive> drive;
    Bench() : ByteBench(Config()) { drive = emu::InchwormDrive::Attach(inst); }
    static emu::Config Config()
    {
        emu::Config c;
        c.modelCodes = {0x23, 0x26};
        return c;
    }
};

TEST(InchwormDrive, AMoveAnswersEachStepAndAdvancesItsShareOfAPeriod)
{
    Bench b;
    EXPECT_EQ(b.Frame(0x26, 73, {0}), Bytes{1});
    // 100 steps of 470 addresses over a 47000-address span, forward.
    const Bytes steps = b.Frame(0x26, 70, {54, 25, 118, 40, 180, 10, 470, 0, 1, 100, 0, 50000}, 50500);
    EXPECT_EQ(steps.size(), 50u);  // one per millisecond
    EXPECT_EQ(b.Take(60000).size(), 50u);
    EXPECT_EQ(b.Take(10000), Bytes{});
    EXPECT_NEAR(b.drive->axis[0].um, 5000 + 100 * 470.0 / 47000.0, 1e-9);
    // The drive went down from the start address, turned there and rose to the turning address.
    EXPECT_EQ(b.drive->axis[0].address, 3000 + 100 * 470);
    EXPECT_EQ(b.drive->axis[0].phase, 1);
}

TEST(InchwormDrive, TheStopByteEndsAMoveWhereItIs)
{
    Bench b;
    b.Frame(0x26, 71, {54, 25, 118, 40, 180, 10, 47000, 1, 0, 1000, 0, 50000}, 10500);
    b.Send({27});
    EXPECT_EQ(b.Take(100000), Bytes{});
    EXPECT_EQ(b.drive->stops, 1);
    EXPECT_NEAR(b.drive->axis[1].um, 5000 - 10, 1e-9);  // ten whole periods back
}

TEST(InchwormDrive, OtherModelsAndShapesKeepTheOlderMeanings)
{
    Bench b;
    b.Frame(0x23, 70, {54, 25, 118, 40, 180, 10, 470, 0, 1, 100, 0, 50000}, 200000);
    b.Frame(0x23, 50, {1234});
    b.Frame(0x26, 76, {1, 2, 3});  // not a sweep's five words
    EXPECT_EQ(b.drive->moves + b.drive->sweeps, 0);
    EXPECT_EQ(b.drive->axis[0].address, emu::InchwormDrive::kStartAddr);
    EXPECT_EQ(b.Frame(0x26, 50, {1234}), Bytes{});
    EXPECT_EQ(b.drive->axis[0].address, 1234);
}

TEST(InchwormDrive, ConvertersReadPotentialsWithTheElectrodesOffAndCurrentsWithThemOn)
{
    Bench b;
    b.Frame(0x26, 3, {62768});  // 3 V
    EXPECT_EQ(b.Frame(0x26, 6, {57888, 24196}), Bytes{1});
    const auto volts = [](const Bytes& r) {
        EXPECT_EQ(r.size(), 3u);
        return ((r[0] | r[1] << 8 | r[2] << 16) - 8388608.0) * 20.0 / 8388608.0;
    };
    EXPECT_NEAR(volts(b.Frame(0x26, 14, {})), 0.004 + 1.002 * 3.0, 3e-6);
    b.Frame(0x26, 6, {57889, 24196});
    EXPECT_NEAR(volts(b.Frame(0x26, 14, {})), 0.002 - 0.997 * 3.0, 3e-6);
    b.Frame(0x26, 0, {3});    // 1e-6 A/V
    b.Frame(0x26, 91, {1});
    b.Frame(0x26, 6, {57888, 37976});
    EXPECT_NEAR(volts(b.Frame(0x26, 14, {})), 0.004 - 1.002 * 2e-9 / 1e-6, 3e-6);
    b.Frame(0x26, 1, {});
    EXPECT_FALSE(b.drive->probeOn);
}

}  // namespace
