// The positioner panels in the real dialog host, filled from the software instrument where
// they talk to it (converters read, a motor moved and its position read back) and from the
// shared positioner state where they only show it; one evidence picture each.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <string>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "PositionerCloseLoop.h"
#include "PositionerInchworm.h"
#include "PositionerMotorChain.h"
#include "PositionerProbeRig.h"
#include "ProbeStage.h"
#include "gui/DialogHost.h"
#include "gui/testing/GuiTestBed.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "positioners/CloseLp.h"
#include "positioners/MotorChainTest.h"
#include "positioners/Motmacro.h"
#include "positioners/Mptest26B.h"
#include "positioners/Probe.h"
#include "positioners/Probe26B.h"
#include "positioners/Probe26C.h"
#include "positioners/ProbeStatus.h"
#include "positioners/StepperPanel.h"
#include "testing/positioners/EmulatedProbeLink.h"
#include "probe/ProbeGlobals.h"

namespace {

void Picture(Dialog& dlg, const std::string& name) {
    DialogHost host(dlg, nullptr);
    host.Init();
    host.resize(host.sizeHint());
    host.show();
    QApplication::processEvents();
    EXPECT_TRUE(host.grab().save(QString::fromStdString(EvidencePath("panel-" + name + ".png"))));
    host.hide();
}

TEST(PositionerPanelsOnQt, EachPanelShowsWhatTheInstrumentAnswered) {
    EmulatedProbeLink link;
    ScriptedUi& ui = link.ui;
    const auto& inst = link.inst;
    const auto& stage = link.stage;
    auto controller = emu::ClosedLoopPanelController::Attach(*inst);
    link.OpenLink();

    {
        CCloseLp panel(2600);
        HeadlessDialogHost h(panel);
        h.Init();
        h.SetText(349, "40"), h.SetText(350, "60"), h.SetText(353, "75");
        h.Press(1375);
        h.Press(460);
        EXPECT_NEAR(panel.m_fReadZ, 1.5, 1e-4);  // 75 of 100 um
        Picture(panel, "CCloseLp");
    }
    {
        CStepper2 panel(2600);
        HeadlessDialogHost h(panel);
        h.Init();
        h.SetText(1019, "-100");
        h.Press(1025);
        h.Press(380);
        ASSERT_FALSE(ui.boxes.empty());
        EXPECT_NE(ui.Texts().back().find("Position (um) = 24900.001"), std::string::npos) << ui.Texts().back();
        Picture(panel, "CStepper2");
        CStepper eight(2600);
        Picture(eight, "CStepper");
    }
    {
        CProbe26C panel(2600);
        HeadlessDialogHost h(panel);
        h.Init();
        h.SetText(1021, "-1500");
        h.Press(1027);
        EXPECT_EQ(panel.GetDlgItemText(353), "23500.000");
        Picture(panel, "CProbe26C");
    }
    {
        auto chain = emu::MotorChainModel::Attach(*inst);
        CMptest26B panel(2600);
        HeadlessDialogHost h(panel);
        h.Init();
        h.Press(1452);
        EXPECT_EQ(panel.GetDlgItemText(1453), "15000.0");
        Picture(panel, "CMptest26B");
    }
    {
        // Laid over the older meanings last, as the program's instrument does.
        auto drive = emu::InchwormDrive::Attach(*inst);
        CProbe panel(2600);
        HeadlessDialogHost h(panel);
        h.Init();
        for (int id : {1053, 1054, 1055, 1037, 1038, 1039}) h.SetText(id, "10000");
        h.SetText(1046, "5"), h.SetText(1047, "1"), h.SetText(1048, "1");
        h.SetText(1019, "50"), h.SetText(1022, "100");  // a whole period per step
        h.Press(1025);
        h.FireTimer(2);
        EXPECT_NEAR(drive->axis[0].um, 5050.0, 1e-9);
        EXPECT_EQ(panel.GetDlgItemText(1004), "51.0000");  // a period from the start address, then 50
        Picture(panel, "CProbe");
    }
    g_dStagePosX = stage->StepperUm(0);
    g_fPiezoPosZ = float(controller->um[2]);
    g_bProbeOn = 1;
    g_fLiveCurrent1 = 2.5e-9f;
    CXyz26B status;
    Picture(status, "CXyz26B");
    CXyz inchworm;
    Picture(inchworm, "CXyz");
    CMotorChainTest chain;
    Picture(chain, "CMotorChainTest");
    EXPECT_TRUE(ui.Texts().size() == 1) << ui.Texts().front();
    ResetInchwormGlobalsForTests();
}

// The motor macro editor in the real host: "for: _3" and "x: _500" run three passes of 500 um
// on the instrument's stage (the runner reads numbers as the checker does); the picture is
// taken during the last pass.
TEST(PositionerPanelsOnQt, AMotorMacroLoopRunsItsCheckedPasses) {
    EmulatedProbeLink link;
    link.OpenLink();
    CMotmacro dlg;
    DialogHost host(dlg, nullptr);
    host.Init();
    host.resize(host.sizeHint());
    host.show();
    QApplication::processEvents();
    dlg.SetDlgItemText(308, "speed: 400\r\nfor: _3\r\nx: _500\r\nnext\r\n");
    bool pictured = false;
    SetPumpHook([&] {
        if (pictured || dlg.m_strLoopLeft != "1") return;
        pictured = true;
        QApplication::processEvents();
        EXPECT_TRUE(host.grab().save(QString::fromStdString(EvidencePath("panel-CMotmacro.png"))));
    });
    QTest::mouseClick(host.ControlWidget(312), Qt::LeftButton);
    SetPumpHook({});
    EXPECT_TRUE(pictured);
    EXPECT_NEAR(link.stage->StepperUm(0), 25000.0 + 1500, 0.002);
    EXPECT_EQ(link.ui.Texts(), std::vector<std::string>{"Macro command ends."});
    host.hide();
}

// The stepper and piezo probe panel, opened against the instrument (the chain motors read, the
// closed-loop controller found, the stored piezo records read back) after a stepper move and
// a piezo move.
TEST(PositionerPanelsOnQt, TheStepperAndPiezoPanelShowsThePositionsTheInstrumentReported) {
    EmulatedProbeLink link;
    const auto& stage = link.stage;
    auto chain = emu::MotorChainModel::Attach(*link.inst);
    auto rig = emu::ProbeRig::Attach(*link.inst, stage, chain);
    for (int a = 0; a < 3; ++a) {
        chain->microsteps[a] = int32_t(17000 / emu::MotorChainModel::kMicrostepUm);
        stage->piezo[a].rangeUm = 85;
        // The instrument holds a record per axis, as after an earlier calibration.
        link.Store(CProbe26B::kRecordAddress[a], PiezoRecordBytes(stage->piezo[a].low, stage->piezo[a].high, 8500));
    }
    link.OpenLink();
    CProbe26B panel(2610);
    panel.m_bClosedLoop = 1;
    HeadlessDialogHost h(panel);
    h.Init();
    h.SetText(1019, "2500");
    h.Press(1025);
    h.SetText(1024, "17");
    h.Press(1030);
    EXPECT_EQ(panel.m_bControllerFound, 1);
    EXPECT_NEAR(chain->PositionUm(0), 19500, 0.2);
    EXPECT_NEAR(stage->piezo[2].um, 17, 0.1);
    EXPECT_EQ(panel.GetDlgItemText(357), "17.000");
    // The real host opens it afresh: the same start-up reads back what was moved.
    Picture(panel, "CProbe26B");
    EXPECT_EQ(panel.GetDlgItemText(357), "17.000");
    EXPECT_TRUE(link.ui.Texts().empty()) << link.ui.Texts().front();
}

}  // namespace
