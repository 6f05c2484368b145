#include "platform/FreshMemory.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

// Making pages present keeps what they hold, over ranges that start and end inside a page,
// span none or many, on fresh memory and on memory already written.
TEST(FreshMemory, MakingPagesPresentKeepsTheirContents) {
    constexpr size_t kBytes = 3 << 20;
    std::vector<uint8_t> written(kBytes);
    for (size_t i = 0; i < kBytes; ++i) written[i] = uint8_t(i * 7 + 3);
    const std::vector<uint8_t> kept = written;
    const struct { size_t from, bytes; } ranges[] = {{0, kBytes}, {1, kBytes - 1}, {4095, 4098},
                                                     {100, 10}, {0, 0}, {12345, 2 << 20}};
    for (const auto& r : ranges) MakePagesPresent(written.data() + r.from, r.bytes);
    EXPECT_EQ(written, kept);

    void* fresh = std::calloc(kBytes / 4, 4);
    ASSERT_NE(fresh, nullptr);
    MakePagesPresent(fresh, kBytes);
    const auto* f = static_cast<const uint8_t*>(fresh);
    size_t nonZero = 0;
    for (size_t i = 0; i < kBytes; ++i) nonZero += f[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    std::free(fresh);
    MakePagesPresent(nullptr, kBytes);
}

// Views of one block read what was filled up to where they were told to (to the end of that
// page), then cleared memory; they keep their own writes to themselves and outlive the block
// object; a view past the block's end is refused.
TEST(FreshMemory, SharedValuesViewsAreArraysOfTheirOwn) {
    constexpr size_t kFloats = 3 * 4096;  // three pages of floats per half
    constexpr size_t kHalf = kFloats * sizeof(float);
    float *a = nullptr, *b = nullptr, *c = nullptr;
    {
        SharedValues block(2 * kHalf);
        ASSERT_TRUE(block.ok());
        auto* fill = static_cast<float*>(block.Fill());
        for (size_t i = 0; i < kFloats; ++i) fill[i] = float(i);
        for (size_t i = 0; i < kFloats; ++i) fill[kFloats + i] = 0.5f;
        a = static_cast<float*>(block.View(0, kHalf, kHalf));
        b = static_cast<float*>(block.View(0, kHalf, 5000 * sizeof(float)));
        c = static_cast<float*>(block.View(kHalf, kHalf, 0));
        EXPECT_EQ(block.View(kHalf, kHalf + 1, 0), nullptr);
        EXPECT_EQ(block.View(3 * kHalf, 4, 4), nullptr);
    }
    ASSERT_TRUE(a && b && c);
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t bShared = (5000 * sizeof(float) + page - 1) / page * page / sizeof(float);
    a[5000] = -1.0f;
    b[0] = -2.0f;
    c[kFloats - 1] = 7.0f;
    for (size_t i = 0; i < kFloats; ++i) {
        EXPECT_EQ(a[i], i == 5000 ? -1.0f : float(i)) << i;
        EXPECT_EQ(b[i], i == 0 ? -2.0f : i < bShared ? float(i) : 0.0f) << i;
        EXPECT_EQ(c[i], i == kFloats - 1 ? 7.0f : 0.0f) << i;
    }
    ReleaseView(a, kHalf);
    ReleaseView(b, kHalf);
    ReleaseView(c, kHalf);
}
