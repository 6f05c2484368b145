// Motor chain test panel: the instruction bytes each kind of data gives, the refused
// instruction, how much of a reply is read and shown, and a silent motor.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "platform/TextFormat.h"
#include "positioners/MotorChainTest.h"
#include "testing/positioners/EmulatedPanelLink.h"

namespace {

// Joins the panel to an emulated instrument whose handler answers command 73. The handler reads
// the members reply and silent at the time of each command, so a test can change them between
// presses.
class ChainBench : public UiInstrumentBench {
protected:
    void SetUp() override {
        UiInstrumentBench::SetUp();
        emu::Config config;
        // The panel's constructor sets its link to model 2500, and the emulated instrument has to
        // offer the code that the link announces for it.
        config.modelCodes = {0x00};  // a model outside the link's table announces code 0
        inst = std::make_shared<emu::Instrument>(config);
        // The chain answers an instruction with six bytes: device, instruction, the data.
        inst->RegisterHandler(73, [this](emu::Instrument& i, const emu::Instrument::Frame& f) {
            // Returning without a reply leaves the panel waiting for the first byte until its
            // limit runs out.
            if (silent) return;
            // The low byte of the first word is the device and the high byte the instruction; both
            // are echoed at the head of the answer.
            const int w0 = f.words.size() > 0 ? f.words[0] : 0;
            i.Reply({uint8_t(w0 & 0xFF), uint8_t(w0 >> 8), reply[0], reply[1], reply[2], reply[3]});
        });
        ASSERT_TRUE(OpenLinkOn(inst));
        host.Init();
    }
    std::vector<std::string> Texts(std::initializer_list<int> ids) {
        std::vector<std::string> out;
        for (int id : ids) out.push_back(panel.GetDlgItemText(id));
        return out;
    }
    std::vector<std::string> Sent() { return Texts({354, 355, 356, 357, 358, 359}); }
    std::vector<std::string> Received() { return Texts({360, 362, 363, 364, 365, 1200}); }
    // The four data bytes of the answer, lowest first.
    uint8_t reply[4] = {};
    bool silent = false;
    CMotorChainTest panel;
    HeadlessDialogHost host{panel};
};

// The index in each row is a position in the panel's instruction list, not an instruction number:
// 3 is instruction 20, 4 is 21, 9 is 41, 14 is 48 and 18 is 53. A new row in that list means
// renumbering these.
TEST_F(ChainBench, InstructionBytesFollowTheDataRules) {
    struct Case { int index; const char* data; int unit; std::vector<std::string> sent; const char* dataAfter; };
    // clang-format off
    const Case cases[] = {
        {4, "-10", 0, {"1", "21", "156", "255", "255", "255"}, "-10"},   // 100 microsteps back
        {3, "-500", 0, {"1", "20", "175", "19", "0", "0"}, "500"},       // 5039, sign dropped
        {4, "-7", 1, {"1", "21", "249", "255", "255", "255"}, "-7"},      // microsteps as given
        {9, "300", 0, {"1", "41", "255", "", "", ""}, "300"},
        {9, "0", 0, {"1", "41", "1", "", "", ""}, "0"},
        {14, "300", 0, {"1", "48", "254", "", "", ""}, "300"},
        {18, "1", 0, {"1", "53", "40", "", "", ""}, "1"},
        {2, "5", 0, {"0", "2", "", "", "", ""}, "5"},                     // renumbering goes to all
    };
    // clang-format on
    for (const Case& c : cases) {
        host.Select(441, c.index);
        host.SetText(353, c.data);
        host.SelectRadio(201, c.unit);
        host.Press(1001);
        EXPECT_EQ(Sent(), c.sent) << c.index << " " << c.data;
        // The edit keeps what was typed even where the byte sent was clamped, as with 300 sent as
        // 255. Of these cases the absolute move alone rewrites it.
        EXPECT_EQ(panel.GetDlgItemText(353), c.dataAfter);
    }
    // No case may raise an error box, which also shows that each reply arrived whole.
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(ChainBench, RepliesShowAsManyBytesAsTheInstructionGives) {
    reply[0] = reply[1] = reply[2] = reply[3] = 255;
    host.Select(441, 19);  // return position
    host.Press(1001);
    EXPECT_EQ(Received(), (std::vector<std::string>{"1", "60", "255", "255", "255", "255"}));
    EXPECT_EQ(panel.GetDlgItemText(1201), "-1");
    EXPECT_EQ(panel.GetDlgItemText(361), "-0.10");
    reply[0] = 0xFD, reply[1] = 0x4E, reply[2] = 2, reply[3] = 0;  // 151293 microsteps
    host.Press(1001);
    EXPECT_EQ(panel.GetDlgItemText(361), Format("%.2f", 151293 * 0.09921875));

    // Index 9 is instruction 41, whose row shows three reply bytes. The 253 is reply[0], still
    // 0xFD from the step above, and the other data bytes stay blank although they were received.
    host.Select(441, 9);
    host.Press(1001);
    EXPECT_EQ(Received(), (std::vector<std::string>{"1", "41", "253", "", "", ""}));
    // Empty because this instruction's data is not decoded, and the text of the previous reply was
    // cleared before sending.
    EXPECT_EQ(panel.GetDlgItemText(1201), "");

    // Cleared so that the count below covers the reset alone: one frame shows that it was sent,
    // though no reply is shown.
    inst->Log().Clear();
    host.Select(441, 0);  // reset: nothing is read
    host.Press(1001);
    EXPECT_EQ(inst->Log().Frames().size(), 1u);
    EXPECT_EQ(Received(), std::vector<std::string>(6, ""));
}

TEST_F(ChainBench, RefusedInstructionAndSilentMotor) {
    // Index 12 is instruction 44, which the panel refuses.
    host.Select(441, 12);
    host.Press(1001);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Change maximum extention limit is not allowed."});
    // An empty log shows that the refusal comes before anything reaches the link.
    EXPECT_TRUE(inst->Log().Frames().empty());

    silent = true;
    host.Select(441, 19);
    const uint32_t start = clock.TickCount();
    host.Press(1001);
    // The wait must last the full 16000 ms for the first byte; the upper bound would catch a
    // second wait of that kind.
    EXPECT_GE(clock.TickCount() - start, 16000u);
    EXPECT_LT(clock.TickCount() - start, 17000u);
    EXPECT_EQ(ui.Texts().back(),
              "Stepper motor does not respond.\nPlease check if the stepper motor is powered and connected properly");
    EXPECT_EQ(Received(), std::vector<std::string>(6, ""));
}

}  // namespace
