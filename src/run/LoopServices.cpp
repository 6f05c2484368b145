/*
 * Turns computed timer, averaging and sine settings into the engine's stored words, and handles
 * waiting for a trigger, stopping and overflow marks. A read that times out or breaks ends in the
 * stop pair followed by the Stopped, link and ReadStatus flags. Overflow marks keep the index of
 * the first affected point, so a mark can be withdrawn if that point is discarded.
 */
#include <string>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "run/EcRun.h"
#include "run/LoopTexts.h"
#include "run/RunPlans.h"

void CEcRun::SetSampleTimer(float interval)
{
    // The divider already in word 3 is an input too, so the result can depend on the previous
    // call.
    SampleTimerWords w = ComputeSampleTimer(interval, uint32_t(TimerWords[3]));
    TimerWords[0] = w.reload;
    TimerWords[2] = w.mode;
    TimerWords[3] = int32_t(w.divider);
}

void CEcRun::SetAveragingCount(float interval)
{
    AveragingWords w = ComputeAveraging(interval, ConversionTime);
    AveragingCount = w.count;
    AveragingShift = w.shift;
}

float CEcRun::RoundUpLeadingDigit(float x) { return RoundUpLeadingDigitOf(x); }

float CEcRun::SetSineFrequency()
{
    SineSetupWords w = ComputeSine(Frequency, Amplitude);
    SineWords[6] = w.divider2;
    SineWords[1] = w.slowClock;
    SineWords[0] = w.divider;
    SineWords[2] = w.phaseLow;
    SineWords[3] = w.phaseHigh;
    SineWords[4] = w.amplitude;
    SineWords[5] = w.range;
    return w.produced;
}

void CEcRun::WaitForStart(DrawContext& dc)
{
    if (!ExternalTrigger || g_nTriggerPoint != 1) return;
    DrawStatus(dc, 100, StatusLineY, LoopText::kWaitingForTrigger);
    for (;;) {
        // Bytes are only counted here, not read, so the first reading stays queued for the caller.
        int queued = Port.BytesAvailable();
        if (g_bSkipWait) {
            WriteByte(17);
            break;
        }
        if (PollStopPause(dc) == 1) {
            WriteByte(27);
            PumpedWait(55);
            break;
        }
        if (queued > 0) break;
        // A short sleep between polls keeps the processor free while the trigger is awaited.
        ::Sleep(1);
    }
    DrawStatus(dc, 100, StatusLineY, std::string(49, ' '));
}

void CEcRun::SendStopPair()
{
    WriteByte(27);
    PumpedWait(StatusPeriod);
    WriteByte(27);
    PumpedWait(100);
}

void CEcRun::PortReadTimedOut()
{
    SendStopPair();
    Stopped = 1;
    LinkOK = 0;
    LinkLost = 1;
    ReadStatus = ReadTimedOut;
}

void CEcRun::ReadingBroken()
{
    PortReadTimedOut();
    // Must follow the call, which sets ReadTimedOut.
    ReadStatus = ReadBroken;
}

void CEcRun::SetOverflow(bool second)
{
    int32_t& mark = second ? Overflow2 : Overflow;
    if (!mark) (second ? Overflow2Point : OverflowPoint) = PointCount;
    mark = 1;
}

// With 50 points kept, a first overflow at point 60 is cleared and one at 49 stays.
void CEcRun::KeepOverflowOfKeptPoints()
{
    // A mark set outside SetOverflow (no point known) stays.
    if (OverflowPoint >= PointCount) Overflow = 0, OverflowPoint = -1;
    if (Overflow2Point >= PointCount) Overflow2 = 0, Overflow2Point = -1;
}
