/*
 * Checks the channel log parser against logs built in memory, so no file or document is involved.
 * ChannelLogWriter lays down a complete header, each test appends its records or damages the
 * bytes, and ParseChannelLog then reads the result with a small capacity that makes thinning easy
 * to trace. HoldSet is also tested directly on bare parameter rows.
 */
#include "series/ChannelLogReload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

namespace {

// A writer of the per-channel layout.
struct ChannelLogWriter {
    std::vector<uint8_t> b;
    void I32(int32_t v) { Put(&v); }
    void F32(float v) { Put(&v); }
    // Copies exactly four bytes in the machine's own byte order, so it suits only 32-bit values.
    void Put(const void* p) {
        const auto* c = static_cast<const uint8_t*>(p);
        b.insert(b.end(), c, c + 4);
    }
    void Zeros(int words) { b.resize(b.size() + size_t(4 * words), 0); }
    // The sequence must mirror the parser's reads and skips word for word. The length field counts
    // bytes, not characters, and no terminator is written; rows gives parameter values by index,
    // which must stay within 0 to 40.
    ChannelLogWriter(int technique, const std::u16string& text = u"", std::initializer_list<std::pair<int, float>> rows = {}) {
        I32(int32_t(text.size() * 2));
        for (char16_t u : text) {
            b.push_back(uint8_t(u & 0xFF));
            b.push_back(uint8_t(u >> 8));
        }
        Zeros(1);
        for (int v : {2026, 12, 13, 9, 30, 5}) I32(v);
        I32(110);
        I32(250);
        Zeros(11);
        I32(technique);
        I32(4);
        I32(1);
        Zeros(11);
        float params[41] = {};
        for (const auto& [row, v] : rows) params[row] = v;
        for (float p : params) F32(p);
        Zeros(10);
    }
};

// Five UTF-16 units add 10 bytes, so 344 becomes 354 and the first record starts there.
TEST(ChannelLog, TextLengthDecidesWhereTheRecordsStart) {
    ChannelLogWriter none(0);
    EXPECT_EQ(none.b.size(), 344u);
    ChannelLogWriter five(0, u"EC-81");
    EXPECT_EQ(five.b.size(), 354u);
    five.F32(1.5f);
    five.F32(-2.5f);
    chlog::Channel ch;
    ASSERT_EQ(chlog::ParseChannelLog(five.b.data(), five.b.size(), 16, ch), chlog::Status::Ok);
    EXPECT_EQ(ch.instrumentId, "EC-81");
    EXPECT_EQ(ch.date[0], 2026);
    EXPECT_EQ(ch.programVersion, 250);
    EXPECT_EQ(ch.technique, 0);
    EXPECT_EQ(ch.sensIndex, 4);
    ASSERT_EQ(ch.points, 1);
    EXPECT_EQ(ch.x[0], 1.5f);
    EXPECT_EQ(ch.y[0], -2.5f);
}

TEST(ChannelLog, CorruptLengthsAndShortHeadersGiveNothing) {
    for (int32_t L : {-1, 199, 1 << 30}) {
        ChannelLogWriter w(0);
        std::memcpy(w.b.data(), &L, 4);
        chlog::Channel ch;
        // A marker value: the parser fills a temporary and assigns the output only on success, so
        // 77 must survive the failure.
        ch.technique = 77;
        EXPECT_EQ(chlog::ParseChannelLog(w.b.data(), w.b.size(), 8, ch), chlog::Status::Corrupt) << L;
        EXPECT_EQ(ch.technique, 77);
    }
    ChannelLogWriter ok(0, std::u16string(99, u'x'));  // 198 bytes: the longest text
    chlog::Channel ch;
    EXPECT_EQ(chlog::ParseChannelLog(ok.b.data(), ok.b.size(), 8, ch), chlog::Status::Ok);
    EXPECT_EQ(ch.instrumentId.size(), 99u);
    // One byte less cuts into the skipped block that closes the header, which counts as corrupt
    // although no field is lost.
    EXPECT_EQ(chlog::ParseChannelLog(ok.b.data(), ok.b.size() - 1, 8, ch), chlog::Status::Corrupt);
    EXPECT_EQ(chlog::ParseChannelLog(nullptr, 0, 8, ch), chlog::Status::Corrupt);
}

// With capacity 8, records 0 to 7 fill the arrays and halving keeps 0, 2, 4 and 6. The stride is
// then 2, so 8 is dropped, 9 is stored and 10 is dropped, leaving five points and one doubling of
// the interval.
TEST(ChannelLog, FullArraysKeepEveryOtherRecordAndDoubleTheInterval) {
    ChannelLogWriter w(0, u"", {{14, 0.01f}});
    for (int r = 0; r < 11; ++r) {
        w.F32(float(r));
        w.F32(10.0f * float(r));
    }
    w.Zeros(1);  // half a record at the end is not counted
    chlog::Channel ch;
    ASSERT_EQ(chlog::ParseChannelLog(w.b.data(), w.b.size(), 8, ch), chlog::Status::Ok);
    ASSERT_EQ(ch.points, 5);
    const float kept[5] = {0, 2, 4, 6, 9};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(ch.x[size_t(i)], kept[i]) << i;
        EXPECT_EQ(ch.y[size_t(i)], 10 * kept[i]) << i;
    }
    EXPECT_FLOAT_EQ(ch.param[14], 0.02f);
}

TEST(ChannelLog, MarkedRecordsWithAndWithoutHold) {
    // No hold (zero hold times, and a zero interval never divides): three-word records,
    // markers kept in order.
    ChannelLogWriter plain(43, u"", {{14, 0.1f}, {15, 0.0f}, {23, 5.0f}});
    // Marker 7 would send the last record to the hold section if a hold were set; without one it
    // stays in the main section.
    for (int r = 0; r < 3; ++r) {
        plain.F32(float(r));
        plain.F32(1.0f);
        plain.I32(r == 2 ? 7 : 1);
    }
    chlog::Channel ch;
    ASSERT_EQ(chlog::ParseChannelLog(plain.b.data(), plain.b.size(), 8, ch), chlog::Status::Ok);
    EXPECT_FALSE(ch.hold);
    EXPECT_EQ(ch.points, 3);
    EXPECT_EQ(ch.mark[2], 7);

    // Hold set: the main section (markers 0, 1) and the hold section (others) are thinned
    // each within half the arrays, then the hold points follow the main ones.
    ChannelLogWriter held(43, u"", {{14, 0.1f}, {15, 0.2f}, {22, 0.1f}});
    for (int r = 0; r < 6; ++r) {  // main 0..5
        held.F32(float(r));
        held.F32(0);
        held.I32(r % 2);
    }
    for (int r = 0; r < 3; ++r) {  // hold 100..102
        held.F32(100.0f + float(r));
        held.F32(1);
        held.I32(2);
    }
    // Reuses ch from the log above; a successful parse replaces the whole object, so no earlier
    // points remain.
    ASSERT_EQ(chlog::ParseChannelLog(held.b.data(), held.b.size(), 8, ch), chlog::Status::Ok);
    ASSERT_TRUE(ch.hold);
    // Main in 4 places: 0..3 fill, halving keeps 0, 2 (count 2, stride 2), 4 dropped, 5 kept.
    EXPECT_EQ(ch.points, 3);
    // Hold in 4 places: 100..102, no halving.
    EXPECT_EQ(ch.points2, 3);
    // Hold points are gathered from element 4, half the capacity, then moved down to element 3 to
    // close the gap after the three main points.
    const float want[6] = {0, 2, 5, 100, 101, 102};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(ch.x[size_t(i)], want[i]) << i;
    EXPECT_EQ(ch.mark[3], 2);
    // Both rows end at 0.2 for different reasons: the main interval doubled from 0.1 at its
    // halving, the hold interval was never touched.
    EXPECT_FLOAT_EQ(ch.param[14], 0.2f);
    EXPECT_FLOAT_EQ(ch.param[15], 0.2f);
}

TEST(ChannelLog, HoldTest) {
    // The quotients are truncated before they are added: 0.05 / 0.1 gives 0 and no hold, 0.1 / 0.1
    // gives 1 and a hold. A zero interval counts as 0, the huge quotient is capped at 1e15 and
    // still positive, and a negative time gives a negative sum.
    const struct {
        float highHold, main, lowHold, holdInterval;
        bool hold;
    } kCases[] = {{0.1f, 0.1f, 0, 0.1f, true},  {0.05f, 0.1f, 0, 0.1f, false}, {1, 0, 0, 0, false},
                  {0, 0.1f, 0.3f, 0.1f, true},  {1e30f, 1e-30f, 0, 0, true},  {-1, 0.1f, 0, 1, false}};
    for (const auto& c : kCases) {
        float p[41] = {};
        p[22] = c.highHold, p[14] = c.main, p[23] = c.lowHold, p[15] = c.holdInterval;
        EXPECT_EQ(chlog::HoldSet(p), c.hold) << c.highHold << "/" << c.main;
    }
}

}  // namespace
