#include "loops/CommandWordMap.h"

#include <gtest/gtest.h>

#include <set>

#include "testing/run/RunTestFixture.h"

namespace {

TEST(CommandWordMap, EveryWordOnceAndEverySlotDistinct)
{
    CEcRun r(16);
    std::set<int> words;
    std::set<const int32_t*> slots;
    for (const cmdwords::WordRow& w : cmdwords::kWords) {
        EXPECT_TRUE(words.insert(w.word).second) << w.word;
        EXPECT_TRUE(slots.insert(w.slot(r)).second) << w.field;
    }
}

// Command 19's frame, built by the sender table, carries the words of the pulse loops in
// their wire order: each word gets a distinct value through the map and is found in place.
TEST(CommandWordMap, PulseRunFrameCarriesItsWordsInOrder)
{
    CEcRun r(16);
    int next = 1000;
    for (const cmdwords::WordRow& w : cmdwords::kWords) *w.slot(r) = next++;
    // The 32-bit dividers go out as two halves.
    cmdwords::Word<330>(r) = 0x00050004;
    cmdwords::Word<331>(r) = 0x00070006;
    r.SweepSegments = 3.7f;
    r.InitPN = 1.9f;
    r.Polarographic = 1;
    const std::vector<uint8_t> f = r.FrameBytes(19);
    ASSERT_EQ(f.size(), 2u + 2u + 37u * 2u);
    auto word = [&](int k) { return int(f[4 + 2 * k]) | int(f[5 + 2 * k]) << 8; };
    EXPECT_EQ(int(f[0]) | int(f[1]) << 8, 19);
    EXPECT_EQ(int(f[2]) | int(f[3]) << 8, 37);
    auto of = [&](int n) { return *cmdwords::Find(n)->slot(r) & 0xFFFF; };
    const int order[] = {163, 165, 181, 182, 175, 176, 187, 191, 306, 318};
    int k = 0;
    for (int n : order) EXPECT_EQ(word(k++), of(n)) << "word " << n;
    EXPECT_EQ(word(k++), 4);  // 330 low
    EXPECT_EQ(word(k++), 5);  // 330 high
    EXPECT_EQ(word(k++), of(307));
    EXPECT_EQ(word(k++), of(319));
    EXPECT_EQ(word(k++), 6);  // 331 low
    EXPECT_EQ(word(k++), 7);  // 331 high
    for (int n : {266, 267, 268, 269, 270, 262, 263, 272}) EXPECT_EQ(word(k++), of(n)) << "word " << n;
    EXPECT_EQ(word(k++), 3);  // segments, truncated
    EXPECT_EQ(word(k++), 1);  // Init P/N, truncated
    EXPECT_EQ(word(k++), 1);  // polarographic
    EXPECT_EQ(word(k++), of(273));
    for (int n = 291; n <= 298; ++n) EXPECT_EQ(word(k++), of(n)) << "word " << n;
    EXPECT_EQ(word(k++), 0);
    EXPECT_EQ(k, 37);
}

}  // namespace
