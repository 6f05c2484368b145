#include "platform/FreshMemory.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
        std::vector<float> fill(2 * kFloats, 0.5f);
        for (size_t i = 0; i < kFloats; ++i) fill[i] = float(i);
        // In two writes, the second ending inside a page.
        ASSERT_TRUE(block.Write(0, fill.data(), 5000 * sizeof(float)));
        ASSERT_TRUE(block.Write(5000 * sizeof(float), fill.data() + 5000, (2 * kFloats - 5000) * sizeof(float)));
        EXPECT_FALSE(block.Write(2 * kHalf - 4, fill.data(), 8));
        std::vector<float> back(kFloats);
        ASSERT_TRUE(block.Read(kHalf, back.data(), kHalf));
        EXPECT_EQ(back, std::vector<float>(fill.begin() + kFloats, fill.end()));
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

// Two views of the same place are known equal without being read while neither is written
// there; a written page, another place, another block, a view's own cleared part or memory
// that is no view are never taken for the same.
TEST(FreshMemory, UnwrittenViewsOfOnePlaceAreKnownTheSame) {
    if (access("/proc/self/pagemap", R_OK) != 0) GTEST_SKIP() << "no page map to ask";
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t kHalf = 8 * page;
    SharedValues block(2 * kHalf), other(2 * kHalf);
    ASSERT_TRUE(block.ok() && other.ok());
    std::vector<uint8_t> bytes(2 * kHalf);
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = uint8_t(i * 13 + 1);
    ASSERT_TRUE(block.Write(0, bytes.data(), bytes.size()));
    ASSERT_TRUE(other.Write(0, bytes.data(), bytes.size()));
    auto* a = static_cast<uint8_t*>(block.View(0, kHalf, kHalf));
    auto* b = static_cast<uint8_t*>(block.View(0, kHalf, kHalf));
    auto* c = static_cast<uint8_t*>(block.View(kHalf, kHalf, kHalf));
    auto* d = static_cast<uint8_t*>(other.View(0, kHalf, kHalf));
    auto* e = static_cast<uint8_t*>(block.View(0, kHalf, 2 * page));
    ASSERT_TRUE(a && b && c && d && e);
    EXPECT_TRUE(SameUnwrittenViews(a, b, kHalf));
    // Read, they stay the block's pages.
    EXPECT_EQ(std::vector<uint8_t>(a, a + kHalf), std::vector<uint8_t>(b, b + kHalf));
    EXPECT_TRUE(SameUnwrittenViews(a, b, kHalf));
    EXPECT_TRUE(SameUnwrittenViews(a + 100, b + 100, kHalf - 100));
    EXPECT_FALSE(SameUnwrittenViews(a + 100, b + 101, page));  // another place
    EXPECT_FALSE(SameUnwrittenViews(a, c, kHalf));             // another half
    EXPECT_FALSE(SameUnwrittenViews(a, d, kHalf));             // another block, same bytes
    EXPECT_TRUE(SameUnwrittenViews(a, e, 2 * page));
    EXPECT_FALSE(SameUnwrittenViews(a, e, 3 * page));  // past what e reads of the block
    EXPECT_FALSE(SameUnwrittenViews(a, bytes.data(), page));

    // A child process asks about its own pages: its write is its own, not the parent's.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        volatile uint8_t* own = b + page;
        *own = *own;
        _exit(!SameUnwrittenViews(a, b, kHalf) && SameUnwrittenViews(a, b, page) ? 0 : 1);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(SameUnwrittenViews(a, b, kHalf));

    volatile uint8_t* written = b + 3 * page + 5;
    *written = *written;  // the same value, yet a page of b's own now
    EXPECT_FALSE(SameUnwrittenViews(a, b, kHalf));
    EXPECT_FALSE(SameUnwrittenViews(a + 3 * page, b + 3 * page, 1));
    EXPECT_TRUE(SameUnwrittenViews(a, b, 3 * page));
    EXPECT_TRUE(SameUnwrittenViews(a + 4 * page, b + 4 * page, kHalf - 4 * page));

    for (void* v : {a, b, c, d, e}) ReleaseView(v, kHalf);
    EXPECT_FALSE(SameUnwrittenViews(a, b, page));  // given back
}

// Copying values leaves the destination reading exactly what the source reads, whatever each
// range is (fresh or written memory, a view reading a block, unaligned starts, partial pages),
// and never writes outside the range.
TEST(FreshMemory, CopiedValuesReadAsTheSource) {
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t kBytes = 1200 * page + 40;  // more than two stretches asked about at a time
    SharedValues block(kBytes + page);
    ASSERT_TRUE(block.ok());
    std::vector<uint8_t> pattern(kBytes);
    for (size_t i = 0; i < kBytes; ++i) pattern[i] = uint8_t(i * 31 + 7);
    ASSERT_TRUE(block.Write(0, pattern.data(), kBytes));
    const size_t viewBytes = (kBytes + page - 1) / page * page;
    enum Kind { Fresh, Written, Garbage, View };
    // A range of `bytes` at `skew` bytes past a page start; Written holds values in its first
    // pages only (a short data set at a large capacity), Garbage in every page.
    struct Range {
        std::vector<uint8_t*> owned;
        uint8_t* p = nullptr;
        void* view = nullptr;
        size_t viewBytes = 0;
        ~Range() {
            for (uint8_t* o : owned) std::free(o);
            if (view) ReleaseView(view, viewBytes);
        }
    };
    auto make = [&](Range& r, Kind kind, size_t skew) {
        if (kind == View) {
            r.view = block.View(0, viewBytes, kBytes);
            r.viewBytes = viewBytes;
            r.p = static_cast<uint8_t*>(r.view) + skew;
            return;
        }
        auto* base = static_cast<uint8_t*>(std::calloc(kBytes + 2 * page, 1));
        r.owned.push_back(base);
        r.p = base + page + skew;
        if (kind == Written)
            for (size_t i = 0; i < 3 * page; ++i) r.p[i] = uint8_t(i * 5 + 1);
        if (kind == Garbage)
            for (size_t i = 0; i < kBytes; ++i) r.p[i] = uint8_t(i * 11 + 2);
    };
    const struct {
        Kind to, from;
        size_t toSkew, fromSkew, bytes;
    } cases[] = {
        {Fresh, Written, 0, 0, kBytes - page},       {Garbage, Fresh, 0, 0, kBytes - page},
        {Garbage, Written, 16, 16, kBytes - 100},    {Garbage, Written, 0, 16, kBytes - page},
        {Written, Garbage, 20, 4, kBytes - 2 * page}, {Fresh, View, 0, 0, kBytes - page},
        {Garbage, View, 12, 0, kBytes - page},       {View, Fresh, 0, 0, kBytes - page},
        {Written, Written, 16, 16, 100},             {Fresh, Fresh, 16, 16, kBytes - page},
    };
    for (const auto& c : cases) {
        Range to, from;
        make(to, c.to, c.toSkew);
        make(from, c.from, c.fromSkew);
        ASSERT_TRUE(to.p && from.p);
        // What lies around the range stays as it was (a view has nothing before its start).
        const bool guarded = c.to != View;
        const uint8_t before = guarded ? to.p[-1] : 0, after = to.p[c.bytes];
        const std::vector<uint8_t> want(from.p, from.p + c.bytes);
        for (int pass = 0; pass < 2; ++pass) {
            CopyValues(to.p, from.p, c.bytes);
            EXPECT_TRUE(std::equal(want.begin(), want.end(), to.p))
                << "case " << &c - cases << " pass " << pass;
            if (guarded) {
                EXPECT_EQ(to.p[-1], before);
            }
            EXPECT_EQ(to.p[c.bytes], after);
        }
    }
}

// Copying between two views of one place of a block writes neither: they go on sharing its
// pages (an opened file's display and acquisition arrays after each repaint that puts the
// data set back), while a view that differs somewhere takes the source's values there.
TEST(FreshMemory, CopyBetweenUnwrittenViewsKeepsThemShared) {
    if (access("/proc/self/pagemap", R_OK) != 0) GTEST_SKIP() << "no page map to ask";
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    const size_t kBytes = 1100 * page;  // more than one stretch asked about at a time
    SharedValues block(kBytes);
    ASSERT_TRUE(block.ok());
    std::vector<uint8_t> bytes(kBytes);
    for (size_t i = 0; i < kBytes; ++i) bytes[i] = uint8_t(i * 29 + 5);
    ASSERT_TRUE(block.Write(0, bytes.data(), kBytes));
    auto* a = static_cast<uint8_t*>(block.View(0, kBytes, kBytes));
    auto* b = static_cast<uint8_t*>(block.View(0, kBytes, kBytes));
    ASSERT_TRUE(a && b);
    for (int pass = 0; pass < 2; ++pass) {
        CopyValues(a, b, kBytes);
        EXPECT_TRUE(SameUnwrittenViews(a, b, kBytes)) << "pass " << pass;
    }
    b[700 * page + 3] = uint8_t(b[700 * page + 3] + 1);
    CopyValues(a, b, kBytes);
    EXPECT_EQ(std::memcmp(a, b, kBytes), 0);
    EXPECT_TRUE(SameUnwrittenViews(a, b, 512 * page));  // the stretch before the write
    ReleaseView(a, kBytes);
    ReleaseView(b, kBytes);
}
