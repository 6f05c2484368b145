// The termios port on a bare pseudo-terminal: an idle line costs its reader no wake-ups, a
// device refused as busy is said to be in use, and a program that ends without closing the
// line leaves it to the next user.
#include "platform/TermiosSerialPort.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

namespace {

constexpr uid_t kNobody = 65534;

// A pseudo-terminal's master held by the test; the slave is the line under test, open to
// every user as a serial port in the users' group would be.
struct Pty {
    int master = -1;
    std::string slave;
    Pty() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
        slave = ptsname(master);
        chmod(slave.c_str(), 0666);
    }
    ~Pty() {
        if (master >= 0) close(master);
    }
};

// Voluntary context switches of every thread of this process.
long Wakeups() {
    long total = 0;
    DIR* dir = opendir("/proc/self/task");
    if (!dir) return -1;
    while (dirent* e = readdir(dir)) {
        if (e->d_name[0] == '.') continue;
        std::ifstream in(std::string("/proc/self/task/") + e->d_name + "/status");
        for (std::string line; std::getline(in, line);)
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::stol(line.substr(24));
    }
    closedir(dir);
    return total;
}

// What a child process gets: `work` runs there as a user who is not the superuser when the test
// runs as the superuser (who passes the exclusive mode); its result is the exit status.
template <class Work>
int InChildAsUser(Work work) {
    const pid_t pid = fork();
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(kNobody) != 0 || setuid(kNobody) != 0)) _exit(100);
        _exit(work());
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TermiosSerialPort, AnIdleLineCostsTheReaderNoWakeups) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    TermiosSerialPort port;
    ASSERT_TRUE(port.OpenPath(pty.slave, 115200));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the reader is waiting
    const long before = Wakeups();
    std::this_thread::sleep_for(std::chrono::seconds(2));
    // The test's own sleep wakes once; a reader that polled would wake ten times.
    EXPECT_LE(Wakeups() - before, 3);
    // Bytes still arrive at once.
    const uint8_t b = 0x42;
    ASSERT_EQ(write(pty.master, &b, 1), 1);
    port.AwaitInput(2000000);
    EXPECT_EQ(port.ReadByte(), 0x42);
}

TEST(TermiosSerialPort, ABusyDeviceIsInUse) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    // Another program put the line in exclusive mode.
    const int other = open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(other, 0);
    ASSERT_EQ(ioctl(other, TIOCEXCL), 0);
    EXPECT_EQ(InChildAsUser([&] {
                  TermiosSerialPort port;
                  return port.OpenPath(pty.slave, 115200) ? 0 : port.OpenError();
              }),
              kPortInUse);
    ioctl(other, TIOCNXCL);
    close(other);
}

TEST(TermiosSerialPort, AProgramEndingWithoutCloseLeavesThePseudoTerminalToTheNextUser) {
    Pty pty;
    ASSERT_FALSE(pty.slave.empty());
    // A program that opened the line and ended at once, as forcequit or a kill ends it.
    const pid_t pid = fork();
    if (pid == 0) {
        TermiosSerialPort port;
        _exit(port.OpenPath(pty.slave, 115200) ? 0 : 1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(InChildAsUser([&] {
                  TermiosSerialPort port;
                  return port.OpenPath(pty.slave, 115200) ? 0 : port.OpenError();
              }),
              0);
    // While a program holds it, the next one is told that it is in use.
    TermiosSerialPort holder;
    ASSERT_TRUE(holder.OpenPath(pty.slave, 115200));
    EXPECT_EQ(InChildAsUser([&] {
                  TermiosSerialPort port;
                  return port.OpenPath(pty.slave, 115200) ? 0 : port.OpenError();
              }),
              kPortInUse);
}

}  // namespace
