/*
 * Checks the channel-set format at three levels: the byte layout against offsets worked out by
 * hand, the refusal of damaged data, and saving and loading through real files. One sample set
 * feeds all three tests. Sets are compared by encoding them again, which covers each stored field
 * at once.
 */
#include "series/MplFile.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The moduli differ so that the fields of a channel don't all follow one pattern and a mix-up
// shows. Potentials run from -2 to 1.9375 in steps of 1/16, which a float holds exactly, so the
// tests can compare them for equality.
MplChannelSet Sample() {
    MplChannelSet s;
    for (int c = 0; c < 64; ++c) {
        s.channel[c] = c % 3 == 0;
        s.electrodeOn[c] = c % 2;
        s.scan[c] = c % 5 == 1;
        s.sensIndex[c] = c % 7;
        s.potential[c] = -2.0f + 0.0625f * float(c);
    }
    s.groupParam = 1;
    return s;
}

// Puts the word together from its bytes, lowest first, without BinaryReader, so a mistake shared
// by reader and writer can't hide a wrong layout.
uint32_t WordAt(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

TEST(MplFile, LayoutIsTwentyBytesPerChannelThenTheGroupFlag) {
    const MplChannelSet s = Sample();
    const std::vector<uint8_t> b = EncodeMpl(s);
    ASSERT_EQ(b.size(), 1284u);
    for (int c : {0, 1, 37, 63}) {
        SCOPED_TRACE(c);
        EXPECT_EQ(WordAt(b, 20 * c), uint32_t(s.channel[c]));
        EXPECT_EQ(WordAt(b, 20 * c + 4), uint32_t(s.electrodeOn[c]));
        EXPECT_EQ(WordAt(b, 20 * c + 8), uint32_t(s.scan[c]));
        EXPECT_EQ(WordAt(b, 20 * c + 12), uint32_t(s.sensIndex[c]));
        const uint32_t bits = WordAt(b, 20 * c + 16);
        float v;
        std::memcpy(&v, &bits, 4);
        EXPECT_EQ(v, s.potential[c]);
    }
    EXPECT_EQ(WordAt(b, 1280), 1u);
    MplChannelSet back;
    ASSERT_TRUE(DecodeMpl(b, back));
    EXPECT_EQ(EncodeMpl(back), b);
}

TEST(MplFile, MalformedFilesChangeNothing) {
    const std::vector<uint8_t> good = EncodeMpl(Sample());
    // Damages one word of a good file, so each refusal comes from that word alone.
    const auto with = [&](size_t at, uint32_t word) {
        std::vector<uint8_t> b = good;
        for (int i = 0; i < 4; ++i) b[at + i] = uint8_t(word >> (8 * i));
        return b;
    };
    const uint32_t nan = 0x7fc00000u;
    const std::vector<std::vector<uint8_t>> bad = {
        {},
        std::vector<uint8_t>(good.begin(), good.end() - 1),  // 1283 bytes
        [&] { auto b = good; b.push_back(0); return b; }(),  // 1285 bytes
        with(20 * 5, 2),          // selection flag not 0/1
        with(20 * 9 + 4, 0xffffffffu),
        with(20 * 63 + 8, 7),
        with(20 * 3 + 12, 7),     // sensitivity index past the seven entries
        with(20 * 3 + 12, 0xffffffffu),
        with(20 * 10 + 16, nan),
        with(1280, 5),
    };
    for (size_t i = 0; i < bad.size(); ++i) {
        MplChannelSet out;
        // Marker values that differ from the defaults and show whether a refused decode wrote to
        // the caller's set.
        out.channel[0] = 1;
        out.potential[1] = 0.5f;
        EXPECT_FALSE(DecodeMpl(bad[i], out)) << i;
        EXPECT_EQ(out.channel[0], 1) << i;
        EXPECT_EQ(out.potential[1], 0.5f) << i;
    }
}

TEST(MplFile, FilesRoundTripAndWrongSizesAreRefused) {
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("mpl_test_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "set.mpl").string();
    const MplChannelSet s = Sample();
    ASSERT_EQ(SaveMplFile(path, s), 1);
    EXPECT_EQ(std::filesystem::file_size(path), 1284u);
    MplChannelSet back;
    EXPECT_EQ(LoadMplFile(path, back), 1);
    EXPECT_EQ(EncodeMpl(back), EncodeMpl(s));
    // The two sizes take different paths to -1: 1283 bytes are read and then refused by the
    // decoder, while 4096 exceed the read limit.
    for (size_t size : {size_t(1283), size_t(4096)}) {
        const std::string p = (dir / ("x" + std::to_string(size) + ".mpl")).string();
        std::ofstream(p, std::ios::binary) << std::string(size, '\0');
        MplChannelSet out;
        EXPECT_EQ(LoadMplFile(p, out), -1) << size;
    }
    MplChannelSet out;
    EXPECT_EQ(LoadMplFile((dir / "missing.mpl").string(), out), 0);
    // A failed save leaves no file and no partial one.
    EXPECT_EQ(SaveMplFile((dir / "no" / "such.mpl").string(), s), 0);
    std::filesystem::remove_all(dir);
}

}  // namespace
