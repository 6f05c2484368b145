// Closed-loop controller panel against the software instrument's controller: the frames of
// each button, the converter scale, the settling waits and the presence check.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "PositionerCloseLoop.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "positioners/CloseLp.h"
#include "testing/positioners/EmulatedPanelLink.h"

namespace {

// Connects the dialog to an emulated instrument, so the tests press controls by id and compare the
// frames that arrive.
class CloseLpBench : public UiInstrumentBench {
protected:
    void SetUp() override {
        UiInstrumentBench::SetUp();
        // The stage-and-piezo family's handshake code.
        emu::Config config;
        config.modelCodes = {0x26};
        inst = std::make_shared<emu::Instrument>(config);
        // The controller is attached before the link is opened and the dialog initialised, so it
        // is in place for the first frame.
        controller = emu::ClosedLoopPanelController::Attach(*inst);
        ASSERT_TRUE(OpenLinkOn(inst));
        host.Init();
    }
    std::vector<std::string> Frames() const { return FrameTexts(*inst); }
    std::shared_ptr<emu::ClosedLoopPanelController> controller;
    CCloseLp panel{2600};
    // The host refers to the panel and must be declared after it: members are built in this order
    // and destroyed in reverse.
    HeadlessDialogHost host{panel};
};

TEST(CloseLpMath, ConverterScaleAndRateTable) {
    EXPECT_FLOAT_EQ(CCloseLp::ReadingOf(0, 2.0f), -2.0f);
    EXPECT_FLOAT_EQ(CCloseLp::ReadingOf(8388608, 2.0f), 0.0f);
    // The top code is one step short of full scale, 2 * 8388607 / 8388608 or about 1.9999998,
    // hence two bounds instead of an equality.
    EXPECT_LT(CCloseLp::ReadingOf(16777215, 2.0f), 2.0f);
    EXPECT_GT(CCloseLp::ReadingOf(16777215, 2.0f), 1.9999997f);
    // Index 10 is the last row checked with the 100 ms wait; from 11 on each row has its own
    // longer one.
    struct Case { int index, code, settle; };
    // clang-format off
    const Case cases[] = {{0, 240, 100}, {5, 161, 100}, {10, 83, 100}, {11, 67, 120}, {12, 51, 180},
                          {13, 35, 300}, {14, 19, 600}, {15, 3, 1200}};
    // clang-format on
    for (const Case& c : cases) {
        EXPECT_EQ(CCloseLp::RateCode(c.index), c.code) << c.index;
        EXPECT_EQ(CCloseLp::SettleMs(c.index), c.settle) << c.index;
    }
}

TEST_F(CloseLpBench, TrackSendsTwoNanometreCountsThenStartsTracking) {
    host.SetText(349, "100");
    host.SetText(350, "50");
    host.SetText(353, "0");
    host.Press(1375);
    // The first frame is the presence check, which the first button press brings along. The rest
    // are 100 and 50 um in 2 nm steps, the zero target and the start command.
    EXPECT_EQ(Frames(), (std::vector<std::string>{"90:0,0,0,0,0", "90:1,1,50000,0,0", "90:2,1,25000,0,0",
                                                  "90:3,1,0,0,0", "90:10,0,0,0,0"}));
    EXPECT_TRUE(controller->tracking);
    EXPECT_DOUBLE_EQ(controller->um[1], 50.0);

    // Found once, the controller is not asked again; Stop takes no values.
    inst->Log().Clear();
    host.SetText(349, "250");
    host.Press(1376);
    // The value word is 0 because the last value kept was the Z target of 0, not because Stop
    // clears it.
    EXPECT_EQ(Frames(), std::vector<std::string>{"90:11,0,0,0,0"});
    EXPECT_FALSE(controller->tracking);

    // A target beyond the travel is refused before anything is sent.
    inst->Log().Clear();
    // X still holds the 250 typed before Stop, beyond its limit of 100.
    host.Press(1375);
    EXPECT_TRUE(Frames().empty());
    ASSERT_EQ(ui.boxes.size(), 1u);
}

TEST_F(CloseLpBench, ConvertersReadTheStageTheDacsPut) {
    host.SetText(362, "10");
    host.SetText(363, "5");
    host.SetText(364, "0");
    host.SetText(365, "7");
    host.Press(462);
    // The 7 typed for U appears in no frame, and 5 V shows the truncation to 32767.
    EXPECT_EQ(Frames(), (std::vector<std::string>{"90:0,0,0,0,0", "90:4,1,65535,0,0", "90:5,1,32767,0,0",
                                                  "90:6,1,0,0,0"}));
    host.Press(460);
    // The stage stands at 100, 50 and 0 um of its 100 um: +2, +1 and 0 V of full scale.
    EXPECT_NEAR(panel.m_fReadX, 2.0, 1e-6);
    // The halfway DAC word falls just short of half scale: 32767 / 65535 * 2 is about 0.99998.
    EXPECT_NEAR(panel.m_fReadY, 0.99998, 1e-4);
    EXPECT_EQ(panel.m_fReadZ, 0.0f);
    EXPECT_EQ(panel.GetDlgItemText(366), "0");
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(CloseLpBench, RateAndGainWaitForTheConvertersToSettle) {
    struct Case { int rate, gain; uint32_t waitMs; std::vector<std::string> frames; };
    // clang-format off
    const Case cases[] = {
        {15, 6, 1200 + 100 + 1200 + 100, {"90:12,1,3,0,0", "90:13,1,6,0,0", "90:14,1,1,0,0"}},
        {5, 7, 100 + 100 + 100 + 100, {"90:12,1,161,0,0", "90:13,1,7,0,0", "90:14,1,1,0,0"}},
    };
    // clang-format on
    host.Click(1370);
    host.Press(1376);  // finds the controller first
    for (const Case& c : cases) {
        inst->Log().Clear();
        host.Select(1377, c.rate);
        host.Select(1378, c.gain);
        const uint32_t before = clock.TickCount();
        host.Press(1379);
        EXPECT_EQ(Frames(), c.frames);
        EXPECT_GE(clock.TickCount() - before, c.waitMs);
        // The upper bound fails the test if one more 100 ms wait slips into the sequence.
        EXPECT_LT(clock.TickCount() - before, c.waitMs + 100);
    }
    EXPECT_EQ(controller->gain, 7);
    EXPECT_EQ(controller->hvFilter, 1);
}

TEST_F(CloseLpBench, MissingControllerIsAskedForAgainAndStopsTheButton) {
    inst->Settings().positioner = false;  // the presence answer is then 0
    host.Press(460);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Closed loop controller does not exist."});
    EXPECT_EQ(Frames(), std::vector<std::string>{"90:0,0,0,0,0"});
    inst->Settings().positioner = true;
    host.Press(460);
    // The log is not cleared between the presses: one presence frame from the first, then a second
    // presence frame and three converter reads.
    EXPECT_EQ(Frames().size(), 5u);
    EXPECT_EQ(ui.Texts().size(), 1u);
}

TEST_F(CloseLpBench, RefusedHandshakeShowsTheLinkFailure) {
    inst->Faults().refuseAllCodes = true;
    host.Press(1376);
    // Exactly one message is expected: Sub reports the failure, and the presence check must not
    // add its own.
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Link failed."});
    EXPECT_TRUE(Frames().empty());
}

}  // namespace
