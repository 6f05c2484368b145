// An instrument left streaming by a program that ended mid-run without stopping it (killed):
// the next start-up and the next run's link set-up stop it, drain the line, handshake again
// and say so; the run then gets every point. Over a pseudo-terminal in real time.
#include <stdlib.h>

#include <algorithm>
#include <string>

#include "app/AppIds.h"
#include "app/Globals.h"
#include "link/ComPort.h"
#include "link/LinkTexts.h"
#include "link/StrayStream.h"
#include "testing/run/DocOnInstrument.h"

using namespace AppIds;

namespace {

class LeftStreaming : public DocOnInstrument {
protected:
    void SetUp() override {
        DocOnInstrument::SetUp();
        if (IsSkipped()) return;
        Connect();
    }
    // A slow CV (10 ms a point, 3000 points) whose program drops the line after 20 points
    // without a stop byte: the instrument goes on streaming to nobody.
    void LeaveStreaming() {
        SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.5f, 4, 0.1f);
        inst->Log().Clear();
        bool dropped = false;
        SetPumpHook([&] {
            if (doc->m_bRunning && !dropped && Replies(inst->Log().Entries()) >= 20) {
                dropped = true;
                CloseLinkPort();
            }
        });
        doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
        PumpMessages();
        SetPumpHook({});
        ASSERT_TRUE(dropped);
        for (const emu::LogEntry& e : inst->Log().Entries())  // no stop byte reached it
            ASSERT_FALSE(e.kind == emu::LogEntry::Kind::Control && e.byte == 27);
        // A new process: nothing pending, identity and calibration not read, the line opened
        // afresh.
        SetPendingRestFrames({});
        g_bIdentityRead = 0;
        g_strInstrumentSerial.clear();
        ResetCalibrationGlobals();
        ui->boxes.clear();
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
        g_bLinkOK = 1;
        // Still streaming.
        inst->Log().Clear();
        ASSERT_TRUE(inst->Log().WaitFor([](const std::vector<emu::LogEntry>& log) { return Replies(log) >= 3; },
                                        60000));  // a limit that only guards a hang
        inst->Log().Clear();
    }
    static int Replies(const std::vector<emu::LogEntry>& log) {
        return int(std::count_if(log.begin(), log.end(),
                                 [](const emu::LogEntry& e) { return e.kind == emu::LogEntry::Kind::Reply; }));
    }
    // Stop bytes the instrument took before the first command frame (a run's own end sends
    // its pair after its frames).
    int StopBytesFirst() const {
        int n = 0;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind == emu::LogEntry::Kind::Frame) break;
            n += e.kind == emu::LogEntry::Kind::Control && e.byte == 27;
        }
        return n;
    }
    bool Said() const {
        const std::vector<std::string> texts = ui->Texts();
        return std::count(texts.begin(), texts.end(), LinkText::kStrayRunStopped) == 1;
    }
    // No byte arrives on the line for 200 ms.
    static bool Quiet() {
        CComPort port;
        while (port.ReadByteNoWait() >= 0) {
        }
        return port.ReadByteTimed(200) == 0xFFFF;
    }
};

TEST_F(LeftStreaming, TheRunsLinkSetUpStopsItAndGetsEveryPoint) {
    LeaveStreaming();
    SetCvFromOxidised(doc->NextRunParams(SetupWriter::TestBed), -0.05f, 2, 1.0f);  // 600 points
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    EXPECT_EQ(doc->m_bRunFailed, 0);
    EXPECT_EQ(doc->m_setup.PointCount, 600);
    EXPECT_EQ(g_strInstrumentSerial, "EMULATED-INST-01");  // not mixed with the old points
    EXPECT_EQ(StopBytesFirst(), 2);
    EXPECT_TRUE(Said());
    for (const std::string& t : ui->Texts())
        if (t != LinkText::kStrayRunStopped) ADD_FAILURE() << "box: " << t;

    // The next run finds a quiet line: nothing sent, nothing said.
    ui->boxes.clear();
    inst->Log().Clear();
    doc->Commands().Invoke(ID_CONTROL_RUNEXPERIMENT);
    PumpMessages();
    EXPECT_EQ(doc->m_setup.PointCount, 600);
    EXPECT_EQ(StopBytesFirst(), 0);
    EXPECT_TRUE(ui->Texts().empty());
}

TEST_F(LeftStreaming, StartUpStopsItWithTheScanAndWithout) {
    for (int scan : {0, 1}) {
        SCOPED_TRACE(scan);
        LeaveStreaming();
        host.autoscan = scan;
        for (int n = 2; n <= 12; ++n)  // the scan finds nothing on the other numbers
            setenv(("QEL_COM" + std::to_string(n)).c_str(), "/nonexistent/qel-test-com", 1);
        CloseLinkPort();
        g_bLinkOK = 0;
        g_nComPort = 1;
        CEcDoc::ResetProcessStateForTests();  // the first document of a new start
        NewDoc();
        EXPECT_EQ(g_nComPort, 1);
        EXPECT_EQ(g_bLinkOK, 1);
        EXPECT_EQ(StopBytesFirst(), 2);
        EXPECT_TRUE(Said());
        EXPECT_TRUE(Quiet());
        CComPort port;
        EXPECT_EQ(port.Handshake(), 1);
    }
    for (int n = 2; n <= 12; ++n) unsetenv(("QEL_COM" + std::to_string(n)).c_str());
}

}  // namespace
