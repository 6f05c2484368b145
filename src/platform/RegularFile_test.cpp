// The opening rule of every reader: regular files only, never a wait, a size known first.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

#include "platform/BinaryFile.h"
#include "platform/HostileFiles.h"
#include "platform/Profile.h"
#include "platform/RegularFile.h"

namespace {

// Runs the same two calls, Open and ReadRegularFile, over a plain file, a missing one, an empty
// name and the files HostileFiles supplies, and expects both to agree on status and error.
TEST(RegularFile, OnlyRegularFilesOpenAndAtOnce) {
    HostileFiles files("dat", "secret");
    const std::string plain = files.Folder() + "/plain.dat";
    ASSERT_TRUE(WriteFileAtomically(plain, "0123456789", 10));

    struct Case {
        std::string path;
        FileOpenStatus status;
        int error;
    };
    std::vector<Case> cases = {
        {plain, FileOpenStatus::Ok, 0},
        {files.Folder() + "/missing.dat", FileOpenStatus::CannotOpen, ENOENT},
        {"", FileOpenStatus::CannotOpen, ENOENT},
    };
    for (const HostileFile& f : files.Files()) {
        if (f.what == "folder") cases.push_back({f.path, FileOpenStatus::NotRegular, EISDIR});
        else if (f.what == "unreadable") cases.push_back({f.path, FileOpenStatus::CannotOpen, EACCES});
        else cases.push_back({f.path, FileOpenStatus::NotRegular, 0});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        RegularFile file;
        // The starting values are markers: the vector must survive a refusal, and -1 is no
        // expected error, so a result that was never written shows.
        std::vector<uint8_t> bytes{1, 2, 3};
        FileOpenStatus why = FileOpenStatus::Ok;
        int error = -1;
        // The calls run inside AnswersByItself because a wait on a pipe would otherwise hold up
        // the whole test. The file object lives outside, so its error and open state can be
        // checked afterwards.
        const bool byItself = files.AnswersByItself([&] {
            EXPECT_EQ(file.Open(c.path, 100), c.status);
            EXPECT_EQ(ReadRegularFile(c.path, 100, bytes, &why, &error), c.status == FileOpenStatus::Ok);
        });
        EXPECT_TRUE(byItself);
        EXPECT_EQ(file.Error(), c.error);
        EXPECT_EQ(why, c.status);
        EXPECT_EQ(error, c.error);
        EXPECT_EQ(file.IsOpen(), c.status == FileOpenStatus::Ok);
        if (c.status == FileOpenStatus::Ok) {
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "0123456789");
        } else {
            EXPECT_EQ(bytes, (std::vector<uint8_t>{1, 2, 3}));  // untouched
        }
    }
}

TEST(RegularFile, SizeLimitAndReadsStopAtTheSizeFoundAtOpening) {
    HostileFiles files("dat");
    const std::string path = files.Folder() + "/grows.dat";
    ASSERT_TRUE(WriteFileAtomically(path, "abcdef", 6));
    RegularFile file;
    // The limit is inclusive: 6 bytes are too many for 5 and fit 6. The same object is opened
    // again after the refusal, which must leave nothing behind.
    EXPECT_EQ(file.Open(path, 5), FileOpenStatus::TooLarge);
    EXPECT_EQ(file.Error(), EFBIG);
    ASSERT_EQ(file.Open(path, 6), FileOpenStatus::Ok);
    EXPECT_EQ(file.Size(), 6u);
    // The file grows behind the reader: what it reads still ends where it was.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(write(fd, "ghij", 4), 4);
    close(fd);
    char buf[16];
    std::string got;
    // Pieces of 4, then 2, then 0, which ends the loop. Without the bound taken at opening, the
    // second read would run on into "ghij".
    for (ssize_t r; (r = file.Read(buf, 4)) > 0;) got.append(buf, size_t(r));
    EXPECT_EQ(got, "abcdef");
    ASSERT_TRUE(file.Rewind());
    EXPECT_EQ(file.Read(buf, 16), 6);
    // The file now holds 10 bytes, yet 7 from the start are refused, because the 6 found at
    // opening still count. Three bytes at offset 3 end exactly there and pass.
    EXPECT_FALSE(file.ReadAt(buf, 7, 0));
    EXPECT_TRUE(file.ReadAt(buf, 3, 3));
    EXPECT_EQ(std::string(buf, 3), "def");
}

// The readers built on the rule: the binary reader, whole-file reads and the INI profile.
TEST(RegularFile, ReadersBuiltOnItAnswerAtOnce) {
    HostileFiles files("ini");
    // The current INI file is shared by the whole process, so it is noted here and put back at the
    // end for the tests that follow.
    const std::string before = Profile::File();
    for (const HostileFile& f : files.Files()) {
        SCOPED_TRACE(f.what);
        const bool byItself = files.AnswersByItself([&] {
            BinaryReader reader;
            EXPECT_EQ(reader.Open(f.path), 0);
            EXPECT_EQ(reader.OpenStatus(), f.what == "unreadable" ? FileOpenStatus::CannotOpen
                                                                  : FileOpenStatus::NotRegular);
            std::vector<uint8_t> bytes;
            EXPECT_EQ(ReadWholeFile(f.path, bytes), 0);
            Profile::SetFile(f.path);
            // A refused file acts like a profile without keys: the caller gets its defaults back
            // and no wait.
            EXPECT_EQ(Profile::GetProfileString("CEcApp", "Key", "default"), "default");
            EXPECT_EQ(Profile::GetProfileInt("CEcApp", "Number", 7), 7);
        });
        EXPECT_TRUE(byItself);
    }
    Profile::SetFile(before);
}

}  // namespace
