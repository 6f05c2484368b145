// The probe stage's frames at the byte level: the landed meanings of 63, 64 and 65 stay, a
// stepper move takes its time and stops at the stop byte, the fault spellings parse.
#include "ProbeStage.h"

#include <gtest/gtest.h>

#include "AnalogFrontEnd.h"
#include "ProbeTip.h"
#include "testing/ByteBench.h"

using Bytes = std::vector<uint8_t>;

namespace {

struct Bench : emu::ByteBench {
    std::shared_ptr<emu::ProbeStage> stage;
    explicit Bench(emu::Config c = emu::Config()) : ByteBench(std::move(c)) { stage = emu::ProbeStage::Attach(inst); }
    Bytes Frame(int cmd, const std::vector<int>& words, uint64_t waitUs = 100000)
    {
        return ByteBench::Frame(0x23, cmd, words, waitUs);
    }
};

TEST(ProbeStage, OlderFramesOf63To65KeepTheirMeaning)
{
    emu::Config c;
    c.optionByte = 0x11;
    Bench b(c);
    EXPECT_EQ(b.Frame(63, {}), Bytes{0x11});      // the options query answers its byte
    b.Frame(64, {7, 9});                          // the gain relays: no piezo move
    b.Frame(65, {});
    for (const auto& p : b.stage->piezo) EXPECT_EQ(p.openMoves, 0);
    EXPECT_EQ(b.Frame(63, {3276}), Bytes{});      // a drive code: a move, no reply
    b.Frame(64, {7, 9, 62258});
    b.Frame(65, {32767});
    EXPECT_NEAR(b.stage->piezo[0].um, 0, 0.2);
    EXPECT_NEAR(b.stage->piezo[1].um, 10000, 0.2);
    EXPECT_NEAR(b.stage->piezo[2].um, (32767 * 10.0 / 65535 - 0.5) / 9 * 10000, 0.01);
}

TEST(ProbeStage, StepperMoveTakesItsTimeAndStopsAtTheStopByte)
{
    Bench b;
    // 100 µm forward at 100 µm/s, reporting the position: one second.
    Bytes r = b.Frame(133, {1, 34464, 1, 34464, 1, 1 + 4}, 500000);
    EXPECT_TRUE(r.empty());
    r = b.Take(600000);
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0], 0);
    EXPECT_NEAR(b.stage->StepperUm(0), 25100, 0.001);
    // Half way through a second move the stop byte leaves the stage there: the position only.
    b.Frame(133, {1, 34464, 1, 34464, 1, 1 + 4}, 500000);
    r = b.Send({27});
    EXPECT_EQ(r.size(), 4u);
    EXPECT_NEAR(b.stage->StepperUm(0), 25150, 1.0);
}

TEST(ProbeStage, FaultSpellings)
{
    emu::FaultPlan f;
    for (const char* ok : {"stepper-busy=2", "stepper-no-data", "stepper-limit=1", "stepper-failure",
                           "stepper-silent", "controller-absent", "controller-late=2500",
                           "calibration-erased", "piezo-off=6"})
        EXPECT_EQ(f.Apply(ok), 1) << ok;
    EXPECT_EQ(f.stepperBusyReplies, 2);
    EXPECT_EQ(f.controllerDelayUs, 2500000u);
    EXPECT_DOUBLE_EQ(f.piezoOffFraction, 0.06);
    for (const char* bad : {"stepper-limit=3", "stepper-busy", "controller-late=x"})
        EXPECT_EQ(f.Apply(bad), 0) << bad;
}

TEST(ProbeTip, FarFieldIsFlatAndContactHolds)
{
    emu::Instrument inst;
    auto stage = emu::ProbeStage::Attach(inst);
    auto tip = emu::ProbeTip::Attach(inst, emu::AnalogFrontEnd::Attach(inst), stage);
    tip->params.substrateZUm = stage->StepperUm(2) + 200;
    const double far = tip->TipCurrent(-1);
    tip->params.substrateZUm = stage->StepperUm(2) + 60;
    EXPECT_DOUBLE_EQ(tip->TipCurrent(-1), far);  // beyond 10 tip radii the curve is held
    EXPECT_NEAR(far, tip->FarCurrent() * emu::ProbeTip::InsulatorCurve(10), 1e-20);
    tip->params.substrateZUm = stage->StepperUm(2) - 1;  // below the tip: held at contact
    EXPECT_TRUE(tip->ClampToContact(inst));
    EXPECT_NEAR(tip->Gap(), 0, 0.001);
    EXPECT_EQ(tip->contacts, 1);
}

}  // namespace
