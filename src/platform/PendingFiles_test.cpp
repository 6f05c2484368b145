// Temporary files noted while they are written are removed at the program's deadline; files
// renamed into place or given up by their writer are not.
#include "platform/PendingFiles.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/BinaryFile.h"
#include "platform/Locations.h"

namespace {
namespace fs = std::filesystem;

TEST(PendingFiles, OnlyFilesStillBeingWrittenAreRemoved) {
    char tmpl[] = "/tmp/qel_pending_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    auto make = [&](const std::string& name) {
        std::ofstream(dir + "/" + name) << "x";
        return dir + "/" + name;
    };
    const std::string writing = make("a.txt.part"), done = make("b.txt.part");
    const int a = NotePendingFile(writing), b = NotePendingFile(done);
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    ForgetPendingFile(b);
    // A file saved whole leaves nothing noted behind it.
    ASSERT_EQ(WriteFileAtomically(dir + "/saved.bin", "abc", 3), 1);
    RemovePendingFiles();
    EXPECT_FALSE(fs::exists(writing));
    EXPECT_TRUE(fs::exists(done));
    EXPECT_TRUE(fs::exists(dir + "/saved.bin"));
    ForgetPendingFile(a);

    // More writers than places: the rest are simply not noted, and the places come free again.
    std::vector<int> tickets;
    for (int i = 0; i < 40; ++i) tickets.push_back(NotePendingFile(make(std::to_string(i))));
    EXPECT_EQ(tickets.back(), -1);
    EXPECT_GE(tickets.front(), 0);
    for (int t : tickets) ForgetPendingFile(t);
    EXPECT_GE(NotePendingFile(writing), 0);
    RemovePendingFiles();
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 42);
    fs::remove_all(dir);
}

// A save killed outright (kill -9) runs no handler: its temporary file stays noted on disk,
// and the next start removes it, and nothing else.
TEST(PendingFiles, AStartRemovesWhatAKilledWriterLeft) {
    char tmpl[] = "/tmp/qel_abandoned_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    setenv("QEL_HOME", (dir + "/home").c_str(), 1);
    Locations::ResetForTests();
    auto make = [&](const std::string& name) {
        std::ofstream(dir + "/" + name) << "x";
        return dir + "/" + name;
    };
    const std::string left = make("run.bin.part"), leftLong = make("run.bin.part.a1b2c3d4");
    const std::string notTemp = make("run.bin"), target = make("kept.bin");
    fs::create_symlink(target, dir + "/link.bin.part");
    // Writers that were killed before they could forget their files.
    for (const std::string& path : {left, leftLong, notTemp, dir + "/link.bin.part"}) {
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            NotePendingFile(path);
            _exit(0);
        }
        int status = 0;
        waitpid(child, &status, 0);
    }
    // This program's own file, still being written.
    const std::string mine = make("mine.bin.part");
    const int ticket = NotePendingFile(mine);
    ASSERT_GE(ticket, 0);

    EXPECT_EQ(RemoveAbandonedFiles(), 2);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_FALSE(fs::exists(leftLong));
    EXPECT_TRUE(fs::exists(notTemp));  // only a temporary file's name is taken
    EXPECT_TRUE(fs::is_symlink(dir + "/link.bin.part"));
    EXPECT_TRUE(fs::exists(target));
    EXPECT_TRUE(fs::exists(mine));
    // The dead writers' notes are gone with their files; the running writer's note stays until
    // it forgets the file.
    const std::string notes = dir + "/home/pending";
    EXPECT_EQ(std::distance(fs::directory_iterator(notes), fs::directory_iterator()), 1);
    ForgetPendingFile(ticket);
    EXPECT_TRUE(fs::is_empty(notes));
    EXPECT_EQ(RemoveAbandonedFiles(), 0);

    unsetenv("QEL_HOME");
    Locations::ResetForTests();
    fs::remove_all(dir);
}

// Every target of a legal name has a temporary name beside it that the folder takes, with the
// random ending a taken name adds: the longest name, and a name of multibyte characters.
TEST(PendingFiles, TheTemporaryNameOfAnyLegalNameFitsItsFolder) {
    char tmpl[] = "/tmp/qel_longname_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    const std::string dir = tmpl;
    std::string accented;
    while (accented.size() + 2 <= 255) accented += "\xc3\xa9";  // e-acute, two bytes
    for (const std::string& leaf :
         {std::string(255, 'a'), std::string(244, 'b') + ".bin", std::string(250, 'c'), accented,
          std::string("short.csv")}) {
        const std::string target = dir + "/" + leaf;
        const std::string temp = TempNameBeside(target);
        EXPECT_TRUE(IsTempName(temp)) << temp;
        EXPECT_LE(temp.size() - dir.size() - 1 + 9, 255u);
        // Taken twice: the second has the random ending, and both can be made.
        std::string first, second;
        const int a = CreateExclusiveFile(temp, first), b = CreateExclusiveFile(temp, second);
        ASSERT_GE(a, 0) << leaf.size();
        ASSERT_GE(b, 0) << leaf.size();
        EXPECT_NE(first, second);
        EXPECT_TRUE(IsTempName(second));
        close(a);
        close(b);
        ASSERT_EQ(WriteFileAtomically(target, "abc", 3), 1) << leaf.size();
        EXPECT_EQ(fs::file_size(target), 3u);
    }
    fs::remove_all(dir);
}

}  // namespace
