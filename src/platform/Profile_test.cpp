/*
 * Runs the INI profile functions against a real file in a temporary folder and compares what they
 * return, or the exact bytes left on disk, with what is expected. Profile keeps one current file
 * for the whole process, so a test has to call SetFile, directly or through Put, before it reads
 * or writes. The fixture gives each test its own folder and removes it afterwards, so no test sees
 * another's file. Contents bypasses Profile and reads the raw bytes, which is how line ends,
 * untouched lines and the place of new keys are checked.
 */
#include "platform/Profile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

namespace {
class ProfileTest : public ::testing::Test {
protected:
    // mkdtemp replaces the X's in place, so the template has to be a writable array and not a
    // pointer to a literal.
    void SetUp() override {
        char tmpl[] = "/tmp/qel_profile_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        dir = tmpl;
        path = dir + "/qel.ini";
    }
    void TearDown() override { std::system(("rm -rf '" + dir + "'").c_str()); }
    // Binary mode lets "\r\n" and zero bytes reach the file unchanged. The temporary stream closes
    // at the end of its statement, so the bytes are on disk before SetFile looks at them.
    void Put(const std::string& bytes) {
        std::ofstream(path, std::ios::binary) << bytes;
        ASSERT_EQ(Profile::SetFile(path), 1);
    }
    std::string Contents() { return Contents(path); }
    static std::string Contents(const std::string& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    std::string dir, path;
};

// Little-endian UTF-16 made by putting a zero byte after each character, which is right for ASCII
// only: "A=" becomes 41 00 3D 00.
std::string Utf16(const std::string& ascii, bool bom) {
    std::string out = bom ? std::string("\xFF\xFE", 2) : std::string();
    for (char c : ascii) {
        out += c;
        out += '\0';
    }
    return out;
}
}  // namespace

TEST_F(ProfileTest, SetFileCreatesAnEmptyFile) {
    ASSERT_EQ(Profile::SetFile(path), 1);
    EXPECT_EQ(Profile::File(), path);
    EXPECT_EQ(Contents(), "");
    // The parent folder does not exist, so the file cannot be created and SetFile reports 0.
    EXPECT_EQ(Profile::SetFile(dir + "/missing/qel.ini"), 0);
}

TEST_F(ProfileTest, LookupRules) {
    Put("[CEcApp]\r\n"
        "InstrumentModel = 30359 \r\n"
        "InstrumentModelExt=6\r\n"
        "  Name  =  two words  \r\n"
        "Empty=\r\n"
        "Mixed=12abc\r\n"
        "Text=abc\r\n"
        "Neg=-42x\r\n"
        "Plus=+7\r\n"
        "Huge=99999999999\r\n");
    // The default is for an absent key or section only. A key that is present gives the number its
    // text starts with: "12abc" gives 12, "abc" gives 0 and not 5, and 99999999999 stops at the
    // largest int instead of wrapping.
    struct Case {
        const char *section, *key;
        int def, want;
    } ints[] = {
        {"CEcApp", "InstrumentModel", 2300, 30359},
        {"cecapp", "INSTRUMENTMODELEXT", 0, 6},
        {"CEcApp", "Absent", 17, 17},
        {"Nowhere", "InstrumentModel", -1, -1},
        {"CEcApp", "Mixed", 5, 12},
        {"CEcApp", "Text", 5, 0},
        {"CEcApp", "Empty", 5, 0},  // present, so not the default
        {"CEcApp", "Neg", 0, -42},
        {"CEcApp", "Plus", 0, 7},
        {"CEcApp", "Huge", 0, 2147483647},
    };
    for (const Case& c : ints)
        EXPECT_EQ(Profile::GetProfileInt(c.section, c.key, c.def), c.want) << c.section << "/" << c.key;
    EXPECT_EQ(Profile::GetProfileString("CEcApp", "name", "d"), "two words");
    EXPECT_EQ(Profile::GetProfileString("CEcApp", "Empty", "d"), "");
    EXPECT_EQ(Profile::GetProfileString("CEcApp", "Absent", "d"), "d");
    EXPECT_TRUE(Profile::HasKey("CECAPP", "instrumentmodel"));
    // This name is one letter short of InstrumentModelExt and two longer than InstrumentModel, so
    // a comparison by prefix in either direction would find it wrongly.
    EXPECT_FALSE(Profile::HasKey("CEcApp", "InstrumentModelEx"));
}

TEST_F(ProfileTest, Utf16FilesAreRead) {
    // Without the byte order mark the encoding has to be recognised from the text bytes
    // themselves.
    for (bool bom : {true, false}) {
        Put(Utf16("[CM2360]\r\nShowOnStartup=1\r\nFace=Arial Narrow\r\n", bom));
        EXPECT_EQ(Profile::GetProfileInt("CM2360", "ShowOnStartup", 0), 1) << bom;
        EXPECT_EQ(Profile::GetProfileString("cm2360", "face", ""), "Arial Narrow") << bom;
        // Written back as UTF-8, keeping what was there.
        ASSERT_EQ(Profile::WriteProfileInt("CM2360", "ShowOnNewDocument", 0), 1);
        EXPECT_EQ(Contents(), "[CM2360]\r\nShowOnStartup=1\r\nFace=Arial Narrow\r\nShowOnNewDocument=0\r\n");
    }
}

TEST_F(ProfileTest, WritesKeepUnknownLinesAndDeleteOnNull) {
    Put("; comment\n"
        "[First]\n"
        "a=1\n"
        "junk line\n"
        "\n"
        "[Second]\n"
        "B=2\n");
    ASSERT_EQ(Profile::WriteProfileString("first", "A", "one"), 1);
    ASSERT_EQ(Profile::WriteProfileString("First", "c", "3"), 1);
    ASSERT_EQ(Profile::WriteProfileInt("Third", "x", -5), 1);
    // Names match without regard to case, and the key keeps the spelling found in the file:
    // writing "A" changes the "a" line. A new key goes after the last line of its section that is
    // not blank, so c=3 lands before the empty line, and an unknown section is added at the end.
    EXPECT_EQ(Contents(), "; comment\n[First]\na=one\njunk line\nc=3\n\n[Second]\nB=2\n[Third]\nx=-5\n");

    // A null value deletes the key but leaves its section header. The null key below removes the
    // whole section, its junk line and blank line included.
    ASSERT_EQ(Profile::WriteProfileString("SECOND", "b", nullptr), 1);
    EXPECT_FALSE(Profile::HasKey("Second", "B"));
    ASSERT_EQ(Profile::WriteProfileString("First", nullptr, nullptr), 1);
    EXPECT_FALSE(Profile::HasKey("First", "a"));
    EXPECT_EQ(Contents(), "; comment\n[Second]\n[Third]\nx=-5\n");
    // Deleting what is not there succeeds and changes nothing.
    EXPECT_EQ(Profile::WriteProfileString("Nowhere", "k", nullptr), 1);
    EXPECT_EQ(Profile::WriteProfileString("Nowhere", nullptr, nullptr), 1);
    EXPECT_EQ(Contents(), "; comment\n[Second]\n[Third]\nx=-5\n");
}

TEST_F(ProfileTest, HostileNamesAndValuesCannotAddLines) {
    ASSERT_EQ(Profile::SetFile(path), 1);
    // A line break in a key, a "]" in a section or a "=" in a key would be read back as different
    // structure, so these writes are refused with 0.
    EXPECT_EQ(Profile::WriteProfileString("S", "k\n[Evil]", "v"), 0);
    EXPECT_EQ(Profile::WriteProfileString("S]x", "k", "v"), 0);
    EXPECT_EQ(Profile::WriteProfileString("S", "a=b", "v"), 0);
    // Line breaks in a value are not refused but come back as spaces, which keeps the value on one
    // line.
    ASSERT_EQ(Profile::WriteProfileString("S", "k", "v\n[Evil]\nx=1"), 1);
    EXPECT_FALSE(Profile::HasKey("Evil", "x"));
    EXPECT_EQ(Profile::GetProfileString("S", "k", ""), "v [Evil] x=1");
}

TEST_F(ProfileTest, LongStringsAndOutsideChanges) {
    ASSERT_EQ(Profile::SetFile(path), 1);
    // 409600 characters is the longest value that comes back: with "rest" added, the extra four
    // are cut and the write still succeeds.
    std::string big(409600, 'q');
    ASSERT_EQ(Profile::WriteProfileString("S", "Big", big), 1);
    EXPECT_EQ(Profile::GetProfileString("S", "Big", ""), big);
    ASSERT_EQ(Profile::WriteProfileString("S", "Big", big + "rest"), 1);
    EXPECT_EQ(Profile::GetProfileString("S", "Big", ""), big);
    // A change made by someone else is seen on the next read.
    std::ofstream(path, std::ios::binary) << "[S]\nBig=small\n";
    EXPECT_EQ(Profile::GetProfileString("S", "Big", ""), "small");
}

TEST_F(ProfileTest, BinaryValues) {
    // Each byte is two letters counted from A, the low half first: "BA" is 1 + 0 * 16 = 0x01 and
    // "AB" is 0 + 1 * 16 = 0x10. A letter left over, as in Odd, is dropped.
    Put("[Bars]\nGood=BAAB\nOdd=BAABC\nBad=BAQB\nLower=baab\nEmpty=\n");
    std::vector<uint8_t> out;
    ASSERT_EQ(Profile::GetProfileBinary("Bars", "Good", out), 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x01, 0x10}));
    out.clear();
    ASSERT_EQ(Profile::GetProfileBinary("Bars", "Odd", out), 1);
    EXPECT_EQ(out, (std::vector<uint8_t>{0x01, 0x10}));
    // The 9 is a marker: a failed read must leave the caller's vector as it was.
    out = {9};
    for (const char* key : {"Bad", "Lower", "Empty", "Absent"}) {
        EXPECT_EQ(Profile::GetProfileBinary("Bars", key, out), 0) << key;
        EXPECT_EQ(out, std::vector<uint8_t>{9}) << key;
    }
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i) all[size_t(i)] = uint8_t(i);
    ASSERT_EQ(Profile::WriteProfileBinary("Bars", "All", all), 1);
    // Bytes 0, 1 and 2 are written as "AA", "BA" and "CA", which shows the low half first on the
    // writing side too.
    EXPECT_EQ(Profile::GetProfileString("Bars", "All", "").substr(0, 6), "AABACA");
    ASSERT_EQ(Profile::GetProfileBinary("Bars", "All", out), 1);
    EXPECT_EQ(out, all);
}

// A link, a pipe, a device or a folder at the INI file's name is never replaced by a plain
// file: the reason is told, every write fails, and what was there stays as it was.
TEST_F(ProfileTest, WhatIsNoPlainFileAtTheNameIsNeverReplaced) {
    namespace fs = std::filesystem;
    const std::string target = dir + "/shared.ini";
    struct Case {
        const char* what;
        std::function<void()> plant;
        int error;
    };
    const Case cases[] = {
        {"link", [&] { fs::create_symlink(target, path); }, ELOOP},
        {"link to nowhere", [&] { fs::create_symlink(dir + "/none", path); }, ELOOP},
        {"link to a device", [&] { fs::create_symlink("/dev/null", path); }, ELOOP},
        {"fifo", [&] { mkfifo(path.c_str(), 0644); }, EINVAL},
        {"folder", [&] { fs::create_directory(path); }, EISDIR},
        {"plain file", [&] { std::ofstream(path) << "[A]\nk=1\n"; }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew for each case, so that a write which slipped through a link would show in
        // the last check.
        std::ofstream(target, std::ios::binary) << "[A]\nk=1\n";
        c.plant();
        Profile::SetFile(path);
        EXPECT_EQ(Profile::NotPlainError(), c.error);
        EXPECT_EQ(Profile::WriteProfileInt("A", "k", 2), c.error ? 0 : 1);
        // The expected error also tells what must still be at the name. symlink_status looks at
        // the link itself, where status would follow it to its target.
        EXPECT_EQ(fs::is_symlink(fs::symlink_status(path)), c.error == ELOOP);
        EXPECT_EQ(fs::is_fifo(fs::symlink_status(path)), c.error == EINVAL);
        EXPECT_EQ(fs::is_directory(fs::symlink_status(path)), c.error == EISDIR);
        if (c.error == 0) {
            EXPECT_EQ(Profile::GetProfileInt("A", "k", 0), 2);
        }
        EXPECT_EQ(Contents(target), "[A]\nk=1\n");
        // remove_all takes away a link without following it, so the target survives and the name
        // is free for the next case.
        fs::remove_all(path);
    }
}
