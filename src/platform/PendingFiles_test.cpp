// Temporary files noted while they are written are removed at the program's deadline; files
// renamed into place or given up by their writer are not.
#include "platform/PendingFiles.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/BinaryFile.h"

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

}  // namespace
