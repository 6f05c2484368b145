// The piezo calibration file: its exact bytes, the range fallback shared with the instrument,
// the checks that keep anything but a piezo file out, and the save names.
#include "positioners/PzFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>

#include "platform/BinaryFile.h"
#include "platform/HostileFiles.h"

namespace {

std::array<pz::Record, 3> Records() {
    std::array<pz::Record, 3> r{};
    for (size_t a = 0; a < 3; ++a)
        for (size_t i = 0; i < 6; ++i) r[a][i] = uint8_t(16 * a + i + 1);
    return r;
}

TEST(PzFile, TheFileIsThirtyTwoBytesWithTheRangesInHundredthsOfAMicrometre) {
    const std::vector<uint8_t> b = pz::Encode(Records(), {86, 100.5f, 49.99f});
    ASSERT_EQ(b.size(), 32u);
    const std::vector<uint8_t> head(b.begin(), b.begin() + 8);
    EXPECT_EQ(head, (std::vector<uint8_t>{0x70, 0, 0, 0, 0x7A, 0, 0, 0}));
    EXPECT_EQ(b[14], 0x98);  // 8600
    EXPECT_EQ(b[15], 0x21);
    EXPECT_EQ(b[22] | b[23] << 8, 10050);
    EXPECT_EQ(b[30] | b[31] << 8, 4999);
    EXPECT_EQ(b[8], 1);
    EXPECT_EQ(b[16 + 5], 16 + 6);

    std::array<pz::Axis, 3> axes;
    ASSERT_EQ(pz::Decode(b.data(), b.size(), axes), pz::Status::Ok);
    EXPECT_EQ(axes[0].low, 0x030201u);
    EXPECT_EQ(axes[0].high, 0x060504u);
    EXPECT_FLOAT_EQ(axes[0].rangeUm, 86);
    EXPECT_FLOAT_EQ(axes[1].rangeUm, 100.5f);
    // Below 50 um: 85 um in the panel and in the record the instrument receives.
    EXPECT_FLOAT_EQ(axes[2].rangeUm, 85);
    EXPECT_EQ(axes[2].record[6] | axes[2].record[7] << 8, 8500);
    EXPECT_EQ(axes[2].record[0], b[24]);
}

TEST(PzFile, RangesOutsideFiftyToOneHundredFiftyFallBack) {
    const struct {
        float um;
        float loaded;
    } kCases[] = {{45, 85}, {160, 85}, {50, 50}, {150, 150}, {0, 85}, {655.35f, 85}};
    for (const auto& c : kCases) {
        const std::vector<uint8_t> b = pz::Encode(Records(), {c.um, c.um, c.um});
        std::array<pz::Axis, 3> axes;
        ASSERT_EQ(pz::Decode(b.data(), b.size(), axes), pz::Status::Ok);
        EXPECT_FLOAT_EQ(axes[1].rangeUm, c.loaded) << c.um;
    }
}

TEST(PzFile, OnlyAPiezoFileIsRead) {
    const std::vector<uint8_t> good = pz::Encode(Records(), {86, 86, 86});
    std::array<pz::Axis, 3> axes;
    axes[0].rangeUm = -1;
    const auto bad = [&](std::vector<uint8_t> b) { return pz::Decode(b.data(), b.size(), axes); };
    std::vector<uint8_t> shortFile(good.begin(), good.end() - 1), longFile = good, badHead = good, badHead2 = good;
    longFile.push_back(0);
    badHead[0] = 113;
    badHead2[4] = 0;
    for (const auto& b : {shortFile, longFile, badHead, badHead2, std::vector<uint8_t>(8, 0)})
        EXPECT_EQ(bad(b), pz::Status::NotPiezo);
    EXPECT_EQ(pz::Decode(nullptr, 32, axes), pz::Status::NotPiezo);
    EXPECT_EQ(axes[0].rangeUm, -1);  // untouched
}

// A range read from a file (hundredths / 100, as a float) is written back as the same
// hundredths, for every value a file can hold.
TEST(PzFile, EveryRangeSurvivesLoadAndSave) {
    std::array<pz::Record, 3> records = Records();
    for (int h = 0; h <= 65535; ++h) {
        for (pz::Record& r : records) r[6] = uint8_t(h), r[7] = uint8_t(h >> 8);
        const std::vector<uint8_t> file = pz::Encode(records, {float(h) / 100, float(h) / 100, float(h) / 100});
        std::array<pz::Axis, 3> axes;
        ASSERT_EQ(pz::Decode(file.data(), file.size(), axes), pz::Status::Ok);
        ASSERT_EQ(file[14] | file[15] << 8, h);
        const std::vector<uint8_t> again = pz::Encode({axes[0].record, axes[1].record, axes[2].record},
                                                      {axes[0].rangeUm, axes[1].rangeUm, axes[2].rangeUm});
        // In 50..150 um the file comes back byte for byte; outside it holds the fallback.
        const int kept = h >= 5000 && h <= 15000 ? h : 8500;
        ASSERT_EQ(again[22] | again[23] << 8, kept) << h;
    }
    // What the dialog holds is rounded to the nearest hundredth; no value breaks the field.
    const struct {
        float um;
        int hundredths;
    } kCases[] = {{86.1f, 8610}, {86.004f, 8600}, {86.006f, 8601}, {-3, 0}, {700, 65535},
                  {std::numeric_limits<float>::quiet_NaN(), 0}, {std::numeric_limits<float>::infinity(), 65535}};
    for (const auto& c : kCases) {
        const std::vector<uint8_t> b = pz::Encode(Records(), {c.um, c.um, c.um});
        EXPECT_EQ(b[14] | b[15] << 8, c.hundredths) << c.um;
    }
}

// Only a regular file is read: a pipe, a device or a folder is answered at once.
TEST(PzFile, NoFileButARegularOneIsRead) {
    HostileFiles files("pz");
    for (const HostileFile& f : files.Files()) {
        std::array<pz::Axis, 3> axes;
        pz::ReadStatus status = pz::ReadStatus::Ok;
        EXPECT_TRUE(files.AnswersByItself([&] { status = pz::Read(f.path, axes); })) << f.path;
        EXPECT_EQ(status, f.what == "unreadable" ? pz::ReadStatus::CannotOpen : pz::ReadStatus::NotPiezo) << f.path;
    }
    std::array<pz::Axis, 3> axes;
    EXPECT_EQ(pz::Read(files.Folder() + "/missing.pz", axes), pz::ReadStatus::CannotOpen);
}

TEST(PzFile, ExtensionsAndSaveNames) {
    for (const char* p : {"a.pz", "A.PZ", "dir.x/b.Pz"}) EXPECT_TRUE(pz::HasPzExtension(p)) << p;
    for (const char* p : {"a.pzz", "a", "a.p", "pz", "dir.pz/b"}) EXPECT_FALSE(pz::HasPzExtension(p)) << p;

    const std::string dir = testing::TempDir() + "/pz_names";
    std::filesystem::create_directories(dir);
    std::filesystem::remove(dir + "/stage.pz");
    std::string path;
    EXPECT_EQ(pz::SaveName(dir + "/stage", path), 0);
    EXPECT_EQ(path, dir + "/stage.pz");
    // A longer older file is replaced whole, not rewritten at its start.
    std::ofstream(path, std::ios::binary) << std::string(100, 'x');
    const std::vector<uint8_t> bytes = pz::Encode(Records(), {86, 86, 86});
    ASSERT_EQ(pz::Save(path, bytes), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 32u);
    // Without an extension an existing name is refused; a wrong extension is refused.
    EXPECT_EQ(pz::SaveName(dir + "/stage", path), 18);
    EXPECT_EQ(pz::SaveName(dir + "/stage.txt", path), 19);
    EXPECT_EQ(pz::SaveName(dir + "/stage.PZ", path), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
