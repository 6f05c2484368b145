// Setup > System with two software instruments on two pseudo-terminals: the port chosen with
// OK is the port the next run talks to, also after a window was opened, and the user is told
// whether it opened.
#include <gtest/gtest.h>
#include <stdlib.h>

#include "app/AppIds.h"
#include "app/ChildFrame.h"
#include "app/Globals.h"
#include "control/ControlCommands.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/run/DocOnInstrument.h"

namespace {

constexpr int kComRadio1 = 1222;  // "Com &1"; Com n is the (n - 1)th radio of the group

class PortChangeOverPty : public DocOnInstrument {
protected:
    void SetUp() override {
        DocOnInstrument::SetUp();
        if (IsSkipped()) return;
        Connect();  // instrument 1 on COM1, the link open on it
        other.MakeInstrument();
        otherPty = std::make_unique<emu::PtyTransport>(other.inst);
        ASSERT_EQ(otherPty->Start(), 1);
        setenv("QEL_COM2", otherPty->SlavePath().c_str(), 1);
        g_nComPort = 1;
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), 0.15f, 1,
                          1.0f);  // 100 points in 0.1 s
    }
    void TearDown() override {
        CloseLinkPort();
        if (otherPty) otherPty->Stop();
        unsetenv("QEL_COM2");
        DocOnInstrument::TearDown();
    }
    // Setup > System: the radio of COM `n`, then OK.
    void ChooseWithOk(int n) {
        ui->QueueDialog("System Setup", [n](HeadlessDialogHost& h) {
            h.SelectRadio(kComRadio1, n - 1);
            h.Press(IDOK);
        });
        OnSetupSystem(*doc);
    }
    void RunCv() {
        inst->Log().Clear();
        other.inst->Log().Clear();
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
    }
    static int RunFrames(emu::Instrument& i) {
        int n = 0;
        for (const emu::LogEntry& e : i.Log().Frames()) n += e.command == 13;
        return n;
    }

    EmulatedCellRig other;  // instrument 2, on COM2
    std::unique_ptr<emu::PtyTransport> otherPty;
};

TEST_F(PortChangeOverPty, OkAfterANewWindowMovesTheNextRunToTheChosenInstrument) {
    CChildFrame window;  // every new window arms the one-shot skip of the next opening
    ChooseWithOk(2);
    EXPECT_EQ(g_nComPort, 2);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Serial port change successful."});
    ui->boxes.clear();

    RunCv();
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(doc->m_setup.PointCount, 100);
    EXPECT_EQ(RunFrames(*other.inst), 1);
    EXPECT_TRUE(inst->Log().Frames().empty());
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box: " << t;

    // And back to COM1 with a second window opened in between.
    CChildFrame second;
    ChooseWithOk(1);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Serial port change successful."});
    ui->boxes.clear();
    RunCv();
    EXPECT_EQ(RunFrames(*inst), 1);
    EXPECT_TRUE(other.inst->Log().Frames().empty());
}

TEST_F(PortChangeOverPty, APortThatDoesNotOpenIsSaidAndTheOldInstrumentGetsNothing) {
    setenv("QEL_COM3", "/nonexistent/qel-test-com3", 1);
    CChildFrame window;
    ui->QueueAnswer(IDOK);  // the failure box
    ChooseWithOk(3);
    EXPECT_EQ(g_nComPort, 3);
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{
                               "Cannot open COM3 (/nonexistent/qel-test-com3).\n\nMake sure the "
                               "instrument is connected and powered on."});
    ui->boxes.clear();

    ui->QueueAnswer(IDOK);  // the run's "Link failed."
    RunCv();
    EXPECT_TRUE(inst->Log().Frames().empty());
    EXPECT_TRUE(other.inst->Log().Frames().empty());
    unsetenv("QEL_COM3");
}

}  // namespace
