#include "platform/FreshMemory.h"

#include <gtest/gtest.h>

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
