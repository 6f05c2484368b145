/*
 * Keeps a run responsive and brings it to an end: it pumps window messages, answers the stop,
 * pause and trigger flags, and tests the abort conditions. The measuring loops call PollStopPause
 * and CheckAbortConditions between points and leave when either returns 1. The flags are globals
 * that can change while messages are pumped, which is why the waits pump before they look. The
 * open-circuit measurement stands apart: it drives the relays itself on an engine that need not be
 * running.
 */
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "app/Globals.h"
#include "app/ActivityFlags.h"
#include "link/CalibrationGlobals.h"
#include "link/RunMark.h"
#include "platform/Clock.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/EngineErrors.h"
#include "run/OpenCirE.h"
#include "run/RunHooks.h"
#include "run/RunTexts.h"
#include "catalogue/TechniqueId.h"

void CEcRun::PumpMessages()
{
    ::PumpMessages();
}

// Messages are handled before and after the wait but not during it, so keep ms short. A negative
// time waits zero.
void CEcRun::PumpedWait(int ms)
{
    PumpMessages();
    ::Sleep(ms > 0 ? uint32_t(ms) : 0);
    PumpMessages();
}

void CEcRun::Sleep(float ms)
{
    // Larger values are capped because converting a float beyond the range of uint32_t is
    // undefined. Fractions are dropped: 2.9 waits 2 ms. No messages are pumped here.
    if (!(ms >= 1)) return;  // also NaN
    ::Sleep(ms > 4e9f ? 4000000000u : uint32_t(ms));
}

// Returns 1 when the caller must leave its loop and 0 when it may go on, which includes a pause
// that has been resumed. Stop is tested before pause, so it wins when both are set.
int CEcRun::PollStopPause(DrawContext& dc)
{
    PumpMessages();
    if (g_bStopRun) {
        StopSequence(StatusPeriod);
        return 1;
    }
    if (g_bPauseRun) return PauseLoop(dc);
    return 0;
}

int CEcRun::PauseLoop(DrawContext& dc)
{
    const std::string blank(30, ' ');
    const uint32_t t0 = GetTickCount();
    // A paused instrument sends nothing, yet holds the run: its mark keeps no pace meanwhile.
    MarkRunWithoutPace();
    WriteByte(19);
    PumpedWait(100);
    for (;;) {
        uint32_t t = GetTickCount();
        PumpMessages();
        if (TechniqueId == TechniqueId::Cv && g_bReverseScan) {
            // The CV loop reverses next; no resume byte.
            g_bPauseRun = 0;
            DrawStatus(dc, 8000, StatusLineY, blank);
            return 0;
        }
        if (!g_bPauseRun) {
            WriteByte(17);
            if (PointRuleOn) MarkRunPace(PointPeriodMs, PointPeriodMs);
            PumpedWait(100);
            // Moves the start forward by the length of the pause so that elapsed time leaves it
            // out: paused at 10000 and resumed at 25000, it moves by 15000. Unsigned arithmetic
            // keeps this right when the tick counter wraps.
            StartTick = int32_t(uint32_t(StartTick) + (t - t0));
            DrawStatus(dc, 8000, StatusLineY, blank);
            return 0;
        }
        if (g_bStopRun) {
            WriteByte(27);
            DrawStatus(dc, 8000, StatusLineY, blank);
            PumpedWait(100);
            Stopped = 1;
            return 1;
        }
        LinkPollDelay();
    }
}

// Trigger point 1 only sets a word and returns at once; point 0 waits here until the trigger, a
// lost port, a skip or a stop; other values do nothing.
void CEcRun::WaitForTrigger(DrawContext& dc)
{
    if (!ExternalTrigger) return;
    if (g_nTriggerPoint == 1) {
        TriggerWord = 2;
        return;
    }
    if (g_nTriggerPoint != 0) return;
    const std::string text = RunText::kWaitingForTrigger;
    // Silent until the trigger, however long: the mark keeps no pace until the points come.
    MarkRunWithoutPace();
    DrawStatus(dc, 100, StatusLineY, text);
    SendCommand(101);
    for (;;) {
        int b = Port.ReadByteNoWait();
        // Only a zero byte is the trigger. Other bytes are passed over, and a negative result ends
        // the wait only if the port is lost.
        if (b == 0) break;
        if (b < 0 && PortLost()) {
            LinkFailure(ReadLinkLost);
            break;
        }
        Sleep(1);
        if (g_bSkipWait) {
            WriteByte(17);
            break;
        }
        if (PollStopPause(dc) == 1) {
            WriteByte(27);
            PumpedWait(55);
            break;
        }
    }
    // Every way out of the wait comes here, and as many spaces as the text had letters wipe it.
    DrawStatus(dc, 100, StatusLineY, std::string(text.size(), ' '));
}

int CEcRun::CheckAbortConditions(float x)
{
    bool abort = false;
    switch (AbortMode) {
    case 1: abort = Overflow != 0; break;
    case 2: abort = std::fabs(x) >= AbortLevels[0]; break;
    case 3: abort = std::fabs(x) <= AbortLevels[1]; break;
    case 4: abort = std::fabs(ChargeOffset) >= AbortLevels[2]; break;
    case 5: {
        static const int kIds[] = {4, 11, 15, 17, 18, 19, 20, 26, 33};
        bool offered = false;
        for (int id : kIds) offered = offered || id == TechniqueId;
        if (!offered || PointCount < 2 || PointCount >= Capacity() || !MainX || !MainY) break;
        // A zero or negative interval (a zero-time reset) gives no meaningful window.
        float dt = MainX[1] - MainX[0];
        if (!(dt > 0)) break;
        // The number of points the time window spans, plus one: a window of 1 with points 0.25
        // apart gives 5. Until that many points exist the test is skipped.
        double n = std::trunc(double(AbortLevels[4]) / double(dt)) + 1;
        if (!std::isfinite(n) || n < 1 || n > PointCount) break;
        int k = int(n);
        abort = std::fabs(MainY[PointCount] - MainY[PointCount - k]) <= AbortLevels[3];
        break;
    }
    default: break;
    }
    if (!abort) return 0;
    // The stop comes before the message box, so the run does not go on while the user reads. A
    // macro gets no box, which would hold it up.
    StopSequence(StatusPeriod);
    if (Modes().Is(Mode::Macro)) return 1;
    MessageBeep(MB_ICONINFORMATION);
    ShowMessage(RunText::AbortText(AbortMode), RunText::kCaptionInformation, MB_OK | MB_ICONINFORMATION);
    return 1;
}

void CEcRun::ShowError(int code)
{
    MessageBeep(MB_ICONERROR);
    ShowMessage(EngineErrors::Text(code), RunText::kCaptionError, MB_OK | MB_ICONERROR);
}

void CEcRun::ShowPositionerLimit(int code)
{
    MessageBeep(MB_ICONWARNING);
    ShowMessage(RunText::PositionerLimitText(code), RunText::kCaptionInfo, MB_OK | MB_ICONWARNING);
}

void CEcRun::AutoCalibrate()
{
    const auto& load = RunEngineHooks().loadCalibration;
    // Without a hook the link state stays as it was. The constants are copied from the globals
    // even when loading reports a failed link.
    const int linkOk = load ? load(InstrumentModel, ArrowCursor, WaitCursor) : LinkOK;
    AdcOffset = g_fAdcOff1;
    AdcGain = g_fAdcFs1;
    AdcOffset2 = g_fAdcOff2;
    AdcGain2 = g_fAdcFs2;
    LinkOK = linkOk;
}

float MeasureOpenCircuitPotential(int instrumentModel, int capacity, int& linked)
{
    auto engine = std::make_unique<CEcRun>(capacity);
    engine->InstrumentModel = instrumentModel;
    const float v = engine->MeasureOpenCircuit();
    linked = engine->LinkOK;
    return v;
}

// A failure also returns 0, which is a possible potential, so the caller must look at LinkOK.
float CEcRun::MeasureOpenCircuit()
{
    Port.m_nModel = InstrumentModel;
    SetMode120(3, 0, 0, 0);
    if (!LinkOK) return 0.0f;
    Sleep(10);
    // An offset of exactly 0 with a gain of exactly 1 is taken to mean that no calibration has
    // been loaded yet.
    if (g_fAdcOff1 == 0.0f && g_fAdcFs1 == 1.0f) {
        AutoCalibrate();
        if (!LinkOK) return 0.0f;
    }
    AdcOffset = g_fAdcOff1;
    AdcGain = g_fAdcFs1;
    AdcOffset2 = g_fAdcOff2;
    AdcGain2 = g_fAdcFs2;
    SetPotential11(0);
    Sleep(10);
    SetSwitches6(3, 0, 3);
    AccessoryCode = QueryOptions();
    CurrentUi().SetCursor(WaitCursor);
    SetRelay93(0);
    SetRelay91(1);
    SetRelay92(1);
    Sleep(100);
    // A conversion time of 0.00001 gives 10000 samples and 0.000001 is held to 65535. A zero,
    // negative or non-finite time gives one sample, so the division below never meets zero.
    double samples = std::isfinite(ConversionTime) && ConversionTime > 0 ? 0.1 / double(ConversionTime) : 1;
    AdcSampleCount = int32_t(std::clamp(std::trunc(samples), 1.0, 65535.0));
    SendCommand(48);
    AdcChannel = AccessoryCode == 3 ? 1 : 2;
    SendCommand(7);
    // Bounded: a reply that never comes is a failed link, not a frozen program.
    float raw = Port.ReadUInt32();
    // Remembered here and acted on only after the relays and ranges are put back, so a timeout
    // does not leave them switched.
    bool timedOut = Port.m_bTimedOut != 0;
    SetRelay92(0);
    SetRelay91(0);
    SendCommand(47);
    Sleep(1);
    SetSensitivity(SensitivityCode);
    SetRange8Temp(Range8Words[0], Range8Words[1], Range8Words[2]);
    AdcGain = -g_fAdcFs1;
    CurrentUi().SetCursor(ArrowCursor);
    if (timedOut) {
        LinkOK = 0;
        return 0.0f;
    }
    float volts = float((double(raw) / AdcSampleCount - 32768) * double(AdcFullScale) / 32768 - double(g_fAdcOff1));
    return volts / g_fAdcFs1;
}
