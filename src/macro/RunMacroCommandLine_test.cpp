// "qel -runmacro:<file>" against the software instrument: the program started as a user
// starts it, with qel-emu behind a real pseudo-terminal, runs the file's macro after start-up.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PtyTransport.h"
#include "platform/BytesRead.h"
#include "platform/TextFormat.h"
#include "testing/macro/ProgramUnderTest.h"

namespace {

// The frames an instrument log holds besides the cell-off frame (command 1) that a start sends
// when it takes the line over.
int FramesBesideCellOff(const std::string& frames) {
    int n = 0;
    for (size_t at = frames.find("frame"); at != std::string::npos; at = frames.find("frame", at + 1))
        n += frames.compare(at, 18, "frame 1 counted []") != 0;
    return n;
}
namespace fs = std::filesystem;
using namespace programtest;

class RunMacroCommandLine : public ProgramFixture {
protected:
    void SetUp() override { Prepare("runs"); }
    // Starts the emulator, then qel with `flag` + the macro file; waits until `ready` holds,
    // notes the bytes qel has read by then, then closes both. Returns qel's exit status.
    int RunQel(const std::string& flag, const std::function<bool()>& ready) {
        Child emu;
        EXPECT_TRUE(emu.Start({emulator, "--log", tmp + "/frames.txt"}, {}, true));
        EXPECT_FALSE(emu.firstLine.empty());
        Child program;
        const std::vector<std::string> env = {
            "QEL_HOME=" + tmp + "/home", "QEL_COM1=" + emu.firstLine,
            "QEL_DEBUG_LOG=" + tmp + "/debug.log", "QT_QPA_PLATFORM=offscreen"};
        EXPECT_TRUE(program.Start({qel, flag + tmp + "/loops.mcr"}, env, false));
        EXPECT_TRUE(WaitFor(ready)) << "qel did not get there";
        bytesRead = BytesReadBy(std::to_string(program.pid));
        const int status = program.Stop();
        EXPECT_EQ(emu.Stop(), 0);
        return status;
    }
    long long bytesRead = -1;
};

TEST_F(RunMacroCommandLine, RunsTheFileAfterStartUpAndKeepsItAsTheMacroText) {
    const std::string text =
        "folder: " + tmp +
        "/runs\r\nfileno: 10\r\nfor: 2\r\nfora: 3\r\ndisp: pass\r\nnexta\r\n"
        "disp: outer\r\nnext\r\ncall: Tail\r\ndisp: done\r\nsub: Tail\r\ndisp: in sub\r\nret\r\n";
    std::ofstream(tmp + "/loops.mcr", std::ios::binary) << McrFile(text);

    const std::string log = tmp + "/debug.log";
    const std::string macroLog = tmp + "/home/macro.log";
    // The macro log's last line says the macro ran to its end.
    const int status = RunQel("-runmacro:", [&] {
        return FileText(macroLog).find("Macro End: ") != std::string::npos;
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(FileText(macroLog).find("Macro End: The macro ran to its end.\n"), std::string::npos)
        << FileText(macroLog);
    EXPECT_EQ(
        Lines(FileText(log)),
        (std::vector<std::string>{"pass_A1_1", "pass_A2_1", "pass_A3_1", "outer_1", "pass_A1_2",
                                  "pass_A2_2", "pass_A3_2", "outer_2", "in sub", "done"}));
    // The instrument saw the start-up's handshake and cell off, and nothing from the macro.
    const std::string frames = FileText(tmp + "/frames.txt");
    EXPECT_NE(frames.find("handshake"), std::string::npos) << frames;
    EXPECT_EQ(FramesBesideCellOff(frames), 0) << frames;
    // The configuration file keeps the file's text with one line feed as the macro text.
    const std::u16string kept = Utf8ToUtf16(text + "\n");
    std::string stored(4, '\0');
    const uint32_t bytes = uint32_t(kept.size() * 2);
    for (int i = 0; i < 4; ++i) stored[size_t(i)] = char((bytes >> (8 * i)) & 0xFF);
    for (char16_t u : kept) stored += std::string{char(u & 0xFF), char(u >> 8)};
    EXPECT_NE(FileText(tmp + "/home/qel.cfg").find(stored), std::string::npos);
}

TEST_F(RunMacroCommandLine, TheFlagIsSpelledWithItsCase) {
    std::ofstream(tmp + "/loops.mcr", std::ios::binary) << std::string("\x0b\0\0\0disp: never", 15);
    const std::string home = tmp + "/home";
    // Nothing marks the end of the start action: give it the time the run above needed.
    const auto started = std::chrono::steady_clock::now();
    const int status = RunQel("-RunMacro:", [&] {
        return fs::exists(home + "/qel.ini") && fs::exists(home + "/qel.cfg") &&
               std::chrono::steady_clock::now() - started > std::chrono::seconds(3);
    });
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(fs::exists(tmp + "/debug.log"));
}

// A gigabyte of zeros named as the start-up macro: refused from its length word, at once,
// with the file's name in the macro log; nothing runs.
TEST_F(RunMacroCommandLine, AFileOfZerosIsRefusedAndRunsNothing) {
    const std::string path = tmp + "/loops.mcr";
    std::ofstream(path, std::ios::binary).close();
    fs::resize_file(path, uintmax_t(1) << 30);
    const std::string macroLog = tmp + "/home/macro.log";
    // The log's start line names the file too: wait for the refusal itself.
    const int status = RunQel("-runmacro:", [&] {
        return FileText(macroLog).find("does not match the text it holds") != std::string::npos;
    });
    EXPECT_EQ(status, 0);
    EXPECT_NE(FileText(macroLog).find("The text length that the macro file " + path +
                                      " gives does not match the text it holds."),
              std::string::npos)
        << FileText(macroLog);
    EXPECT_GE(bytesRead, 0);
    EXPECT_LT(bytesRead, kFarLessThanAGigabyte);  // start-up included
    EXPECT_EQ(FramesBesideCellOff(FileText(tmp + "/frames.txt")), 0);
}

// The instrument's line drops in the third of four passes of run and save (its program ends
// as the second pass's file appears): the failure is in the macro log, the macro ends before
// its next line, and no file holds another pass's data.
TEST_F(RunMacroCommandLine, ALineLostInTheThirdPassEndsTheMacro) {
    const std::string runs = tmp + "/runs";
    const std::string text = "tech: cv\r\nei: 0\r\neh: 0.05\r\nel: -0.05\r\nqt: 0\r\nv: 0.5\r\n"
                             "sens: 1e-4\r\nfolder: " + runs +
                             "\r\nfor: 4\r\nrun\r\nsave: c\r\nnext\r\ndisp: pastloop\r\n";
    std::ofstream(tmp + "/four.mcr", std::ios::binary) << McrFile(text);
    Child emu;
    ASSERT_TRUE(emu.Start({emulator}, {}, true));
    Child program;
    const std::vector<std::string> env = {
        "QEL_HOME=" + tmp + "/home", "QEL_COM1=" + emu.firstLine,
        "QEL_DEBUG_LOG=" + tmp + "/debug.log", "QT_QPA_PLATFORM=offscreen"};
    ASSERT_TRUE(program.Start({qel, "-runmacro:" + tmp + "/four.mcr"}, env, false));
    ASSERT_TRUE(WaitFor([&] { return fs::exists(runs + "/c_2.bin"); }, 120));
    emu.Stop();
    const std::string macroLog = tmp + "/home/macro.log";
    EXPECT_TRUE(WaitFor([&] {
        return FileText(macroLog).find("Link failed.") != std::string::npos;
    })) << FileText(macroLog);
    // Its last line says where the macro ended, not that it ran to its end.
    EXPECT_TRUE(WaitFor([&] {
        return FileText(macroLog).find("Macro End: The macro ended at \"run\", before its end") !=
               std::string::npos;
    })) << FileText(macroLog);
    EXPECT_EQ(FileText(macroLog).find("ran to its end"), std::string::npos);
    // Time for a macro that went on to reach its save and its next run.
    std::this_thread::sleep_for(std::chrono::seconds(4));
    EXPECT_EQ(program.Stop(), 0);
    EXPECT_TRUE(fs::exists(runs + "/c_1.bin"));
    EXPECT_FALSE(fs::exists(runs + "/c_3.bin"));
    EXPECT_FALSE(fs::exists(runs + "/c_4.bin"));
    EXPECT_EQ(FileText(tmp + "/debug.log").find("pastloop"), std::string::npos);
}

}  // namespace
