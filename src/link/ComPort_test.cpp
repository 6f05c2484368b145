/*
 * Checks the serial layer, and the instrument commands built on it, by return value, elapsed
 * virtual time and bytes sent. PortReads feeds bytes by hand into a FakeSerialPort, while the
 * later fixtures put an emulated instrument on port 1 and read its log back. One CComPort opens
 * the line and other objects then share it, so the open has to come first. Tests that install a
 * local clock put the bed's clock back before that local goes out of scope.
 */
#include "link/ComPort.h"

#include "link/InstCmd.h"
#include "link/ModelCodes.h"
#include "testing/link/LinkTestBed.h"

#include <functional>
#include <utility>

using emu::LogEntry;

namespace {

class PortReads : public LinkBed {
protected:
    void SetUp() override
    {
        LinkBed::SetUp();
        // The factory has to be in place before Open, which calls it. Ownership leaves with the
        // returned pointer; fake only borrows the port, so it is valid just as long as that port
        // lives.
        SetSerialPortFactory([this] {
            auto p = std::make_unique<FakeSerialPort>();
            fake = p.get();
            return p;
        });
        ASSERT_TRUE(port.Open());
        ASSERT_NE(fake, nullptr);
    }
    FakeSerialPort* fake = nullptr;
    CComPort port;
};

}  // namespace

TEST_F(PortReads, TimedAndBlockingReads)
{
    fake->Feed({7});
    EXPECT_EQ(port.ReadByteTimed(0), 0xFFFF);  // a zero time-out reads nothing
    EXPECT_EQ(port.m_bTimedOut, 1);
    EXPECT_EQ(port.ReadByteTimed(10), 7);
    fake->Feed({0xFF});
    EXPECT_EQ(port.ReadByteTimed(10), 255);
    EXPECT_EQ(port.m_bTimedOut, 0);

    // The low byte comes first, so 0x34, 0x12 gives 0x1234 = 4660. A float holds 24 significant
    // bits, so 0xFFFFFFFF rounds up to 4294967296 and 0x01000001 rounds to 16777216.
    struct Case {
        std::vector<uint8_t> bytes;
        float value;
    } cases[] = {
        {{0, 0, 0, 1}, 16777216.0f},
        {{0xFF, 0xFF, 0xFF, 0xFF}, 4294967296.0f},
        {{0x01, 0x00, 0x00, 0x01}, 16777216.0f},  // past 2^24 the low bits are lost
        {{0x34, 0x12, 0, 0}, 4660.0f},
    };
    for (const auto& c : cases) {
        fake->Feed(c.bytes);
        EXPECT_EQ(port.ReadUInt32(), c.value);
        EXPECT_EQ(port.m_bTimedOut, 0);
    }
    // One byte of three gives the time-out value 65535, not a partial number. A real 65535 would
    // look the same, so the flag tells them apart. The lone byte is used up: the next read makes
    // 0x2710 = 10000 from its own two bytes.
    fake->Feed({1});
    EXPECT_EQ(port.ReadUInt24Timed(50), 65535.0f);
    EXPECT_EQ(port.m_bTimedOut, 1);
    fake->Feed({0x10, 0x27});
    EXPECT_EQ(port.ReadUInt16(), 10000.0f);
}

// The program held up during a wait (a loaded machine): the wait lasts half a second, and the
// instrument's reply comes in it, in time. The reply is taken, not given up for the clock.
TEST_F(PortReads, AReplyThatCameWhileTheProgramWasHeldUpIsTaken)
{
    struct HeldUpClock : VirtualClock {
        std::function<void()> replyDuringWait;
        // The first poll of a wait jumps 500 ms and then delivers the reply. The exchange empties
        // the function before calling it, so each armed reply arrives once.
        void PreciseDelay(uint32_t us) override
        {
            VirtualClock::PreciseDelay(us);
            if (!replyDuringWait) return;
            Advance(500);
            std::exchange(replyDuringWait, nullptr)();
        }
    } held;
    SetClock(&held);
    held.replyDuringWait = [&] { fake->Feed({0x42}); };
    EXPECT_EQ(port.ReadByteTimed(100), 0x42);
    EXPECT_EQ(port.m_bTimedOut, 0);

    // Both replies of a handshake, each after the window's time has passed.
    fake->onWrite = [&](FakeSerialPort&, const uint8_t* data, size_t n) {
        // The write only arms the answer; the next poll delivers it 500 ms later, well past the
        // 110 ms window. The 0x55 is echoed first, then the model code (0x23 for the default 2360)
        // is answered with 0xAA.
        if (n == 1 && data[0] == 0x55) held.replyDuringWait = [&] { fake->Feed({0x55}); };
        if (n == 1 && data[0] == ModelCode(port.m_nModel))
            held.replyDuringWait = [&] { fake->Feed({0xAA}); };
    };
    EXPECT_EQ(port.Handshake(), 1);
    EXPECT_EQ(g_bLinkOK, 1);
    SetClock(&clock);
}

// The program held up past a blocking read's second between its look at the line and its look
// at the clock (a loaded machine), while the reply came: the reply is taken, not given up.
TEST_F(PortReads, ABlockingReadHeldUpPastItsLimitTakesTheReplyThatCameMeanwhile)
{
    struct HeldAtTheClock : VirtualClock {
        int reads = 0, holdAt = 0;  // the hold comes at the holdAt-th look at the clock
        std::function<void()> reply;
        // Time jumps and the reply lands inside the same look at the clock. A read that has just
        // found the line empty therefore sees its 1000 ms gone with bytes waiting, and passes only
        // by looking at the line again.
        uint32_t TickCount() override
        {
            if (++reads == holdAt) {
                Advance(1500);
                reply();
            }
            return VirtualClock::TickCount();
        }
    } held;
    held.reply = [&] { fake->Feed({0x42, 0x00}); };
    SetClock(&held);
    struct Case {
        const char* what;
        std::function<int()> read;
        int want;
    };
    const Case cases[] = {
        {"a byte", [&] { return port.ReadByte(); }, 0x42},
        {"a value", [&] { return int(port.ReadUInt16()); }, 0x42},
        {"the wait for bytes", [&] { return port.WaitForBytes(); }, 2},
    };
    for (const Case& c : cases) {
        // The byte case leaves its 0x00 unread, and the next case would be answered from it
        // without waiting. Draining comes before the counter is reset so that it cannot shift the
        // look at which the hold falls.
        while (port.ReadByteNoWait() >= 0) {
        }
        port.m_bTimedOut = 0;
        held.reads = 0, held.holdAt = 2;  // the first look starts the wait
        EXPECT_EQ(c.read(), c.want) << c.what;
        EXPECT_EQ(port.m_bTimedOut, 0) << c.what;
    }
    SetClock(&clock);
}

TEST_F(PortReads, BlockingReadsGiveUpAfterOneSecond)
{
    uint32_t t0 = Now();
    EXPECT_EQ(port.ReadByte(), 0xFFFF);
    EXPECT_EQ(Now() - t0, 1000u);
    EXPECT_EQ(port.m_bTimedOut, 1);
    // Two of the four bytes are there at once, yet the result is 65535 and the whole read still
    // ends 1000 ms after it began.
    fake->Feed({1, 2});
    t0 = Now();
    EXPECT_EQ(port.ReadUInt32(), 65535.0f);
    EXPECT_EQ(Now() - t0, 1000u);
    EXPECT_EQ(port.m_bTimedOut, 1);
}

TEST_F(PortReads, WriteFailureIsReportedAndRemembered)
{
    EXPECT_EQ(port.WriteByte(0x41), 1);
    EXPECT_EQ(port.m_bWriteFailed, 0);
    fake->Close();
    uint32_t t0 = Now();
    EXPECT_EQ(port.WriteByte(0x41), 0);
    EXPECT_LE(Now() - t0, 110u);
    EXPECT_EQ(port.m_bWriteFailed, 1);
}

TEST(ModelCodes, SendersModels)
{
    EXPECT_EQ(ModelCode(2300), 0x23);
    EXPECT_EQ(ModelCode(2304), 0x23);
    EXPECT_EQ(ModelCode(2360), 0x23);
    EXPECT_EQ(ModelCode(2620), 0x26);
    EXPECT_EQ(ModelCode(1234), 0);
}

class Handshake : public LinkBed {};

TEST_F(Handshake, TimingsOnVirtualTime)
{
    // The ms column is exact virtual time: an instant answer costs 0 and a silent line costs one
    // 110 ms window. An acknowledgement 100 ms late succeeds at 100, but one due at 120 is given
    // up at 110.
    struct Case {
        const char* fault;
        int model;
        int result;
        uint32_t ms;
    } cases[] = {
        {"", 2360, 1, 0},
        {"stale-byte", 2360, 1, 0},
        {"silence", 2360, 0, 110},
        // The echo ends the first window at once, so a refusal costs the second window only.
        {"refuse-code=23", 2360, 0, 110},
        {"", 9999, 0, 110},  // unknown model: code 0, refused
        {"delay-ack=120", 2360, 0, 110},
        {"delay-ack=100", 2360, 1, 100},
        // An answer on the line as the window closes counts: the clock is read before the look.
        {"delay-ack=110", 2360, 1, 110},
    };
    for (const auto& c : cases) {
        bank->Place(1);
        if (*c.fault) {
            ASSERT_TRUE(bank->At(1).ApplyFault(c.fault));
        }
        CComPort port;
        // Open takes its port number from this global, so it is set first.
        g_nComPort = 1;
        ASSERT_TRUE(port.Open());
        port.m_nModel = c.model;
        uint32_t t0 = Now();
        EXPECT_EQ(port.Handshake(), c.result) << c.fault << " " << c.model;
        EXPECT_EQ(g_bLinkOK, c.result) << c.fault;
        EXPECT_EQ(Now() - t0, c.ms) << c.fault << " " << c.model;
        if (c.model == 9999) {
            auto hs = bank->At(1).Log().Entries();
            ASSERT_FALSE(hs.empty());
            EXPECT_EQ(hs.back().code, 0);
        }
    }
}

TEST_F(Handshake, FailedDirectCommandCostsSixHandshakesAndSendsNothing)
{
    bank->Place(1).ApplyFault("silence");
    g_nComPort = 1;
    CComPort open;
    ASSERT_TRUE(open.Open());
    CInstCmd cmd;
    uint32_t t0 = Now();
    cmd.SendCommand(31);
    // Six silent handshakes of 110 ms make 660 ms; the other 500 ms passes between the tries.
    EXPECT_EQ(Now() - t0, 1160u);
    EXPECT_EQ(cmd.m_bLinkOK, 0);
    auto log = bank->At(1).Log().Entries();
    int syncs = 0;
    for (const auto& e : log) {
        // Speed entries are line settings, not bytes sent. Each remaining entry must be a stray
        // 0x55, one per handshake, so a command byte slipping out would fail the kind check.
        if (e.kind == LogEntry::Kind::Speed) continue;
        ASSERT_EQ(e.kind, LogEntry::Kind::Stray);
        EXPECT_EQ(e.byte, 0x55);
        ++syncs;
    }
    EXPECT_EQ(syncs, 6);
}

namespace {
struct FrameSpec {
    int cmd;
    std::vector<int> words;  // counted frames; bare frames have none
    bool counted = true;
};
}  // namespace

class InstCmdFrames : public LinkBed {
protected:
    void SetUp() override
    {
        LinkBed::SetUp();
        bank->Place(1);
        g_nComPort = 1;
        ASSERT_TRUE(opener.Open());
    }
    // Compares the logged frames with want, in order, then clears the log so the next case starts
    // empty. The size check must abort, because the loop indexes got by want's positions.
    void Expect(const std::vector<FrameSpec>& want, const std::string& what)
    {
        auto got = Frames(1);
        ASSERT_EQ(got.size(), want.size()) << what;
        for (size_t i = 0; i < want.size(); ++i) {
            EXPECT_EQ(got[i].command, want[i].cmd) << what;
            EXPECT_EQ(got[i].counted, want[i].counted) << what;
            std::vector<uint16_t> w(want[i].words.begin(), want[i].words.end());
            EXPECT_EQ(got[i].words, w) << what << " frame " << want[i].cmd;
        }
        bank->At(1).Log().Clear();
    }
    CComPort opener;
};

TEST_F(InstCmdFrames, EveryDirectCommandByteExact)
{
    const int zero = CInstCmd::OutputCode(0);
    EXPECT_EQ(zero, 32768);
    // Each case runs on a fresh CInstCmd, so fields set by one lambda do not reach the next.
    // Expected words are mostly literals, so a change of scale shows up: 1 V and 1000 rpm both
    // come to 35962, which is 3194 above the code for zero.
    struct Case {
        const char* name;
        void (*run)(CInstCmd&);
        std::vector<FrameSpec> frames;
    } cases[] = {
        {"cell off", [](CInstCmd& c) { c.CellOff(); }, {{1, {}}}},
        {"cell on", [](CInstCmd& c) { c.CellOn(); }, {{2, {}}}},
        {"purge on", [](CInstCmd& c) { c.PurgeOn(); }, {{31, {}}}},
        {"purge off", [](CInstCmd& c) { c.PurgeOff(); }, {{32, {}}}},
        {"stir on", [](CInstCmd& c) { c.m_bStirLevel = 5; c.StirOn(); }, {{33, {1}}}},
        {"stir off", [](CInstCmd& c) { c.StirOff(); }, {{34, {0}}}},
        {"knock", [](CInstCmd& c) { c.Knock(); }, {{35, {}}}},
        {"cell on at 1 V", [](CInstCmd& c) { c.m_fCellOnE = 1.0f; c.CellOnAtPotential(); }, {{36, {35962, 0}}}},
        {"cell off and zero", [](CInstCmd& c) { c.CellOffAndZero(); }, {{37, {}}, {4, {32768}}}},
        {"rotator 1000 rpm", [](CInstCmd& c) { c.m_fRotatorRpm = 1000; c.RotatorOn(); }, {{84, {35962}}}},
        {"rotator off", [](CInstCmd& c) { c.RotatorOff(); }, {{84, {0x8000}}}},
        {"options", [](CInstCmd& c) { c.QueryOptions(); }, {{63, {}}}},
        {"test A", [](CInstCmd& c) { c.ReadTestValueA(); },
         {{10, {0, 3362, 33064, 40, 0, 2850, 15625, 0, 0, 0, 2, 0}}}},
        {"test B", [](CInstCmd& c) { c.ReadTestValueB(); },
         {{10, {0, 3362, 33064, 40, 0, 2850, 15625, 0, 0, 0, 2, 3702}}}},
        {"test C", [](CInstCmd& c) { c.ReadTestValueC(); },
         {{10, {8320, 31250, 33064, 40, 0, 2850, 15625, 0, 0, 0, 2, 0}}}},
        {"stop steps", [](CInstCmd& c) { c.StopStepFunctions(); }, {{3, {0x8000}}, {4, {32768}}}},
    };
    for (const auto& c : cases) {
        CInstCmd cmd;
        c.run(cmd);
        EXPECT_EQ(cmd.m_bLinkOK, 1) << c.name;
        Expect(c.frames, c.name);
    }
    // This flag is global and outlives each command object; the off case ran after the on case, so
    // it ends at 0.
    EXPECT_EQ(g_bRotatorOn, 0);

    // A number the direct table does not list goes out bare. The instrument knows 5 as a
    // counted command, so it waits for a count that never comes and gives the frame up.
    CInstCmd bare;
    bare.SendCommand(5);
    Sleep(1000);
    opener.BytesAvailable();
    auto log = bank->At(1).Log().Entries();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().kind, LogEntry::Kind::Abandoned);
    EXPECT_EQ(log.back().command, 5);
    EXPECT_TRUE(log.back().words.empty());
    EXPECT_TRUE(Frames(1).empty());
}

TEST_F(InstCmdFrames, StepFunctionLevelsAndTimeBases)
{
    CInstCmd cmd;
    cmd.m_fE1 = 5;
    cmd.m_fE2 = 0;
    cmd.m_fE3 = -1;
    // Counts run up to 65536 in 10 ns ticks. For 0.5 ms that is 50000 ticks, so the count is 65536
    // - 50000 = 15536. For 5 ms the 500000 ticks do not fit, so mode 1 divides by 12: 41666 ticks,
    // count 23870.
    cmd.m_fT1 = 0.00050351f;  // 0.5 ms after the 3.5 us the generator adds
    cmd.m_fT2 = 0.0050035f;
    cmd.m_fT3 = 0.001f;
    cmd.m_fCycles = 70000;
    cmd.StartStepFunctions();
    EXPECT_EQ(cmd.m_nOutRange, 0);
    EXPECT_EQ(cmd.m_nStepMode[0], 0);
    EXPECT_EQ(cmd.m_nStepCount[0], 15536);
    EXPECT_EQ(cmd.m_nStepMode[1], 1);
    EXPECT_EQ(cmd.m_nStepCount[1], 23870);
    // Levels use 5000 codes per volt around 32768, so 5 V is 57768 and -1 V is 27768. The 70000
    // cycles exceed 16 bits and go as low word 4464, then high word 1. Each level's time follows
    // as count, mode and divider.
    Expect({{74, {0}},
            {4, {32768}},
            {3, {57768}},
            {66, {57768, 32768, 27768, 1, 0, 70000 & 0xFFFF, 1, 0, 15536, 0, 1, 0, 23870, 1, 1, 0,
                  cmd.m_nStepCount[2], cmd.m_nStepMode[2], int(cmd.m_nStepDivider[2] & 0xFFFF), 0}}},
           "5 0 -1 V");
    // The instrument decodes the levels back to volts.
    const auto& s = bank->At(1).State().steps;
    EXPECT_TRUE(s.running);
    EXPECT_NEAR(s.level[0], 5.0, 1e-3);
    EXPECT_NEAR(s.level[2], -1.0, 1e-3);
    EXPECT_NEAR(s.seconds[0], 0.00050351, 2e-7);

    // At 5000 codes per volt the output reaches about 6.5535 V, and 8 V lies 1.4465 V beyond that,
    // which the second output supplies. The level-2 code is then 32768 - 1.4465 x 5000 = 25535.5,
    // cut to 25535.
    CInstCmd big;
    big.m_fE1 = 8;
    big.m_fT1 = 0;  // level 1 absent: the first output starts at the level-2 code
    big.m_fT2 = big.m_fT3 = 0.01f;
    big.StartStepFunctions();
    EXPECT_EQ(big.m_bStep1Used, 0);
    auto f = Frames(1);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[1].words[0], CInstCmd::OutputCode(1.4465f));  // the offset on the second output
    EXPECT_EQ(f[2].words[0], 25535);                        // level 2 code in place of level 1
    EXPECT_EQ(f[3].words[0], 25535);
    EXPECT_EQ(f[3].words[1], 25535);                        // code of -1.4465 V
    EXPECT_EQ(f[3].words[3], 0);
    bank->At(1).Log().Clear();
    // The generator runs until the stop byte.
    big.StopStepFunctions();
    EXPECT_FALSE(bank->At(1).State().steps.running);
}

TEST_F(InstCmdFrames, CurrentStepsWithZeroLevelsAndLongTimeBases)
{
    CInstCmd cmd;
    cmd.m_bCurrentSteps = 1;
    cmd.m_fE2 = 0;
    cmd.m_fE3 = 0;
    cmd.m_fT2 = cmd.m_fT3 = 0.01f;
    cmd.StartStepFunctions();
    auto f = Frames(1);
    ASSERT_EQ(f.size(), 4u);
    EXPECT_EQ(f[3].words[1], 32768);  // a zero level, not 0/0
    EXPECT_EQ(f[3].words[2], 32768);
    EXPECT_EQ(f[3].words[4], 1);

    // The 42 s and 100 s cases lie on either side of 65536 x 65536 ticks of 10 ns, about 42.9 s,
    // where mode 2 gives way to mode 3.
    struct T {
        float seconds;
        int mode;
    } times[] = {{0.0005f, 0}, {0.005f, 1}, {10.0f, 2}, {42.0f, 2}, {100.0f, 3}, {3000.0f, 3}};
    for (const auto& t : times) {
        CInstCmd c;
        c.TimeBase(t.seconds);
        EXPECT_EQ(c.m_nTbMode, t.mode) << t.seconds;
        EXPECT_GT(c.m_nTbCount, 0) << t.seconds;
        EXPECT_LE(c.m_nTbCount, 65536) << t.seconds;
        int m = c.m_nTbMode;
        // Turns the count back into time: modes 2 and 3 multiply by the divider, and modes 1 and 3
        // by a further 12. The result must match the request to one part in a thousand.
        double ticks = (65536.0 - c.m_nTbCount) * (m >= 2 ? double(c.m_nTbDivider) : 1.0) * (m == 1 || m == 3 ? 12 : 1);
        EXPECT_NEAR(ticks * 1e-8, t.seconds, t.seconds * 1e-3) << t.seconds;
    }
}

TEST_F(InstCmdFrames, OptionsQuery)
{
    // The result is the option byte plus 2, which keeps such answers clear of 0 and 1. A byte of
    // 255 gives 1, as does a reply that never comes; 0 means the handshake failed.
    struct Case {
        int option;
        int result;
    } cases[] = {{0, 2}, {254, 256}, {255, 1}};
    for (const auto& c : cases) {
        bank->At(1).Settings().optionByte = c.option;
        CInstCmd cmd;
        EXPECT_EQ(cmd.QueryOptions(), c.result) << c.option;
    }
    bank->At(1).ApplyFault("truncate=0");
    CInstCmd none;
    EXPECT_EQ(none.QueryOptions(), 1);
    bank->At(1).ApplyFault("silence");
    CInstCmd off;
    EXPECT_EQ(off.QueryOptions(), 0);
}

TEST_F(InstCmdFrames, RawFramesOfTheEngineForms)
{
    CComPort p;
    ASSERT_TRUE(p.Handshake());
    // A counted frame is the command and the word count, low byte first, so 38 with no words takes
    // four bytes. The bare 146 stops after its two command bytes. Each frame needs its own
    // handshake.
    for (int b : {38, 0, 0, 0}) p.WriteByte(b);
    ASSERT_TRUE(p.Handshake());
    for (int b : {146, 0}) p.WriteByte(b);
    Expect({{38, {}}, {146, {}, false}}, "raw");
}

TEST_F(InstCmdFrames, TruncatedIdentityGivesUpAfterOneSecond)
{
    bank->At(1).ApplyFault("truncate=10");
    CComPort p;
    ASSERT_TRUE(p.Handshake());
    for (int b : {62, 0, 0, 0}) p.WriteByte(b);
    // A time-out would return 0xFFFF, so a value below 256 proves that each of the ten bytes
    // really arrived. The read after them finds the line empty and waits out the full second.
    for (int i = 0; i < 10; ++i) EXPECT_LT(p.ReadByte(), 256);
    uint32_t t0 = Now();
    EXPECT_EQ(p.ReadUInt16(), 65535.0f);
    EXPECT_EQ(p.m_bTimedOut, 1);
    EXPECT_EQ(Now() - t0, 1000u);
}
