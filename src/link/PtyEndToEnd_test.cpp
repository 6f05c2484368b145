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
#include "link/CalibrationGlobals.h"
#include "link/ComPort.h"
#include "link/InstCmd.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/TermiosSerialPort.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"

namespace {

// Found from the running test binary instead of the working directory, so the test can be started
// anywhere, but moving either program within the build tree breaks the path.
std::string EmulatorProgram()
{
    auto self = std::filesystem::read_symlink("/proc/self/exe");
    // <build>/src/link/link_test -> <build>/tools/emulator/qel-emu
    return (self.parent_path().parent_path().parent_path() / "tools" / "emulator" / "qel-emu").string();
}

// Owns the emulator child. The destructor stops it too, so a failed ASSERT that leaves the test
// early does not leave the process running.
struct EmuProcess {
    pid_t pid = -1;
    std::string path;
    // Blocks until the child prints its first line, taken as the path of its line. Returns 0 if no
    // path came: when exec fails the child exits with 127, the pipe closes and `path` stays empty.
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
            // _exit, since the forked copy must not run the test program's exit handlers or flush
            // its buffers a second time.
            _exit(127);
        }
        // While the parent held this write end, read() would never report end of file for a child
        // that died silently.
        close(out[1]);
        char c;
        while (read(out[0], &c, 1) == 1 && c != '\n') path.push_back(c);
        close(out[0]);
        return !path.empty();
    }
    int Stop()
    {
        // Guards kill(), for which -1 and 0 mean whole sets of processes; it also makes a second
        // Stop, such as the destructor's, do nothing.
        if (pid <= 0) return -1;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        // Death by a signal gives -1, so the tests' expected 0 requires the emulator to catch
        // SIGTERM and exit normally.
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
    // The process id keeps test programs running at the same time from sharing a log.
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
    // Command 62 is written byte by byte here, without a command class; its reply is read in wire
    // order, 16 identity characters and then the two version bytes.
    for (int b : {62, 0, 0, 0}) port.WriteByte(b);
    std::string ident;
    for (int i = 0; i < 16; ++i) ident.push_back(char(port.ReadByte()));
    EXPECT_EQ(port.m_bTimedOut, 0);
    EXPECT_EQ(ident, "EMULATED-INST-01");
    // 0x12 then 0x03 gives 4611; swapped bytes would give 786.
    EXPECT_EQ(port.ReadUInt16(), float(0x12 * 256 + 0x03));  // version, high byte first on the wire

    ResetLinkGlobals();
    SetSerialPortFactory({});
    unsetenv("QEL_COM1");
    // Stop waits for the child to exit, so the log read below is no longer being written.
    EXPECT_EQ(emuProc.Stop(), 0);

    std::ifstream f(log);
    std::string text((std::istreambuf_iterator<char>(f)), {});
    std::remove(log.c_str());
    EXPECT_NE(text.find("handshake code=0x23 accepted"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 31 counted []"), std::string::npos) << text;
    EXPECT_NE(text.find("frame 62 counted []"), std::string::npos) << text;
}

// What scripts/run attaches: the program's instrument streams the points of a sweep from its
// emulated cell, so a CV run through the engine completes on the real line.
TEST(PtyEndToEnd, CvRunThroughQelEmu)
{
    if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
    std::string program = EmulatorProgram();
    ASSERT_TRUE(std::filesystem::exists(program)) << program;
    char tmpl[] = "/tmp/qel_ptycv_XXXXXX";
    // mkdtemp replaces the X's in place, so `tmpl` must be a writable array and is copied only
    // afterwards.
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string home = tmpl;
    setenv("QEL_HOME", home.c_str(), 1);
    Locations::ResetForTests();

    EmuProcess emuProc;
    ASSERT_TRUE(emuProc.Start(program, home + "/frames.txt"));
    setenv("QEL_COM1", emuProc.path.c_str(), 1);
    SetClock(nullptr);
    ScriptedUi ui;
    ResetGlobalsForTests();
    g_nDataLength = CEcRun::kMinDataLength;
    ResetLinkGlobals();
    ResetCalibrationGlobals();
    ResetRunFlags();
    InstallTermiosSerialPortFactory();
    g_nComPort = 1;
    g_nViewWidth = 800;
    g_nViewHeight = 600;
    SerialPort* port = ReplaceLinkPort();
    ASSERT_TRUE(port && port->Open(1, 115200));
    // The port was opened directly, with no CComPort handshake, so the link flag is set by hand.
    g_bLinkOK = 1;

    // 0.2 -> -0.2 -> 0.2 V at 1 V/s: 800 points in 0.8 s.
    auto r = std::make_unique<CEcRun>();
    r->TechniqueId = 0;
    r->QuietTime = 0;
    r->CurrentPolarity = 1;
    // Starting at the upper limit makes the first segment run downwards, which the peak search
    // below relies on.
    r->InitE = r->HighE = 0.2f;
    r->LowE = -0.2f;
    r->ScanRate = 1.0f;
    r->SweepSegments = r->SweepSegments2 = 2;
    r->Sensitivity = 1e-4f;
    r->SensitivityIndex = 3;
    r->SampleInterval = r->SampleInterval2 = 0.001f;
    DiscardDrawContext dc(800, 600);
    EXPECT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->LinkLost, 0);
    EXPECT_GE(r->PointCount, 780);
    EXPECT_LE(r->PointCount, 820);
    // The reduction peak of the cell's couple lies near its formal potential, 0 V.
    int peak = 0;
    // Only the first half, about 400 points, belongs to the downward sweep; reduction current
    // counts as positive here, so the peak is the largest value.
    for (int k = 0; k < r->PointCount / 2; ++k)
        if (r->MainY[k] > r->MainY[peak]) peak = k;
    EXPECT_GT(r->MainY[peak], 2e-5f);
    // Accepts -0.05 to -0.01 V: a reversible one-electron couple peaks some 28 mV beyond its
    // formal potential.
    EXPECT_NEAR(r->MainX[peak], -0.03f, 0.02f);
    // A run that goes well shows no message box, so each one fails the test with its text.
    for (const std::string& t : ui.Texts()) ADD_FAILURE() << "box: " << t;

    // The run is destroyed before the link globals are reset, so its destructor still finds them
    // as the run left them.
    r.reset();
    ResetLinkGlobals();
    SetSerialPortFactory({});
    unsetenv("QEL_COM1");
    EXPECT_EQ(emuProc.Stop(), 0);
    unsetenv("QEL_HOME");
    Locations::ResetForTests();
    std::error_code ec;
    // With `ec` a failed removal is not thrown, so leftover files cannot fail the test.
    std::filesystem::remove_all(home, ec);
}
