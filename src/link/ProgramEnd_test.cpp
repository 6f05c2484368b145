// How the built qel ends, beside the software instrument behind a pseudo-terminal: every way
// it ends leaves the line to the next program, a user's included, and a SIGALRM sent from
// outside after a request to end is one more request, not the program's own deadline.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "testing/macro/ProgramUnderTest.h"

namespace {
using namespace programtest;

constexpr uid_t kNobody = 65534;

class ProgramEnd : public ProgramFixture {
protected:
    void SetUp() override { Prepare("runs"); }

    void StartInstrument() {
        emu.firstLine.clear();
        ASSERT_TRUE(emu.Start({emulator, "--log", tmp + "/frames.txt"}, {}, true));
        ASSERT_FALSE(emu.firstLine.empty());
        // Any user may use the line, as a serial port in the users' group may be.
        chmod(emu.firstLine.c_str(), 0666);
    }
    void StartProgram(const std::string& macro) {
        std::ofstream(tmp + "/m.mcr", std::ios::binary) << McrFile(macro);
        ASSERT_TRUE(
            program.Start({qel, "-runmacro:" + tmp + "/m.mcr"},
                          {"QEL_HOME=" + tmp + "/home", "QEL_COM1=" + emu.firstLine,
                           "QEL_DEBUG_LOG=" + tmp + "/debug.log", "QT_QPA_PLATFORM=offscreen"},
                          false));
    }
    // `text` in the instrument's log past `from`.
    bool Logged(const std::string& text, size_t from = 0, int seconds = 90) {
        return WaitFor(
            [&] { return FileText(tmp + "/frames.txt").find(text, from) != std::string::npos; },
            seconds);
    }
    size_t LogSize() { return FileText(tmp + "/frames.txt").size(); }
    // The errno of opening the line as a user who is not the superuser (0: it opened); the
    // superuser passes the exclusive mode, so the test opens it as nobody.
    int OpenAsUser() const {
        const pid_t pid = fork();
        if (pid == 0) {
            if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
            const int fd = open(emu.firstLine.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            if (fd < 0) _exit(errno);
            close(fd);
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    Child emu, program;
};

std::string Macro(std::initializer_list<std::string> lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\r\n";
    return text;
}

// A CV of some minutes.
const std::string kLongCv =
    Macro({"tech: cv", "ei: 0", "eh: 0.5", "el: -0.5", "v: 0.005", "qt: 0", "run"});

// Each start also says that it stopped an earlier run exactly when the program before it was
// killed in one, a run with a reading only every second included.
TEST_F(ProgramEnd, EveryEndLeavesTheLineToTheNextUser) {
    struct Case {
        const char* name;
        std::string macro;
        int signal;  // 0: the macro ends the program
    };
    const Case cases[] = {
        {"forcequit", Macro({"forcequit: plainquitz"}), 0},
        {"forcequit after a run",
         Macro({"tech: cv", "ei: 0", "eh: 0.1", "el: -0.1", "v: 0.1", "qt: 0", "run",
                "forcequit: plainquitz"}),
         0},
        {"killed in a run of a reading a second",
         Macro({"tech: cv", "ei: 0", "eh: 0.5", "el: -0.5", "v: 0.001", "qt: 0", "run"}), SIGKILL},
        {"SIGTERM in a run", kLongCv, SIGTERM},
        {"forcequit after a run ended by SIGTERM", Macro({"forcequit: plainquitz"}), 0},
    };
    const std::string macroLog = tmp + "/home/macro.log";
    StartInstrument();
    bool killed = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t from = LogSize();
        const size_t saidFrom = FileText(macroLog).size();
        StartProgram(c.macro);
        if (c.signal) {
            ASSERT_TRUE(Logged("frame 13", from));
            program.Signal(c.signal);
        }
        const int status = program.Wait(120);
        if (c.signal != SIGKILL) {
            EXPECT_EQ(status, 0);
        }
        EXPECT_EQ(OpenAsUser(), 0);
        const std::string said = FileText(macroLog).substr(saidFrom);
        EXPECT_EQ(said.find("still running an earlier experiment") != std::string::npos, killed) << said;
        killed = c.signal == SIGKILL;
    }
    // The killed run is left to the next start; the line is still free to open.
    EXPECT_EQ(emu.Stop(), 0);
}

// TERM, then ALRM from outside 1 ms or 300 ms later, during a CV: the run is stopped and the
// instrument left at rest as after TERM alone (the closing frames follow the stop bytes), and
// the program ends by itself.
TEST_F(ProgramEnd, AnAlarmFromOutsideAfterARequestToEndIsARequestToo) {
    for (int ms : {1, 300}) {
        SCOPED_TRACE(ms);
        StartInstrument();
        StartProgram(kLongCv);
        ASSERT_TRUE(Logged("frame 13"));
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        program.Signal(SIGTERM);
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        program.Signal(SIGALRM);
        EXPECT_EQ(program.Wait(60), 0);
        const std::string frames = FileText(tmp + "/frames.txt");
        const size_t stop = frames.rfind("control 27");
        ASSERT_NE(stop, std::string::npos) << LastLines(frames, 20);
        EXPECT_NE(frames.find("frame 1 ", stop), std::string::npos)
            << LastLines(frames, 20);  // cell off
        EXPECT_NE(frames.find("frame 145 ", stop), std::string::npos)
            << LastLines(frames, 20);  // the last
        EXPECT_EQ(emu.Stop(), 0);
    }
}

// A request to end as early as the program can take one ends it as any other does, and a
// start beside an instrument left running by a killed program takes it back before it ends.
TEST_F(ProgramEnd, ARequestToEndAtTheVeryStartEndsItCleanly) {
    StartInstrument();
    // A CV with a point every 500 ms, its program killed.
    StartProgram(Macro({"tech: cv", "ei: 0", "eh: 0.5", "el: -0.5", "v: 0.002", "qt: 0", "run"}));
    ASSERT_TRUE(Logged("frame 13"));
    program.Signal(SIGKILL);
    program.Wait(60);
    const size_t from = LogSize();
    const auto start = std::chrono::steady_clock::now();
    StartProgram(Macro({"disp: started"}));
    // The moment the handler is in: SIGTERM caught (bit 15 of SigCgt).
    const std::string status = "/proc/" + std::to_string(program.pid) + "/status";
    bool caught = false;
    while (!caught && std::chrono::steady_clock::now() - start < std::chrono::seconds(60)) {
        for (const std::string& line : Lines(FileText(status)))
            if (line.rfind("SigCgt:", 0) == 0)
                caught = (std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1;
        if (!caught) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    ASSERT_TRUE(caught);
    program.Signal(SIGTERM);
    EXPECT_EQ(program.Wait(60), 0);
    EXPECT_TRUE(Logged("control 27", from, 1));
    // The instrument sends nothing more.
    const size_t after = LogSize();
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_EQ(LogSize(), after) << FileText(tmp + "/frames.txt").substr(after);
    EXPECT_EQ(OpenAsUser(), 0);
    EXPECT_EQ(emu.Stop(), 0);
}

}  // namespace
