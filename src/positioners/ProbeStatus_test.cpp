// Probe status read-outs: positions from the inchworm drive state and the stage and piezo
// globals, the electrode currents, the Zero buttons and the 200 ms refresh.
#include <gtest/gtest.h>

#include <string>

#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "positioners/ProbeStatus.h"
#include "probe/ProbeGlobals.h"

namespace {

class StatusPanels : public ::testing::Test {
protected:
    void SetUp() override {
        ResetProbeGlobalsForTests();
        ResetInchwormGlobalsForTests();
    }
    void TearDown() override {
        ResetProbeGlobalsForTests();
        ResetInchwormGlobalsForTests();
    }
    ScriptedUi ui;
};

TEST(InchwormPosition, FollowsTheAddressThroughThePeriod) {
    struct Case {
        int periods, address, turn, phase;
        double expected;  // um, with 1 um per period
    };
    // clang-format off
    const Case cases[] = {
        {0, 3000, 50000, 0, 1.0},     // program start: falling phase at the start address
        {0, 3000, 50000, 1, 0.0},
        {2, 26500, 50000, 1, 2.5},    // half way up the span
        {2, 26500, 50000, 0, 2.5},
        {3, 14750, 50000, 1, 3.25},
        {3, 14750, 50000, 0, 3.75},
        {1, 3000, 3000, 1, 1.0},      // an empty span adds nothing
    };
    // clang-format on
    for (const Case& c : cases)
        EXPECT_NEAR(InchwormAxisPosition(c.periods, 10000.0f, 10000.0f, c.address, 3000, c.turn, c.phase),
                    c.expected, 1e-12)
            << c.periods << " " << c.address << " " << c.phase;
    // The scale is distance per clicks: 5 um per period.
    EXPECT_NEAR(InchwormAxisPosition(4, 500.0f, 100.0f, 26500, 3000, 50000, 1), 22.5, 1e-12);
}

TEST_F(StatusPanels, InchwormReadOutShowsPositionsRelativeToTheSharedOrigin) {
    CXyz panel;
    HeadlessDialogHost host(panel);
    host.Init();
    for (int id : {1004, 351, 353}) EXPECT_EQ(panel.GetDlgItemText(id), "1.0000") << id;
    EXPECT_EQ(panel.Timers().at(2), 200);

    g_iInchPhaseY = 1;
    g_iInchAddrY = 26500;
    g_iInchPeriodsY = 2;
    // A drive that ran past its turning address moves the turn: X is then at its turn.
    g_iInchAddrX = 60000;
    g_dStageZeroZ = 0.25;
    host.FireTimer(2);
    EXPECT_EQ(g_iInchTurnAddrX, 60000);
    EXPECT_EQ(panel.GetDlgItemText(1004), "0.0000");
    EXPECT_EQ(panel.GetDlgItemText(351), "2.5000");
    EXPECT_EQ(panel.GetDlgItemText(352), "2.5000");
    EXPECT_EQ(panel.GetDlgItemText(354), "0.7500");

    host.Press(1002);
    EXPECT_DOUBLE_EQ(g_dStageZeroY, 2.5);
    EXPECT_EQ(panel.GetDlgItemText(352), "0.0000");
    host.FireTimer(2);
    EXPECT_EQ(panel.GetDlgItemText(352), "0.0000");
    EXPECT_EQ(panel.GetDlgItemText(351), "2.5000");
}

TEST_F(StatusPanels, CurrentsShowOnlyWhileTheirElectrodeIsOn) {
    g_fLiveCurrent1 = 1.5e-9f;
    g_fLiveCurrent2 = -2.25e-6f;
    CXyz26B panel;
    HeadlessDialogHost host(panel);
    host.Init();
    EXPECT_EQ(panel.GetDlgItemText(449), "      ");
    EXPECT_EQ(panel.GetDlgItemText(450), "      ");
    g_bProbeOn = 1;
    host.FireTimer(2);
    EXPECT_EQ(panel.GetDlgItemText(449), "1.500e-009");
    EXPECT_EQ(panel.GetDlgItemText(450), "      ");
    g_bSubstrateOn = 1;
    host.FireTimer(2);
    EXPECT_EQ(panel.GetDlgItemText(450), "-2.250e-006");
}

TEST_F(StatusPanels, StepperAndPiezoZeroesSetTheSharedOrigins) {
    g_dStagePosX = 1234.56;
    g_dStagePosZ = 500.0;
    g_fPiezoPosY = 42.125f;
    CXyz26B panel;
    HeadlessDialogHost host(panel);
    host.Init();
    EXPECT_EQ(panel.GetDlgItemText(1004), "1234.6");
    EXPECT_EQ(panel.GetDlgItemText(355), "42.125");
    // Z is counted the other way: a move up after Zero reads negative.
    host.Press(1008);
    EXPECT_DOUBLE_EQ(g_dStageZeroZ, 500.0);
    g_dStagePosZ += 10.0;
    host.FireTimer(2);
    EXPECT_EQ(panel.GetDlgItemText(354), "-10.0");
    host.Press(1346);
    EXPECT_EQ(panel.GetDlgItemText(1005), "0.0");
    host.Press(1013);
    EXPECT_FLOAT_EQ(g_fPiezoZeroY, 42.125f);
    EXPECT_EQ(panel.GetDlgItemText(356), "0.000");
    g_fPiezoPosY = 40.0f;
    host.FireTimer(2);
    EXPECT_EQ(panel.GetDlgItemText(356), "-2.125");
}

TEST_F(StatusPanels, BothOpenModelessWithoutAParent) {
    SetUi(&ui);
    CXyz inchworm;
    CXyz26B stage;
    EXPECT_EQ(inchworm.Create(), 1);
    EXPECT_EQ(stage.Create(), 1);
    SetUi(nullptr);
    EXPECT_EQ(ui.modeless.size(), 2u);
    EXPECT_EQ(inchworm.GetDlgItemText(1004), "1.0000");
    EXPECT_EQ(stage.Timers().at(2), 200);
}

}  // namespace
