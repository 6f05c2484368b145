// The amperometric record: the cell held at its potential and the current read at a fixed
// interval for the run time. Readings are averaged into stored points and the store halves
// when full, so any run time fits; Zero Current and Zero Time are served between readings.
#include <algorithm>
#include <cmath>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/RunDispatch.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/StoredPoints.h"
#include "loops/TimeBaseRunLoops.h"
#include "loops/TimePlans.h"

namespace {

constexpr float kMinIrInterval = 0.01999f;  // current interruption needs 20 ms readings

// The stacked panels' ranges: the top +-10 S, the middle +-S, the bottom +-S/10.
void SetPanelRanges(CEcRun& r)
{
    const float s = r.Sensitivity;
    const float spans[3] = {10 * s, s, s / 10};
    for (int k = 0; k < 3; ++k) {
        r.PanelYLow[k] = -spans[k];
        r.PanelYHigh[k] = spans[k];
    }
}

void FramePanels(CEcRun& r, DrawContext& dc)
{
    if (loops::Panels(r) == 1) {
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
        return;
    }
    for (int k = 1; k <= loops::Panels(r); ++k) {
        r.Plot.SetAxisTitles();
        loops::SelectStacked(r, dc, k);
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
    }
    r.SelectFullPage(dc);
}

// The whole plot again after the time axis grew: every stored point, in every panel.
void RedrawStored(CEcRun& r, DrawContext& dc, const loops::StoredPoints& s)
{
    if (loops::Panels(r) == 1) {
        loops::RedrawStoredCurve(r, dc, s);
        return;
    }
    for (int k = 1; k <= loops::Panels(r); ++k) {
        loops::SelectStacked(r, dc, k);
        loops::RedrawStoredCurve(r, dc, s);
    }
    r.SelectFullPage(dc);
}

// Reads the instrument's bytes up to its 254 254 acknowledgement of Zero Current; readings
// in flight before it are dropped. False when the line went silent or Stop was pressed.
bool AwaitZeroCurrentAck(CEcRun& r, DrawContext& dc)
{
    // A reading is at most five bytes, and a few may be in flight: a line that sends a
    // thousand bytes without the acknowledgement does not speak this exchange.
    int previous = -1;
    for (int n = 0; n < 1000; ++n) {
        const int b = r.ReadByteWait(dc);
        if (loops::ReadFailed(r)) return false;
        if (b == 254 && previous == 254) return true;
        previous = b;
    }
    r.PortReadTimedOut();
    return false;
}

// Knocks, cell on, the pre-run steps, the rotator, the sample timer and the spectrometer;
// false when the run ends before its run command.
bool PreRun(CEcRun& r, DrawContext& dc, float interval)
{
    loops::Knocks(r, 600, 100);
    r.CellOn();
    if (r.PreRunPreconditioning(dc)) return false;
    if (r.PreRunTriggerAndQuiet(dc)) return false;
    if (!r.LinkOK) return false;
    if (r.RotateDuringRun) r.RotatorOn();
    else r.RotatorOff();
    r.SetSampleTimer(interval);
    loops::StartSpectrometer(r);
    return true;
}

// The clock and the running sums of a timed acquisition. Zero Time restarts them; Zero
// Current's output offset lasts across restarts.
struct TimedReadings {
    CEcRun& r;
    loops::StoredPoints& store;
    const float interval;  // the instrument's reading step
    const bool counted;    // the instrument sends its count and stops by itself
    const uint64_t count;
    const double runTime;
    double charge = 0;  // summed in double, kept in the engine for the charge abort
    float offset = 0;
    float lastVolts = 0;
    double ts = 0, t = 0;
    uint64_t readings = 0;

    void Restart()
    {
        // The restarted axis runs at the instrument's reading step, whatever the compactions
        // had made of the stored spacing.
        r.SampleInterval = interval;
        ts = interval;
        t = 0;
        charge = 0;
        r.ChargeOffset = 0;
        r.PointCount = 0;
        readings = 0;
        store.Restart();
        r.StartTick = int32_t(GetTickCount());
    }
    // On to the next reading's time; false at the end: the count read, Stop, or the run time
    // passed (then the instrument is told to stop).
    bool Next(DrawContext& dc)
    {
        t += ts;
        if (counted) return readings < count;
        if (r.PollStopPause(dc)) return false;
        if (t > runTime + ts / 2) {
            r.SendStopPair();
            return false;
        }
        return true;
    }
    void AddCharge(float i)
    {
        charge += double(i) * ts;
        r.ChargeOffset = float(charge);
    }
    // Zero Time pressed: the page cleared and the clock restarted; the caller frames it anew.
    void ZeroTime(DrawContext& dc)
    {
        g_bZeroTime = 0;
        r.SelectFullPage(dc);
        r.Plot.SetAxisTitles();
        r.Plot.ClearPage(dc);
        Restart();
    }
    // Zero Current pressed: the present output taken off the channel. False when the
    // instrument did not acknowledge it.
    bool ZeroCurrent(DrawContext& dc)
    {
        r.WriteByte(2);
        if (!AwaitZeroCurrentAck(r, dc)) return false;
        offset = plans::ZeroCurrentOffset(offset, lastVolts, r.Range8Words[1] == 1, r.Range8Words[2] == 1);
        r.SetCode11(offset);
        r.WriteWord(r.Cmd11Word);
        r.Sleep(2);
        g_bZeroCurrent = 0;
        return true;
    }
};

// The planner's input from the run's entries; the caller sets its point budget and grid.
plans::ItInput ItInputOf(const CEcRun& r)
{
    return {.interval = r.SampleInterval,
            .runTime = r.RunTime,
            .byteTime = r.TransferTimeLimit,
            .minFastInterval = r.TransferTimeLimit2,
            .conversionTime = r.ConversionTime,
            .lineFrequency = r.LineFrequency};
}

// The plan into the run block: the reading step, count, timer and sampling mode.
void ApplyItPlan(CEcRun& r, const plans::ItPlan& plan)
{
    r.SampleInterval = plan.interval;
    r.RunWordA = int32_t(std::min<uint32_t>(plan.readings, 0x7FFFFFFF));
    r.SetSampleTimer(plan.interval);
    r.TransferMode = plan.mode;
    r.AveragingCount = plan.countLow;
    if (plan.mode != 23) r.AveragingShift = plan.countHigh;  // mode 23 counts in one word
    r.ConversionsPerSample = plan.divisor;
}

}  // namespace

namespace {

// What tells the sine-modulated record from the plain amperometric one; the rest of the
// record is one body.
struct TimeBaseForm {
    bool sine;                      // synthesiser on (128) before, off (98) after the run command
    loops::Compaction compaction;   // i-t keeps the later point, the sine record averages pairs
};

void RunTimeBase(CEcRun& r, DrawContext& dc, const TimeBaseForm& form)
{
    if (!r.MainBuffersOk()) return;
    if (form.sine) {
        // The sine at the frequency the synthesiser really makes; no current interruption.
        r.Frequency = r.SetSineFrequency();
        r.SendCommand(128);
        r.RunTailWords[1] = 1;  // 292
        r.RunTailWords[6] = 0;  // 297
    } else {
        // Current interruption needs readings of 20 ms or more.
        r.RunTailWords[1] = 0;  // 292
        r.RunTailWords[6] = 0;  // 297
        r.RunTailWords[5] = 0;  // 296
        if (r.IrCompMode == 2) {
            if (r.SampleInterval <= kMinIrInterval)
                ShowMessage(RunLoopText::kIrCompInterval, RunLoopText::kCaptionInfo, MB_OK);
            else
                r.RunTailWords[5] = r.IrCompOption + 1;
        }
    }

    // Grid (none for the sine record: the interval as entered, from 1 us), budget, sampling.
    plans::ItInput in = ItInputOf(r);
    in.maxPoints = form.sine ? std::min<int32_t>(r.BlockSize, loops::UsableLength(r)) : r.BlockSize;
    in.grid = !form.sine;
    const plans::ItPlan plan = plans::PlanIt(in);
    const float originalInterval = plan.interval;
    ApplyItPlan(r, plan);

    // Live plot.
    auto frame = [&] {
        r.Plot.m_fXMin = 0;
        r.Plot.m_fXMax = plans::PlanIt([&] {
                             plans::ItInput again = in;
                             again.interval = r.SampleInterval;
                             return again;
                         }())
                             .xMax;
        if (loops::Panels(r) > 1) SetPanelRanges(r);
        FramePanels(r, dc);
        r.SelectFullPage(dc);
    };
    frame();

    // Pre-run and start (no deposition step in this record).
    if (!PreRun(r, dc, plan.interval)) return;
    if (!form.sine) r.RunWordD = 2;  // the sine record keeps the run routine's word 270
    if (!loops::StartRunCommand(r, dc, 26)) return;

    // From here every end of the sine record switches the sine off: amplitude 0 through 98.
    struct SineOff {
        CEcRun* r;
        ~SineOff()
        {
            if (!r) return;
            r->SineWords[4] = 0;  // 221
            r->SendCommand(98);
        }
    } sineOff{form.sine ? &r : nullptr};

    // Acquisition.
    const int mode = plan.mode;
    const bool counted = mode <= 1;  // the instrument sends its count and stops by itself
    const int width = mode == 4 ? 4 : mode == 5 ? 5 : 2;
    const float divisor = mode >= 4 ? plan.divisor : 1;
    const bool irReading = mode >= 4 && !form.sine && r.RunTailWords[5] != 0;
    const double runTime = r.RunTime;
    loops::StoredPoints store(r.MainX, r.MainY, loops::UsableLength(r), 1, form.compaction);
    loops::ExpectTimedPoints(r, plan.interval);
    TimedReadings clk{r, store, originalInterval, counted, uint64_t(plan.readings), runTime};
    clk.Restart();

    while (clk.Next(dc)) {
        if (irReading) {
            const float m = r.ReadUInt16Wait(dc);
            if (loops::ReadFailed(r)) break;
            r.DrawStatus(dc, 100, r.StatusLineY2,
                         Format(RunLoopText::kIrReading, double((m - 32768) * 10.256f / 32768 / 16)));
        }
        const float c = loops::ReadWidth(r, dc, width);
        if (loops::ReadFailed(r)) break;
        ++clk.readings;
        const float v = loops::ConvertCode(c, divisor, r.AdcFullScale, r.AdcOffset, r.AdcGain);
        clk.lastVolts = v;
        if (std::fabs(v) > r.OverflowLevel)
            loops::MarkOverflow(r, dc, 100, r.StatusLineY2, RunLoopText::kOverflow, r.Overflow);
        const float i = loops::CurrentOf(r, v);
        clk.AddCharge(i);
        r.LogValue(float(clk.t));
        r.LogValue(i);

        const int k = store.Add(float(clk.t), i);
        if (k >= 0) {
            const float y = store.Y(0, k);
            if (loops::Panels(r) == 1) {
                r.RescaleLivePlot(dc, y);
                r.StatusText = Format(RunLoopText::kItStatus, double(store.X(k)), double(y), clk.charge);
                r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
                r.PlotFolded(dc, store.X(k), y);
            } else {
                // The panels show the last reading, not the point's mean.
                r.SelectFullPage(dc);
                r.StatusText = Format(RunLoopText::kItStatus, clk.t, double(i), clk.charge);
                r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
                for (int p = 1; p <= loops::Panels(r); ++p) {
                    loops::SelectStacked(r, dc, p);
                    r.PlotFolded(dc, float(clk.t), i);
                }
                r.SelectFullPage(dc);
            }
            r.PointCount = store.Count();
            if (r.CheckAbortConditions(y)) break;
            if (store.CompactIfFull()) r.SampleInterval *= 2;
            r.PointCount = store.Count();
        }

        // The sine record's cap follows the stored spacing, which each halving doubled.
        const double step = form.sine ? double(r.SampleInterval) : clk.ts;
        const float xMax = plans::GrowTimeAxis(r.Plot.m_fXMax, float(clk.t), float(runTime + step / 2),
                                               float(runTime + 10 * step));
        if (xMax != r.Plot.m_fXMax) {
            r.Plot.m_fXMax = xMax;
            RedrawStored(r, dc, store);
        }
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (g_bZeroTime) {
            clk.ZeroTime(dc);
            frame();
            continue;
        }
        if (g_bZeroCurrent && !clk.ZeroCurrent(dc)) break;
    }
    r.PointCount = store.Count();
}

}  // namespace

// A second current or an auxiliary signal takes the two-channel record.
RunLoop SelectIt(CEcRun& r) { return r.SecondCurrentOn || r.AuxInputOn ? RunItTwoChannel : RunIt; }

void RunIt(CEcRun& r, DrawContext& dc) { RunTimeBase(r, dc, {false, loops::Compaction::KeepLater}); }

void RunActb(CEcRun& r, DrawContext& dc) { RunTimeBase(r, dc, {true, loops::Compaction::PairMeans}); }

namespace {

// The two channels side by side: one panel each, or two or three stacked ranges each.
// `points` draws stored point j (or nothing when -1) into the selected panel.
void FrameTwoChannels(CEcRun& r, DrawContext& dc, float xMax, const loops::StoredPoints* s)
{
    const bool voltage = r.AuxInputOn != 0;
    auto draw = [&](int series) {
        if (!s) return;
        r.Plot.m_bPenUp = 1;
        for (int j = 0; j < s->Count(); ++j) r.PlotFolded(dc, s->X(j), s->Y(series, j));
    };
    if (loops::Panels(r) == 1) {
        r.PanelRanges[1] = r.PanelRanges[5] = xMax;
        r.SetupViewport(dc);
        r.Plot.m_bAuxVoltage = 0;
        r.Plot.SetAxisTitles();
        if (s) r.Plot.ClearPage(dc);
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
        draw(0);
        r.SetupViewportDual(dc);
        r.Plot.m_bAuxVoltage = voltage;
        r.Plot.SetAxisTitles();
        if (s) r.Plot.ClearPage(dc);
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
        draw(1);
        r.Plot.m_bAuxVoltage = 0;
        return;
    }
    for (int k = 1; k <= loops::Panels(r); ++k) {
        for (int side = 0; side < 2; ++side) {
            loops::SelectSide(r, dc, k, side == 1);
            r.Plot.m_bAuxVoltage = side == 1 && voltage;
            r.Plot.SetAxisTitles();
            if (s) r.Plot.ClearPage(dc);
            r.Plot.DrawXAxis(dc);
            r.Plot.DrawYAxis(dc);
            draw(side);
        }
    }
    r.Plot.m_bAuxVoltage = 0;
    r.SelectFullPage(dc);
}

}  // namespace

void RunItTwoChannel(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    const bool aux = r.AuxInputOn != 0;
    // 1. Channel 2 is the auxiliary voltage or the second electrode's current; no current
    // interruption in this record.
    r.RunTailWords[6] = aux ? 2 : 1;  // 297

    // 2 .. 5. Grid, budget (half the fast limit and half the buffers) and sampling.
    plans::ItInput in = ItInputOf(r);
    in.maxPoints = std::min<int32_t>(r.BlockSize, loops::UsableLength(r));
    const plans::ItPlan plan = plans::PlanItTwoChannel(in);
    const float originalInterval = plan.interval;
    ApplyItPlan(r, plan);
    r.SecondChannelData = aux ? 0 : 1;

    // 6. Live plot: the channels side by side.
    const float s1 = r.Sensitivity, s2 = r.ActiveSensitivity2 > 0 ? r.ActiveSensitivity2 : r.Sensitivity;
    loops::SetSidePanelRanges(r, s2);
    auto frame = [&] {
        const float x0 = r.RunTime < 500 * r.SampleInterval ? r.RunTime : 500 * r.SampleInterval;
        r.Plot.m_fXMin = 0;
        r.Plot.m_fXMax = plan.mode <= 21 ? plan.xMax : x0;
        r.PanelRanges[0] = r.PanelRanges[4] = 0;
        r.PanelRanges[2] = -s1;
        r.PanelRanges[3] = s1;
        const float y2 = aux ? 1e-5f : s2;
        r.PanelRanges[6] = -y2;
        r.PanelRanges[7] = y2;
        FrameTwoChannels(r, dc, x0, nullptr);
        r.SelectFullPage(dc);
        return x0;
    };
    float xMax = frame();

    // 7, 8. Pre-run and start.
    if (!PreRun(r, dc, plan.interval)) return;
    r.RunWordD = 2;
    if (!loops::StartRunCommand(r, dc, 26)) return;

    // 9. Acquisition; every end from here on leaves channel 1, then channel 2, as two runs.
    loops::SecondChannelExit endCopy{r};
    const int mode = plan.mode;
    const bool counted = mode <= 21;
    const int width = loops::CodeWidth(mode);
    const float divisor = mode >= 23 ? plan.divisor : 1;
    const double runTime = r.RunTime;
    loops::StoredPoints store(r.MainX, r.MainY, loops::UsableLength(r), 2, loops::Compaction::KeepLater);
    loops::ExpectTimedPoints(r, plan.interval);
    TimedReadings clk{r, store, originalInterval, counted, uint64_t(plan.readings), runTime};
    clk.Restart();

    auto readPair = [&](float* c1, float* c2) {
        *c1 = loops::ReadWidth(r, dc, width);
        if (loops::ReadFailed(r)) return false;
        *c2 = loops::ReadWidth(r, dc, width);
        return !loops::ReadFailed(r);
    };

    while (clk.Next(dc)) {
        float c1 = 0, c2 = 0;
        if (!readPair(&c1, &c2)) break;
        ++clk.readings;
        const float e1 = loops::ConvertCode(c1, divisor, r.AdcFullScale, r.AdcOffset, r.AdcGain);
        const float e2 = loops::ConvertCode(c2, divisor, r.AdcFullScale2, r.AdcOffset2, r.AdcGain2);
        r.DrawStatus(dc, 5100, r.StatusLineY, Format(RunLoopText::kItTwoDebug, double(e1), double(e2), mode));
        clk.lastVolts = e1;
        if (std::fabs(e1) > r.OverflowLevel)
            loops::MarkOverflow(r, dc, 100, r.StatusLineY2, RunLoopText::kOverflowCh1, r.Overflow);
        const float i1 = loops::ChannelCurrent(r, 1, e1);
        clk.AddCharge(i1);
        if (std::fabs(e2) > r.OverflowLevel)
            loops::MarkOverflow(r, dc, 5100, r.StatusLineY2, RunLoopText::kOverflowCh2, r.Overflow2);
        float second = aux ? -e2 : loops::ChannelCurrent(r, 2, e2);
        if (aux && r.CurrentPolarity == 0) second = -second;
        r.LogValue(float(clk.t));
        r.LogValue(i1);
        r.LogValue(second);

        const float values[2] = {i1, second};
        const int k = store.Add(float(clk.t), values);
        if (aux)
            r.StatusText = Format(RunLoopText::kItTwoAuxStatus, clk.t, double(i1), clk.charge, double(second));
        else
            r.StatusText = Format(RunLoopText::kItTwoStatus, clk.t, double(i1), double(second), clk.charge,
                                double(r.ActiveSensitivity2));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        // Both panels show the reading itself, not the stored means.
        if (loops::Panels(r) == 1) {
            r.SetupViewport(dc);
            r.RescaleLivePlot(dc, i1);
            r.PlotFolded(dc, float(clk.t), i1);
            r.SetupViewportDual(dc);
            r.RescaleRightPanel(dc, second);
            r.PlotFolded(dc, float(clk.t), second);
        } else {
            for (int p = 1; p <= loops::Panels(r); ++p) {
                loops::SelectSide(r, dc, p, false);
                r.PlotFolded(dc, float(clk.t), i1);
                loops::SelectSide(r, dc, p, true);
                r.PlotFolded(dc, float(clk.t), second);
            }
        }
        r.SelectFullPage(dc);
        if (k >= 0) {
            r.PointCount = store.Count();
            if (r.CheckAbortConditions(store.Y(0, k))) break;
            if (r.CheckAbortConditions(store.Y(1, k))) break;
            if (store.CompactIfFull()) r.SampleInterval *= 2;
            r.PointCount = store.Count();
        }

        const float grown = plans::GrowTimeAxis(xMax, float(clk.t), float(runTime + clk.ts / 2), float(runTime + 10 * clk.ts));
        if (grown != xMax) {
            xMax = grown;
            FrameTwoChannels(r, dc, xMax, &store);
        }
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (g_bZeroTime) {
            clk.ZeroTime(dc);
            xMax = frame();
            if (mode >= 24) {
                // Two readings in flight began before the restart.
                bool ok = true;
                for (int n = 0; n < 2 && ok; ++n) ok = readPair(&c1, &c2);
                if (!ok) break;
            }
            continue;
        }
        if (g_bZeroCurrent && !clk.ZeroCurrent(dc)) break;
    }
    r.PointCount = store.Count();
}
