#include "series/MultiChannelRetrieve.h"

#include <gtest/gtest.h>

#include <cstring>

#include "series/testing/MultiChannelLogWriter.h"

namespace {

mclog::Points Read(const LogWriter& log, long capacity) {
    mclog::Header h;
    EXPECT_TRUE(mclog::ParseHeader(log.bytes.data(), log.bytes.size(), h));
    mclog::Points p;
    mclog::ReadPoints(log.bytes.data(), log.bytes.size(), h, capacity, p);
    return p;
}

TEST(MultiChannelLog, InterleavedPlainRecordsCountOnlyWholeOnes) {
    LogWriter log(0, {1, 3}, 0);
    for (int i = 0; i < 10; ++i) log.Record({0.1f * float(i), float(i), -float(i)});
    log.Record({9.9f});
    log.Half();
    const mclog::Points p = Read(log, 64);
    EXPECT_EQ(p.n, 10);
    EXPECT_FLOAT_EQ(p.x[9], 0.9f);
    EXPECT_EQ(p.y[0][7], 7.0f);
    EXPECT_EQ(p.y[2][7], -7.0f);
    EXPECT_TRUE(p.y[1].empty());
    EXPECT_EQ(p.x[10], 0.0f);
    // Arrays of 4 points take 4 records and no more.
    EXPECT_EQ(Read(log, 4).n, 4);
}

TEST(MultiChannelLog, ChannelBlocksTakeTheCountFromTheFirst) {
    LogWriter log(1, {1, 2}, 1);
    for (int i = 1; i <= 5; ++i) log.Record({float(i), 10.0f * float(i)});
    log.Record({0, 0});
    for (int i = 1; i <= 7; ++i) log.Record({float(i) + 0.5f, 20.0f * float(i)});
    log.Record({0, 0});
    const mclog::Points p = Read(log, 16);
    EXPECT_EQ(p.n, 5);
    EXPECT_EQ(p.y[0][4], 50.0f);
    EXPECT_EQ(p.y[1][6], 140.0f);
    EXPECT_EQ(p.x[0], 1.5f);  // the later block wrote the X array again
}

TEST(MultiChannelLog, AveragedRecordsHalveWhenTheArraysFill) {
    LogWriter log(26, {1}, 0);
    for (int r = 0; r < 9; ++r) log.Record({float(r), float(r * r)});
    const mclog::Points p = Read(log, 8);
    ASSERT_EQ(p.n, 4);
    for (int q = 0; q < 4; ++q) {
        EXPECT_EQ(p.x[size_t(q)], float(2 * q + 1)) << q;
        const float a = float(4 * q * q), b = float((2 * q + 1) * (2 * q + 1));
        EXPECT_FLOAT_EQ(p.y[0][size_t(q)], (a + b) / 2) << q;
    }
    // 40 records into 8 places: halvings after 8, 16 and 32 records leave stride 8, so each
    // point is the mean of the eight records 8i..8i+7 and X the last of them.
    LogWriter longLog(11, {1}, 0);
    for (int r = 0; r < 40; ++r) longLog.Record({float(r), float(r)});
    const mclog::Points q = Read(longLog, 8);
    ASSERT_EQ(q.n, 5);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(q.x[size_t(i)], float(8 * i + 7)) << i;
        EXPECT_FLOAT_EQ(q.y[0][size_t(i)], float(8 * i) + 3.5f) << i;
    }
}

TEST(MultiChannelLog, SectionsAreBoundedAndPacked) {
    // Three sections in arrays of 9: three points per section, whatever the log holds.
    LogWriter log(8, {1}, 0);
    for (int i = 0; i < 5; ++i) log.Record({float(i), 100.0f + float(i), 200.0f + float(i), 300.0f + float(i)});
    const mclog::Points p = Read(log, 9);
    ASSERT_EQ(p.n, 3);
    const float want[9] = {100, 101, 102, 200, 201, 202, 300, 301, 302};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(p.y[0][size_t(i)], want[i]) << i;
    EXPECT_EQ(p.x[4], 1.0f);
    // Two sections: the b values follow the a values.
    LogWriter two(18, {1}, 0);
    for (int i = 0; i < 3; ++i) two.Record({float(i), float(i), -float(i)});
    const mclog::Points t = Read(two, 8);
    ASSERT_EQ(t.n, 3);
    EXPECT_EQ(t.y[0][2], 2.0f);
    EXPECT_EQ(t.y[0][5], -2.0f);
}

TEST(MultiChannelLog, HeaderFaultsAndOddLayouts) {
    LogWriter log(0, {1}, 0);
    mclog::Header h;
    EXPECT_FALSE(mclog::ParseHeader(log.bytes.data(), log.bytes.size() - 1, h));
    EXPECT_FALSE(mclog::ParseHeader(nullptr, 0, h));
    // Segment lengths give running boundaries.
    LogWriter seg(27, {1}, 0);
    seg.Ints({100, 50, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    seg.Record({1, 2});
    ASSERT_TRUE(mclog::ParseHeader(seg.bytes.data(), seg.bytes.size(), h));
    EXPECT_EQ(h.segmentBoundary[0], 100);
    EXPECT_EQ(h.segmentBoundary[1], 150);
    EXPECT_EQ(h.segmentBoundary[2], 150);
    EXPECT_EQ(h.segmentBoundary[11], 150);
    EXPECT_EQ(Read(seg, 8).n, 1);
    // An unknown layout and a huge header point count read nothing and write nothing out of
    // bounds, in every family.
    for (int technique : {0, 8, 26, 18}) {
        LogWriter odd(technique, {1, 8}, 7);
        odd.w[61] = 1 << 30;
        std::memcpy(odd.bytes.data() + 61 * 4, &odd.w[61], 4);
        for (int i = 0; i < 4; ++i) odd.Record({1, 2, 3, 4, 5, 6, 7});
        EXPECT_EQ(Read(odd, 8).n, 0) << technique;
    }
    // Arrays too small to halve hold nothing.
    LogWriter avg(26, {1}, 0);
    avg.Record({1, 2});
    EXPECT_EQ(Read(avg, 1).n, 0);
}

}  // namespace
