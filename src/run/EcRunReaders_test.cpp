// Readers and run-time control on virtual time against the in-process software instrument.
#include <algorithm>
#include <cmath>

#include "AnalogFrontEnd.h"
#include "RunActivity.h"
#include "app/Globals.h"
#include "testing/run/RunTestFixture.h"

using emu::LogEntry;
using emu::StreamScript;

namespace {

// Returns copies in log order, so tests can check the sequence by index, and a result stays valid
// after the instrument's log is cleared or the emulator is replaced.
std::vector<LogEntry> OfKind(emu::Instrument& inst, LogEntry::Kind k)
{
    std::vector<LogEntry> out;
    for (auto& e : inst.Log().Entries())
        if (e.kind == k) out.push_back(e);
    return out;
}

// Each value becomes its own stream item with the same delay in microseconds before it, so values
// arrive spaced out rather than in one burst. The width is the number of bytes sent per value.
StreamScript Values(std::initializer_list<uint32_t> values, uint64_t delayUs, int width = 4)
{
    StreamScript s;
    for (uint32_t v : values) s.items.push_back({delayUs, StreamScript::Value(v, width)});
    return s;
}

// Gives the message expected for an abort mode. The empty default is a fallback: the caller asks
// for a text only when an abort is expected, which in its table means modes 1 to 4.
std::string RunTextFor(int mode)
{
    switch (mode) {
    case 1: return "Current overflow. Abort experiment.";
    case 2: return "Current reached the high limit level. Abort experiment.";
    case 3: return "Current reached the low limit level. Abort experiment.";
    case 4: return "Charge reached the protection level. Abort experiment.";
    default: return "";
    }
}

}  // namespace

TEST_F(RunFixture, ScriptedStreamReadsBackThroughTheUntimedReaders)
{
    auto inst = AttachEmulator();
    emu::PlayStreamOnRunCommands(*inst, Values({7, 0x01000000, 0xFFFFFFFF, 123456}, 20000));
    auto r = NewEngine();
    r->SendCommand(13);
    EXPECT_EQ(r->ReadUInt32Wait(dc), 7.0f);
    // 0x01000000 has its only set bit in the last byte sent, so this fails if the bytes are
    // combined in the wrong order.
    EXPECT_EQ(r->ReadUInt32Wait(dc), 16777216.0f);
    EXPECT_EQ(r->ReadUInt32Wait(dc), 4294967296.0f);  // single-precision accumulation
    EXPECT_EQ(r->ReadStatus, CEcRun::ReadOk);
    // Two 16-bit reads consume one 4-byte value, low half first: 123456 is 0x1E240, which gives
    // 57920 and then 1.
    EXPECT_EQ(r->ReadUInt16Wait(dc), float(123456 & 0xFFFF));
    EXPECT_EQ(r->ReadUInt16Wait(dc), float(123456 >> 16));

    auto inst2 = AttachEmulator();
    StreamScript s;
    s.generator = [](int n) -> std::optional<std::vector<uint8_t>> {
        // An empty optional ends the stream after three values. Each is six bytes with the count
        // in the highest one, so the first arrives as 00 00 00 00 00 01.
        if (n >= 3) return std::nullopt;
        return StreamScript::Value(uint64_t(n + 1) << 40, 6);
    };
    emu::PlayStreamOnRunCommands(*inst2, s, {17});
    r->SendCommand(17);
    EXPECT_EQ(r->ReadUInt48Wait(dc), float(1ull << 40));
    EXPECT_EQ(r->ReadUInt48Wait(dc), float(2ull << 40));
    // The third 6-byte value, 3 << 40, is read as two 24-bit halves. The low half is zero and the
    // high half is 3 << 16.
    EXPECT_EQ(r->ReadUInt24Wait(dc), 0.0f);
    EXPECT_EQ(r->ReadUInt24Wait(dc), 196608.0f);  // bytes 00 00 00 | 00 00 03
}

TEST_F(RunFixture, StopDuringAWaitSendsTheStopSequence)
{
    auto inst = AttachEmulator();
    // The only value is due after ten seconds, far beyond the stop at 500 ms, so the read can end
    // only through the stop flag.
    emu::PlayStreamOnRunCommands(*inst, Values({1}, 10000000));
    auto r = NewEngine();
    r->SendCommand(13);
    uint32_t raiseAt = clock.TickCount() + 500;
    // The hook runs while the reader pumps during its wait. That is how a test on one thread can
    // act in the middle of a blocking call.
    SetPumpHook([&] {
        if (clock.TickCount() >= raiseAt) g_bStopRun = 1;
    });
    // A stopped read also returns zero, which could be a real sample. Callers have to look at
    // ReadStatus or Stopped to tell them apart.
    EXPECT_EQ(r->ReadUInt32Wait(dc), 0.0f);
    EXPECT_EQ(r->Stopped, 1);
    EXPECT_EQ(r->ReadStatus, CEcRun::ReadStopped);
    EXPECT_EQ(g_bStopRun, 1);  // left for the caller
    auto controls = OfKind(*inst, LogEntry::Kind::Control);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].byte, 27);
    EXPECT_EQ(controls[1].byte, 27);
    // The log is in microseconds: the second 27 follows at least 100 ms after the first.
    EXPECT_GE(controls[1].timeUs - controls[0].timeUs, 100000u);
}

TEST_F(RunFixture, TimedReadersGiveUpAtTheirLimits)
{
    struct Case {
        int bytes;
        std::vector<std::pair<uint64_t, std::vector<uint8_t>>> stream;  // delay (us), bytes
        float expect;
        int status;
    };
    // 16-bit: the second byte must be there within 200 ms of the start; 32-bit: t + 200 for
    // every byte.
    const Case cases[] = {
        {2, {{300000, {1, 2}}}, 513, CEcRun::ReadOk},  // already queued together
        {2, {{300000, {1}}, {5000, {2}}}, 0, CEcRun::ReadTimedOut},
        {2, {{100000, {1}}, {50000, {2}}}, 513, CEcRun::ReadOk},
        {4, {{650000, {0}}, {40000, {0, 0, 1}}}, 16777216, CEcRun::ReadOk},
        {4, {{650000, {0}}, {100000, {0}}}, 0, CEcRun::ReadTimedOut},
        {4, {{750000, {0}}}, 0, CEcRun::ReadTimedOut},
    };
    for (const Case& c : cases) {
        auto inst = AttachEmulator();
        StreamScript s;
        for (auto& [delay, b] : c.stream) s.items.push_back({delay, b});
        emu::PlayStreamOnRunCommands(*inst, s, {13});
        auto r = NewEngine();
        r->SendCommand(13);
        uint32_t t0 = clock.TickCount();
        float v = c.bytes == 2 ? r->ReadUInt16Timed(dc, 500) : r->ReadUInt32Timed(dc, 500);
        EXPECT_EQ(v, c.expect) << c.bytes << " " << c.stream[0].first;
        EXPECT_EQ(r->ReadStatus, c.status);
        // A timeout is neither a stop nor a lost link, so the run's own flags must stay untouched.
        EXPECT_EQ(r->Stopped, 0);
        EXPECT_EQ(r->LinkLost, 0);
        if (c.status == CEcRun::ReadTimedOut) {
            // 500 ms plus the 200 ms allowance, with two ticks of slack for the clock's steps.
            EXPECT_LE(clock.TickCount() - t0, 702u);
        }
    }
}

TEST_F(RunFixture, RemainingTimeTextCountsDownInTenthsToZeroAndNeverRises)
{
    auto r = NewEngine();
    r->TechniqueId = 4;
    r->RunDuration = 10;
    r->StartTick = int32_t(clock.TickCount());
    std::vector<std::string> texts;
    // Steps of 30 ms call the idle step several times within each tenth, which shows that a text
    // is drawn only when its tenth changes. The last 600 ms lie beyond the duration.
    for (int ms = 0; ms <= 10600; ms += 30) {
        dc.Clear();
        r->IdleStep(dc);
        for (auto& t : dc.Texts()) texts.push_back(t);
        clock.Advance(30);
    }
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts.front(), "10.0s remaining     ");
    float last = 1e9f;
    for (const std::string& t : texts) {
        float v = std::stof(t);
        // Neighbouring texts must differ by at least a tenth; 0.0999 leaves room for float
        // rounding. The huge starting value lets the first text pass.
        EXPECT_LE(v, last - 0.0999f);
        EXPECT_GE(v, 0.0f) << t;
        last = v;
    }
    // A run longer than its estimate ends the count at zero, drawn once.
    EXPECT_EQ(texts.back(), "0.0s remaining     ");
    EXPECT_EQ(std::count(texts.begin(), texts.end(), texts.back()), 1);

    // Techniques without a timer, and 15 only with current switching.
    for (int id : {12, 13, 16, 23, 24, 25, 28, 30, 34, 35, 36, 38, 39, 43, 45, 15}) {
        CEcRun other;
        other.TechniqueId = id;
        dc.Clear();
        other.IdleStep(dc);
        EXPECT_TRUE(dc.Texts().empty()) << id;
    }
    CEcRun cp;
    cp.TechniqueId = 15;
    cp.CurrentSwitchingPolarity = 1;
    dc.Clear();
    cp.IdleStep(dc);
    EXPECT_EQ(dc.Texts().size(), 1u);

    g_bLivePlotRepaint = 1;
    r->IdleStep(dc);
    EXPECT_EQ(g_bLivePlotRepaint, 0);  // the live plot took the repaint
}

TEST_F(RunFixture, PauseHoldsTheStreamAndMovesTheStartTick)
{
    auto inst = AttachEmulator();
    StreamScript s;
    s.generator = [](int n) -> std::optional<std::vector<uint8_t>> { return StreamScript::Value(uint32_t(n), 4); };
    emu::PlayStreamOnRunCommands(*inst, s, {13});
    auto r = NewEngine();
    r->TimerWords[0] = 0;
    r->TimerWords[2] = 65536 - 10000;  // 100 us
    r->AveragingCount = 100;           // about 10 ms per sample
    r->SendCommand(13);
    // Taking samples 0 to 3 first fixes the next expected value at 4, which later shows whether
    // the pause lost or repeated any.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(r->ReadUInt32Wait(dc), float(i));
    r->StartTick = int32_t(clock.TickCount());
    int32_t start = r->StartTick;
    g_bPauseRun = 1;
    uint32_t releaseAt = clock.TickCount() + 5000;
    SetPumpHook([&] {
        if (clock.TickCount() >= releaseAt) g_bPauseRun = 0;
    });
    EXPECT_EQ(r->PollStopPause(dc), 0);
    // The start tick moves by the 5000 ms pause plus about 100 ms after the resume, so elapsed run
    // time leaves out the pause.
    EXPECT_NEAR(double(r->StartTick - start), 5100.0, 150.0);
    auto controls = OfKind(*inst, LogEntry::Kind::Control);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].byte, 19);
    EXPECT_EQ(controls[1].byte, 17);
    // Held for five seconds: only the samples of the 100 ms after the resume are waiting,
    // not the five hundred of the pause.
    EXPECT_LT(r->Port.BytesAvailable(), 4 * 15);
    EXPECT_EQ(r->ReadUInt32Wait(dc), 4.0f);

    // Stop while paused: a single 27.
    inst->Log().Clear();
    g_bPauseRun = 1;
    SetPumpHook([&] {
        if (clock.TickCount() >= releaseAt + 8000) g_bStopRun = 1;
    });
    EXPECT_EQ(r->PollStopPause(dc), 1);
    EXPECT_EQ(r->Stopped, 1);
    controls = OfKind(*inst, LogEntry::Kind::Control);
    ASSERT_EQ(controls.size(), 2u);
    EXPECT_EQ(controls[0].byte, 19);
    EXPECT_EQ(controls[1].byte, 27);

    // Reverse during a CV pause ends it without 17.
    inst->Log().Clear();
    // Lowered by hand so that this part exercises the reversal and not the stop before it.
    g_bStopRun = 0;
    g_bPauseRun = 1;
    r->TechniqueId = 0;
    SetPumpHook([&] { g_bReverseScan = 1; });
    EXPECT_EQ(r->PollStopPause(dc), 0);
    // The hook raises only the reverse flag, so it is the poll itself that ends the pause.
    EXPECT_EQ(g_bPauseRun, 0);
    controls = OfKind(*inst, LogEntry::Kind::Control);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].byte, 19);
}

TEST_F(RunFixture, AbortConditionsByMode)
{
    AttachAnsweringFake();
    struct Case { int mode; float level0, level1, charge; int overflow; float x; int abort; };
    // Limits are inclusive and compare magnitudes: in mode 2, -1e-3 reaches a high limit of 1e-3
    // but 9e-4 does not; in mode 3, 1e-6 reaches the low limit but -2e-6 does not. Mode 4 aborts
    // because a charge of -5 exceeds the level of 4 set below. Modes 0 and 9 ignore even an
    // overflow.
    const Case cases[] = {
        {0, 2, 0, 0, 1, 100, 0},      {1, 2, 0, 0, 1, 0, 1},      {1, 2, 0, 0, 0, 0, 0},
        {2, 1e-3f, 0, 0, 0, -1e-3f, 1}, {2, 1e-3f, 0, 0, 0, 9e-4f, 0},
        {3, 0, 1e-6f, 0, 0, 1e-6f, 1},  {3, 0, 1e-6f, 0, 0, -2e-6f, 0},
        {4, 0, 0, -5, 0, 0, 1},         {9, 0, 0, 0, 1, 0, 0},
    };
    for (const Case& c : cases) {
        ui->boxes.clear();
        controlBytes.clear();
        auto r = NewEngine();
        r->AbortMode = c.mode;
        r->AbortLevels[0] = c.level0;
        r->AbortLevels[1] = c.level1;
        r->AbortLevels[2] = 4;
        r->ChargeOffset = c.charge;
        r->Overflow = c.overflow;
        EXPECT_EQ(r->CheckAbortConditions(c.x), c.abort) << c.mode << " " << c.x;
        EXPECT_EQ(r->Stopped, c.abort);
        const std::vector<uint8_t> stopBytes = c.abort ? std::vector<uint8_t>{27, 27} : std::vector<uint8_t>{};
        EXPECT_EQ(controlBytes, stopBytes);
        ASSERT_EQ(ui->boxes.size(), size_t(c.abort));
        if (c.abort) {
            EXPECT_EQ(ui->boxes[0].caption, "Information");
            EXPECT_EQ(ui->boxes[0].text, RunTextFor(c.mode));
        }
    }

    // In macro mode the abort still takes effect, but no box may appear, since it would hold up an
    // unattended sequence.
    Modes().Enter(Mode::Macro);
    ui->boxes.clear();
    auto quiet = NewEngine();
    quiet->AbortMode = 1;
    quiet->Overflow = 1;
    EXPECT_EQ(quiet->CheckAbortConditions(0), 1);
    EXPECT_TRUE(ui->boxes.empty());
}

TEST_F(RunFixture, ChangeRateAbortComparesWithTheWindowStartAndIgnoresBadIntervals)
{
    AttachAnsweringFake();
    auto r = NewEngine();
    r->TechniqueId = 4;
    r->AbortMode = 5;
    r->AbortLevels[3] = 1e-9f;
    r->AbortLevels[4] = 10;
    for (int i = 0; i < 30; ++i) {
        r->MainX[i] = float(i);
        r->MainY[i] = 1e-6f * float(i);
    }
    // Only a window starting at point 0 sees no change and falls below 1e-9. Starting one point
    // later, the signal would differ by 1e-6, about 1e-7 per second over the window, and would not
    // abort.
    r->MainY[11] = r->MainY[0];  // the point 11 before index 11
    r->PointCount = 11;
    EXPECT_EQ(r->CheckAbortConditions(0), 1);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "signal change rate reached the minimum level. Abort experiment.");

    auto flat = NewEngine();
    flat->TechniqueId = 4;
    flat->AbortMode = 5;
    // With a minimum rate of 1, a flat signal would abort at once, so each zero below comes from a
    // guard and not from the rate.
    flat->AbortLevels[3] = 1;
    flat->AbortLevels[4] = 10;
    flat->PointCount = 20;  // all zeros: dt = 0
    EXPECT_EQ(flat->CheckAbortConditions(0), 0);
    flat->MainX[0] = 5, flat->MainX[1] = 4;  // negative after a zero-time reset
    EXPECT_EQ(flat->CheckAbortConditions(0), 0);
    // The interval is now valid, leaving the window as the only obstacle: eleven points before
    // index 10 would be index -1.
    flat->MainX[0] = 0, flat->MainX[1] = 1;
    flat->PointCount = 10;  // the window reaches before the first point
    EXPECT_EQ(flat->CheckAbortConditions(0), 0);
    flat->TechniqueId = 0;  // not a time-based technique
    flat->PointCount = 20;
    EXPECT_EQ(flat->CheckAbortConditions(0), 0);
}

TEST_F(RunFixture, TriggerWaitEndsOnTriggerSkipOrStop)
{
    auto r = NewEngine();
    r->ExternalTrigger = 1;
    g_nTriggerPoint = 1;
    AttachAnsweringFake();
    // With the trigger point already set, the call returns without sending a frame.
    r->WaitForTrigger(dc);
    EXPECT_EQ(r->TriggerWord, 2);
    EXPECT_TRUE(frameBytes.empty());

    g_nTriggerPoint = 0;
    auto inst = AttachEmulator();
    inst->Settings().autoTrigger = true;
    dc.Clear();
    r->WaitForTrigger(dc);
    EXPECT_TRUE(dc.HasText("Waiting for trigger..."));
    ASSERT_EQ(OfKind(*inst, LogEntry::Kind::Frame).size(), 1u);
    EXPECT_EQ(OfKind(*inst, LogEntry::Kind::Frame)[0].command, 101);
    // A trigger that arrives normally needs no control byte; only the skip and the stop below send
    // some.
    EXPECT_TRUE(OfKind(*inst, LogEntry::Kind::Control).empty());

    inst = AttachEmulator();  // waits forever unless released
    SetPumpHook([&] { g_bSkipWait = 1; });
    r->WaitForTrigger(dc);
    // The wait leaves the skip flag raised, so it has to be lowered before the next case.
    EXPECT_EQ(g_bSkipWait, 1);
    auto controls = OfKind(*inst, LogEntry::Kind::Control);
    ASSERT_EQ(controls.size(), 1u);
    EXPECT_EQ(controls[0].byte, 17);

    g_bSkipWait = 0;
    inst = AttachEmulator();
    SetPumpHook([&] { g_bStopRun = 1; });
    r->WaitForTrigger(dc);
    controls = OfKind(*inst, LogEntry::Kind::Control);
    // Stopping here sends three 27s, one more than a stop during a read.
    ASSERT_EQ(controls.size(), 3u);
    for (auto& c : controls) EXPECT_EQ(c.byte, 27);
    EXPECT_EQ(r->Stopped, 1);
}

TEST_F(RunFixture, ErrorAndPositionerBoxes)
{
    auto r = NewEngine();
    r->ShowError(28);
    r->ShowError(0);
    // Numbers without a text still open a box, with an empty message, rather than being dropped or
    // read out of range.
    r->ShowError(54);  // beyond the table
    r->ShowError(1);
    r->ShowPositionerLimit(2);
    r->ShowPositionerLimit(7);
    ASSERT_EQ(ui->boxes.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ui->boxes[size_t(i)].text, "");
        EXPECT_EQ(ui->boxes[size_t(i)].caption, "Error");
    }
    EXPECT_EQ(ui->boxes[3].text, "Link failed.");
    EXPECT_EQ(ui->boxes[4].text, "Reverse limit hit.");
    EXPECT_EQ(ui->boxes[4].caption, "Info");
    EXPECT_EQ(ui->boxes[5].text, "");
    EXPECT_EQ(ui->beeps.size(), 6u);
    // The sound comes before the box, which would otherwise hold it back until dismissed.
    EXPECT_EQ(ui->events[0], "beep");
}
