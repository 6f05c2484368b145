// The motor and piezo test panel against the software instrument's motor chain and piezo
// drives: the instruction bytes, where the motor really ends, the travel check, the reset
// sequence, a silent motor and the high-voltage words of both models.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "PositionerMotorChain.h"
#include "ProbeStage.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "positioners/Mptest26B.h"
#include "testing/positioners/EmulatedPanelLink.h"

namespace {

class MptestBench : public UiInstrumentBench {
protected:
    void SetUp() override {
        UiInstrumentBench::SetUp();
        emu::Config config;
        config.modelCodes = {0x26};
        inst = std::make_shared<emu::Instrument>(config);
        stage = emu::ProbeStage::Attach(*inst);
        chain = emu::MotorChainModel::Attach(*inst);
        EXPECT_TRUE(OpenLinkOn(inst));
    }
    std::vector<std::string> Frames() const { return FrameTexts(*inst); }
    std::shared_ptr<emu::ProbeStage> stage;
    std::shared_ptr<emu::MotorChainModel> chain;
};

const char* const kExceeds = "Stepper motor would exceed its position limit.\nPlease enter a new value.";

TEST_F(MptestBench, AbsoluteAndRelativeMovesLandWhereTheirMicrostepsSay) {
    CMptest26B panel;
    HeadlessDialogHost host(panel);
    host.Init();
    inst->Log().Clear();
    host.Press(1452);  // 15000 um
    // 151181 microsteps (0x24E8D): instruction 20 to motor 1 after the position query.
    EXPECT_EQ(Frames(), (std::vector<std::string>{"73:15361,0,0", "73:5121,20109,2"}));
    EXPECT_EQ(chain->microsteps[0], 151181);
    EXPECT_DOUBLE_EQ(chain->PositionUm(0), 14999.98984375);
    EXPECT_NEAR(panel.m_fMotorPos, 14999.98984375, 1e-3);
    EXPECT_EQ(panel.GetDlgItemText(1453), "15000.0");

    // -1 um travels as the two's complement of 10 microsteps: 246, 255, 255, 255.
    inst->Log().Clear();
    host.SetText(1456, "-1");
    host.Press(1451);
    EXPECT_EQ(Frames().back(), "73:5377,65526,65535");
    EXPECT_EQ(chain->microsteps[0], 151171);
    EXPECT_TRUE(ui.Texts().empty());
}

TEST_F(MptestBench, ARelativeMoveBeyondTheTravelSendsNothing) {
    struct Case { int32_t at; const char* by; };
    // clang-format off
    const Case cases[] = {
        {277155, "1000"},   // 27500 um + 1000 > 28000
        {5039, "-1000"},    // 500 um - 1000 < 0
    };
    // clang-format on
    for (const Case& c : cases) {
        chain->microsteps[1] = c.at;
        CMptest26B panel;
        HeadlessDialogHost host(panel);
        panel.m_iMotor = 1;
        host.Init();
        ui.boxes.clear();
        inst->Log().Clear();
        host.SetText(1456, c.by);
        host.Press(1451);
        EXPECT_EQ(Frames(), std::vector<std::string>{"73:15362,0,0"}) << c.by;  // the query only
        EXPECT_EQ(ui.Texts(), std::vector<std::string>{kExceeds});
        EXPECT_EQ(chain->microsteps[1], c.at);
    }
}

TEST_F(MptestBench, ResetRenumbersAndHomesUnlessDeclinedOrTheMotorIsSilent) {
    chain->microsteps[2] = 5000;
    CMptest26B panel;
    HeadlessDialogHost host(panel);
    panel.m_iMotor = 2;
    host.Init();
    inst->Log().Clear();
    ui.QueueAnswer(IDCANCEL);
    host.Press(1344);
    EXPECT_TRUE(Frames().empty());
    ui.QueueAnswer(IDOK);
    host.Press(1344);
    EXPECT_EQ(Frames(), (std::vector<std::string>{"73:3,0,0", "73:512,0,0", "73:259,0,0"}));
    EXPECT_EQ(chain->microsteps[2], 0);
    EXPECT_EQ(chain->homes, 1);
    // The home reply carries no position: the edit keeps the one read before.
    EXPECT_EQ(panel.GetDlgItemText(1453), "496.1");

    // A motor that does not answer is given 16 s, then the reset stops after instruction 0.
    chain->silent[0] = true;
    CMptest26B silent;
    HeadlessDialogHost h2(silent);
    const uint32_t start = GetTickCount();
    h2.Init();
    EXPECT_GE(GetTickCount() - start, 16000u);
    EXPECT_LT(GetTickCount() - start, 17000u);
    EXPECT_EQ(silent.m_bMotorOk, 0);
    ASSERT_FALSE(ui.Texts().empty());
    EXPECT_EQ(ui.Texts().back().rfind("Stepper motor does not respond.", 0), 0u);
    inst->Log().Clear();
    ui.QueueAnswer(IDOK);
    h2.Press(1344);
    EXPECT_EQ(Frames(), std::vector<std::string>{"73:1,0,0"});
}

TEST_F(MptestBench, HighVoltagesGoToTheDrivesOfEachModel) {
    struct Case { int model; std::vector<std::string> frames; };
    // clang-format off
    const Case cases[] = {
        {2600, {"63:65535", "64:32767", "65:0"}},
        {2610, {"90:4,1,65535,0,0", "90:5,1,32767,0,0", "90:6,1,0,0,0"}},
        {2620, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        CMptest26B panel(c.model);
        HeadlessDialogHost host(panel);
        host.Init();
        inst->Log().Clear();
        host.SetText(1243, "150");
        host.SetText(1239, "75");
        host.Press(1455);
        EXPECT_EQ(Frames(), c.frames) << c.model;
        if (!c.frames.empty()) {
            EXPECT_EQ(stage->piezo[0].dac, 65535);
            EXPECT_EQ(stage->piezo[1].dac, 32767);
        }
    }
}

}  // namespace
