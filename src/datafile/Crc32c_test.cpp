#include "datafile/Crc32c.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// The checksum one bit at a time, straight from its definition.
uint32_t BitByBit(const uint8_t* p, size_t n) {
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0x82F63B78u & (0u - (c & 1u)));
    }
    return ~c;
}

// Both paths: the instruction's (where the processor has it) and the table's.
class Crc32cPaths : public testing::TestWithParam<bool> {
protected:
    void SetUp() override { Crc32cUseTableForTests(GetParam()); }
    void TearDown() override { Crc32cUseTableForTests(false); }
};

TEST_P(Crc32cPaths, KnownVectors) {
    std::vector<uint8_t> zeros(32, 0), ones(32, 0xFF), up(32), down(32);
    for (int i = 0; i < 32; ++i) up[size_t(i)] = uint8_t(i), down[size_t(i)] = uint8_t(31 - i);
    const std::string digits = "123456789";
    const struct {
        const uint8_t* p;
        size_t n;
        uint32_t crc;
    } cases[] = {
        {nullptr, 0, 0x00000000u},
        {reinterpret_cast<const uint8_t*>(digits.data()), digits.size(), 0xE3069283u},
        {zeros.data(), 32, 0x8A9136AAu},
        {ones.data(), 32, 0x62A8AB43u},
        {up.data(), 32, 0x46DD794Eu},
        {down.data(), 32, 0x113FDB5Cu},
    };
    for (const auto& c : cases) EXPECT_EQ(Crc32c(c.p, c.n), c.crc) << c.n;
}

// Every length up to 70 and the lengths around where the instruction's path changes how it
// walks the bytes (three streams of 256 and of 8192 bytes), from every start within a word,
// whole and continued from any cut.
TEST_P(Crc32cPaths, AgreesWithTheDefinitionAtEveryLengthAndStart) {
    std::vector<uint8_t> bytes(3 * 8192 * 2 + 3 * 256 + 200);
    uint32_t s = 12345;
    for (uint8_t& b : bytes) b = uint8_t((s = s * 1103515245u + 12345u) >> 24);
    std::vector<size_t> lengths;
    for (size_t n = 0; n <= 70; ++n) lengths.push_back(n);
    for (size_t edge : {size_t(3 * 256), size_t(2 * 3 * 256), size_t(3 * 8192),
                        size_t(3 * 8192 + 3 * 256), size_t(2 * 3 * 8192)})
        for (size_t n = edge - 9; n <= edge + 9; ++n) lengths.push_back(n);
    for (size_t start = 0; start < 8; ++start)
        for (size_t n : lengths) {
            const uint8_t* p = bytes.data() + start;
            const uint32_t want = BitByBit(p, n);
            ASSERT_EQ(Crc32c(p, n), want) << "start " << start << ", length " << n;
            for (size_t cut : {size_t(1), size_t(7), n / 2, n - std::min<size_t>(n, 5)}) {
                if (cut > n) continue;
                ASSERT_EQ(Crc32cUpdate(Crc32c(p, cut), p + cut, n - cut), want)
                    << "start " << start << ", length " << n << ", cut " << cut;
            }
        }
}

INSTANTIATE_TEST_SUITE_P(Both, Crc32cPaths, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) { return i.param ? "Table" : "Instruction"; });

}  // namespace
