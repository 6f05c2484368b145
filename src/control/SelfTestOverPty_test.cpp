// Setup/Hardware Test of a document against the software instrument behind a
// pseudo-terminal, in real time: the report the user sees and the line left at rest.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "AnalogFrontEnd.h"
#include "Instrument.h"
#include "PtyTransport.h"
#include "control/ControlCommands.h"
#include "testing/DocTestFixture.h"
#include "app/Globals.h"
#include "control/Selftest.h"
#include "link/CalibrationGlobals.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/TermiosSerialPort.h"
#include "testing/run/DocRunFixture.h"

namespace {

class SelfTestOverPty : public DocFixture {
protected:
    void SetUp() override
    {
        DocFixture::SetUp();
        if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        ResetCalibrationGlobals();
        SetClock(&realClock);
        inst = std::make_shared<emu::Instrument>(emu::Config());
        fe = emu::AnalogFrontEnd::Attach(*inst);
        pty = std::make_unique<emu::PtyTransport>(inst);
        ASSERT_EQ(pty->Start(), 1);
        setenv("QEL_COM1", pty->SlavePath().c_str(), 1);
        SetSerialPortFactory([] { return std::make_unique<TermiosSerialPort>(); });
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        g_bLinkOK = 1;
    }
    void TearDown() override
    {
        CloseLinkPort();
        if (pty) pty->Stop();
        unsetenv("QEL_COM1");
        ResetCalibrationGlobals();
        DocFixture::TearDown();
    }
    RealTicksFixedDate realClock;
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::unique_ptr<emu::PtyTransport> pty;
};

TEST_F(SelfTestOverPty, SetupHardwareTestShowsTheBriefReport)
{
    CEcDoc& doc = NewDoc();
    std::string shown;
    ui->QueueDialog("Hardware Test Results", [&shown](HeadlessDialogHost& h) {
        shown = h.dialog().GetDlgItemText(CSelftest::kIdReport);
        h.Press(IDOK);
    });
    OnSetupHardwaretest(doc);
    EXPECT_EQ(shown, "Digital circuitry test results:\r\n    ROM version: 7.86\r\n    ROM revision date: 8-Nov-2024\r\n\r\n"
                     "Potential offset test OK.\r\n\r\nChannel 1 offset test OK.\r\n\r\nSensitivity test OK.\r\n\r\n"
                     "Gain stages test OK.\r\n\r\nPotential gain stages test OK.\r\n\r\nAnalog circuitry test OK.\r\n");
    EXPECT_EQ(ui->beeps.size(), 1u);
    EXPECT_TRUE(ui->boxes.empty());
    // The last command needs no reply: the line may still carry it.
    EXPECT_TRUE(inst->Log().WaitFor(
        [](const std::vector<emu::LogEntry>& log) {
            for (auto it = log.rbegin(); it != log.rend(); ++it)
                if (it->kind == emu::LogEntry::Kind::Frame) return it->command == 10;
            return false;
        },
        60000));  // a limit that only guards a hang
    // Left at rest: cell off, both outputs at 0 V, the 1e-1 A/V range, stages off.
    const emu::AnalogFrontEnd::Physical p = fe->Decode();
    EXPECT_FALSE(p.cellOn);
    EXPECT_NEAR(p.mainVolts, 0, 1e-4);
    EXPECT_NEAR(p.secondVolts, 0, 1e-3);
    EXPECT_EQ(fe->Raw().sensitivity, 1);
    EXPECT_EQ(p.gainStages, 0);
}

// Replies cut short or too late: whatever step they break, the test ends in a message and
// shows no report (a report shown would count as an unanswered dialog).
TEST_F(SelfTestOverPty, RepliesCutShortOrLateEndInAMessage)
{
    for (const char* fault : {"truncate=1", "truncate=3", "delay-reply=3000"}) {
        SCOPED_TRACE(fault);
        CEcDoc& doc = NewDoc();
        ui->boxes.clear();
        ResetCalibrationGlobals();
        inst->ClearFaults();
        ASSERT_EQ(inst->ApplyFault(fault), 1);
        OnSetupHardwaretest(doc);
        ASSERT_FALSE(ui->boxes.empty());
        EXPECT_EQ(ui->boxes.back().text, "Link failed.");
    }
    inst->ClearFaults();
}

}  // namespace
