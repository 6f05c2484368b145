// The inchworm probe panel against the software instrument's inchworm drive: the step and
// count of a move and where the motor really ends, limits, Stop and the busy guard, the
// electrodes with the converter test and the currents read during a move, the motor
// calibration sweeps, and the read-out from the shared drive state.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "AnalogFrontEnd.h"
#include "PositionerInchworm.h"
#include "ProbeStage.h"
#include "ProbeTip.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "positioners/Probe.h"
#include "probe/ProbeGlobals.h"
#include "series/SeriesCalibration.h"
#include "testing/positioners/EmulatedPanelLink.h"

namespace {

constexpr int kMoveX = 1025, kMoveZ = 1027, kStopX = 1028, kCalibX = 1018, kProbeOn = 1012, kSubstrateOn = 521;

class InchwormBench : public ::testing::Test {
protected:
    void SetUp() override {
        SetClock(&clock);
        SetUi(&ui);
        ResetLinkGlobals();
        ResetProbeGlobalsForTests();
        ResetInchwormGlobalsForTests();
        ResetSeriesCalibration();
        emu::Config config;
        config.modelCodes = {0x26};
        inst = std::make_shared<emu::Instrument>(config);
        AttachFirst();
        drive = emu::InchwormDrive::Attach(*inst);
        ASSERT_TRUE(OpenLinkOn(inst));
        host.Init();
        // The edits whose limits every update checks; the panel starts with zeros in them.
        for (int id : {1053, 1054, 1055, 1037, 1038, 1039}) host.SetText(id, "10000");
        host.SetText(1046, "5");
        host.SetText(1047, "1");
        host.SetText(1048, "1");
    }
    // Units whose older meanings the drive's frames are laid over.
    virtual void AttachFirst() {}
    void TearDown() override {
        SetPumpHook({});
        ResetLinkGlobals();
        ResetProbeGlobalsForTests();
        ResetInchwormGlobalsForTests();
        ResetSeriesCalibration();
        ReleaseBenchHooks();
    }
    std::vector<std::string> Frames(int command) const {
        std::vector<std::string> out;
        for (const emu::LogEntry& e : inst->Log().Frames()) {
            if (e.command != command) continue;
            std::string s;
            for (size_t k = 0; k < e.words.size(); ++k) s += (k ? "," : "") + std::to_string(e.words[k]);
            out.push_back(s);
        }
        return out;
    }
    std::vector<int> Commands() const {
        std::vector<int> out;
        for (const emu::LogEntry& e : inst->Log().Frames()) out.push_back(e.command);
        return out;
    }
    double PanelPosition(int axis) {
        panel.UpdateReadings();
        return panel.m_fPos[axis];
    }
    VirtualClock clock{5000};
    ScriptedUi ui;
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::InchwormDrive> drive;
    CProbe panel{2600};
    HeadlessDialogHost host{panel};
};

TEST(InchwormMath, StepCountGainsAndPotentials) {
    struct MoveCase { float rate, travel; int step; uint32_t count; };
    // clang-format off
    const MoveCase moves[] = {
        {1, 10, 47, 10000},       // f = 1: 47000 / 990
        {100, 10, 47000, 10},     // 12 f > 1000: a whole period per step
        {3, 3, 145, 972},         // 47000 / (970 / 3)
        {0.001f, 0.5f, 1, 23500},    // the step never falls below one address
    };
    // clang-format on
    for (const MoveCase& c : moves) {
        const CProbe::MovePlan p = CProbe::PlanMove(47000, 1.0f, c.rate, c.travel);
        EXPECT_EQ(p.step, c.step) << c.rate;
        EXPECT_EQ(p.count, c.count) << c.rate;
    }
    struct GainCase { int index, code, extra; double perVolt; };
    // clang-format off
    const GainCase gains[] = {{0, 0, 0, 1e-3}, {6, 6, 0, 1e-9}, {7, 6, 1, 1e-10}, {8, 6, 2, 1e-11}, {9, 6, 3, 1e-12}};
    // clang-format on
    for (const GainCase& g : gains) {
        const CProbe::Gain got = CProbe::GainOf(g.index);
        EXPECT_EQ(got.code, g.code) << g.index;
        EXPECT_EQ(got.extra, g.extra) << g.index;
        EXPECT_NEAR(got.perVolt, g.perVolt, g.perVolt * 1e-6) << g.index;
    }
    EXPECT_EQ(CProbe::PotentialCode(0), 32768);
    EXPECT_EQ(CProbe::PotentialCode(3), 62768);
    EXPECT_EQ(CProbe::PotentialCode(-3.276f), 8);
    EXPECT_FLOAT_EQ(CProbe::ConverterVolts(8388608 + 419430), 419430 * 20.0f / 8388608);
}

TEST_F(InchwormBench, OneMicrometrePerSecondArrivesWithinOneDriveStep) {
    const double before = PanelPosition(0), motorBefore = drive->axis[0].um;
    const uint32_t t0 = clock.TickCount();
    host.Press(kMoveX);  // 10 um at 1 um/s
    EXPECT_EQ(Frames(50), std::vector<std::string>{"3000"});
    EXPECT_EQ(Frames(73), std::vector<std::string>{"0"});
    EXPECT_EQ(Frames(70), std::vector<std::string>{"54,25,118,40,180,10,47,0,1,10000,0,50000"});
    const double oneStep = 47.0 / 47000.0;
    EXPECT_NEAR(drive->axis[0].um - motorBefore, 10.0, oneStep);
    EXPECT_NEAR(PanelPosition(0) - before, drive->axis[0].um - motorBefore, 1e-3);
    EXPECT_GE(clock.TickCount() - t0, 10000u);  // 10000 steps of the drive
    EXPECT_EQ(panel.m_bMoving, 0);
    EXPECT_EQ(ui.beeps.size(), 1u);
    EXPECT_TRUE(ui.boxes.empty());

    // Back with a reverse ratio: the turning address shrinks and the motor returns.
    host.SetText(1047, "0.95");
    host.SetText(1019, "-10");
    host.Press(kMoveX);
    // 47000 x 0.95 in single precision is just below 44650.
    EXPECT_EQ(g_iInchTurnAddrX, 3000 + 44649);
    EXPECT_EQ(Frames(70).back(), "54,25,118,40,180,10,45,1,0,9922,0,47649");
    EXPECT_NEAR(drive->axis[0].um, motorBefore, 2 * oneStep);
    EXPECT_NEAR(PanelPosition(0), before, 2 * oneStep);
}

TEST_F(InchwormBench, ShortTravelRunsAtItsOwnLengthPerSecond) {
    host.SetText(1021, "3");
    host.SetText(1024, "10");
    host.Press(kMoveZ);
    EXPECT_FLOAT_EQ(panel.m_fRate[2], 3.0f);
    EXPECT_EQ(panel.GetDlgItemText(1024), "3");
    EXPECT_EQ(Frames(72), std::vector<std::string>{"54,25,118,40,180,10,145,0,1,972,0,50000"});
    EXPECT_NEAR(drive->axis[2].um, 5003.0, 145.0 / 47000.0);
}

TEST_F(InchwormBench, LimitsEndTheMoveAndTheReverseOneResetsTheDrive) {
    struct Case { double startUm; const char* travel; const char* text; };
    // clang-format off
    const Case cases[] = {
        {2, "-10", "Reverse limit hit!"},
        {9995, "10", "Forward limit hit!"},
    };
    // clang-format on
    for (const Case& c : cases) {
        ui.boxes.clear();
        drive->axis[0].um = c.startUm;
        g_iInchPeriodsX = 7;
        host.SetText(1019, c.travel);
        host.Press(kMoveX);
        ASSERT_EQ(ui.boxes.size(), 1u) << c.text;
        EXPECT_EQ(ui.boxes[0].text, c.text);
        EXPECT_EQ(ui.boxes[0].caption, "Inform");
        EXPECT_EQ(panel.m_bMoving, 0);
    }
    // Only the reverse limit puts the drive back to the start of its period count.
    drive->axis[0].um = 2;
    host.SetText(1019, "-10");
    host.Press(kMoveX);
    EXPECT_EQ(g_iInchPeriodsX, 0);
    EXPECT_EQ(g_iInchAddrX, 3000);
}

TEST_F(InchwormBench, StopHaltsTheDriveWhereThePanelThinksItIs) {
    const double before = PanelPosition(0), motorBefore = drive->axis[0].um;
    int pumps = 0;
    SetPumpHook([&] {
        if (++pumps == 2001) host.Press(kMoveX);  // a second move while moving
        if (pumps == 4001) host.Press(kStopX);
    });
    host.Press(kMoveX);
    SetPumpHook({});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "The previous move is not finished. Please wait.");
    EXPECT_EQ(drive->stops, 1);
    EXPECT_EQ(drive->moves, 1);
    EXPECT_EQ(panel.m_bMoving, 0);
    EXPECT_EQ(panel.m_bStopRequest, 0);
    const double moved = drive->axis[0].um - motorBefore;
    // Two pumps per step byte: Stop came after about 2000 of the 10000 steps.
    EXPECT_GT(moved, 1.5);
    EXPECT_LT(moved, 2.5);
    EXPECT_NEAR(PanelPosition(0) - before, moved, 1e-3);
}

TEST_F(InchwormBench, ElectrodesMeasureTheConvertersThenReadCurrentsDuringTheMove) {
    // The substrate's current is corrected with the probe converter's scale and its own
    // offset with the other sign: make both exact here so the reading itself is checked.
    drive->adcOffset[1] = 0;
    drive->adcScale[1] = drive->adcScale[0];
    drive->probeAmps = 4e-11;   // 4 V at 1e-11 A/V
    drive->substrateAmps = -2e-8;
    host.SetCheck(kProbeOn, 1);
    host.SetCheck(kSubstrateOn, 1);
    host.Select(321, 8);
    host.Select(510, 4);
    host.SetText(1006, "0.2");
    host.Press(kMoveX);
    // The converter test ran first, since no offset had been measured.
    EXPECT_NEAR(g_fAdcOffset1, 0.004, 1e-5);
    EXPECT_NEAR(g_fAdcOffset2, 0.0, 1e-5);
    EXPECT_NEAR(g_fAdcOffset3, 0.002, 1e-5);
    EXPECT_NEAR(g_fAdcScale1, 1.002, 1e-4);
    EXPECT_NEAR(g_fAdcScale3, 0.997, 1e-4);
    EXPECT_EQ(drive->offsetResult, 8);
    EXPECT_EQ(Frames(63), (std::vector<std::string>{"0,0", "2,0"}));
    EXPECT_EQ(Frames(0).back(), "6");
    EXPECT_EQ(Frames(8).back(), "4");
    EXPECT_EQ(Frames(3).back(), std::to_string(CProbe::PotentialCode(0.2f)));
    EXPECT_EQ(Frames(91), std::vector<std::string>{"1"});
    EXPECT_EQ(Frames(92), std::vector<std::string>{"1"});
    EXPECT_NEAR(g_fLiveCurrent1, 4e-11, 4e-11 * 1e-3);
    EXPECT_NEAR(g_fLiveCurrent2, -2e-8, 2e-8 * 1e-3);
    // Switched off after the move, on the panel's flags and in the instrument.
    EXPECT_EQ(g_bProbeOn, 0);
    EXPECT_EQ(g_bSubstrateOn, 0);
    EXPECT_FALSE(drive->probeOn);
    EXPECT_EQ(Commands().back(), 1);
    EXPECT_TRUE(ui.boxes.empty());

    // Measured once: the next move goes straight to the electrodes.
    inst->Log().Clear();
    host.Press(kMoveX);
    EXPECT_TRUE(Frames(49).empty());
}

TEST_F(InchwormBench, AnOffsetBeyondFiftyMillivoltsIsReportedAndForgotten) {
    drive->adcOffset[0] = 0.08;
    host.SetCheck(kProbeOn, 1);
    host.Press(kMoveX);
    EXPECT_EQ(drive->offsetResult, 9);
    EXPECT_EQ(g_fAdcOffset1, 0.0f);
    EXPECT_EQ(g_fAdcOffset3, 0.0f);
    EXPECT_EQ(g_fAdcScale1, 1.0f);
    EXPECT_EQ(g_fAdcScale3, 1.0f);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes[0].text, "ADC offset test error!\n Turn off the instrument and turn on again.");
    EXPECT_EQ(ui.boxes[0].caption, "Error");
    EXPECT_EQ(ui.boxes[0].type, MB_OK);
}

TEST_F(InchwormBench, AFailedLinkSendsNoMoveAndSaysSo) {
    inst->Faults().refuseNextHandshakes = 100;
    host.Press(kMoveX);
    host.Press(kCalibX);
    ASSERT_EQ(ui.boxes.size(), 2u);
    for (const ScriptedUi::Box& b : ui.boxes) {
        EXPECT_EQ(b.text, "Link Failed.");
        EXPECT_EQ(b.caption, "Error");
        EXPECT_EQ(b.type, MB_OK);
    }
    EXPECT_EQ(ui.beeps.size(), 2u);
    EXPECT_EQ(drive->moves + drive->sweeps, 0);
    EXPECT_EQ(panel.m_bMoving, 0);
}

TEST_F(InchwormBench, CalibrationFindsTheReverseLimitThenCountsTheClicks) {
    drive->axis[0].travelUm = 20000;
    drive->axis[0].um = 3000;
    host.Press(kCalibX);
    ASSERT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Please measure the X motor position 1.",
                              "Please measure the X motor position 2.\nEnter the motor moving distance to the X edit box on the left."}));
    EXPECT_EQ(ui.boxes[0].caption, "Inform");
    EXPECT_EQ(Frames(50).front(), "6553");
    EXPECT_EQ(Frames(76), (std::vector<std::string>{"47000,1,0,50000,50000", "47000,0,1,10000,50000"}));
    // 10000 clicks of 1 um from the reverse limit.
    EXPECT_DOUBLE_EQ(drive->axis[0].um, 10000.0);
    EXPECT_EQ(g_iInchPeriodsX, 10000);
    EXPECT_EQ(g_iInchPhaseX, drive->axis[0].phase);
    ASSERT_FALSE(ui.cursors.empty());
    EXPECT_EQ(ui.cursors.back(), CursorKind::Arrow);

    // A motor that meets its forward limit during the count.
    ui.boxes.clear();
    drive->axis[0].travelUm = 5000;
    drive->axis[0].um = 3000;
    host.Press(kCalibX);
    ASSERT_EQ(ui.boxes.size(), 2u);
    EXPECT_EQ(ui.boxes[1].text, "There is an error in calibration.\nforward limit hit.");
    EXPECT_EQ(ui.cursors.back(), CursorKind::Arrow);
}

TEST_F(InchwormBench, ReadOutFollowsTheSharedDriveStateAndZeroSetsTheOrigin) {
    g_iInchPeriodsY = 2;
    g_iInchPhaseY = 1;
    g_iInchAddrY = 3000 + 23500;  // half of the 47000 addresses of a period
    g_bProbeOn = 1;
    g_fLiveCurrent1 = 1.5e-9f;
    host.FireTimer(2);
    EXPECT_EQ(panel.GetDlgItemText(351), "2.5000");
    EXPECT_EQ(panel.GetDlgItemText(449), "1.500e-009");
    EXPECT_EQ(panel.GetDlgItemText(450), "      ");
    host.Press(1002);
    EXPECT_DOUBLE_EQ(g_dStageZeroY, 2.5);
    EXPECT_EQ(panel.GetDlgItemText(352), "0.0000");
    g_iInchPeriodsY = 3;
    host.FireTimer(2);
    EXPECT_EQ(panel.GetDlgItemText(352), "1.0000");
}

// The Z motor carrying a probe tip over an insulating substrate.
class InchwormTipBench : public InchwormBench {
protected:
    void AttachFirst() override {
        stage = emu::ProbeStage::Attach(*inst);
        tip = emu::ProbeTip::Attach(*inst, emu::AnalogFrontEnd::Attach(*inst), stage);
    }
    std::shared_ptr<emu::ProbeStage> stage;
    std::shared_ptr<emu::ProbeTip> tip;
};

TEST_F(InchwormTipBench, AnApproachReadsTheHinderedCurrentAndStopsAtTheSubstrate) {
    drive->axis[2].travelUm = 50000;
    drive->axis[2].um = tip->params.substrateZUm - 20;
    drive->adcOffset[0] = 0.01;
    drive->CarryTip(tip, stage);
    ASSERT_NEAR(tip->Gap(), 20.0, 1e-9);
    host.SetCheck(kProbeOn, 1);
    host.Select(321, 5);  // 1e-8 A/V
    host.SetText(1006, "-0.4");
    host.SetText(1021, "30");
    host.SetText(1024, "10");
    host.Press(kMoveZ);
    ASSERT_EQ(ui.Texts(), std::vector<std::string>{"Forward limit hit!"});
    EXPECT_EQ(tip->Gap(), 0.0);
    EXPECT_DOUBLE_EQ(drive->axis[2].um, tip->params.substrateZUm);
    // The last reading came within 50 steps of 522 addresses (0.56 um) of contact: over an
    // insulator the current there is a small part of the current far away.
    const double far = tip->FarCurrent() * tip->Wave(drive->Potential(0));
    const double a = tip->params.radiusUm;
    const double lsb = 20.0 / 8388608 * 1e-8;  // one converter count at 1e-8 A/V
    EXPECT_GT(g_fLiveCurrent1, far * emu::ProbeTip::InsulatorCurve(0.01) - 4 * lsb);
    EXPECT_LT(g_fLiveCurrent1, far * emu::ProbeTip::InsulatorCurve(0.6 / a));
}

TEST_F(InchwormBench, ClosingStopsTheDrive) {
    host.Press(IDCANCEL);
    EXPECT_TRUE(panel.Ended());
    EXPECT_EQ(panel.m_bStopRequest, 1);
}

}  // namespace
