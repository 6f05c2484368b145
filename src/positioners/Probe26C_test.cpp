// The stepper stage controller and the "SECM Probe Control" panel against the software
// instrument's stage, which knows where each axis really is: counts and speeds, the reset,
// Goto order and accuracy, Stop across a sequence, the busy guard, the controller's
// failures, the sliders and the macro runner's use of the controller.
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
#include "positioners/Motmacro.h"
#include "positioners/Probe26C.h"
#include "probe/ProbeGlobals.h"
#include "testing/positioners/EmulatedProbeLink.h"

namespace {

// Checks the arithmetic behind a move without any instrument.
TEST(StageCounts, SpeedsCountsAndFlagsOfAMove) {
    // The speeds are in um/s against a top speed of 800. Half a second is the shortest move: 50 um
    // gives 50 / 0.5 = 100 and 10 um gives 20, while 1000 um is long enough for the top speed.
    // Lifting Z gets 90 percent of it, 720.
    struct Case { int axis; double um; float speed; bool maxOn; float expect; };
    // clang-format off
    const Case cases[] = {
        {3, -1000, 200, true, 720},   // lifting Z runs a little slower
        {3, 1000, 200, true, 800},
        {1, 100, 200, true, 200},     // exactly half a second at the set speed
        {1, 50, 200, false, 100},     // short moves last half a second
        {1, 10, 200, false, 20},
    };
    // clang-format on
    for (const Case& c : cases) EXPECT_FLOAT_EQ(stage::MoveSpeed(c.axis, c.um, c.speed, 800, c.maxOn), c.expect) << c.um;
    // One um is 1000 counts, or 2000 with stepper type 2. The sign is dropped, so -100 um also
    // gives a positive count.
    EXPECT_EQ(stage::DistanceCount(1, 2), 2000u);
    EXPECT_EQ(stage::DistanceCount(-100, 0), 100000u);
    // Each divisor is a power of two that brings the speed count below 32768: 799999 / 32 is
    // 24999, and 32767 fits undivided.
    EXPECT_EQ(stage::SpeedDivisor(799999), 32u);
    EXPECT_EQ(stage::SpeedDivisor(199999), 8u);
    EXPECT_EQ(stage::SpeedDivisor(32767), 1u);
    EXPECT_EQ(stage::FlagWord(false, false), 14);
    EXPECT_EQ(stage::FlagWord(true, true), 13);
}

// The tests take each axis to start at 25000 um, the middle of the travel, unless they place it
// elsewhere with SetStepperUm.
class StageBench : public ::testing::Test, protected EmulatedProbeLink {
protected:
    StageBench() {
        OpenLink();
    }
    ~StageBench() override {
        // A pump hook may hold references to a test's locals, so it is removed here even if the
        // test ended early.
        SetPumpHook({});
    }
    // Writes each logged frame as "command:word,word,..." in the order sent. Command 0 selects all
    // frames.
    std::vector<std::string> Frames(int command = 0) const {
        std::vector<std::string> out;
        for (const emu::LogEntry& e : inst->Log().Frames()) {
            if (command && e.command != command) continue;
            std::string s = std::to_string(e.command) + ":";
            for (size_t k = 0; k < e.words.size(); ++k) s += (k ? "," : "") + std::to_string(e.words[k]);
            out.push_back(s);
        }
        return out;
    }
    // Lists the axes in the order they were told to move, from relative moves (133) and drives
    // toward the limit (131). A frame without words shows up as 0, which is no axis number.
    std::vector<int> MoveAxes() const {
        std::vector<int> out;
        for (const emu::LogEntry& e : inst->Log().Frames())
            if (e.command == 133 || e.command == 131) out.push_back(e.words.empty() ? 0 : e.words[0]);
        return out;
    }
    // Counts the ESC control bytes (27), the sign that a running move was broken off.
    int Escapes() const {
        int n = 0;
        for (const emu::LogEntry& e : inst->Log().Entries())
            n += e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
        return n;
    }
};

// All three axes start away from 25000 um, so a reset that left one of them out would show.
TEST_F(StageBench, ResetHomesEveryAxisAndBacksOffToItsOrigin) {
    stage->SetStepperUm(0, 1234.5), stage->SetStepperUm(1, 40000), stage->SetStepperUm(2, 7.25);
    CProbe26C panel;
    HeadlessDialogHost host(panel);
    host.Init();
    inst->Log().Clear();
    // The reset asks for confirmation in a message box, so the answer has to be waiting before the
    // button is pressed.
    ui.QueueAnswer(IDOK);
    host.Press(1344);
    // Z leaves the sample first; each drive toward the limit runs 55000 um at the top speed.
    EXPECT_EQ(MoveAxes(), (std::vector<int>{3, 1, 2, 1, 2, 3}));
    // Distance and speed are each split in two 16-bit words, low word first. For Z, 839 * 65536 +
    // 15292 is 54999996 counts and 10 * 65536 + 64639 is 719999, just under 720 um/s.
    const std::vector<std::string> limits = Frames(131);
    ASSERT_EQ(limits.size(), 3u);
    EXPECT_EQ(limits[0], "131:3,15292,839,64639,10,14");   // 54999996 at 720 um/s
    EXPECT_EQ(limits[1], "131:1,15292,839,13567,12,14");   // 799999 at 800 um/s
    // Compares the simulated motor with what the controller believes, and the new origin with that
    // position.
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(stage->StepperUm(a), 25000, 0.001) << a;
        EXPECT_NEAR(StageController::Absolute(a + 1), 25000, 0.001) << a;
        EXPECT_DOUBLE_EQ(StageController::Origin(a + 1), StageController::Absolute(a + 1)) << a;
    }
    EXPECT_EQ(g_bStageValid, 1);
    EXPECT_EQ(stage->resetEnds, 1);
    EXPECT_EQ(panel.GetDlgItemText(1005), "0.000");
    EXPECT_EQ(panel.m_stage.m_bMoving, 0);

    // Declined: nothing moves, but the controller still hears that the reset is over.
    inst->Log().Clear();
    ui.QueueAnswer(IDCANCEL);
    host.Press(1344);
    EXPECT_TRUE(MoveAxes().empty());
    EXPECT_EQ(stage->resetEnds, 2);
}

TEST_F(StageBench, AStageBeyondItsTravelAtStartUpAsksForAReset) {
    const std::string ask = "Stage needs reset. Do you want to proceed?";
    stage->SetStepperUm(1, 52000);  // past the 50000 um travel
    {
        CProbe26C panel;
        HeadlessDialogHost host(panel);
        // Queued before Init because the question comes up while the dialog is still starting.
        ui.QueueAnswer(IDCANCEL);
        host.Init();
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{ask});
        EXPECT_EQ(g_bStageValid, 0);
        EXPECT_EQ(stage->resetEnds, 0);
        EXPECT_TRUE(Frames(131).empty());
    }
    // Drops the first panel's box, so that the first text below belongs to the second panel.
    ui.boxes.clear();
    CProbe26C panel;
    HeadlessDialogHost host(panel);
    ui.QueueAnswer(IDOK);  // the reset asked for at start-up
    ui.QueueAnswer(IDOK);  // the reset's own warning
    host.Init();
    // Stops the test here if no box appeared, since the next line indexes the list.
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts()[0], ask);
    EXPECT_EQ(g_bStageValid, 1);
    EXPECT_EQ(stage->resetEnds, 1);
    EXPECT_NEAR(stage->StepperUm(1), 25000, 0.001);
    EXPECT_EQ(panel.GetDlgItemText(1005), "0.000");
}

TEST_F(StageBench, GotoLiftsTheTipFirstAndLandsOnEachStoredCoordinate) {
    CProbe26C panel;
    HeadlessDialogHost host(panel);
    host.Init();
    // The cases build on each other: the second starts from the Z of 20000 that the first one
    // reached, which makes 31000.333 a move down.
    struct Case { double x, y, z; std::vector<int> order; };
    // clang-format off
    const Case cases[] = {
        {30000.125, 12000.5, 20000, {3, 1, 2}},   // Z smaller: up first
        {26000, 27000.75, 31000.333, {1, 2, 3}},  // Z larger: down last
    };
    // clang-format on
    for (const Case& c : cases) {
        panel.m_adStored[1][0] = c.x, panel.m_adStored[1][1] = c.y, panel.m_adStored[1][2] = c.z;
        inst->Log().Clear();
        // 1488 is the Goto button of the second position, matching m_adStored[1].
        host.Press(1488);
        EXPECT_EQ(MoveAxes(), c.order);
        EXPECT_NEAR(stage->StepperUm(0), c.x, 0.001);
        EXPECT_NEAR(stage->StepperUm(1), c.y, 0.001);
        EXPECT_NEAR(stage->StepperUm(2), c.z, 0.001);
        EXPECT_NEAR(g_dStagePosZ, c.z, 0.001);
    }
    // The streamed text is evaluated when the check fails, and then there is a box to take it
    // from.
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
}

TEST_F(StageBench, StopDuringAGotoCancelsTheAxesStillToMove) {
    CProbe26C panel;
    HeadlessDialogHost host(panel);
    host.Init();
    // Z goes from 25000 to 1000, a lift, so it leads and X and Y are still waiting when Stop is
    // pressed.
    panel.m_adStored[0][0] = 1000, panel.m_adStored[0][1] = 1000, panel.m_adStored[0][2] = 1000;
    inst->Log().Clear();
    int polls = 0;
    SetPumpHook([&] {
        // The hook runs while the Z move waits for the motor. Comparing with == presses each
        // button once, and both counts have to be reached before Z arrives.
        ++polls;
        if (polls == 300) host.Press(1344);  // refused: a reset inside the move
        if (polls == 500) host.Press(1376);
    });
    host.Press(1484);
    SetPumpHook({});
    EXPECT_EQ(MoveAxes(), std::vector<int>{3});
    EXPECT_EQ(Escapes(), 1);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Motor is moving. Please stop the motor before execute new action."});
    // Where the motor stopped is read afresh.
    EXPECT_NEAR(g_dStagePosZ, stage->StepperUm(2), 0.001);
    // A place between start and target shows that the motor was halted on the way.
    EXPECT_GT(g_dStagePosZ, 1000);
    EXPECT_LT(g_dStagePosZ, 25000);
    EXPECT_EQ(panel.m_stage.m_bMoving, 0);
    EXPECT_EQ(panel.m_stage.m_bStopRequest, 0);
}

TEST_F(StageBench, MoveButtonsKeepTheTargetOnTheStage) {
    CProbe26C panel;
    HeadlessDialogHost host(panel);
    host.Init();
    inst->Log().Clear();
    // X stands at 25000, so this target would be 50000.5, half a um past the travel. The next
    // entry lands exactly on the limit and is accepted.
    host.SetText(1019, "25000.5");
    host.Press(1025);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Stepper motor would exceed its position limit.\nPlease enter a new value."});
    EXPECT_TRUE(MoveAxes().empty());
    host.SetText(1019, "25000");
    host.Press(1025);
    EXPECT_NEAR(stage->StepperUm(0), 50000, 0.001);
    EXPECT_EQ(panel.GetDlgItemText(1004), "50000.000");
    // The time-left field has counted down to zero by the end of the move.
    EXPECT_EQ(panel.GetDlgItemText(278), "0");
}

TEST_F(StageBench, ShortAndHalfStepMoves) {
    // Uses the controller without a panel, so no field limits or dialog checks come in between.
    StageController c;
    // At the top speed 0.01 um is below one divided speed step: nothing goes out.
    c.m_fSpeed = 0.001f;
    c.MoveRelative(1, 0.01);
    EXPECT_TRUE(MoveAxes().empty());
    c.m_bMaxSpeed = 0;
    // The expected frame reads axis 1, distance 10 counts (0.01 um at 1000 per um) and speed 1,
    // each value with a zero high word.
    c.MoveRelative(1, 0.01);
    EXPECT_EQ(Frames(133), std::vector<std::string>{"133:1,10,0,1,0,15"});
    inst->Log().Clear();
    // Far less than one count, so there is no distance to send.
    c.MoveRelative(1, 1e-10);
    EXPECT_TRUE(MoveAxes().empty());

    // The program's stepper type and the simulated drive must change together, or the two would
    // count a um differently.
    g_iStepperType = 2;
    stage->driveType = 2;
    c.m_fSpeed = 200;
    // Half-stepping doubles the counts: 1 um is 2000, and half a second for it means 2 um/s, just
    // under 4000 counts per second.
    c.MoveRelative(2, 1);
    EXPECT_EQ(Frames(133), std::vector<std::string>{"133:2,2000,0,3999,0,15"});
    EXPECT_NEAR(g_dStagePosY, 25001, 0.001);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(StageBench, ControllerFailuresStopTheCallerWithTheirCodes) {
    // Each case sets one fault and names the call that should meet it: "move" selects
    // MoveRelative, otherwise the position is read.
    struct Case {
        const char* name;
        void (*fault)(emu::FaultPlan&);
        bool move;
        const char* text;
    };
    const char* kController =
        "Improper communication with the motor controller, please check if the motor controller is on.";
    // clang-format off
    const Case cases[] = {
        {"busy thrice", [](emu::FaultPlan& f) { f.stepperBusyReplies = 3; }, false, kController},
        {"no data", [](emu::FaultPlan& f) { f.stepperNoData = true; }, false, "No position data is available. Please reset the motor."},
        {"fault byte", [](emu::FaultPlan& f) { f.stepperFailure = true; }, true, kController},
    };
    // clang-format on
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ui.boxes.clear();
        // Clears the previous case's fault, so that each one is tested alone.
        inst->Faults() = {};
        k.fault(inst->Faults());
        StageController c;
        if (k.move)
            c.MoveRelative(1, 10);
        else
            c.ReadPosition(1);
        EXPECT_EQ(c.m_bMotorOk, 0);
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{k.text});
    }
    // Busy twice is waited out.
    inst->Faults() = {};
    // The boundary of the retry: two busy replies still lead to a position, three are reported as
    // a failure.
    inst->Faults().stepperBusyReplies = 2;
    ui.boxes.clear();
    StageController c;
    c.ReadPosition(2);
    EXPECT_EQ(c.m_bMotorOk, 1);
    EXPECT_NEAR(g_dStagePosY, 25000, 0.001);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(StageBench, ASilentMotorIsGivenItsTravelTimeAndStopped) {
    inst->Faults().stepperSilent = true;
    StageController c;
    c.m_bMaxSpeed = 0;
    const uint32_t start = GetTickCount();
    c.MoveRelative(1, 1000);  // 5 s at 200 um/s
    // The move should take 5 s, and the controller waits twice that before it gives up and sends
    // one ESC.
    const uint32_t waited = GetTickCount() - start;
    EXPECT_GE(waited, 10000u);
    EXPECT_LT(waited, 10500u);
    EXPECT_EQ(Escapes(), 1);
    EXPECT_EQ(c.m_bMotorOk, 0);
    ASSERT_EQ(ui.Texts().size(), 1u);
    // rfind with position 0 tests whether the text begins with this sentence, leaving the rest of
    // the message open.
    EXPECT_EQ(ui.Texts()[0].rfind("Stepper motor does not respond.", 0), 0u);
}

TEST_F(StageBench, ASliderStepMovesItsAxisOnTheEndOfScroll) {
    CProbe26C panel;
    HeadlessDialogHost host(panel);
    host.Init();
    EXPECT_EQ(panel.Ctl(1000).progress, 12500);
    inst->Log().Clear();
    // The button sends a line step and then an end-of-scroll. A single move frame shows that the
    // step alone did not start the motor. The step is 250 of 25000, which is 500 um.
    host.Press(1101);  // one line step right: 1/100 of the travel
    EXPECT_EQ(Frames(133).size(), 1u);
    EXPECT_NEAR(stage->StepperUm(0), 25500, 0.001);
    EXPECT_EQ(panel.Ctl(1000).progress, 12750);
    // A thumb drag goes where it was released once the scroll ends.
    panel.OnHScroll(CProbe26C::kThumbPosition, 5000, 1002);
    EXPECT_NEAR(stage->StepperUm(2), 25000, 0.001);
    // 5000 of 25000 on a travel of 50000 um is 10000 um.
    panel.OnHScroll(CProbe26C::kEndScroll, 0, 1002);
    EXPECT_NEAR(stage->StepperUm(2), 10000, 0.001);
}

TEST_F(StageBench, TheMacroRunnerDrivesTheSameController) {
    CMotmacro dlg;
    HeadlessDialogHost host(dlg);
    host.Init();
    // "x" is relative, 25000 - 300 = 24700, while "zgoto" names the coordinate itself.
    host.SetText(308, "speed: 100\r\nx: -300\r\nzgoto: 1000\r\n");
    host.Press(312);
    EXPECT_NEAR(stage->StepperUm(0), 24700, 0.001);
    EXPECT_NEAR(stage->StepperUm(2), 1000, 0.001);
    EXPECT_NEAR(g_dStagePosX, 24700, 0.001);
    // Relative moves at the macro's speed, never at the top speed.
    ASSERT_FALSE(stage->moves.empty());
    // 100 um/s at 1000 counts per um, one count short of 100000.
    EXPECT_EQ(stage->moves[0].speed, 99999u);
}

}  // namespace
