/*
 * Drives the setup dialog through a headless host with its two port callbacks replaced, so that
 * tests can see which ports it tries and how often it scans. The handshake still runs over the
 * emulated link, which is how the detection test gets both a found and a silent instrument. The
 * fixture starts with COM3 open, and Wire decides which port number will open afterwards.
 */
#include "positioners/SystemVariant.h"

#include <gtest/gtest.h>

#include <memory>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "app/Globals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "testing/positioners/EmulatedPanelLink.h"

namespace {

class SystemBench : public InstrumentBench {
protected:
    void SetUp() override {
        InstrumentBench::SetUp();
        inst = std::make_shared<emu::Instrument>();
        ASSERT_TRUE(OpenLinkOn(inst));
        g_nComPort = 3;
        g_bLinkOK = 1;
    }
    void TearDown() override {
        InstrumentBench::TearDown();
        g_nComPort = 1;
        g_bLinkOK = 0;
    }
    // The application's port opening: only `goodPort` opens.
    void Wire(CSystem& dlg, int goodPort) {
        // Records every attempt, failed ones too, so the order of the tries can be checked.
        dlg.m_reopenPort = [this, goodPort] {
            opened.push_back(g_nComPort);
            g_bLinkOK = g_nComPort == goodPort;
            return g_bLinkOK;
        };
        // Only counts: g_nComPort stays as it is, as if the scan had settled on the current port.
        dlg.m_reconnect = [this] { ++scans; };
    }
    ScriptedUi ui;
    std::vector<int> opened;
    int scans = 0;
};

TEST_F(SystemBench, OpeningShowsTheMembers) {
    CSystem dlg;
    // The member defaults to 1, which would grey the port radios.
    dlg.m_bAutoDetectPort = 0;
    HeadlessDialogHost h(dlg);
    h.Init();
    for (int id = 1222; id <= 1230; ++id) {
        EXPECT_EQ(dlg.Ctl(id).check, 0) << id;  // m_iComPort -1: no radio
        EXPECT_TRUE(dlg.Ctl(id).enabled);
    }
    EXPECT_EQ(dlg.Ctl(210).check, 1);  // line frequency 0 shows 50 Hz
    EXPECT_EQ(dlg.Ctl(203).check, 1);
    EXPECT_EQ(dlg.Ctl(1248).items.size(), 8u);
    h.SelectRadio(209, 0);
    EXPECT_EQ(dlg.m_iLineFrequency, 60);
    h.SelectRadio(203, 1);
    EXPECT_EQ(dlg.m_bCathodicPositive, 0);
    h.Click(1724);  // automatic detection greys the port radios
    EXPECT_FALSE(dlg.Ctl(1225).enabled);
}

TEST_F(SystemBench, TheOpenPortCheckedClosesWithoutTouchingIt) {
    CSystem dlg;
    dlg.m_bAutoDetectPort = 0;
    // Index 2 is COM3, the port the fixture has open, so neither callback should run.
    dlg.m_iComPort = 2;
    Wire(dlg, 3);
    HeadlessDialogHost h(dlg);
    h.Init();
    h.Press(1598);
    EXPECT_EQ(h.Result(), IDOK);
    EXPECT_TRUE(opened.empty());
    EXPECT_EQ(g_nComPort, 3);
}

TEST_F(SystemBench, AFailedPortThenCancelReopensTheOldOne) {
    CSystem dlg;
    dlg.m_bAutoDetectPort = 0;
    dlg.m_iComPort = 2;
    Wire(dlg, 3);
    HeadlessDialogHost h(dlg);
    h.Init();
    // Index 6 sets g_nComPort to 7, and the failed open keeps the dialog up. Cancel then restores
    // 3 and reopens it, hence the tries {7, 3}.
    h.SelectRadio(1222, 6);  // COM7 does not open
    h.Press(1598);
    EXPECT_FALSE(h.Ended());
    EXPECT_EQ(g_nComPort, 7);
    EXPECT_EQ(g_bLinkOK, 0);
    h.Press(IDCANCEL);
    EXPECT_EQ(g_nComPort, 3);
    EXPECT_EQ(g_bLinkOK, 1);
    EXPECT_EQ(opened, (std::vector<int>{7, 3}));
}

TEST_F(SystemBench, DetectionRunsOnceOnOkAndSaysWhenNothingAnswers) {
    CSystem dlg;
    dlg.m_iModel = 2360;
    Wire(dlg, 3);
    HeadlessDialogHost h(dlg);
    h.Init();
    h.Press(IDOK);
    // OnOK does the scan itself when "Set Com Port" was not pressed first.
    EXPECT_EQ(scans, 1);
    EXPECT_EQ(dlg.m_bPortFound, 1);
    EXPECT_EQ(dlg.Ctl(1224).check, 1);  // COM3, where the instrument is
    EXPECT_EQ(h.Result(), IDOK);

    // The same link now gives no answer, so the handshake fails and "Set Com Port" shows its box
    // and leaves the dialog open.
    inst->Faults().silent = true;
    CSystem none;
    none.m_iModel = 2360;
    Wire(none, 3);
    HeadlessDialogHost h2(none);
    h2.Init();
    h2.Press(1598);
    EXPECT_FALSE(h2.Ended());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Cannot open com port.\n\nMake sure the instrument is connected and powered on.");
}

}  // namespace
