// The built qel-emu program behind a real pseudo-terminal, reached through the termios port.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "PtyTransport.h"
#include "app/Globals.h"
#include "link/ComPort.h"
#include "link/InstCmd.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/ScriptedUi.h"
#include "platform/TermiosSerialPort.h"

namespace {

std::string EmulatorProgram()
{
    auto self = std::filesystem::read_symlink("/proc/self/exe");
    // <build>/src/link/link_test -> <build>/tools/emulator/qel-emu
    return (self.parent_path().parent_path().parent_path() / "tools" / "emulator" / "qel-emu").string();
}

struct EmuProcess {
    pid_t pid = -1;
    std::string path;
    int Start(const std::string& program, const std::string& logFile)
    {
        int out[2];
        if (pipe(out) != 0) return 0;
        pid = fork();
        if (pid == 0) {
            int devnull = open("/dev/null", O_RDONLY);
            dup2(devnull, 0);
            dup2(out[1], 1);
            close(out[0]);
            execl(program.c_str(), program.c_str(), "--log", logFile.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(out[1]);
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') path.push_back(c);
        close(out[0]);
        return !path.empty();
    }
    int Stop()
    {
        if (pid <= 0) return -1;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~EmuProcess() { Stop(); }
};

}  // namespace

TEST(PtyEndToEnd, HandshakePurgeAndIdentityThroughQelEmu)
{
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    std::string program = EmulatorProgram();
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    std::string log = std::filesystem::temp_directory_path() / ("qel_frames_" + std::to_string(getpid()) + ".txt");

    EmuProcess emuProc;
    ASSERT_TRUE(emuProc.Start(program, log));
    setenv("QEL_COM1", emuProc.path.c_str(), 1);
    SetClock(nullptr);
    ScriptedUi ui;
    ResetLinkGlobals();
    InstallTermiosSerialPortFactory();
    g_nComPort = 1;

    CComPort port;
    ASSERT_EQ(port.Open(), 1);
    EXPECT_TRUE(ui.boxes.empty());
    EXPECT_EQ(port.Handshake(), 1);
    CInstCmd purge;
    purge.PurgeOn();
    EXPECT_EQ(purge.m_bLinkOK, 1);
    ASSERT_EQ(port.Handshake(), 1);
    for (int b : {62, 0, 0, 0}) port.WriteByte(b);
    std::string ident;
    for (int i = 0; i < 16; ++i) ident.push_back(char(port.ReadByte()));
    EXPECT_EQ(port.m_bTimedOut, 0);
    EXPECT_EQ(ident, "EMULATED-INST-01");
    EXPECT_EQ(port.ReadUInt16(), float(0x12 * 256 + 0x03));  // version, high byte first on the wire

    ResetLinkGlobals();
    SetSerialPortFactory({});
    unsetenv("QEL_COM1");
    EXPECT_EQ(emuProc.Stop(), 0);

    std::ifstream f(log);
    std::string text((std::istreambuf_iterator<char>(f)), {});
    std::remove(log.c_str());
    EXPECT_NE(text.find("handshake code=0x23 accepted"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 31 counted []"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 62 counted []"), std::string::npos) << text;
}
