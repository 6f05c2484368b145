// A line that hangs up during a run (a serial adapter pulled out) and comes back at its name
// (plugged in again): the run ends as a lost link, and the next run from the menu, on the line
// come back, runs whole. Over a pseudo-terminal in real time.
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>

#include "app/AppIds.h"
#include "app/Globals.h"
#include "link/LinkGlobals.h"
#include "link/LinkTexts.h"
#include "platform/TermiosSerialPort.h"
#include "testing/run/DocOnInstrument.h"

namespace {

class LineReturns : public DocOnInstrument {};

TEST_F(LineReturns, ARunAfterTheLineCameBackRunsWhole) {
    const std::string link = ::testing::TempDir() + "qel-line-returns-" + std::to_string(getpid());
    // Pulled out at the run's first answers (its set-up) and within its points.
    for (const long into : {1L, 200L}) {
        SCOPED_TRACE(testing::Message() << "hung up after " << into << " replies of the run");
        MakeInstrument();
        pty = std::make_unique<emu::PtyTransport>(inst);
        pty->SetLinkPath(link);
        ASSERT_TRUE(pty->Start());
        setenv("QEL_COM1", link.c_str(), 1);
        SetSerialPortFactory([] { return std::make_unique<TermiosSerialPort>(); });
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        g_bLinkOK = 1;
        g_bAutoSave = 0;
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.05f, 2, 1.0f);  // 600 points
        ASSERT_EQ(inst->ApplyFault("line-returns=200"), 1);
        ui->boxes.clear();
        inst->Log().Clear();
        bool pulled = false;
        SetPumpHook([&] {
            if (pulled || !doc->m_bRunning) return;
            const auto& log = inst->Log().Entries();
            const long replies = std::count_if(log.begin(), log.end(), [](const emu::LogEntry& e) {
                return e.kind == emu::LogEntry::Kind::Reply;
            });
            if (replies < into) return;
            pulled = true;
            pty->Hangup();
        });
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        ASSERT_TRUE(pulled);
        ASSERT_TRUE(pty->HungUp());
        bool linkFailed = false;
        for (const std::string& t : ui->Texts()) linkFailed = linkFailed || t.rfind("Link failed.", 0) == 0;
        EXPECT_TRUE(linkFailed) << testing::PrintToString(ui->Texts());
        // A limit that only guards a hang.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (pty->LineReturns() == 0 && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        ASSERT_EQ(pty->LineReturns(), 1);

        // Run again from the menu, as the user would.
        ui->boxes.clear();
        doc->Commands().Invoke(AppIds::ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        EXPECT_EQ(doc->m_bRunFailed, 0);
        EXPECT_EQ(doc->m_setup.PointCount, 600);
        // A run the hang-up left going may be stopped and said; no failure is.
        for (const std::string& t : ui->Texts())
            if (!LinkText::IsStrayNotice(t, LinkText::kStrayRunStopped) &&
                !LinkText::IsStrayNotice(t, LinkText::kStrayRunStoppedCellMayBeOn))
                ADD_FAILURE() << "box: " << t;
        CloseLinkPort();
        StopServing();
    }
}

}  // namespace
