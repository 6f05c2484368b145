// The program's own files (logs, locks) and the locks that keep a second program off the
// same settings and the same serial line.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/BinaryFile.h"
#include "platform/HostileFiles.h"
#include "platform/InstanceLock.h"
#include "platform/OwnFile.h"
#include "platform/TermiosSerialPort.h"

namespace fs = std::filesystem;

namespace {

std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

TEST(OwnFile, NothingPlantedAtTheNameIsFollowedCutOrWaitedOn) {
    HostileFiles files("log");
    const std::string dir = files.Folder();
    const std::string victim = dir + "/victim.txt";
    Write(victim, "precious");
    fs::create_symlink(victim, dir + "/link.log");
    fs::create_symlink(dir + "/nowhere", dir + "/dangling.log");
    fs::create_hard_link(victim, dir + "/second-name.log");

    struct Case {
        std::string path;
        int error;
    } cases[] = {
        {dir + "/link.log", ELOOP},
        {dir + "/dangling.log", ELOOP},
        {dir + "/second-name.log", EMLINK},
        {files.Pipe(), ENXIO},
        {dir + "/folder.log", EISDIR},
    };
    for (const Case& c : cases) {
        for (OwnFileMode mode : {OwnFileMode::Truncate, OwnFileMode::Append}) {
            SCOPED_TRACE(c.path);
            int fd = 0;
            const bool byItself = files.AnswersByItself([&] { fd = OpenOwnFile(c.path, mode); });
            const int error = errno;
            EXPECT_TRUE(byItself);
            EXPECT_EQ(fd, -1);
            EXPECT_EQ(error, c.error) << OwnFileError(error);
            EXPECT_FALSE(OwnFileError(error).empty());
        }
    }
    EXPECT_EQ(Read(victim), "precious");
    EXPECT_FALSE(fs::exists(dir + "/nowhere"));  // a dangling link makes no file either
}

TEST(OwnFile, PlainFilesAreCreatedEmptiedOrAppendedTo) {
    HostileFiles files("log");
    const std::string path = files.Folder() + "/own.log";
    for (const char* text : {"first run", "second"}) {
        const int fd = OpenOwnFile(path, OwnFileMode::Truncate);
        ASSERT_GE(fd, 0);
        ASSERT_TRUE(WriteAllBytes(fd, text, std::strlen(text)));
        close(fd);
        EXPECT_EQ(Read(path), text);
    }
    const int fd = OpenOwnFile(path, OwnFileMode::Append);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(WriteAllBytes(fd, " more", 5));
    close(fd);
    EXPECT_EQ(Read(path), "second more");
    EXPECT_EQ(OpenOwnFile("", OwnFileMode::Append), -1);
}

// Before a file the user names is written over: only nothing, or a plain file the user could
// write in place, may be replaced. A read-only file is refused even for root; another user's
// file is refused for a user who may not write it (tried as "nobody" when the tests run as
// root); a file that is replaced keeps its mode and owner.
TEST(OwnFile, OnlyAFileTheUserMayWriteIsReplaced) {
    HostileFiles files("dat");
    const std::string dir = files.Folder();
    Write(dir + "/mine.dat", "mine");
    Write(dir + "/readonly.dat", "keep");
    chmod((dir + "/readonly.dat").c_str(), 0444);
    Write(dir + "/nowrite.dat", "keep");
    chmod((dir + "/nowrite.dat").c_str(), 0);
    fs::create_symlink(dir + "/mine.dat", dir + "/link.dat");
    struct Case {
        std::string name;
        int why;
    } cases[] = {
        {"missing.dat", 0},          {"mine.dat", 0},     {"readonly.dat", kReadOnlyThere},
        {"nowrite.dat", kReadOnlyThere}, {"link.dat", ELOOP}, {"folder.dat", EISDIR},
        {"pipe.dat", EINVAL},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NotWritableAt(dir + "/" + c.name), c.why) << OwnFileError(NotWritableAt(dir + "/" + c.name));
        EXPECT_EQ(NotPlainAt(dir + "/" + c.name), c.why == kReadOnlyThere ? 0 : c.why);
    }
    EXPECT_EQ(OwnFileError(kReadOnlyThere), "the file there is read-only");
    EXPECT_EQ(OwnFileError(kNotYoursThere), "you have no permission to write the file there");

    // A replacement takes the mode of the file it replaces.
    chmod((dir + "/mine.dat").c_str(), 0640);
    ASSERT_EQ(WriteFileAtomically(dir + "/mine.dat", "new", 3), 1);
    struct stat st {};
    ASSERT_EQ(stat((dir + "/mine.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Read(dir + "/mine.dat"), "new");
    EXPECT_EQ(WriteFileAtomically(dir + "/readonly.dat", "new", 3), 0);
    EXPECT_EQ(errno, EACCES);
    EXPECT_EQ(Read(dir + "/readonly.dat"), "keep");

    if (geteuid() != 0) return;
    // Root replaces a file of "nobody" as nobody's still; "nobody" may not replace root's
    // files in a folder open to all.
    const uid_t nobody = 65534;
    chmod(dir.c_str(), 0777);
    Write(dir + "/theirs.dat", "theirs");
    ASSERT_EQ(chown((dir + "/theirs.dat").c_str(), nobody, nobody), 0);
    ASSERT_EQ(WriteFileAtomically(dir + "/theirs.dat", "root's", 6), 1);
    ASSERT_EQ(stat((dir + "/theirs.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, nobody);
    EXPECT_EQ(st.st_gid, gid_t(nobody));
    Write(dir + "/root.dat", "root");
    chmod((dir + "/root.dat").c_str(), 0644);
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgid(nobody) != 0 || setuid(nobody) != 0) _exit(2);
        const bool refused = NotWritableAt(dir + "/root.dat") == kNotYoursThere &&
                             NotWritableAt(dir + "/readonly.dat") == kReadOnlyThere &&
                             WriteFileAtomically(dir + "/root.dat", "nobody", 6) == 0 &&
                             NotWritableAt(dir + "/theirs.dat") == 0;
        _exit(refused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Read(dir + "/root.dat"), "root");
    ASSERT_EQ(stat((dir + "/root.dat").c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 0u);
}

TEST(OwnFile, MoveAsideKeepsWhatIsThereAndReplacesNothing) {
    HostileFiles files("cfg");
    const std::string dir = files.Folder();
    const std::string path = dir + "/qel.cfg";
    std::string kept;
    for (const char* text : {"one", "two", "three"}) {
        Write(path, text);
        ASSERT_EQ(MoveAside(path, ".bad", kept), 0);
        EXPECT_EQ(Read(kept), text);
    }
    EXPECT_EQ(kept, path + ".bad3");
    EXPECT_EQ(Read(path + ".bad"), "one");
    EXPECT_FALSE(fs::exists(path));
    // A link is moved itself, never what it points at.
    fs::create_symlink(dir + "/nowhere", path);
    ASSERT_EQ(MoveAside(path, ".bad", kept), 0);
    EXPECT_TRUE(fs::is_symlink(kept));
    EXPECT_EQ(MoveAside(dir + "/missing", ".bad", kept), ENOENT);
    EXPECT_EQ(kept, "");
}

// The copy of a file that stays in use: an earlier copy, or a link planted at the copy's name,
// is left as it is and the copy takes the next free name.
TEST(OwnFile, CopyAsideReplacesNothingAndFollowsNoLink) {
    HostileFiles files("ini");
    const std::string dir = files.Folder();
    const std::string path = dir + "/qel.ini";
    std::string kept;
    ASSERT_EQ(CopyAside(path, ".bad", "one", kept), 0);
    EXPECT_EQ(kept, path + ".bad");
    Write(dir + "/target", "untouched");
    fs::create_symlink(dir + "/target", path + ".bad2");
    ASSERT_EQ(CopyAside(path, ".bad", std::string("t\0wo", 4), kept), 0);
    EXPECT_EQ(kept, path + ".bad3");
    EXPECT_EQ(Read(kept), std::string("t\0wo", 4));
    EXPECT_EQ(Read(path + ".bad"), "one");
    EXPECT_EQ(Read(dir + "/target"), "untouched");
    EXPECT_EQ(CopyAside(dir + "/missing/qel.ini", ".bad", "x", kept), ENOENT);
    EXPECT_EQ(kept, "");
}

TEST(InstanceLock, ASecondHolderIsToldWhoHoldsTheFolder) {
    HostileFiles files("x");
    const std::string settings = files.Folder() + "/settings";
    const std::string data = files.Folder() + "/data";
    fs::create_directory(settings);
    fs::create_directory(data);

    InstanceLock first;
    ASSERT_EQ(first.Take({settings, data, settings}, "qel.lock"), InstanceLock::Result::Taken);
    EXPECT_EQ(Read(settings + "/qel.lock"), std::to_string(getpid()) + "\n");

    // A second lock in this process is a second open file: it conflicts as another
    // program's would.
    InstanceLock second;
    EXPECT_EQ(second.Take({data}, "qel.lock"), InstanceLock::Result::Held);
    EXPECT_EQ(second.HolderFolder(), data);
    EXPECT_EQ(second.HolderPid(), getpid());
    EXPECT_EQ(Read(data + "/qel.lock"), std::to_string(getpid()) + "\n");  // the holder's

    first.Release();
    EXPECT_EQ(second.Take({settings, data}, "qel.lock"), InstanceLock::Result::Taken);
    EXPECT_TRUE(second.Problems().empty());
}

// Whatever stands at the lock file's name, or a folder that takes no new file: the lock file
// is named as unusable, left as it is, and the folder's own lock still keeps a second holder
// off. A folder that can be locked neither way is said to be unlocked.
TEST(InstanceLock, APlantedLockFileIsToldAndTheFolderStaysLocked) {
    struct Case {
        const char* what;
        std::function<void(const std::string& folder, const std::string& lock)> plant;
        int error;
        InstanceLock::Result result;
        bool asRoot;  // permissions do not hold for root
    };
    const Case cases[] = {
        {"folder", [](auto&, auto& lock) { fs::create_directory(lock); }, EISDIR,
         InstanceLock::Result::Taken, true},
        {"link", [](auto& dir, auto& lock) { fs::create_symlink(dir + "/victim", lock); }, ELOOP,
         InstanceLock::Result::Taken, true},
        {"link to nowhere", [](auto& dir, auto& lock) { fs::create_symlink(dir + "/none", lock); },
         ELOOP, InstanceLock::Result::Taken, true},
        {"fifo", [](auto&, auto& lock) { mkfifo(lock.c_str(), 0644); }, ENXIO,
         InstanceLock::Result::Taken, true},
        {"link to a device", [](auto&, auto& lock) { fs::create_symlink("/dev/null", lock); },
         ELOOP, InstanceLock::Result::Taken, true},
        {"hard link", [](auto& dir, auto& lock) { fs::create_hard_link(dir + "/victim", lock); },
         EMLINK, InstanceLock::Result::Taken, true},
        {"read-only folder", [](auto& dir, auto&) { chmod(dir.c_str(), 0555); }, EACCES,
         InstanceLock::Result::Taken, false},
        {"folder that cannot be opened", [](auto& dir, auto&) { chmod(dir.c_str(), 0111); },
         EACCES, InstanceLock::Result::NoLock, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.asRoot && geteuid() == 0) continue;
        HostileFiles files("x");
        const std::string dir = files.Folder() + "/settings", lock = dir + "/qel.lock";
        fs::create_directory(dir);
        Write(dir + "/victim", "precious");
        c.plant(dir, lock);

        InstanceLock first;
        EXPECT_EQ(first.Take({dir}, "qel.lock"), c.result);
        ASSERT_EQ(first.Problems().size(), 1u);
        EXPECT_EQ(first.Problems()[0].folder, dir);
        EXPECT_EQ(first.Problems()[0].path, lock);
        EXPECT_EQ(first.Problems()[0].error, c.error) << std::strerror(first.Problems()[0].error);
        if (c.result == InstanceLock::Result::Taken) {
            InstanceLock second;
            EXPECT_EQ(second.Take({dir}, "qel.lock"), InstanceLock::Result::Held);
            EXPECT_EQ(second.HolderFolder(), dir);
            EXPECT_EQ(second.HolderPid(), 0);  // nothing there names the holder
        }
        chmod(dir.c_str(), 0755);
        EXPECT_EQ(Read(dir + "/victim"), "precious");
        // What was planted is there as it was.
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(lock)), c.error == ELOOP);
        EXPECT_EQ(fs::is_directory(fs::symlink_status(lock)), c.error == EISDIR);
        EXPECT_EQ(fs::is_fifo(fs::symlink_status(lock)), c.error == ENXIO);
        EXPECT_EQ(fs::hard_link_count(dir + "/victim"), c.error == EMLINK ? 2u : 1u);
    }
}

TEST(SerialLock, ALineHeldByAnotherProgramIsInUse) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(grantpt(master), 0);
    ASSERT_EQ(unlockpt(master), 0);
    const std::string slave = ptsname(master);

    TermiosSerialPort first, second;
    ASSERT_EQ(first.OpenPath(slave, 115200), 1);
    EXPECT_EQ(second.OpenPath(slave, 115200), 0);
    EXPECT_EQ(second.OpenError(), 9);
    EXPECT_FALSE(second.IsOpen());
    // Reopening by its holder and taking it after the holder let go both work.
    ASSERT_EQ(first.OpenPath(slave, 250000), 1);
    first.Close();
    EXPECT_EQ(second.OpenPath(slave, 115200), 1);
    close(master);
}

}  // namespace
