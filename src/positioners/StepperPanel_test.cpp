// Stepper motor panels against the software instrument's stage: the move frames and where
// the motor ends, Stop, limits, a silent controller, the position read-out, the busy
// guard, the types and the Cycle test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "ProbeStage.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "positioners/StepperPanel.h"
#include "probe/ProbeGlobals.h"
#include "testing/positioners/EmulatedPanelLink.h"

namespace {

// Each bench builds its own software instrument with a stage, a virtual clock and a scripted user
// interface, so a move of several seconds needs no real waiting and message boxes are recorded. A
// test presses the panel's buttons through host, then compares the logged frames, the stage's
// position and the box texts.
template <class Panel>
class StepperBench {
public:
    StepperBench() {
        // The members below are built before this body runs, so the panel's constructor sees the
        // globals as they were before these resets.
        SetClock(&clock);
        SetUi(&ui);
        ResetLinkGlobals();
        ResetProbeGlobalsForTests();
        emu::Config config;
        config.modelCodes = {0x26};  // the stage family's handshake code
        inst = std::make_shared<emu::Instrument>(config);
        stage = emu::ProbeStage::Attach(*inst);
        // EXPECT rather than ASSERT, because a fatal assertion returns from its function and
        // cannot be used in a constructor.
        EXPECT_TRUE(OpenLinkOn(inst));
        host.Init();
    }
    ~StepperBench() {
        // Goes first: a test's hook holds references to locals that are already destroyed by the
        // time the bench goes.
        SetPumpHook({});
        ResetLinkGlobals();
        ResetProbeGlobalsForTests();
        ReleaseBenchHooks();
    }
    std::vector<std::string> Frames() const { return FrameTexts(*inst); }
    int Escapes() const {
        int n = 0;
        // Escape (27) is logged as a single control byte, not as a frame, so Frames() does not
        // show it.
        for (const emu::LogEntry& e : inst->Log().Entries())
            n += e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
        return n;
    }
    VirtualClock clock{5000};
    ScriptedUi ui;
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::ProbeStage> stage;
    Panel panel{2600};
    // Declared after panel because it is built on it, and so is destroyed before it.
    HeadlessDialogHost host{panel};
};

TEST(StepperPanels, SpeedModeMoveSendsItsCountsAndTheMotorEndsThere) {
    // Counts travel as a low and a high word: 34463 + 1 * 65536 = 99999 for the 100 um distance,
    // 3391 + 3 * 65536 = 199999 for the speed of 200 um/s. For type 2 the same sums give 199999
    // and 399999; halved, the distance is 99.9995 um, inside the 0.0015 tolerance.
    struct Case { int type; const char* frame; double endUm; };
    // clang-format off
    const Case cases[] = {
        {0, "133:1,34463,1,3391,3,10", 25000 - 99.999},
        {2, "133:1,3391,3,6783,6,10", 25000 - 99.999},   // half steps: counts doubled
    };
    // clang-format on
    for (const Case& c : cases) {
        // Set on both sides of the bench: here for the panel's constructor, and again below
        // because the bench resets the probe globals after the panel is built.
        g_iStepperType = c.type;
        StepperBench<CStepper2> b;
        g_iStepperType = c.type;
        // The stage must count in the same steps as the panel, or the doubled counts of type 2
        // would end in the wrong place.
        b.stage->driveType = c.type;
        b.host.SetText(1019, "-100");
        b.host.Press(1025);
        EXPECT_EQ(b.Frames(), std::vector<std::string>{c.frame}) << c.type;
        EXPECT_NEAR(b.stage->StepperUm(0), c.endUm, 0.0015) << c.type;
        EXPECT_TRUE(b.ui.boxes.empty()) << b.ui.Texts().front();
        EXPECT_EQ(b.panel.m_bMoving, 0);
    }
}

TEST(StepperPanels, StopSendsEscapeAndLeavesTheMotorPartWay) {
    StepperBench<CStepper2> b;
    b.host.SetText(1019, "1000");  // 5 s at 200 um/s
    int polls = 0;
    // Runs nested inside the Press(1025) below, while the move waits for its end. The position
    // bounds place the stop between 1.5 s and 2.5 s of travel, so 2000 polls must come to about 2
    // s of virtual time.
    SetPumpHook([&] {
        if (++polls == 2000) b.host.Press(1376);
        // Refused while the move runs: nothing more is sent.
        if (polls == 10) b.host.Press(380);
    });
    b.host.Press(1025);
    EXPECT_EQ(b.Frames().size(), 1u);
    EXPECT_EQ(b.Escapes(), 1);
    EXPECT_EQ(b.ui.Texts(), std::vector<std::string>{"Motor is moving, execution of command is prohibited."});
    EXPECT_GT(b.stage->StepperUm(0), 25000.0 + 300);
    EXPECT_LT(b.stage->StepperUm(0), 25000.0 + 500);
}

TEST(StepperPanels, EndBytesAndASilentControllerEachEndTheMove) {
    struct Case { int limitByte; bool failure, silent; std::vector<std::string> texts; int escapes; };
    // clang-format off
    const Case cases[] = {
        {1, false, false, {"Forward limit hit."}, 0},
        {2, false, false, {"Reverse limit hit."}, 0},
        {0, true, false, {"Improper communication with the motor controller, please check if the motor controller is on."}, 0},
        {0, false, true, {"Link failed."}, 1},
    };
    // clang-format on
    for (const Case& c : cases) {
        StepperBench<CStepper> b;
        b.inst->Faults().stepperLimitByte = c.limitByte;
        b.inst->Faults().stepperFailure = c.failure;
        b.inst->Faults().stepperSilent = c.silent;
        const uint32_t start = b.clock.TickCount();
        b.host.Press(1025);  // 800 um at 200 um/s: 4 s
        EXPECT_EQ(b.ui.Texts(), c.texts) << c.limitByte;
        EXPECT_EQ(b.Escapes(), c.escapes);
        // The move itself takes 4 s, so a silent controller has to be given up about 5 s after the
        // motor was due.
        EXPECT_LT(b.clock.TickCount() - start, 9100u);
        EXPECT_EQ(b.panel.m_bMoving, 0);
    }
}

TEST(StepperPanels, PositionReadOutDecodesTheReply) {
    StepperBench<CStepper2> b;
    // The stage index and the radio count from 0 but the frame counts from 1, so motor index 1 is
    // asked for as 134:2. The address gives (40000 - 32768) / 2 = 3616 nm, and 3 periods add 48000
    // nm: 51616 nm in all.
    b.stage->SetStepperUm(1, 51.616);  // address word 40000, 3 periods of 16000 nm
    b.host.SelectRadio(203, 1);
    b.host.Press(380);
    EXPECT_EQ(b.Frames(), std::vector<std::string>{"134:2"});
    ASSERT_EQ(b.ui.boxes.size(), 1u);
    EXPECT_EQ(b.ui.Texts()[0], "address = 40000,  (address-starting address) / 2 = 3616,  number of period (16000nm) = 3  "
                               "Position (um) = 51.616 ");
    b.inst->Faults().stepperNoData = true;
    b.stage->noData = true;
    b.host.Press(380);
    EXPECT_EQ(b.ui.Texts()[1], "No position data is available. Please reset the motor.");
}

TEST(StepperPanels, IncrementModeFramesTheStepTimer) {
    StepperBench<CStepper> b;
    // Answers command 132 with one zero byte, so each press below returns without a message box
    // and only the frame sent matters.
    b.inst->RegisterHandler(132, [](emu::Instrument& i, const emu::Instrument::Frame&) { i.Reply({0}); });
    struct Case { const char* frequency; const char* increment; const char* frame; };
    // clang-format off
    const Case cases[] = {
        {"10000", "0.02", "132:1,55536,0,0,0,40000,0,20,11"},
        {"100", "0.02", "132:1,3036,2,16,0,40000,0,20,11"},
        {"19", "0.02", "132:1,559,2,81,0,40000,0,20,9"},      // too slow for bit 1
        {"10000", "0.015", "132:1,55536,0,81,0,53333,0,15,9"},  // increment word below 20
    };
    // clang-format on
    b.host.SelectRadio(201, 0);
    // The step count is the distance over the increment: 800 / 0.02 = 40000, and 800 / 0.015 =
    // 53333 with the fraction dropped. The increment goes out in thousandths, 20 or 15, and the
    // last word drops from 11 to 9 when bit 1 is off.
    for (const Case& c : cases) {
        b.inst->Log().Clear();
        b.host.SetText(157, c.frequency);
        b.host.SetText(1463, c.increment);
        b.host.Press(1025);
        EXPECT_EQ(b.Frames(), std::vector<std::string>{c.frame}) << c.frequency << " " << c.increment;
    }
    EXPECT_TRUE(b.ui.boxes.empty());
}

TEST(StepperPanels, TypeSetsTheSharedTypeAndTheSpeedLimits) {
    StepperBench<CStepper> b8;
    b8.host.SelectRadio(212, 1);
    EXPECT_EQ(g_iStepperType, 1);
    EXPECT_EQ(b8.panel.GetDlgItemText(1019), "500");
    // Above the 1500 that type 1 allows, so the move is refused before a frame goes out.
    b8.host.SetText(1464, "1600");
    b8.host.Press(1025);
    EXPECT_EQ(b8.ui.Texts(), std::vector<std::string>{"Enter a number between 1 and 1500."});
    EXPECT_TRUE(b8.Frames().empty());

    // This second bench installs its own clock, user interface and link and resets the shared
    // globals, so b8 is not used from here on.
    StepperBench<CStepper2> b6;
    b6.host.SelectRadio(212, 0);
    EXPECT_EQ(g_iStepperType, 0);
    EXPECT_EQ(b6.panel.m_fMaxSpeed, 800.0f);
    // The 6 V panel has no Home and no Cycle.
    b6.host.Press(1348);
    b6.host.Press(1600);
    EXPECT_TRUE(b6.Frames().empty());
    EXPECT_TRUE(b6.ui.boxes.empty());
}

TEST(StepperPanels, CycleDrivesLegsOfThreeMotorsAndStopsAtAFault) {
    {
        StepperBench<CStepper> b;
        b.host.SetText(465, "2");
        b.host.SetText(1602, "3000");
        b.ui.QueueAnswer(IDOK);
        b.host.Press(1600);
        const std::vector<std::string> f = b.Frames();
        // Two legs of three motors make six frames; frames 0 and 3 are motor 1 opening each leg.
        ASSERT_EQ(f.size(), 6u);
        EXPECT_EQ(f[0].substr(0, 6), "133:1,");
        EXPECT_EQ(f[3].substr(0, 6), "133:1,");
        // Into the reverse ends, then 48000 um forward.
        for (int a = 0; a < 3; ++a) EXPECT_NEAR(b.stage->StepperUm(a), 48000.0, 0.01) << a;
        EXPECT_EQ(b.ui.Texts().back(), "Cycle ends.");
    }
    {
        StepperBench<CStepper> b;
        b.inst->Faults().stepperFailure = true;
        b.ui.QueueAnswer(IDOK);
        b.host.Press(1600);
        // The fault ends the whole cycle at the first motor, so the second and third are not
        // driven.
        EXPECT_EQ(b.Frames().size(), 1u);
        EXPECT_EQ(b.ui.Texts().back(), "Cycle ends.");
    }
    {
        StepperBench<CStepper> b;
        // Cancelling the opening question must leave the panel idle with nothing sent.
        b.ui.QueueAnswer(IDCANCEL);
        b.host.Press(1600);
        EXPECT_TRUE(b.Frames().empty());
        EXPECT_EQ(b.panel.m_bMoving, 0);
    }
}

}  // namespace
