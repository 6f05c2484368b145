// Surface interrogation: one potential sweep or step series on the substrate electrode, an
// action between the runs (a delay, the user's Run, or the open-circuit potential reaching a
// level), then the same on the probe electrode. Both curves end up in one data set, the
// substrate's first.
#include "variants/probe/RunSisecm.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "variants/probe/ProbeTexts.h"

namespace {

constexpr float kFineWindow = 6.552f;  // widest window at 0.1 mV per output code

float TruncF(double v) { return float(std::trunc(v)); }

// A count from a value that macros and files may leave unusable: truncated, NaN and negatives
// give 0, at most `hi`.
int32_t Count(double v, double hi = 16777216)
{
    return v > 0 ? int32_t(std::min(std::trunc(v), hi)) : 0;
}

// A sample interval rounded up to whole units, a remainder up to 0.001 unit counting as none.
float RoundUpToUnit(float si, float unit)
{
    const double q = double(si) / unit;
    const double whole = std::trunc(q);
    return float((q - whole > 0.001 ? whole + 1 : whole) * unit);
}

}  // namespace

SisecmSweepPlan PlanSisecmSweep(float high, float low, float interval, int segments, int half)
{
    SisecmSweepPlan p;
    const float w = high - low;
    float si = interval;
    const double total = double(w) * segments;
    if (half > 0 && total / si > half) {
        float s = TruncF(total / (half / 1000.0)) / 1000 + 0.001f;
        s = std::min(s, 0.02f);
        si = std::max(si, s);
    }
    p.interval = si;
    p.windowMv = Count(w / 0.001 + 0.001);
    // Single precision, as the instrument's words were always worked out.
    const float perSegment = w / si;
    const int fit = perSegment > 0 ? Count(float(half) / perSegment) : segments;
    p.segments = std::min(segments, fit);
    p.points = Count(perSegment * float(p.segments) + 0.001f);
    p.perPoint = std::max(1, Count(si / 0.001 + 0.001));
    if (si > 0.001001f) p.firstOffset = TruncF(si * 1000 / 2 + 0.01) / 1000;
    return p;
}

SisecmStepPlan PlanSisecmStep(float pw, float stepInterval, float segments, int length)
{
    SisecmStepPlan p;
    float si = std::max(0.0005f, stepInterval);
    if (pw < 5 * si) si = pw / 5;
    if (pw / si > 65500) si = std::max(si, CEcRun::RoundUpLeadingDigit(pw / 65500));
    if (length > 0 && pw * segments / si > length)
        si = std::max(si, CEcRun::RoundUpLeadingDigit(pw * segments / float(length)));
    if (si > 0.0001f && si <= 0.001f) si = RoundUpToUnit(si, 1e-5f);
    else if (si > 0.001f && si <= 0.01f) si = RoundUpToUnit(si, 1e-4f);
    p.interval = si;
    p.width = TruncF(pw / si + 0.001) * si;
    p.perStep = std::max(1, Count(p.width / si + 0.001));
    const int half = length / 2;
    p.segments = Count(segments + 0.001);
    if (double(p.perStep) * segments > half) p.segments = Count(double(half) / p.perStep + 1e-5);
    p.points = p.segments * p.perStep;
    return p;
}

void CEcRun::RunSisecm(DrawContext& dc)
{
    const int length = std::min(DataLength > 0 ? DataLength : Capacity(), Capacity());
    const int half = length / 2;
    if (!MainBuffersOk() || half < 1) {
        ShowError(5);
        LoopRefused = 1;
        return;
    }
    // 1, 2. Before anything is sent.
    if (g_nTriggerPoint == 1 && ExternalTrigger) TriggerWord = 2;
    if ((SegScanRate[0] > 0.5f || SegScanRate[1] > 0.5f) && g_iBaud != 1) {
        ShowMessage(ProbeText::kFastPortNeeded, ProbeText::kCaptionError, MB_OK);
        LoopRefused = 1;
        return;
    }
    const int action = PositionerMode;  // 0 Delay, 1 Manual, 2 OCP
    bool probeStarted = false, ended = false;
    int substratePoints = 0;
    auto runAgain = [] {
        if (!g_bSkipWait) return false;
        g_bSkipWait = 0;
        return true;
    };
    // A wait of `ms` with its status at every tick change; Run ends it early, false when Stop
    // ended the experiment.
    auto timedWait = [&](double ms, int y, auto text) {
        const uint32_t t0 = GetTickCount();
        uint32_t shown = t0 - 1;
        while (double(GetTickCount() - t0) < ms) {
            ::Sleep(1);
            const uint32_t now = GetTickCount();
            if (now != shown) {
                shown = now;
                DrawStatus(dc, 100, y, text(double(now - t0)));
            }
            PumpMessages();
            if (runAgain()) break;
            if (g_bStopRun) return false;
        }
        return true;
    };

    // One electrode's run into points 0 ... of the buffers; false when the experiment ends
    // (stop, abort or a failed reading), with `ended` set when it must not be joined.
    auto runOne = [&](int run) -> bool {
        const bool probe = run == 1;
        const float initE = SegInitE[run], finalE = SegFinalE[run], rate = SegScanRate[run];
        const float segs = probe ? Cycles2 : SweepSegments;
        const float quiet = probe ? RunTime : QuietTime;
        const float sens = probe ? Sensitivity2 : Sensitivity;
        const float interval = TruncF((probe ? SampleWidth : SampleInterval2) / 0.001f + 0.49f) * 0.001f;
        const float pw = probe ? PulseWidth2 : PulseWidth;
        const bool step = (probe ? ChannelDisplay : ScanDirection) == 1;
        // 3.
        RunWordF = (CellOnBetweenRuns || (!probe && action == 2)) ? 1 : 0;
        RunTailWords[6] = probe ? 0 : 99;
        AdcChannel = probe ? 1 : 3;
        SendCommand(10);
        SetSwitch86(probe ? 0 : 1);
        // 4. The window and the output resolution that spans it.
        const float hi = std::max(initE, finalE), lo = std::min(initE, finalE);
        const bool up = finalE >= initE;
        float res = 0.0001f;
        if (hi - lo > kFineWindow) res = 0.0002f;
        if (!(hi - lo <= 2 * kFineWindow)) {
            ShowError(3);
            ended = true;
            return false;
        }
        PotentialResolution = res;
        const float span = res * 32767;
        float startE = initE, biasE = 0;
        if (hi > span) {
            startE = initE - (hi - span);
            biasE = hi - span;
        } else if (lo < -span) {
            startE = initE + (-span - lo);
            biasE = lo + span;
        }
        SetOutputRange(res < 0.00015f ? 1 : 0);
        SetPotentials(startE, biasE);

        SisecmSweepPlan sweep;
        SisecmStepPlan steps;
        float avgCount = 1;
        if (!step) {
            // 5.1 - 5.4.
            sweep = PlanSisecmSweep(hi, lo, interval, Count(segs + 0.001f, 1e6), half);
            SetSampleTimer(res / rate);
            RunWordB = RunWordC = sweep.windowMv;
            RunWordD = res < 0.00015f ? 10 : 5;
            if (rate > 0.2001f && rate < TransferRateLimit) {
                TransferMode = 2;
                AveragingShift = rate <= 0.78125f ? 6 : rate <= 1.5625f ? 5 : rate <= 3.125f ? 4 : 3;
            } else {
                float q = (0.001f / rate) / ConversionTime;
                TransferMode = q < 65536 ? 4 : 5;
                q = std::min(q, 16711425.0f);
                const int32_t c = Count(q / 10);
                AveragingCount = c & 0xFFFF;
                AveragingShift = c >> 16;
                avgCount = float(c) * float(RunWordD);
            }
            RunWordA = sweep.points;
        } else {
            // 6.1 - 6.4.
            steps = PlanSisecmStep(pw, StepTime[run], segs, length);
            RunWordB = steps.perStep;
            RunWordA = steps.points;
            SetSampleTimer(steps.interval);
            const float si = steps.interval;
            float c = (si - 3 * TransferTimeLimit) / ConversionTime;
            TransferMode = 3;
            if (c > 255) {
                c = (si - 4 * TransferTimeLimit) / ConversionTime;
                TransferMode = 4;
                if (c > 65536) {
                    c = std::min((si - 5 * TransferTimeLimit) / ConversionTime, 16777216.0f);
                    TransferMode = 5;
                }
            }
            const int32_t n = std::max(1, Count(c));
            AveragingCount = n & 0xFFFF;
            AveragingShift = n >> 16;
            avgCount = float(AveragingCount) + 65536.0f * float(AveragingShift);
            float a = hi, b = lo;
            if (hi > span) {
                a = span;
                b = lo - (hi - span);
            } else if (lo < -span) {
                a = -span - lo + hi;
                b = -span;
            }
            Cmd13Word6[0] = PotentialCode(a);
            Cmd13Word6[1] = PotentialCode(b);
            if (!up) std::swap(Cmd13Word6[0], Cmd13Word6[1]);
        }
        // 5.5 / 6.5. The plot.
        Plot.m_bReverseX = step ? 0 : PolarityConvention();
        SsfSegmentKind = step ? 1 : 0;
        Plot.SetAxisTitles();
        Plot.ClearPage(dc);
        Plot.m_fXMin = step ? 0 : lo;
        Plot.m_fXMax = step ? steps.width * float(steps.segments) : hi;
        Plot.m_fYMin = -sens / 10;
        Plot.m_fYMax = sens / 10;
        Plot.DrawXAxis(dc);
        Plot.DrawYAxis(dc);
        // 5.6 / 6.6. Relays.
        SendCommand(35);
        Sleep(1);
        if (g_nTriggerPoint == 0 && ExternalTrigger) WaitForTrigger(dc);
        if (!probe) {
            if (!step) {
                SetRelay91(0);
                Sleep(5);
            }
            SetRelay93(1);
            SetRelay92(1);
            Sleep(5);
            SetRelay94(1);
        } else {
            SetRelay93(1);
            SetRelay92(1);
            Sleep(5);
            SetRelay91(1);
        }
        // 5.7. The quiet time; Run ends it early, Stop ends the experiment.
        const double quietMs = std::trunc(double(quiet) * 1000);
        if (!timedWait(quietMs, StatusLineY, [](double elapsedMs) {
                return Format("Quiet Time = %.1fs         ", elapsedMs / 1000);
            })) {
            Stopped = 1;
            return false;
        }
        if (!LinkOK) {
            ended = true;
            return false;
        }
        // 5.8 / 6.7. The run command carries the active segment count and direction.
        const float keepSegments = SweepSegments, keepPN = InitPN;
        SweepSegments = float(step ? steps.segments : sweep.segments);
        InitPN = up ? 1.0f : 0.0f;
        SendCommand(step ? 16 : 13);
        SweepSegments = keepSegments;
        InitPN = keepPN;
        if (!LinkOK) {
            ended = true;
            return false;
        }
        if (probe) probeStarted = true;
        if (!probe) WaitForStart(dc);
        // A silent instrument ends the run as a lost link instead of stalling it: a reading is
        // due every millivolt of sweep or every sample of a step. (A probe run that waits for
        // the trigger has no time its first reading is due.)
        const double readingMs = 1000.0 * (step ? double(steps.interval) : 0.001 / double(rate));
        if (!(probe && TriggerWord == 2) && std::isfinite(readingMs) && readingMs > 0)
            ExpectPoints(readingMs, readingMs);
        StartTick = int32_t(GetTickCount());
        PointCount = 0;
        // The running charge, kept in the engine for the charge abort.
        double charge = 0;
        ChargeOffset = 0;
        Overflow = 0;
        auto reading = [&](int mode) {
            switch (mode) {
            case 2: return ReadUInt16Wait(dc);
            case 3: return ReadUInt24Wait(dc);
            case 4: return ReadUInt32Wait(dc);
            default: return ReadUInt40Wait(dc);
            }
        };
        auto current = [&](float sum) {
            const float u = ChannelVolts(sum / avgCount);
            if (std::fabs(u) > OverflowLevel) {
                DrawStatus(dc, 100, m_iInfoLineY, "Overflow!");
                if (!Overflow) MessageBeep(0);
                Overflow = 1;
            }
            return CurrentFromVolts(u, sens);
        };
        auto store = [&](int k, float x, float i) {
            MainX[k] = x;
            MainY[k] = i;
            if (probe) {
                LogValue(x);
                LogValue(i);
            }
            RescaleLivePlot(dc, i);
            PlotFolded(dc, x, i);
        };
        if (!step) {
            // 5.8, 5.9. Each point averages its one-millivolt readings.
            const float si = sweep.interval;
            float e = initE + (up ? sweep.firstOffset : -sweep.firstOffset);
            int dir = up ? 1 : -1, seg = 0, k = 0;
            for (;;) {
                if (PollStopPause(dc)) {
                    Stopped = 1;
                    if (seg < sweep.segments) SweepSegments = float(seg + 1);
                    return false;
                }
                if (seg == sweep.segments || k == sweep.points || k >= half) break;
                float sum = 0;
                for (int j = 0; j < sweep.perPoint; ++j) {
                    sum += reading(TransferMode);
                    if (ReadStatus != ReadOk) {
                        Stopped = 1;
                        return false;
                    }
                }
                const float i = current(sum / float(sweep.perPoint));
                charge += double(i) * si / rate;
                ChargeOffset = float(charge);
                store(k, e, i);
                DrawStatus(dc, 100, StatusLineY,
                           Format("Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ", long(seg + 1), double(e),
                                  double(i), charge));
                e += float(dir) * si;
                if (e > hi + 1e-6f) {
                    e = 2 * hi - e;
                    dir = -1;
                    ++seg;
                } else if (e < lo - 1e-6f) {
                    e = 2 * lo - e;
                    dir = 1;
                    ++seg;
                }
                const bool abort = CheckAbortConditions(i);
                ++k;
                PointCount = k;
                if (abort) return false;
                if (g_bRedrawRequest) InitLivePlot(dc);
            }
        } else {
            // 6.7. One reading per point; the abort conditions are asked at every point.
            const float si = steps.interval;
            for (int k = 0; k < steps.points && k < half; ++k) {
                const float x = float(k + 1) * si;
                const float s = reading(TransferMode);
                if (ReadStatus != ReadOk) {
                    Stopped = 1;
                    return false;
                }
                const float i = current(s);
                charge += double(i) * si;
                ChargeOffset = float(charge);
                store(k, x, i);
                DrawStatus(dc, 100, StatusLineY, Format("t = %+.6fs  i = %+.3eA ", double(x), double(i)));
                PointCount = k + 1;
                if (CheckAbortConditions(i)) return false;
            }
            if (PollStopPause(dc)) {
                Stopped = 1;
                return false;
            }
        }
        // 7. End of the run.
        SendStopPair();
        if (!probe && (action == 0 || action == 1)) SetRelay94(0);
        if (probe) CellOff();
        return true;
    };

    // The action between the runs; false when Stop ended the experiment.
    auto between = [&]() -> bool {
        const uint32_t t0 = GetTickCount();
        if (action == 0) {
            if (Delay == 0) return true;
            const double ms = double(Delay) * 1000;
            return timedWait(ms, m_iInfoLineY, [&](double elapsedMs) {
                return Format("Delay Time = %.1fs   Remaining Time = %.1fs        ", double(Delay),
                              (ms - elapsedMs) / 1000);
            });
        }
        if (action == 1) {
            DrawStatus(dc, 100, m_iInfoLineY, "Click Run to Start the Next Run ...        ");
            for (;;) {
                PumpMessages();
                if (runAgain()) return true;
                if (g_bStopRun) return false;
                ::Sleep(1);
            }
        }
        // OCP: wait for the open-circuit potential to cross the level from where it started.
        const float level = TotalPoints;
        auto readOcp = [&](bool& ok) {
            AdcSampleCount = 50000;
            AdcChannel = 2;
            SendCommand(7);
            const float s = ReadUInt32Timed(dc, 5000);
            ok = ReadStatus == ReadOk;
            return -ChannelVolts(s / 50000);
        };
        bool ok = true;
        const float e0 = readOcp(ok);
        if (!ok) return false;
        SetRelay93(0);
        for (;;) {
            const float e = readOcp(ok);
            if (!ok) return false;
            if ((e0 > level && e <= level) || (e0 < level && e >= level)) break;
            ::Sleep(1);
            DrawStatus(dc, 100, m_iInfoLineY,
                       Format("Start when OCP reaches %.3fV.  Time elapsed = %.1fs,  OCP Reading = %.3fV        ",
                              double(level), (GetTickCount() - t0) / 1000.0, double(e)));
            PumpMessages();
            if (runAgain()) break;
            if (g_bStopRun) return false;
        }
        SetRelay94(0);
        return true;
    };

    PointCount2 = 0;
    bool done = runOne(0);
    if (ended) return;
    substratePoints = PointCount;
    // 8. The substrate curve waits in the upper half while the probe runs.
    std::copy(MainX, MainX + substratePoints, MainX + half);
    std::copy(MainY, MainY + substratePoints, MainY + half);
    if (done) done = between();
    if (done) {
        PointCount2 = substratePoints;
        runOne(1);
        if (ended) return;
    }
    // 10. The join: the substrate curve first, the probe curve right behind it. A stop before
    // the probe run began keeps the substrate curve alone.
    if (!probeStarted) {
        PointCount = substratePoints;
        PointCount2 = 0;
        return;
    }
    const int probePoints = PointCount;
    for (int j = 0; j < half; ++j) {
        std::swap(MainX[j], MainX[half + j]);
        std::swap(MainY[j], MainY[half + j]);
    }
    std::copy(MainX + half, MainX + half + probePoints, MainX + substratePoints);
    std::copy(MainY + half, MainY + half + probePoints, MainY + substratePoints);
    PointCount = substratePoints;
    PointCount2 = probePoints;
}
