#pragma once
// Test support: the built programs started as a user starts them, as child processes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "PtyTransport.h"
#include "testing/FileBytes.h"

namespace programtest {
namespace fs = std::filesystem;

// <build>/src/macro/macro_test -> <build>/<relative>
inline std::string BuiltProgram(const std::string& relative) {
    return (fs::read_symlink("/proc/self/exe").parent_path().parent_path().parent_path() / relative)
        .string();
}

inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The last `n` lines of `text`, for a failure message.
inline std::string LastLines(const std::string& text, size_t n) {
    const std::vector<std::string> lines = Lines(text);
    std::string tail;
    for (size_t k = lines.size() > n ? lines.size() - n : 0; k < lines.size(); ++k)
        tail += lines[k] + "\n";
    return tail;
}

// A child process; its standard output's first line is kept when asked for.
struct Child {
    pid_t pid = -1;
    std::string firstLine;
    int Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
              bool readFirstLine) {
        int out[2];
        if (pipe(out) != 0) return 0;
        pid = fork();
        if (pid == 0) {
            // As from a terminal: a test runner started in the background may have Ctrl+C,
            // Ctrl+Backslash, hang-up or a broken pipe ignored, and the ignoring would pass to
            // the program.
            for (int s = 1; s <= SIGRTMAX; ++s) signal(s, SIG_DFL);
            const int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(readFirstLine ? out[1] : devnull, 1);
            close(out[0]);
            for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
            std::vector<char*> args;
            for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
            args.push_back(nullptr);
            execv(args[0], args.data());
            _exit(127);
        }
        close(out[1]);
        if (readFirstLine) {
            char c;
            while (read(out[0], &c, 1) == 1 && c != '\n') firstLine.push_back(c);
        }
        close(out[0]);
        return pid > 0;
    }
    // The exit status once the child ends by itself within `seconds`; -1 when it did not
    // exit normally or in time (it is then killed).
    int Wait(int seconds) {
        if (pid <= 0) return -1;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
        int status = 0;
        while (waitpid(pid, &status, WNOHANG) == 0) {
            if (std::chrono::steady_clock::now() > end) return -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Sends `signal`; Wait() then tells how the child ended.
    void Signal(int signal) const {
        if (pid > 0) kill(pid, signal);
    }
    // SIGTERM, then the exit status (-1 when it did not exit normally).
    int Stop() {
        if (pid <= 0) return -1;
        kill(pid, SIGTERM);
        int status = 0;
        waitpid(pid, &status, 0);
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
};

inline bool WaitFor(const std::function<bool()>& done, int seconds = 60) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

// A macro file: the 4-byte length, then the text.
inline std::string McrFile(const std::string& text) {
    std::string file(4, '\0');
    const uint32_t n = uint32_t(text.size());
    for (int i = 0; i < 4; ++i) file[size_t(i)] = char((n >> (8 * i)) & 0xFF);
    return file + text;
}

// The built qel and qel-emu and a temporary folder with a "home" and `folder` in it; skipped
// without pseudo-terminals or without the front end.
class ProgramFixture : public ::testing::Test {
protected:
    void Prepare(const std::string& folder) {
        if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        qel = BuiltProgram("src/gui/qel");
        emulator = BuiltProgram("tools/emulator/qel-emu");
        if (!fs::exists(qel)) GTEST_SKIP() << "built without the front end";
        ASSERT_TRUE(fs::exists(emulator)) << emulator;
        char tmpl[] = "/tmp/qel_program_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        tmp = tmpl;
        fs::create_directory(tmp + "/home");
        fs::create_directory(tmp + "/" + folder);
    }
    void TearDown() override {
        std::error_code ec;
        if (!tmp.empty()) fs::remove_all(tmp, ec);
    }
    std::string qel, emulator, tmp;
};

}  // namespace programtest
