// Sweep-step functions: six sweeps and six steps in turn (sweep 1, step 1, ... step 6) under
// one run command. Each segment has its own sampling; a segment too fast for the link is
// kept in the instrument and sent after the last segment, in segment order. With auxiliary
// recording every segment pairs each current with the auxiliary input's voltage, kept as a
// second channel in the second half of the record and drawn in a right-hand panel.
#include <algorithm>
#include <cmath>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/SegmentSampling.h"

namespace {

using loops::SegmentRow;
using loops::SegmentWord;

bool Finite(float v) { return std::isfinite(v); }

bool IsSweep(int segment) { return segment % 2 == 0; }

// A step shorter than three intervals or than a millisecond cannot be sampled.
bool StepTooShort(float time, float interval) { return !(time >= 3 * interval && time >= 0.0009999f); }

// The averaging counts the sampling routines give a paired (auxiliary-recording) segment.
int32_t AuxSweepCount(const CEcRun& r, float rate)
{
    return loops::SaturateInt(std::min(loops::AuxSweepConversions(r, rate), 65536.0f) / 10 + 0.001f, 0, 65535);
}
int32_t AuxStepCount(const CEcRun& r, float interval)
{
    return loops::SaturateInt(loops::AuxStepConversions(r, interval), 0, 65535);
}

}  // namespace

// The flag is what makes the sampling routines pair every segment's readings, so the one
// loop below reads both forms by it.
// The auxiliary input is recorded as the second channel.
RunLoop SelectSsf(CEcRun& r)
{
    if (!r.AuxInputOn) return RunSsf;
    dispatch::SecondChannel(r);
    return RunSsfTwoChannel;
}

void RunSsfTwoChannel(CEcRun& r, DrawContext& dc)
{
    r.AuxInputOn = 1;
    RunSsf(r, dc);
}

void RunSsf(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    const bool two = r.AuxInputOn != 0;
    const float* initE = r.SegInitE;
    const float* finalE = r.SegFinalE;
    const float* rate = r.SegScanRate;
    float stepSi = r.RunTime;  // Step S.I.
    if (!(Finite(r.SampleInterval) && r.SampleInterval > 0 && Finite(stepSi) && stepSi > 0)) {
        loops::RefuseRun(r, RunLoopText::kSsfIntervalRefused);
        return;
    }
    r.RunTailWords[7] = two ? 1 : 0;  // 298: the channels

    // Which segments take part; the sums the budget is measured against.
    loops::ClearSegmentTable(r);
    float span[6] = {};
    double sumSpan = 0, sumTime = 0;
    bool fast = false;
    for (int k = 0; k < 6; ++k) {
        const float d = finalE[k] - initE[k];
        span[k] = Finite(d) ? std::fabs(d) : 0;
        loops::SweepDirectionWord(r, k) = d >= 0 ? 1 : 0;
        if (span[k] < 0.01f) span[k] = 0;
        SegmentWord(r, SegmentRow::Enabled, 2 * k) = span[k] > 0 ? 1 : 0;
        if (span[k] > 0 && !(Finite(rate[k]) && rate[k] > 0)) {
            loops::RefuseRun(r, RunLoopText::kSsfScanRateRefused);
            return;
        }
        if (!Finite(r.StepTime[k]) || StepTooShort(r.StepTime[k], stepSi)) r.StepTime[k] = 0;
        SegmentWord(r, SegmentRow::Enabled, 2 * k + 1) = r.StepTime[k] > 0 ? 1 : 0;
        sumSpan += span[k];
        sumTime += r.StepTime[k];
        while (r.StepTime[k] / stepSi > 65535) stepSi *= 2;
        if (!two && ((span[k] > 0 && rate[k] > r.TransferRateLimit) || stepSi < r.TransferTimeLimit2)) fast = true;
    }

    // The budget: half the record for the sweeps and half for the steps, never more than the
    // buffers hold (a fast run may claim the block limit, which is larger than the record).
    // Two channels share the record: a quarter each.
    const int usable = loops::UsableLength(r);
    const int32_t record = r.DataLength > 0 ? r.DataLength : usable;
    const int parts = two ? 4 : 2;
    const double budget = std::max(1, std::min(fast ? r.BlockSize / 2 : record / parts, usable / parts));
    while (sumSpan / r.SampleInterval > budget) r.SampleInterval *= 2;
    while (sumTime / stepSi > budget) stepSi *= 2;
    for (int k = 0; k < 6; ++k)
        while (span[k] / r.SampleInterval > 65535) r.SampleInterval *= 2;
    // A paired sample must leave time for conversions after the instrument's byte times; a
    // segment that leaves none cannot be recorded.
    if (two)
        for (int k = 0; k < 6; ++k) {
            const int bad = span[k] > 0 && AuxSweepCount(r, rate[k]) < 1 ? 2 * k
                            : r.StepTime[k] > 0 && AuxStepCount(r, stepSi) < 1 ? 2 * k + 1
                                                                                 : -1;
            if (bad >= 0) {
                loops::RefuseRun(r, Format(RunLoopText::kSsfAuxTooFast, bad + 1).c_str());
                return;
            }
        }

    // Potential window and the offset shift that brings every potential within the outputs.
    float lo = r.InitE, hi = r.InitE;
    for (int k = 0; k < 6; ++k)
        for (float e : {r.StepE[k], initE[k], finalE[k]}) {
            if (!Finite(e)) continue;
            lo = std::min(lo, e);
            hi = std::max(hi, e);
        }
    if (hi - lo > r.SpanLimit) {
        r.PotentialResolution = 0.0002f;
        r.PotentialLimit = 0.0002f * 32767;
    }
    if (!(hi - lo <= 2 * r.SpanLimit)) {
        r.ShowError(18);
        r.LoopRefused = 1;
        return;
    }
    const float f = r.PotentialLimit;
    float shift = 0, first = r.InitE, second = 0;
    if (hi > f) {
        shift = -(hi - f);
        first = r.InitE - (hi - f);
        second = hi - f;
    }
    if (lo < -f) {
        shift = -lo - f;
        first = -lo - f + r.InitE;
        second = lo + f;
    }
    if (r.PotentialResolution > 0.0001001f) r.SetOutputRange(0);
    r.SetPotentials(first, second);

    // The segment table: points, potential codes and each segment's sampling.
    r.RunTime = stepSi;
    r.AveragingShift = 0;
    uint32_t points[12] = {};
    for (int k = 0; k < 6; ++k) {
        points[2 * k] = span[k] > 0 ? loops::ScanPointCount(0, span[k], r.SampleInterval) : 0;
        points[2 * k + 1] = r.StepTime[k] > 0 ? uint32_t(loops::SaturateInt(r.StepTime[k] / stepSi + 0.001f, 0, 65535)) : 0;
        SegmentWord(r, SegmentRow::PotentialCode, 2 * k) = r.PotentialCode(initE[k] + shift);
        SegmentWord(r, SegmentRow::PotentialCode, 2 * k + 1) = r.PotentialCode(r.StepE[k] + shift);
    }
    for (int k = 0; k < 6; ++k) {
        if (span[k] > 0 && loops::SetSweepSampling(r, rate[k])) loops::FillSegmentEntry(r, 2 * k);
        else points[2 * k] = 0;
    }
    for (int k = 0; k < 6; ++k) {
        // Every step shares the step interval, so the count's high bits (mode 5) travel once,
        // in word 263 of the common block.
        if (r.StepTime[k] > 0 && loops::SetStepSampling(r)) loops::FillSegmentEntry(r, 2 * k + 1);
        else points[2 * k + 1] = 0;
    }
    int start[13] = {};
    for (int i = 0; i < 12; ++i) {
        if (SegmentWord(r, SegmentRow::Mode, i) == 0) points[i] = 0;
        // Points past the buffers (past their first half with two channels) are not kept;
        // rounding can add one per segment.
        points[i] = std::min<uint32_t>(points[i], uint32_t(std::max(0, (two ? usable / 2 : usable) - start[i])));
        SegmentWord(r, SegmentRow::Points, i) = int32_t(points[i]);
        start[i + 1] = start[i] + int(points[i]);
    }
    for (int i = 0; i < 12; ++i)
        r.LogValue(SegmentWord(r, SegmentRow::Mode, i) != 1 ? float(points[i]) : 0.0f);
    auto mode = [&](int i) { return SegmentWord(r, SegmentRow::Mode, i); };
    auto runs = [&](int i) { return SegmentWord(r, SegmentRow::Enabled, i) == 1 && mode(i) != 0; };

    // Axes of a segment: potential for a sweep, time for a step. The segment's index is the
    // display form, which titles the x axis (the odd forms, the steps, on time).
    auto frame = [&](int i, bool clear) {
        if (IsSweep(i)) {
            const int k = i / 2;
            r.LowE = std::min(initE[k], finalE[k]);
            r.HighE = std::max(initE[k], finalE[k]);
            r.Plot.m_fXMin = r.LowE;
            r.Plot.m_fXMax = r.HighE;
            r.SsfSegmentKind = 0;
        } else {
            r.Plot.m_fXMin = 0;
            r.Plot.m_fXMax = r.StepTime[i / 2];
            r.SsfSegmentKind = 1;
        }
        r.Plot.m_iDspData = i;
        r.Plot.m_bReverseX = r.PolarityConvention();
        r.YAxisMagnitude = r.Sensitivity;
        if (two) {
            // Current on the left, the auxiliary voltage on the right from a small range up.
            r.YAxisMagnitude2 = 0.00001f;
            const float ranges[8] = {r.Plot.m_fXMin, r.Plot.m_fXMax, -r.YAxisMagnitude,  r.YAxisMagnitude,
                                     r.Plot.m_fXMin, r.Plot.m_fXMax, -r.YAxisMagnitude2, r.YAxisMagnitude2};
            std::copy(ranges, ranges + 8, r.PanelRanges);
            r.SelectFullPage(dc);
            if (clear) r.Plot.ClearPage(dc);
            for (int p = 0; p < 2; ++p) {
                if (p == 0) r.SetupViewport(dc);
                else r.SetupViewportDual(dc);
                r.Plot.m_iPanel = p;
                r.Plot.m_iAuxSignal = p;
                r.Plot.SetAxisTitles();
                r.Plot.DrawXAxis(dc);
                r.Plot.DrawYAxis(dc);
                const float drawn[4] = {r.Plot.m_fXMin, r.Plot.m_fXMax, r.Plot.m_fYMin, r.Plot.m_fYMax};
                std::copy(drawn, drawn + 4, r.PanelRanges + 4 * p);
            }
            r.SelectFullPage(dc);
            return;
        }
        r.Plot.SetAxisTitles();
        if (clear) r.Plot.ClearPage(dc);
        r.Plot.m_fYMin = -r.Sensitivity;
        r.Plot.m_fYMax = r.Sensitivity;
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
    };
    for (int i = 0; i < 12; ++i)
        if (SegmentWord(r, SegmentRow::Enabled, i) == 1) {
            frame(i, false);
            break;
        }

    loops::Knocks(r, 600, 100);
    r.CellOn();
    if (r.PreRunPreconditioning(dc)) return;
    if (r.PreRunTriggerAndQuiet(dc)) return;
    if (!r.LinkOK) return;

    // The instrument counts a sweep in millivolts; the loop in points.
    for (int k = 0; k < 6; ++k)
        SegmentWord(r, SegmentRow::Points, 2 * k) =
            points[2 * k] > 0 ? loops::SaturateInt(span[k] / 0.001f + 0.001f, 0, 65535) : 0;
    if (g_bSpectrometerOn && !two) {
        r.SpectrometerWord = 1;
        r.SendCommand(141);
        r.Sleep(1);
    }
    const int started = loops::StartRunCommand(r, dc, 81);
    for (int k = 0; k < 6; ++k) SegmentWord(r, SegmentRow::Points, 2 * k) = int32_t(points[2 * k]);
    if (!started) return;

    r.PointCount = 0;
    r.StartTick = int32_t(GetTickCount());
    const int perPoint = std::max(1, loops::SaturateInt(r.SampleInterval / 0.001f + 0.001f, 1, 65535));
    // The second channel's place: the second half of what the buffers hold.
    const int half = usable / 2;
    auto endHere = [&](int i) {
        for (int j = i; j < 12; ++j) SegmentWord(r, SegmentRow::Mode, j) = 0;
    };
    // One point of segment i: the current from its converted signal v and, with two channels,
    // the auxiliary voltage; both stored, the current logged, shown and drawn.
    auto store = [&](int i, uint32_t n, float x, float v, float volts, double charge) {
        if (std::fabs(v) > r.OverflowLevel)
            loops::MarkOverflow(r, dc, 100, r.StatusLineY2, RunLoopText::kOverflow, r.Overflow);
        const float y = loops::CurrentOf(r, v);
        const int at = start[i] + int(n);
        r.MainX[at] = x;
        r.MainY[at] = y;
        r.LogValue(x);
        r.LogValue(y);
        const bool sweep = IsSweep(i);
        if (!two) {
            r.RescaleSsfPanel(dc, y, start[i], at, 1);
            r.StatusText = sweep ? Format(RunLoopText::kSsfSweepStatus, double(x), double(y))
                               : Format(RunLoopText::kSsfStepStatus, double(x), double(y), charge);
            r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
            r.PlotFolded(dc, x, y);
        } else {
            r.MainY[half + at] = volts;
            r.StatusText = sweep ? Format(RunLoopText::kSsfAuxSweepStatus, double(x), double(y), double(volts))
                               : Format(RunLoopText::kSsfAuxStepStatus, double(x), double(y), charge, double(volts));
            r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
            // Each panel draws its own line: from the segment's previous point to this one.
            for (int p = 1; p <= 2; ++p) {
                if (p == 1) r.SetupViewport(dc);
                else r.SetupViewportDual(dc);
                r.Plot.m_iPanel = p - 1;
                r.Plot.m_iAuxSignal = p - 1;
                const int offset = p == 1 ? 0 : half;
                r.RescaleSsfPanel(dc, r.MainY[offset + at], start[i], at, p);
                r.Plot.m_bPenUp = 1;
                if (n > 0) r.PlotFolded(dc, r.MainX[at - 1], r.MainY[offset + at - 1]);
                r.PlotFolded(dc, x, r.MainY[offset + at]);
            }
            r.SelectFullPage(dc);
            if (sweep) r.PumpMessages();
        }
        if (g_bLivePlotRepaint) r.RedrawLivePlot(dc, start[i], r.PointCount);
        r.PointCount = at + 1;
        return y;
    };
    // The auxiliary voltage of a sum: the input's calibration, the sign of the input.
    auto auxVolts = [&](double sum, float divisor) {
        return -loops::ConvertCode(float(sum), divisor, r.AdcFullScale2, r.AdcOffset2, r.AdcGain2);
    };

    for (int i = 0; i < 12; ++i) {
        if (!runs(i)) continue;
        const int k = i / 2;
        const int m = mode(i);
        if (m == 1) {
            // Kept in the instrument: wait out the segment.
            r.Plot.ClearPage(dc);
            r.DrawStatus(dc, 100, r.StatusLineY,
                       Format(IsSweep(i) ? RunLoopText::kSsfSegmentSweep : RunLoopText::kSsfSegmentStep, i + 1));
            const float seconds = IsSweep(i) ? span[k] / rate[k] : r.StepTime[k];
            r.PumpedWait(loops::SaturateInt(double(seconds) * 1000, 0, 0x7FFFFFFF));
            continue;
        }
        frame(i, true);
        const float count = float(SegmentWord(r, SegmentRow::Count, i));
        if (IsSweep(i)) {
            const bool rising = finalE[k] >= initE[k];
            r.SweepDirection = rising ? 1 : 0;
            // Paired sums: count x 10 conversions a millivolt, both channels.
            const int width = m == 4 || m == 14 ? 4 : 2;
            const float divisor = m == 4 ? count * float(r.RunWordD) : m == 14 ? count * 10 : 1;
            const double pointSeconds = double(r.SampleInterval) / double(rate[k]);
            r.ExpectPoints(pointSeconds * 1000, pointSeconds * 1000);
            float e = initE[k];
            for (uint32_t n = 0; n < points[i]; ++n) {
                e += rising ? r.SampleInterval : -r.SampleInterval;
                if (r.PollStopPause(dc)) {
                    endHere(i);
                    break;
                }
                double sum = 0, sum2 = 0;
                for (int c = 0; c < perPoint && !loops::ReadFailed(r); ++c) {
                    sum += loops::ReadWidth(r, dc, width);
                    if (two && !loops::ReadFailed(r)) sum2 += loops::ReadWidth(r, dc, width);
                }
                if (loops::ReadFailed(r)) {
                    endHere(i);
                    break;
                }
                const float v = loops::ConvertCode(float(sum / perPoint), divisor, r.AdcFullScale, r.AdcOffset, r.AdcGain);
                const float volts = two ? auxVolts(sum2 / perPoint, divisor) : 0;
                const float y = store(i, n, e, v, volts, 0);
                if (r.CheckAbortConditions(y)) {
                    endHere(i);
                    break;
                }
            }
        } else {
            // Mode 5's count carries its high bits in word 263 (one step interval for all).
            const int width = m == 3 ? 3 : m == 4 || m == 14 ? 4 : m == 5 ? 5 : 2;
            const float divisor = m == 5 ? count + 65536.0f * float(r.AveragingShift) : m >= 3 ? count : 1;
            r.ExpectPoints(double(stepSi) * 1000, double(stepSi) * 1000);
            // Each step's charge from its start, kept in the engine for the charge abort.
            double charge = 0;
            r.ChargeOffset = 0;
            for (uint32_t n = 0; n < points[i]; ++n) {
                const float x = float(double(n + 1) * stepSi);
                if (r.PollStopPause(dc)) {
                    endHere(i);
                    break;
                }
                const float c = loops::ReadWidth(r, dc, width);
                const float c2 = two && !loops::ReadFailed(r) ? loops::ReadWidth(r, dc, width) : 0;
                if (loops::ReadFailed(r)) {
                    endHere(i);
                    break;
                }
                const float v = loops::ConvertCode(c, divisor, r.AdcFullScale, r.AdcOffset, r.AdcGain);
                const float current = loops::CurrentOf(r, v);
                charge += double(current) * stepSi;
                r.ChargeOffset = float(charge);
                const float y = store(i, n, x, v, two ? auxVolts(c2, divisor) : 0, charge);
                if (r.CheckAbortConditions(y)) {
                    endHere(i);
                    break;
                }
            }
        }
        g_bStopRun = 0;
        if (r.LinkLost) break;
    }

    // The segments kept in the instrument, in segment order. The input is not purged first:
    // the instrument sends them straight after the last segment, and they may have arrived.
    for (int i = 0; i < 12 && !r.LinkLost; ++i) {
        if (!runs(i) || mode(i) != 1) continue;
        const int k = i / 2;
        const bool sweep = IsSweep(i);
        const bool rising = finalE[k] >= initE[k];
        r.Plot.ClearPage(dc);
        r.DrawStatus(dc, 100, sweep ? r.StatusLineY2 : r.StatusLineY,
                   Format(sweep ? RunLoopText::kSsfTransferSweep : RunLoopText::kSsfTransferStep, i + 1));
        SegmentWord(r, SegmentRow::Count, i) = 1;
        r.ExpectPoints(1000, 10);
        for (uint32_t n = 0; n < points[i]; ++n) {
            const float x = sweep ? initE[k] + (rising ? 1.0f : -1.0f) * float(n) * r.SampleInterval
                                  : float(double(n) * stepSi);
            const float code = r.ReadUInt16Wait(dc);
            if (r.ReadStatus != CEcRun::ReadOk) break;
            const float v = loops::ConvertCode(code, 1, r.AdcFullScale, r.AdcOffset, r.AdcGain);
            // The same polarity as the live segments, so one run's segments agree.
            const float y = loops::CurrentOf(r, v);
            const int at = start[i] + int(n);
            r.MainX[at] = x;
            r.MainY[at] = y;
            r.StatusText = sweep ? Format(RunLoopText::kSsfTransferSweepStatus, double(x), double(y))
                               : Format(RunLoopText::kSsfStepStatus, double(x), double(y), 0.0);
            r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
            r.PointCount = std::max(r.PointCount, at + 1);
        }
        if (r.ReadStatus != CEcRun::ReadOk) break;
    }

    // Segment ends, cumulative and clipped to the points acquired.
    for (int i = 1; i < 12; ++i) SegmentWord(r, SegmentRow::Points, i) += SegmentWord(r, SegmentRow::Points, i - 1);
    for (int i = 1; i < 12; ++i)
        SegmentWord(r, SegmentRow::Points, i) = std::min<int32_t>(SegmentWord(r, SegmentRow::Points, i), r.PointCount);
    // The voltages follow the currents.
    if (two) loops::TwoChannelEndCopy(r);
}
