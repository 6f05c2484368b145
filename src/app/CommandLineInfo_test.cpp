/*
 * Runs a table of argument lists through the parser and checks the shell command, file name, macro
 * switch and macro file each one leaves.
 */
#include "app/CommandLineInfo.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandLineInfo, FlagsAndFileNames) {
    // In the row "-p", "-dde", "b.bin", "c.bin", both flags are dropped, b.bin fills the empty
    // name and c.bin finds it taken.
    const struct {
        std::vector<std::string> args;
        CCommandLineInfoQEL::ShellCommand shell;
        const char* file;
        int runMacro;
        const char* macro;
    } cases[] = {
        {{}, CCommandLineInfoQEL::FileNew, "", 0, ""},
        {{"-runmacro:m.mcr"}, CCommandLineInfoQEL::FileNew, "", 1, "m.mcr"},
        {{"/runmacro:/data/m.mcr"}, CCommandLineInfoQEL::FileNew, "", 1, "/data/m.mcr"},
        {{"-RunMacro:m.mcr"}, CCommandLineInfoQEL::FileNew, "", 0, ""},
        // "/" starts an absolute path unless the macro flag follows it.
        {{"/RunMacro:m.mcr"}, CCommandLineInfoQEL::FileOpen, "/RunMacro:m.mcr", 0, ""},
        {{"/home/lab/run.1/a.bin"}, CCommandLineInfoQEL::FileOpen, "/home/lab/run.1/a.bin", 0, ""},
        {{"a.bin", "-runmacro:m.mcr"}, CCommandLineInfoQEL::FileOpen, "a.bin", 1, "m.mcr"},
        {{"-p", "-dde", "b.bin", "c.bin"}, CCommandLineInfoQEL::FileOpen, "b.bin", 0, ""},
        {{"-runmacro"}, CCommandLineInfoQEL::FileNew, "", 0, ""},
    };
    for (const auto& c : cases) {
        // A new object for each row, because a file name kept from an earlier row would block the
        // next one.
        CCommandLineInfoQEL info;
        info.ParseCommandLine(c.args);
        // The empty list has no first argument to label a failure with.
        const std::string what = c.args.empty() ? "(none)" : c.args[0];
        EXPECT_EQ(info.m_nShellCommand, c.shell) << what;
        EXPECT_EQ(info.m_strFileName, c.file) << what;
        EXPECT_EQ(info.m_bRunMacro, c.runMacro) << what;
        EXPECT_EQ(info.m_strMacroFile, c.macro) << what;
    }
}

}  // namespace
