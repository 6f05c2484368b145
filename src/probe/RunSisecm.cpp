// Surface interrogation: one potential sweep or step series on the substrate electrode, an
// action between the runs (a delay, the user's Run, or the open-circuit potential reaching a
// level), then the same on the probe electrode. Both curves end up in one data set, the
// substrate's first.
#include "probe/RunSisecm.h"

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
#include "probe/ProbeEngine.h"
#include "probe/ProbeTexts.h"

namespace {

constexpr float kFineWindow = 6.552f;  // widest window at 0.1 mV per output code

float TruncF(double v) { return float(std::trunc(v)); }

// A count from a value that macros and files may leave unusable: truncated, NaN and negatives
// give 0, at most `hi`.
int32_t Count(double v, double hi = 16777216)
{
    // The comparison is false for NaN, so NaN gives 0. The limit is applied before the cast, so an
    // infinite or huge quotient becomes `hi` instead of overflowing the integer.
    return v > 0 ? int32_t(std::min(std::trunc(v), hi)) : 0;
}

// A sample interval rounded up to whole units, a remainder up to 0.001 unit counting as none.
float RoundUpToUnit(float si, float unit)
{
    // 0.00123 s in units of 0.0001 s is 12.3 and becomes 13 units, 0.0013 s. The 0.001 tolerance
    // keeps a value that is already whole, but a hair above it in floating point, from gaining a
    // unit.
    const double q = double(si) / unit;
    const double whole = std::trunc(q);
    return float((q - whole > 0.001 ? whole + 1 : whole) * unit);
}

}  // namespace

// Coarsens the interval first, then cuts the segments to what still fits, so points are given up
// before segments. With 2 V, 6 segments, 1 mV and half = 5000, 12000 points are too many: the
// interval becomes trunc(12 / 5) + 1 = 3 mV, 7 segments would fit, all 6 stay, and 4000 points
// result.
SisecmSweepPlan PlanSisecmSweep(float high, float low, float interval, int segments, int half)
{
    SisecmSweepPlan p;
    const float w = high - low;
    float si = interval;
    const double total = double(w) * segments;
    if (half > 0 && total / si > half) {
        // Truncating to whole millivolts and adding one gives an interval above total / half, so
        // the points fit unless the 20 mV cap takes hold. In that case the segment cut below does
        // the rest.
        float s = TruncF(total / (half / 1000.0)) / 1000 + 0.001f;
        s = std::min(s, 0.02f);
        si = std::max(si, s);
    }
    p.interval = si;
    p.windowMv = Count(w / 0.001 + 0.001);
    // Single precision, as the instrument's words were always worked out.
    const float perSegment = w / si;
    // A zero window has no points per segment to divide by; the segment count is then passed
    // through and the point count comes out as 0.
    const int fit = perSegment > 0 ? Count(float(half) / perSegment) : segments;
    p.segments = std::min(segments, fit);
    p.points = Count(perSegment * float(p.segments) + 0.001f);
    p.perPoint = std::max(1, Count(si / 0.001 + 0.001));
    // A point averages several one-millivolt readings, so its potential is put near their middle:
    // at 3 mV per point the offset is trunc(1.5 + 0.01) = 1 mV. At 1 mV there is nothing to centre
    // and the offset stays 0.
    if (si > 0.001001f) p.firstOffset = TruncF(si * 1000 / 2 + 0.01) / 1000;
    return p;
}

// The limits are applied in order and later ones may override earlier ones. The 0.5 ms floor
// yields to the wish for five points per step: a 1 ms pulse gets 0.2 ms. The limits on points per
// step and on the whole series can then only lengthen the interval.
SisecmStepPlan PlanSisecmStep(float pw, float stepInterval, float segments, int length)
{
    SisecmStepPlan p;
    float si = std::max(0.0005f, stepInterval);
    if (pw < 5 * si) si = pw / 5;
    if (pw / si > 65500) si = std::max(si, CEcRun::RoundUpLeadingDigit(pw / 65500));
    if (length > 0 && pw * segments / si > length)
        si = std::max(si, CEcRun::RoundUpLeadingDigit(pw * segments / float(length)));
    // Rounding goes upward only, so it cannot add points, but it can leave fewer than five per
    // step: a 0.0333 s pulse gives 0.00666 s, rounded to 0.0067 s, and only 4 whole points fit.
    // Intervals outside these two ranges stay as they are.
    if (si > 0.0001f && si <= 0.001f) si = RoundUpToUnit(si, 1e-5f);
    else if (si > 0.001f && si <= 0.01f) si = RoundUpToUnit(si, 1e-4f);
    p.interval = si;
    // The pulse is shortened to a whole number of intervals: 0.3 s at 0.0013 s holds 230 points,
    // so the step lasts 0.299 s.
    p.width = TruncF(pw / si + 0.001) * si;
    p.perStep = std::max(1, Count(p.width / si + 0.001));
    const int half = length / 2;
    p.segments = Count(segments + 0.001);
    // The interval was fitted to the full length, but one run may keep only half of it, so whole
    // steps are dropped here. With 333 points per step and half = 5000, 20 steps become 15, or
    // 4995 points. A single step longer than half leaves no steps at all.
    if (double(p.perStep) * segments > half) p.segments = Count(double(half) / p.perStep + 1e-5);
    p.points = p.segments * p.perStep;
    return p;
}

// Calls `runOne` for the substrate, `between` for the action, then `runOne` for the probe. Both
// runs write from index 0 of the main buffers, so the substrate curve is parked in the upper half
// meanwhile. A stop or abort keeps the points taken so far; `ended` means the function returns at
// once without joining.
void RunSisecm(CEcRun& r, DrawContext& dc)
{
    ProbeRunState& pr = ProbeOf(r);
    const int length = std::min(r.DataLength > 0 ? r.DataLength : r.Capacity(), r.Capacity());
    const int half = length / 2;
    if (!r.MainBuffersOk() || half < 1) {
        r.ShowError(5);
        r.LoopRefused = 1;
        return;
    }
    // 1, 2. Before anything is sent.
    if (g_nTriggerPoint == 1 && r.ExternalTrigger) r.TriggerWord = 2;
    // Both rates are checked here, so a probe sweep that is too fast is refused before the
    // substrate has been run.
    if ((r.SegScanRate[0] > 0.5f || r.SegScanRate[1] > 0.5f) && g_iBaud != 1) {
        ShowMessage(ProbeText::kFastPortNeeded, ProbeText::kCaptionError, MB_OK);
        r.LoopRefused = 1;
        return;
    }
    const int action = r.PositionerMode;  // 0 Delay, 1 Manual, 2 OCP
    bool probeStarted = false, ended = false;
    int substratePoints = 0;
    // The flag is cleared as it is read, so one press of Run ends one wait and does not also cut
    // short the next.
    auto runAgain = [] {
        if (!g_bSkipWait) return false;
        g_bSkipWait = 0;
        return true;
    };
    // A wait of `ms` with its status at every tick change; Run ends it early, false when Stop
    // ended the experiment.
    auto timedWait = [&](double ms, int y, auto text) {
        const uint32_t t0 = GetTickCount();
        // One less than the start tick makes the first pass draw the status at once. Elapsed time
        // is an unsigned difference, which stays right when the tick counter wraps.
        uint32_t shown = t0 - 1;
        while (double(GetTickCount() - t0) < ms) {
            ::Sleep(1);
            const uint32_t now = GetTickCount();
            if (now != shown) {
                shown = now;
                r.DrawStatus(dc, 100, y, text(double(now - t0)));
            }
            r.PumpMessages();
            if (runAgain()) break;
            if (g_bStopRun) return false;
        }
        return true;
    };

    // One electrode's run into points 0 ... of the buffers; false when the experiment ends
    // (stop, abort or a failed reading), with `ended` set when it must not be joined.
    auto runOne = [&](int run) -> bool {
        const bool probe = run == 1;
        // The probe's settings sit in fields named for other uses: `Cycles2` holds its segments,
        // `RunTime` its quiet time, `SampleWidth` its sweep interval and `ChannelDisplay` its
        // choice of sweep or steps.
        const float initE = r.SegInitE[run], finalE = r.SegFinalE[run], rate = r.SegScanRate[run];
        const float segs = probe ? r.Cycles2 : r.SweepSegments;
        const float quiet = probe ? r.RunTime : r.QuietTime;
        const float sens = probe ? r.Sensitivity2 : r.Sensitivity;
        // Rounds to whole millivolts: 1.4 mV gives 1 and 1.6 mV gives 2. An entry below about half
        // a millivolt gives 0; for a non-zero window the sweep plan then finds an infinite point
        // count and puts in its own interval.
        const float interval = TruncF((probe ? r.SampleWidth : r.SampleInterval2) / 0.001f + 0.49f) * 0.001f;
        const float pw = probe ? r.PulseWidth2 : r.PulseWidth;
        const bool step = (probe ? r.ChannelDisplay : r.ScanDirection) == 1;
        // 3.
        r.RunWordF = (r.CellOnBetweenRuns || (!probe && action == 2)) ? 1 : 0;
        r.RunTailWords[6] = probe ? 0 : 99;
        // Set for each run, because the open-circuit readings in `between` leave the channel at 2.
        r.AdcChannel = probe ? 1 : 3;
        r.SendCommand(10);
        r.SetSwitch86(probe ? 0 : 1);
        // 4. The window and the output resolution that spans it.
        const float hi = std::max(initE, finalE), lo = std::min(initE, finalE);
        const bool up = finalE >= initE;
        float res = 0.0001f;
        if (hi - lo > kFineWindow) res = 0.0002f;
        // Written as a negation so that a window that works out as NaN is refused as well. When
        // the probe's window is refused, the substrate curve still lies at the front of the
        // buffers with its own count.
        if (!(hi - lo <= 2 * kFineWindow)) {
            r.ShowError(3);
            ended = true;
            return false;
        }
        r.PotentialResolution = res;
        const float span = res * 32767;
        // The output codes reach only `span` either side of zero, so a window beyond that is
        // shifted and the shift goes into the bias; the two add up to Init E. For 4 V to -1 V at
        // 0.1 mV the span is 3.2767 V, so the start is 3.2767 V and the bias 0.7233 V.
        float startE = initE, biasE = 0;
        if (hi > span) {
            startE = initE - (hi - span);
            biasE = hi - span;
        } else if (lo < -span) {
            startE = initE + (-span - lo);
            biasE = lo + span;
        }
        r.SetOutputRange(res < 0.00015f ? 1 : 0);
        r.SetPotentials(startE, biasE);

        SisecmSweepPlan sweep;
        SisecmStepPlan steps;
        float avgCount = 1;
        if (!step) {
            // 5.1 - 5.4.
            sweep = PlanSisecmSweep(hi, lo, interval, Count(segs + 0.001f, 1e6), half);
            // The timer runs once per output code, not per reading: at 0.05 V/s and 0.1 mV it is 2
            // ms, and the 10 codes per millivolt in `RunWordD` make a reading every 20 ms.
            r.SetSampleTimer(res / rate);
            r.RunWordB = r.RunWordC = sweep.windowMv;
            r.RunWordD = res < 0.00015f ? 10 : 5;
            if (rate > 0.2001f && rate < r.TransferRateLimit) {
                r.TransferMode = 2;
                r.AveragingShift = rate <= 0.78125f ? 6 : rate <= 1.5625f ? 5 : rate <= 3.125f ? 4 : 3;
            } else {
                // `q` is the number of conversions that fit into one millivolt of sweep, and
                // decides between 32-bit and 40-bit readings. The reading is a sum, so `avgCount`
                // must be the count per code times the codes per millivolt for `current` to get
                // the mean back.
                float q = (0.001f / rate) / r.ConversionTime;
                r.TransferMode = q < 65536 ? 4 : 5;
                q = std::min(q, 16711425.0f);
                const int32_t c = Count(q / 10);
                r.AveragingCount = c & 0xFFFF;
                // In this branch `AveragingShift` carries the upper 16 bits of the count: 70000 is
                // sent as 4464 and 1.
                r.AveragingShift = c >> 16;
                avgCount = float(c) * float(r.RunWordD);
            }
            r.RunWordA = sweep.points;
        } else {
            // 6.1 - 6.4.
            steps = PlanSisecmStep(pw, r.StepTime[run], segs, length);
            r.RunWordB = steps.perStep;
            r.RunWordA = steps.points;
            r.SetSampleTimer(steps.interval);
            const float si = steps.interval;
            // The conversions that fit into an interval once the reading's transfer time is taken
            // off. A larger count needs a wider reading, which takes longer to transfer, so the
            // count is worked out again for modes 4 and 5.
            float c = (si - 3 * r.TransferTimeLimit) / r.ConversionTime;
            r.TransferMode = 3;
            if (c > 255) {
                c = (si - 4 * r.TransferTimeLimit) / r.ConversionTime;
                r.TransferMode = 4;
                if (c > 65536) {
                    c = std::min((si - 5 * r.TransferTimeLimit) / r.ConversionTime, 16777216.0f);
                    r.TransferMode = 5;
                }
            }
            const int32_t n = std::max(1, Count(c));
            r.AveragingCount = n & 0xFFFF;
            r.AveragingShift = n >> 16;
            avgCount = float(r.AveragingCount) + 65536.0f * float(r.AveragingShift);
            // The two step potentials get the same shift as the start potential, since the bias is
            // already applied. For 4 V and -1 V at 0.1 mV they become 3.2767 V and -1.7233 V.
            float a = hi, b = lo;
            if (hi > span) {
                a = span;
                b = lo - (hi - span);
            } else if (lo < -span) {
                a = -span - lo + hi;
                b = -span;
            }
            r.Cmd13Word6[0] = r.PotentialCode(a);
            r.Cmd13Word6[1] = r.PotentialCode(b);
            // The first word is the potential of the first step, which is Final E: the higher one
            // for a rising run, the lower one for a falling run.
            if (!up) std::swap(r.Cmd13Word6[0], r.Cmd13Word6[1]);
        }
        // 5.5 / 6.5. The plot.
        r.Plot.m_bReverseX = step ? 0 : r.PolarityConvention();
        r.SsfSegmentKind = step ? 1 : 0;
        r.Plot.SetAxisTitles();
        r.Plot.ClearPage(dc);
        r.Plot.m_fXMin = step ? 0 : lo;
        r.Plot.m_fXMax = step ? steps.width * float(steps.segments) : hi;
        r.Plot.m_fYMin = -sens / 10;
        r.Plot.m_fYMax = sens / 10;
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
        // 5.6 / 6.6. Relays.
        r.SendCommand(35);
        r.Sleep(1);
        if (g_nTriggerPoint == 0 && r.ExternalTrigger) r.WaitForTrigger(dc);
        if (!probe) {
            if (!step) {
                r.SetRelay91(0);
                r.Sleep(5);
            }
            r.SetRelay93(1);
            r.SetRelay92(1);
            r.Sleep(5);
            r.SetRelay94(1);
        } else {
            r.SetRelay93(1);
            r.SetRelay92(1);
            r.Sleep(5);
            r.SetRelay91(1);
        }
        // 5.7. The quiet time; Run ends it early, Stop ends the experiment.
        const double quietMs = std::trunc(double(quiet) * 1000);
        if (!timedWait(quietMs, r.StatusLineY, [](double elapsedMs) {
                return Format("Quiet Time = %.1fs         ", elapsedMs / 1000);
            })) {
            r.Stopped = 1;
            return false;
        }
        if (!r.LinkOK) {
            ended = true;
            return false;
        }
        // 5.8 / 6.7. The run command carries the active segment count and direction.
        const float keepSegments = r.SweepSegments, keepPN = r.InitPN;
        r.SweepSegments = float(step ? steps.segments : sweep.segments);
        r.InitPN = up ? 1.0f : 0.0f;
        r.SendCommand(step ? 16 : 13);
        r.SweepSegments = keepSegments;
        r.InitPN = keepPN;
        if (!r.LinkOK) {
            ended = true;
            return false;
        }
        // Until this point the front of the buffers and `PointCount` still belong to the substrate
        // curve. From here on they belong to the probe, and the join is needed.
        if (probe) probeStarted = true;
        if (!probe) r.WaitForStart(dc);
        // A silent instrument ends the run as a lost link instead of stalling it: a reading is
        // due every millivolt of sweep or every sample of a step. (A probe run that waits for
        // the trigger has no time its first reading is due.)
        const double readingMs = 1000.0 * (step ? double(steps.interval) : 0.001 / double(rate));
        // At 0.05 V/s a reading is due every 20 ms. A zero rate gives an infinite period, and no
        // expectation is set for it.
        if (!(probe && r.TriggerWord == 2) && std::isfinite(readingMs) && readingMs > 0)
            r.ExpectPoints(readingMs, readingMs);
        r.StartTick = int32_t(GetTickCount());
        r.PointCount = 0;
        // The running charge, kept in the engine for the charge abort.
        double charge = 0;
        r.ChargeOffset = 0;
        r.Overflow = 0;
        auto reading = [&](int mode) {
            switch (mode) {
            case 2: return r.ReadUInt16Wait(dc);
            case 3: return r.ReadUInt24Wait(dc);
            case 4: return r.ReadUInt32Wait(dc);
            default: return r.ReadUInt40Wait(dc);
            }
        };
        auto current = [&](float sum) {
            const float u = r.ChannelVolts(sum / avgCount);
            // The beep sounds once per run, since `Overflow` is reset before each run, while the
            // status text is drawn for every point over the level.
            if (std::fabs(u) > r.OverflowLevel) {
                r.DrawStatus(dc, 100, pr.m_iInfoLineY, "Overflow!");
                if (!r.Overflow) MessageBeep(0);
                r.Overflow = 1;
            }
            return r.CurrentFromVolts(u, sens);
        };
        auto store = [&](int k, float x, float i) {
            r.MainX[k] = x;
            r.MainY[k] = i;
            if (probe) {
                r.LogValue(x);
                r.LogValue(i);
            }
            r.RescaleLivePlot(dc, i);
            r.PlotFolded(dc, x, i);
        };
        if (!step) {
            // 5.8, 5.9. Each point averages its one-millivolt readings.
            const float si = sweep.interval;
            float e = initE + (up ? sweep.firstOffset : -sweep.firstOffset);
            int dir = up ? 1 : -1, seg = 0, k = 0;
            for (;;) {
                if (r.PollStopPause(dc)) {
                    r.Stopped = 1;
                    if (seg < sweep.segments) r.SweepSegments = float(seg + 1);
                    return false;
                }
                if (seg == sweep.segments || k == sweep.points || k >= half) break;
                float sum = 0;
                for (int j = 0; j < sweep.perPoint; ++j) {
                    sum += reading(r.TransferMode);
                    // A failed reading discards the point being averaged; `PointCount` still tells
                    // the points completed before it.
                    if (r.ReadStatus != CEcRun::ReadOk) {
                        r.Stopped = 1;
                        return false;
                    }
                }
                const float i = current(sum / float(sweep.perPoint));
                // Current times the time one point takes, interval / rate, which is 20 ms for 1 mV
                // at 0.05 V/s. It is added before the abort check so that a charge limit sees the
                // present point.
                charge += double(i) * si / rate;
                r.ChargeOffset = float(charge);
                store(k, e, i);
                r.DrawStatus(dc, 100, r.StatusLineY,
                           Format("Seg = %ld  E = %+.4fV  i = %+.3eA  Q = %+.3eC  ", long(seg + 1), double(e),
                                  double(i), charge));
                e += float(dir) * si;
                // A step past a limit is folded back by the overshoot and starts the next segment.
                // From 0.298 V at 5 mV per point the sweep reaches -0.297 V; the next value,
                // -0.302 V, becomes -0.298 V on the way up. The 1e-6 V margin allows for rounding
                // at the limit.
                if (e > hi + 1e-6f) {
                    e = 2 * hi - e;
                    dir = -1;
                    ++seg;
                } else if (e < lo - 1e-6f) {
                    e = 2 * lo - e;
                    dir = 1;
                    ++seg;
                }
                // The check comes before the count is raised, but its result is acted on
                // afterwards, so the point that triggers the abort is kept.
                const bool abort = r.CheckAbortConditions(i);
                ++k;
                r.PointCount = k;
                if (abort) return false;
                if (g_bRedrawRequest) r.InitLivePlot(dc);
            }
        } else {
            // 6.7. One reading per point; the abort conditions are asked at every point.
            const float si = steps.interval;
            for (int k = 0; k < steps.points && k < half; ++k) {
                const float x = float(k + 1) * si;
                const float s = reading(r.TransferMode);
                if (r.ReadStatus != CEcRun::ReadOk) {
                    r.Stopped = 1;
                    return false;
                }
                const float i = current(s);
                charge += double(i) * si;
                r.ChargeOffset = float(charge);
                store(k, x, i);
                r.DrawStatus(dc, 100, r.StatusLineY, Format("t = %+.6fs  i = %+.3eA ", double(x), double(i)));
                r.PointCount = k + 1;
                if (r.CheckAbortConditions(i)) return false;
            }
            if (r.PollStopPause(dc)) {
                r.Stopped = 1;
                return false;
            }
        }
        // 7. End of the run.
        r.SendStopPair();
        // With the OCP action relay 94 stays on, because `between` still has to read the
        // substrate's potential; it switches the relay off itself after the wait.
        if (!probe && (action == 0 || action == 1)) r.SetRelay94(0);
        if (probe) r.CellOff();
        return true;
    };

    // The action between the runs; false when Stop ended the experiment.
    auto between = [&]() -> bool {
        const uint32_t t0 = GetTickCount();
        if (action == 0) {
            if (r.Delay == 0) return true;
            const double ms = double(r.Delay) * 1000;
            return timedWait(ms, pr.m_iInfoLineY, [&](double elapsedMs) {
                return Format("Delay Time = %.1fs   Remaining Time = %.1fs        ", double(r.Delay),
                              (ms - elapsedMs) / 1000);
            });
        }
        if (action == 1) {
            r.DrawStatus(dc, 100, pr.m_iInfoLineY, "Click Run to Start the Next Run ...        ");
            for (;;) {
                r.PumpMessages();
                if (runAgain()) return true;
                if (g_bStopRun) return false;
                ::Sleep(1);
            }
        }
        // OCP: wait for the open-circuit potential to cross the level from where it started.
        const float level = r.TotalPoints;
        auto readOcp = [&](bool& ok) {
            r.AdcSampleCount = 50000;
            r.AdcChannel = 2;
            r.SendCommand(7);
            const float s = r.ReadUInt32Timed(dc, 5000);
            ok = r.ReadStatus == CEcRun::ReadOk;
            return -r.ChannelVolts(s / 50000);
        };
        bool ok = true;
        // The first reading, taken before relay 93 is switched off, fixes the side from which the
        // level must be reached. Starting at 0.3 V with a level of 0.1 V, the wait ends at the
        // first reading of 0.1 V or less.
        const float e0 = readOcp(ok);
        if (!ok) return false;
        r.SetRelay93(0);
        for (;;) {
            const float e = readOcp(ok);
            if (!ok) return false;
            if ((e0 > level && e <= level) || (e0 < level && e >= level)) break;
            ::Sleep(1);
            r.DrawStatus(dc, 100, pr.m_iInfoLineY,
                       Format("Start when OCP reaches %.3fV.  Time elapsed = %.1fs,  OCP Reading = %.3fV        ",
                              double(level), (GetTickCount() - t0) / 1000.0, double(e)));
            r.PumpMessages();
            if (runAgain()) break;
            if (g_bStopRun) return false;
        }
        r.SetRelay94(0);
        return true;
    };

    r.SecondPartPointCount = 0;
    bool done = runOne(0);
    if (ended) return;
    // At most `half`, since both loops in `runOne` stop there, so the parked copy fits into the
    // upper half of the buffers.
    substratePoints = r.PointCount;
    // 8. The substrate curve waits in the upper half while the probe runs.
    std::copy(r.MainX, r.MainX + substratePoints, r.MainX + half);
    std::copy(r.MainY, r.MainY + substratePoints, r.MainY + half);
    if (done) done = between();
    if (done) {
        // While the probe runs this is the size of the parked substrate curve; after the join it
        // is the number of probe points.
        r.SecondPartPointCount = substratePoints;
        // The result is not needed: a probe run that was stopped or aborted is joined with the
        // points it has, and `probeStarted` and `ended` tell the other cases apart.
        runOne(1);
        if (ended) return;
    }
    // 10. The join: the substrate curve first, the probe curve right behind it. A stop before
    // the probe run began keeps the substrate curve alone.
    if (!probeStarted) {
        r.PointCount = substratePoints;
        r.SecondPartPointCount = 0;
        return;
    }
    const int probePoints = r.PointCount;
    // Swapping the halves puts the substrate curve in front without a third buffer. With half =
    // 5000 and 1200 and 600 points, the probe curve then lies at 5000 to 5599 and is copied down
    // to 1200 to 1799. The target does not lie above the source, so a forward copy suits ranges
    // that overlap.
    for (int j = 0; j < half; ++j) {
        std::swap(r.MainX[j], r.MainX[half + j]);
        std::swap(r.MainY[j], r.MainY[half + j]);
    }
    std::copy(r.MainX + half, r.MainX + half + probePoints, r.MainX + substratePoints);
    std::copy(r.MainY + half, r.MainY + half + probePoints, r.MainY + substratePoints);
    r.PointCount = substratePoints;
    r.SecondPartPointCount = probePoints;
}
