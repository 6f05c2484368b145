// Integrated pulsed amperometric detection: a six-step waveform (start hold, forward and
// reverse scans, hold, oxidation, reduction) repeated by the instrument. Per cycle it sends
// the highest and lowest conversion of the detection window and the window's sum; the loop
// stores one mean current per cycle and keeps the running charge. Every cycle is kept, so
// the cycle count must fit the record before anything is sent.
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
#include "loops/TimePlans.h"

namespace {

// The instrument's sampling period during the scans.
constexpr float kTick = 1.5259e-05f;
// Of the start hold and of the hold step, the last and first 0.01 s belong to the window.
constexpr float kEdge = 0.01f;

int32_t Ticks(float seconds) { return loops::SaturateInt(double(seconds) / double(kTick) + 0.001, 0, 65535); }

void Timer(CEcRun& r, int entry, float seconds)
{
    r.SetSampleTimer(seconds);
    loops::SegmentWord(r, loops::SegmentRow::TimerReload, entry) = r.TimerWords[0];
    loops::SegmentWord(r, loops::SegmentRow::TimerMode, entry) = r.TimerWords[2];
    loops::SegmentWord(r, loops::SegmentRow::TimerDivider, entry) = r.TimerWords[3];
}

// The slope's 16.16 step code into the table entry of its scan (1 forward, 2 reverse).
void Slope(CEcRun& r, int entry, float voltsPerTick)
{
    r.StepCode32B(voltsPerTick);
    loops::SegmentWord(r, loops::SegmentRow::Mode, entry) = r.Cmd13Word6[0];
    loops::SegmentWord(r, loops::SegmentRow::Count, entry) = r.Cmd13Word6[1];
}

// Axes, and with `points` the stored points before the current one again.
void DrawFrame(CEcRun& r, DrawContext& dc, int points)
{
    auto one = [&] {
        r.Plot.SetAxisTitles();
        if (points >= 0) r.Plot.ClearPage(dc);
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
        r.Plot.m_bPenUp = 1;
        for (int j = 0; j < points; ++j) r.PlotFolded(dc, r.MainX[j], r.MainY[j]);
    };
    if (loops::Panels(r) == 1) {
        one();
        return;
    }
    for (int k = 1; k <= loops::Panels(r); ++k) {
        loops::SelectStacked(r, dc, k);
        one();
    }
    r.SelectFullPage(dc);
}

float CodeVolts(const CEcRun& r, float code) { return (code - 32768) * r.AdcFullScale / 32768; }

}  // namespace

void RunIpad(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    const float* e = r.StepE;
    const float* t = r.StepTime;
    float period = 0;
    for (int k = 0; k < 6; ++k) period += t[k];
    if (!(std::isfinite(period) && period > 0)) {
        loops::RefuseRun(r, RunLoopText::kZeroCycle);
        return;
    }
    // Truncated, as the count word carries it.
    const double cyclesF = std::isfinite(r.SweepSegments) ? std::max(0.0, double(r.SweepSegments) + 0.001) : 0.0;
    const int capacity = loops::UsableLength(r);
    if (cyclesF >= double(capacity) + 1) {
        loops::RefuseRun(r, Format(RunLoopText::kIpadTooManyCycles, capacity).c_str());
        return;
    }
    const int cycles = int(cyclesF);

    r.SampleInterval = period;
    r.InitE = e[0];
    float hi = r.InitE, lo = r.InitE;
    for (int k = 0; k < 6; ++k) {
        hi = std::max(hi, e[k]);
        lo = std::min(lo, e[k]);
    }
    if (hi - lo > r.SpanLimit) {
        r.PotentialResolution = 0.0002f;
        r.PotentialLimit = 0.0002f * 32767;
    }
    if (hi - lo > 2 * r.SpanLimit) {
        r.ShowError(18);
        return;
    }
    const float lp = r.PotentialLimit;
    float offset = 0;
    if (hi > lp) offset = hi - lp;
    if (lo < -lp) offset = lo + lp;
    r.SetPotentials(r.InitE - offset, offset);

    loops::ClearSegmentTable(r);
    for (int k = 0; k < 6; ++k)
        loops::SegmentWord(r, loops::SegmentRow::PotentialCode, k) = r.PotentialCode(e[k] - offset);
    const int32_t edge = Ticks(kEdge);
    Timer(r, 0, t[0] - kEdge);
    loops::SegmentWord(r, loops::SegmentRow::Points, 0) = edge;
    Timer(r, 1, kTick);
    const float nf = t[1] / kTick;
    const int32_t forward = Ticks(t[1]);
    loops::SegmentWord(r, loops::SegmentRow::Points, 1) = forward;
    Slope(r, 1, (e[1] - e[0]) / nf);
    const float nr = t[2] / kTick;
    const int32_t reverse = Ticks(t[2]);
    loops::SegmentWord(r, loops::SegmentRow::Points, 2) = reverse;
    Slope(r, 2, (e[2] - e[1]) / nr);
    loops::SegmentWord(r, loops::SegmentRow::Points, 3) = edge;
    Timer(r, 3, t[3] - kEdge);
    Timer(r, 4, t[4]);
    Timer(r, 5, t[5]);
    const int32_t window = 2 * edge + forward + reverse;
    r.AveragingCount = window;  // 262: the divisor of the cycle sum
    r.AveragingShift = 0;       // 263
    r.TransferMode = 0;         // 269
    r.RunWordD = 0;             // 270

    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = (cycles < 500 ? float(cycles) : 500.0f) * period;
    r.Plot.m_bReverseX = r.XAxisReversed;
    r.Plot.m_fYMin = -r.Sensitivity;
    r.Plot.m_fYMax = r.Sensitivity;
    for (int k = 0; k < 3; ++k) {
        const float f = k == 0 ? 10.0f : k == 1 ? 1.0f : 0.1f;
        r.PanelYLow[k] = -f * r.Sensitivity;
        r.PanelYHigh[k] = f * r.Sensitivity;
    }
    DrawFrame(r, dc, -1);

    loops::Knocks(r, 600, 100);
    r.CellOn();
    if (r.PreRunPreconditioning(dc)) return;
    if (r.PreRunTriggerAndQuiet(dc)) return;
    if (!r.LinkOK) return;
    if (!loops::StartRunCommand(r, dc, 85)) return;

    loops::ExpectTimedPoints(r, period);
    r.StartTick = int32_t(GetTickCount());
    r.PointCount = 0;
    // The running charge, kept in the engine for the charge abort.
    double charge = 0;
    r.ChargeOffset = 0;
    for (int i = 0;; ++i) {
        if (i == cycles) {
            r.SendStopPair();
            break;
        }
        r.MainX[i] = float(i + 1) * period;
        const float cmax = loops::ReadWidth(r, dc, 2);
        if (loops::ReadFailed(r)) break;
        const float cmin = loops::ReadWidth(r, dc, 2);
        if (loops::ReadFailed(r)) break;
        const float vmax = CodeVolts(r, cmax), vmin = CodeVolts(r, cmin);
        // A saturated conversion inside the window is reported with the point; the run goes on.
        if (vmax > r.OverflowLevel || vmin < -r.OverflowLevel)
            r.DrawStatus(dc, 100, r.StatusLineY2,
                       Format(RunLoopText::kIpadPointOverflow, i + 1, double(vmax), double(vmin)));
        const float sum = loops::ReadWidth(r, dc, 4);
        if (loops::ReadFailed(r)) break;
        const float v = loops::ConvertCode(sum, float(window), r.AdcFullScale, r.AdcOffset, r.AdcGain);
        if (std::fabs(v) > r.OverflowLevel)
            loops::MarkOverflow(r, dc, 100, r.StatusLineY2, RunLoopText::kOverflow, r.Overflow);
        r.MainY[i] = loops::ChannelCurrent(r, 1, v);
        charge += double(r.MainY[i]) * double(period);
        r.ChargeOffset = float(charge);
        r.LogValue(r.MainX[i]);
        r.LogValue(r.MainY[i]);
        r.DrawStatus(dc, 100, r.StatusLineY,
                   Format(RunLoopText::kIpadStatus, double(r.MainX[i]), double(r.MainY[i]), charge));
        if (loops::Panels(r) == 1) {
            r.RescaleLivePlot(dc, r.MainY[i]);
            r.PlotFolded(dc, r.MainX[i], r.MainY[i]);
        } else {
            for (int k = 1; k <= loops::Panels(r); ++k) {
                loops::SelectStacked(r, dc, k);
                r.PlotFolded(dc, r.MainX[i], r.MainY[i]);
            }
            r.SelectFullPage(dc);
        }
        r.PointCount = i + 1;
        if (r.CheckAbortConditions(r.MainY[i])) break;
        // The axis doubles without a cap: the run's length is known only by its cycle count.
        if (r.MainX[i] > r.Plot.m_fXMax) {
            r.Plot.m_fXMax *= 2;
            DrawFrame(r, dc, i);
            r.Plot.m_bPenUp = 0;
        }
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    }
}
