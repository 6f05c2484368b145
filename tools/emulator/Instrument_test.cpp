/*
 * Drives the emulated instrument with raw bytes, compares its replies, and then reads its log and
 * state to see what it made of them. Whole commands go through Bench::Frame, while handshakes and
 * the byte exchanges after commands 110 and 111 go through Send. Take collects what arrives as the
 * given number of microseconds passes, which is how timeouts and delayed replies are checked. A
 * bench keeps its log, memory, settings, line speed and faults from one call to the next, so
 * statement order within a test matters and a clean start needs a new bench.
 */
#include "Instrument.h"

#include <gtest/gtest.h>

#include <cmath>

#include "CommandForms.h"
#include "testing/ByteBench.h"

using emu::Instrument;
using emu::LogEntry;
using Bytes = std::vector<uint8_t>;

namespace {

struct Bench : emu::ByteBench {
    using ByteBench::ByteBench;
    // Handshake, command word, then for counted commands the count and the words.
    Bytes Frame(int cmd, const std::vector<int>& words, bool counted = true)
    {
        // The caller must pass counted as false for a bare command; otherwise a count the
        // instrument does not expect would follow the command word.
        return Exchange(0x23, FrameBytes(cmd, words, counted), 100000);
    }
    std::vector<LogEntry> Of(LogEntry::Kind k)
    {
        // Copies the matching entries in log order, so a result is a snapshot: later traffic does
        // not show up in it and the test has to call Of again.
        std::vector<LogEntry> out;
        for (auto& e : inst.Log().Entries())
            if (e.kind == k) out.push_back(e);
        return out;
    }
};

// Takes a word index, not a byte offset, and reads the low byte first: Word(m, 9) uses bytes 18
// and 19, and bytes 0x00, 0x80 give 32768. The caller keeps 2 * i + 1 inside the vector.
int Word(const std::vector<uint8_t>& m, int i) { return m[size_t(2 * i)] | (m[size_t(2 * i + 1)] << 8); }

}  // namespace

TEST(Instrument, HandshakeEchoesAndAcknowledgesAcceptedCodeOnly)
{
    Bench b;
    EXPECT_EQ(b.Send({0x55}), Bytes{0x55});
    EXPECT_EQ(b.Send({0x23}), Bytes{0xAA});
    // A fresh 0x55 where a command is expected starts another handshake.
    EXPECT_EQ(b.Send({0x55}), Bytes{0x55});
    EXPECT_EQ(b.Send({0x26}), Bytes{});  // not accepted: silence
    auto hs = b.Of(LogEntry::Kind::Handshake);
    // Three 0x55 bytes were not three entries: an entry belongs to a 0x55 answered by a code, here
    // 0x23 and then 0x26.
    ASSERT_EQ(hs.size(), 2u);
    EXPECT_TRUE(hs[0].accepted);
    EXPECT_EQ(hs[1].code, 0x26);
    EXPECT_FALSE(hs[1].accepted);
    // Back in idle: control and stray bytes are logged, not answered.
    EXPECT_EQ(b.Send({27, 19, 17, 18, 0x07}), Bytes{});
    auto ctl = b.Of(LogEntry::Kind::Control);
    ASSERT_EQ(ctl.size(), 4u);
    EXPECT_EQ(ctl[0].byte, 27);
    EXPECT_EQ(ctl[3].byte, 18);
    ASSERT_EQ(b.Of(LogEntry::Kind::Stray).size(), 1u);
}

TEST(Instrument, FramesFollowTheirForms)
{
    Bench b;
    b.Frame(38, {});
    b.Frame(146, {}, false);
    // 40000 does not fit a signed 16-bit word, so this frame also shows that words stay unsigned
    // on the way to the log.
    b.Frame(36, {40000, 0});
    b.Frame(42, {}, false);
    // Command 85's low byte is the handshake byte: the word, written whole, is still a command.
    b.Frame(85, {7, 8});
    auto frames = b.inst.Log().Frames();
    ASSERT_EQ(frames.size(), 5u);
    EXPECT_EQ(frames[4].command, 85);
    EXPECT_EQ(frames[4].words, (std::vector<uint16_t>{7, 8}));
    EXPECT_EQ(frames[0].command, 38);
    EXPECT_TRUE(frames[0].counted);
    EXPECT_EQ(frames[1].command, 146);
    EXPECT_FALSE(frames[1].counted);
    EXPECT_EQ(frames[2].words, (std::vector<uint16_t>{40000, 0}));
    EXPECT_FALSE(frames[3].counted);
    EXPECT_TRUE(b.inst.State().cellOnAtPotential);
    for (int bare : {42, 60, 104, 107, 115, 140, 146, 200}) EXPECT_FALSE(emu::CommandForms::IsCounted(bare)) << bare;
    for (int counted : {0, 36, 37, 44, 45, 52, 66, 108, 110, 113, 143, 145}) EXPECT_TRUE(emu::CommandForms::IsCounted(counted)) << counted;
}

TEST(Instrument, StalledOrAbsurdFramesAreAbandonedAndTheParserResyncs)
{
    Bench b;
    b.Send({0x55, 0x23});
    b.Send({3, 0, 1});  // count low byte, then nothing
    // Together with the next Take this makes one second of silence. The entry must be absent after
    // 999000 and present after the last 1000, which pins the limit from both sides.
    b.Take(999000);
    EXPECT_TRUE(b.Of(LogEntry::Kind::Abandoned).empty());
    b.Take(1000);
    ASSERT_EQ(b.Of(LogEntry::Kind::Abandoned).size(), 1u);
    EXPECT_EQ(b.Send({0x55}), Bytes{0x55});
    // The 0x55 echoed just above is the first half of this handshake, so only the code 0x23 is
    // sent here. Command and count follow low byte first.
    b.Send({0x23, 3, 0, 200, 0});  // count 200 is more than any sender builds
    auto ab = b.Of(LogEntry::Kind::Abandoned);
    ASSERT_EQ(ab.size(), 2u);
    EXPECT_NE(ab[1].text.find("too large"), std::string::npos);
    EXPECT_EQ(b.Send({0x55}), Bytes{0x55});
    EXPECT_TRUE(b.inst.Log().Frames().empty());
}

TEST(Instrument, TestReadingSetupAndChannelSelect)
{
    Bench b;
    EXPECT_TRUE(b.Frame(10, {5}).empty());
    // This frame and the next differ only in their first two words, so those alone account for 8
    // reply bytes against 3.
    EXPECT_EQ(b.Frame(10, {0, 3362, 33064, 40, 0, 2850, 15625, 0, 0, 0, 2, 0}).size(), 8u);
    EXPECT_EQ(b.Frame(10, {8320, 31250, 33064, 40, 0, 2850, 15625, 0, 0, 0, 2, 0}).size(), 3u);
}

TEST(Instrument, MemoryReadsWritesAndPastTheEnd)
{
    Bench b;
    b.inst.Memory()[65534] = 0x12;
    b.inst.Memory()[65535] = 0x34;
    // Four bytes from 65534 run two past the end of the 65536-byte memory; those two read as 0xFF
    // instead of wrapping to address 0.
    EXPECT_EQ(b.Frame(112, {65534, 4}), (Bytes{0x12, 0x34, 0xFF, 0xFF}));

    // 111: the exchange, the bytes, then 1.
    b.Frame(111, {200, 3});
    EXPECT_EQ(b.Send({90}), Bytes{90});
    EXPECT_EQ(b.Send({170}), Bytes{170});
    EXPECT_EQ(b.Send({0}), Bytes{0});
    EXPECT_EQ(b.Send({255}), Bytes{255});
    EXPECT_EQ(b.Take(2000), Bytes{1});  // ready
    EXPECT_EQ(b.Send({7, 8, 9}), Bytes{1});
    EXPECT_EQ(b.Frame(112, {200, 3}), (Bytes{7, 8, 9}));
    auto w = b.Of(LogEntry::Kind::MemoryWrite);
    // The three data bytes make one log entry, whose value is the start address.
    ASSERT_EQ(w.size(), 1u);
    EXPECT_EQ(w[0].value, 200);
}

TEST(Instrument, CalibrationBlockStates)
{
    // The default block is inside the host's acceptance limits but not ideal, so a host
    // loads it once; "ideal" decodes to the start-of-process values; "erased" is all 0xFF.
    Instrument def;
    const auto& m = def.Memory();
    for (int i = 0; i < 2; ++i) {
        // Maps the word to an offset with 32768 as zero. The 0.12 limit therefore allows words
        // from 28836 to 36700.
        double off = (Word(m, i) - 32768) / 32768.0;
        EXPECT_LE(std::fabs(off), 0.12);
        EXPECT_NE(off, 0.0);
        double fs = Word(m, 4 + i) / 32768.0;
        EXPECT_GE(fs, 0.9);
        EXPECT_LE(fs, 1.1);
        EXPECT_NE(fs, 1.0);
    }
    double cc = Word(m, 9) / 32768.0;
    EXPECT_GE(cc, 0.85);
    EXPECT_LE(cc, 1.15);
    EXPECT_GE(def.DacGain(), 0.98);
    EXPECT_LE(def.DacGain(), 1.02);

    emu::Config ideal;
    ideal.cal = emu::Config::Cal::Ideal;
    Instrument id(ideal);
    EXPECT_EQ(Word(id.Memory(), 0), 32768);
    EXPECT_EQ(Word(id.Memory(), 4), 32768);
    EXPECT_DOUBLE_EQ(id.DacGain(), 1.0);

    emu::Config erased;
    erased.cal = emu::Config::Cal::Erased;
    Instrument er(erased);
    for (int i = 0; i < 88; ++i) EXPECT_EQ(er.Memory()[size_t(i)], 0xFF);
}

TEST(Instrument, AdcReadingDecodesBackToTheChannelVoltage)
{
    Bench b;
    b.inst.State().volts[2] = 0.25;
    for (int tenVolt : {1, 0}) {
        b.Frame(9, {tenVolt, tenVolt});
        Bytes r = b.Frame(7, {2, 50000});
        ASSERT_EQ(r.size(), 4u);
        // The sum of 50000 conversions can reach 3276750000, beyond a signed 32-bit integer, so
        // the bytes are combined in double.
        double sum = r[0] + 256.0 * r[1] + 65536.0 * r[2] + 16777216.0 * r[3];
        double range = tenVolt ? 10 : 3;
        // Undoes the conversion in reverse order: average, remove the midpoint, scale to volts,
        // then take off offset and gain. On the 10 V range an ideal converter reads 0.25 V as
        // 32768 + 819.2 = 33587.2, which comes back as 0.25.
        double v = ((sum / 50000 - 32768) * range / 32768 - b.inst.AdcOffset(0, tenVolt)) / b.inst.AdcFullScale(0, tenVolt);
        // The tolerance is two converter steps, about 0.61 mV on the 10 V range and 0.18 mV on the
        // 3 V range.
        EXPECT_NEAR(v, 0.25, 2 * range / 32768) << tenVolt;
    }
    EXPECT_EQ(b.Frame(7, {5, 100}).size(), 8u);
}

TEST(Instrument, QueriesAndMultiplexer)
{
    emu::Config c;
    c.optionByte = 3;
    Bench b(c);
    Bytes id = b.Frame(62, {});
    ASSERT_EQ(id.size(), 26u);
    EXPECT_EQ(std::string(id.begin(), id.begin() + 16), "EMULATED-INST-01");
    // The version is sent high byte first, the opposite of the order Word reads.
    EXPECT_EQ(id[16] * 256 + id[17], 0x0312);
    EXPECT_EQ(b.Frame(63, {}), Bytes{3});
    EXPECT_EQ(b.Frame(108, {1}), Bytes{1});
    EXPECT_EQ(b.Frame(109, {7}), Bytes{1});
    EXPECT_EQ(b.Frame(114, {3, 1}), Bytes{1});
    EXPECT_EQ(b.Frame(145, {1}), Bytes{});
    b.inst.ApplyFault("no-mux");
    EXPECT_EQ(b.Frame(108, {1}), Bytes{0});
    // The fault changes the reply to 108, but the channel chosen earlier by 109 stays in the
    // state.
    EXPECT_EQ(b.inst.State().muxChannel, 7);
}

TEST(Instrument, TriggerWaitEndsOnTriggerOrOnResumeAndStop)
{
    Bench b;
    b.Frame(101, {});
    EXPECT_EQ(b.Take(5000000), Bytes{});
    b.inst.Trigger();
    EXPECT_EQ(b.Take(0), Bytes{0});
    for (uint8_t end : {17, 27}) {
        b.Frame(101, {});
        b.Send({end});
        EXPECT_EQ(b.inst.CurrentActivity(), nullptr);
        b.inst.Trigger();
        // A trigger that comes after the wait was ended must not produce the late 0 byte.
        EXPECT_EQ(b.Take(0), Bytes{});
    }
}

TEST(Instrument, FaultsShapeTheReplies)
{
    struct Case {
        const char* fault;
        Bytes handshake;  // reply to 0x55 0x23 within 50 ms
    } cases[] = {
        {"silence", {}},
        {"refuse-code=23", {0x55}},
        {"stale-byte", {0x3C, 0x55, 0xAA}},
        {"delay-echo=60", {}},
    };
    for (const auto& c : cases) {
        // A new bench for each case keeps one fault from adding to the next.
        Bench b;
        ASSERT_TRUE(b.inst.ApplyFault(c.fault)) << c.fault;
        Bytes r = b.Send({0x55, 0x23});
        // Send returns only what is already due, so the reply is completed with whatever arrives
        // in the next 50 ms. An echo held back by delay-echo=60 misses that window too.
        Bytes more = b.Take(50000);
        r.insert(r.end(), more.begin(), more.end());
        EXPECT_EQ(r, c.handshake) << c.fault;
    }
    Bench t;
    t.inst.ApplyFault("truncate=5");
    EXPECT_EQ(t.Frame(62, {}).size(), 5u);
    Bench g;
    g.inst.ApplyFault("garble-reply=2");
    Bytes gr = g.Frame(112, {0, 3});
    ASSERT_EQ(gr.size(), 3u);
    // The fault's position counts from 1, so 2 means gr[1]. The cast is needed because ~ yields an
    // int: the complement of 0x12 would compare as -19 rather than 0xED.
    EXPECT_EQ(gr[1], uint8_t(~g.inst.Memory()[1]));
    Bench d;
    d.inst.ApplyFault("drop-after=1");
    d.Frame(31, {});
    EXPECT_EQ(d.Send({0x55}), Bytes{});
    EXPECT_EQ(d.Take(50000), Bytes{});
    std::string err;
    EXPECT_FALSE(d.inst.ApplyFault("no-such-fault", &err));
    EXPECT_FALSE(d.inst.ApplyFault("truncate=x"));
}

namespace {
const char* kHex =
    ":10000000000102030405060708090A0B0C0D0E0F78\r\n"
    ":0400100010111213A6\r\n"
    ":00000001FF\r\n";
}

TEST(Instrument, BootLoaderTakesTheFileAtItsSpeedOnly)
{
    Bench b;
    b.Frame(110, {});
    EXPECT_TRUE(b.inst.InProgramMode());
    for (uint8_t x : {90, 170, 0, 255}) EXPECT_EQ(b.Send({x}), Bytes{x});
    EXPECT_EQ(b.Take(2000), Bytes{1});
    std::string text = kHex;
    b.Send(Bytes(text.begin(), text.end()));
    EXPECT_FALSE(b.inst.InProgramMode());
    auto up = b.Of(LogEntry::Kind::Upload);
    ASSERT_EQ(up.size(), 1u);
    // The end record counts as a record but adds no data: 16 + 4 + 0 = 20 bytes.
    EXPECT_EQ(up[0].records, 3);
    EXPECT_EQ(up[0].dataBytes, 20);
    EXPECT_EQ(up[0].checksumErrors, 0);
    EXPECT_TRUE(up[0].endRecord);

    // At 250000 baud the boot loader does not hear the exchange.
    b.inst.SetLineSpeed(250000, b.now);
    b.Frame(110, {});
    EXPECT_EQ(b.Send({90}), Bytes{});
    // Program mode ends after a minute of silence.
    b.Take(60000000);
    EXPECT_FALSE(b.inst.InProgramMode());
}

TEST(Instrument, BootLoaderFaults)
{
    for (int step = 1; step <= 4; ++step) {
        Bench b;
        b.inst.ApplyFault("wrong-echo=" + std::to_string(step));
        b.Frame(110, {});
        const uint8_t seq[4] = {90, 170, 0, 255};
        for (int i = 0; i < step - 1; ++i) EXPECT_EQ(b.Send({seq[i]}), Bytes{seq[i]});
        Bytes r = b.Send({seq[step - 1]});
        ASSERT_EQ(r.size(), 1u);
        // Only the mismatch is fixed, not the wrong value. One bad echo is enough to leave program
        // mode, at whichever of the four steps it falls.
        EXPECT_NE(r[0], seq[step - 1]);
        EXPECT_FALSE(b.inst.InProgramMode());
    }
    Bench n;
    n.inst.ApplyFault("no-ready");
    n.Frame(110, {});
    for (uint8_t x : {90, 170, 0, 255}) n.Send({x});
    EXPECT_EQ(n.Take(1000000), Bytes{});
}

TEST(Instrument, ServiceCommandsOfTheHardwareTest)
{
    Bench b;
    // Identity: 16 characters, the version, the revision date one digit a byte, two check bytes.
    Bytes id = b.Frame(62, {});
    ASSERT_EQ(id.size(), 26u);
    EXPECT_EQ(Bytes(id.begin() + 16, id.begin() + 24), (Bytes{0x03, 0x12, 2, 4, 1, 1, 0, 8}));
    // Trims: sub-functions 1 and 3 store their byte, 0 and 2 store nothing; no reply.
    EXPECT_TRUE(b.Frame(113, {3, 1, 200}).empty());
    EXPECT_TRUE(b.Frame(113, {3, 0, 32768}).empty());
    EXPECT_TRUE(b.Frame(113, {3, 3, 31}).empty());
    EXPECT_TRUE(b.Frame(113, {3, 2, 40000}).empty());
    // Had sub-function 0 or 2 stored its word, 32768 or 40000 would have disturbed the 200 or 31
    // checked here.
    EXPECT_EQ(b.inst.State().trimOffset[3], 200);
    EXPECT_EQ(b.inst.State().trimFullScale[3], 31);
    // The positioner's controller answers only when configured.
    EXPECT_EQ(b.Frame(90, {0, 0, 0, 0, 0}), (Bytes{0}));
    b.inst.Settings().positioner = true;
    EXPECT_EQ(b.Frame(90, {0, 0, 0, 0, 0}), (Bytes{2}));
    EXPECT_TRUE(b.Frame(90, {4, 1, 32767, 0, 0}).empty());

    emu::TrueConstants t = emu::TrueConstants::Default();
    EXPECT_EQ(t.range[3], 1.0);
    EXPECT_TRUE(t.Set("range4=1.05"));
    // Range names count from 1 while the array counts from 0, so range4 is range[3]; range0 and
    // range10 are refused.
    EXPECT_EQ(t.range[3], 1.05);
    EXPECT_FALSE(t.Set("range10=1"));
    EXPECT_FALSE(t.Set("range0=1"));
}
