// The stepper and piezo probe panel in the real dialog host, opened against the software
// instrument (the chain motors read, the closed-loop controller found, the stored piezo
// records read back) after a stepper move and a piezo move; one evidence picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <memory>
#include <string>

#include "EmulatorPort.h"
#include "Instrument.h"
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
#include "variants/panels/Probe26B.h"
#include "variants/probe/ProbeGlobals.h"

namespace {

TEST(Probe26BOnQt, ThePanelShowsThePositionsTheInstrumentReported) {
    VirtualClock clock{5000};
    ScriptedUi ui;
    SetClock(&clock);
    SetUi(&ui);
    ResetLinkGlobals();
    ResetProbeGlobalsForTests();
    emu::Config config;
    config.modelCodes = {0x26};
    auto inst = std::make_shared<emu::Instrument>(config);
    auto stage = emu::ProbeStage::Attach(*inst);
    auto chain = emu::MotorChainModel::Attach(*inst);
    auto rig = emu::ProbeRig::Attach(*inst, stage, chain);
    for (int a = 0; a < 3; ++a) {
        chain->microsteps[a] = int32_t(17000 / emu::MotorChainModel::kMicrostepUm);
        stage->piezo[a].rangeUm = 85;
        // The instrument holds a record per axis, as after an earlier calibration.
        const uint32_t low = stage->piezo[a].low, high = stage->piezo[a].high;
        const uint8_t rec[8] = {uint8_t(low), uint8_t(low >> 8), uint8_t(low >> 16), uint8_t(high),
                                uint8_t(high >> 8), uint8_t(high >> 16), 8500 & 0xFF, 8500 >> 8};
        for (size_t k = 0; k < 8; ++k) inst->Memory()[inst->MemoryOffset(CProbe26B::kRecordAddress[a]) + k] = rec[k];
    }
    SetSerialPortFactory([inst] { return std::make_unique<emu::EmulatorPort>(inst); });
    SerialPort* port = ReplaceLinkPort();
    ASSERT_TRUE(port && port->Open(1, 115200));
    {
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
        DialogHost host(panel, nullptr);
        host.Init();
        EXPECT_EQ(panel.GetDlgItemText(357), "17.000");
        host.resize(host.sizeHint());
        host.show();
        QApplication::processEvents();
        EXPECT_TRUE(host.grab().save(QString::fromStdString(EvidencePath("panel-CProbe26B.png"))));
        host.hide();
    }
    EXPECT_TRUE(ui.Texts().empty()) << ui.Texts().front();
    ResetProbeGlobalsForTests();
    ResetLinkGlobals();
    SetSerialPortFactory({});
    SetUi(nullptr);
    SetClock(nullptr);
}

}  // namespace
