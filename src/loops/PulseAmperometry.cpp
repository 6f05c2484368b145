// Differential pulse amperometry: the instrument repeats a cleaning step and two pulses and
// returns one sum of conversions per pulse; the loop keeps both pulse currents per point and
// shows their difference against time. Cycles are averaged into points and the store halves
// (pair means) when full, so any number of cycles fits.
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
#include "loops/StoredPoints.h"
#include "loops/TimePlans.h"

namespace {

// Conversions summed over a third of a pulse, within the two count words.
int32_t PulseConversions(float pulse, float conversionTime)
{
    return loops::SaturateInt(double(pulse) / 3 / double(conversionTime), 1, 16776960);
}

// The frame, and with `s` every stored difference again (the axis grew).
void DrawDpaFrame(CEcRun& r, DrawContext& dc, const loops::StoredPoints* s)
{
    auto points = [&] {
        if (!s) return;
        r.Plot.m_bPenUp = 1;
        for (int j = 0; j < s->Count(); ++j) r.PlotFolded(dc, s->X(j), s->Y(0, j) - s->Y(1, j));
    };
    if (loops::Panels(r) == 1) {
        r.Plot.SetAxisTitles();
        if (s) r.Plot.ClearPage(dc);
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
        points();
        return;
    }
    for (int k = 1; k <= loops::Panels(r); ++k) {
        r.Plot.SetAxisTitles();
        loops::SelectStacked(r, dc, k);
        if (s) r.Plot.ClearPage(dc);
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
        points();
    }
    r.SelectFullPage(dc);
}

}  // namespace

// The second electrode's switch as the document fills it, or the engine's own.
RunLoop SelectDpa(CEcRun& r)
{
    if (!r.E2On) return dispatch::BySecondElectrode(r, RunDpa, RunDpaTwoChannel);
    dispatch::SecondChannel(r);
    return RunDpaTwoChannel;
}

void RunDpa(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    // A cycle without duration (a file or a macro can hold one) would never reach the end.
    const float period = r.StepTime[0] + r.StepTime[1] + r.StepTime[2];
    if (!(std::isfinite(period) && period > 0)) {
        loops::RefuseRun(r, RunLoopText::kZeroCycle);
        return;
    }
    // 1. Potentials: every one within the main output, the excess on the offset output.
    r.RunWordD = 0;  // 270: no second electrode
    const float start = r.QuietTime > 0 ? r.InitE : r.StepTime[0] > 0 ? r.StepE[0] : r.StepE[1];
    const float lp = r.PotentialLimit;
    float d = 0;
    if (r.HighE > lp) d = r.HighE - lp;
    if (r.LowE < -lp) d = r.LowE + lp;
    r.Cmd13Word6[0] = r.PotentialCode(r.StepE[0] - d);  // 175
    r.Cmd13Word6[1] = r.PotentialCode(r.StepE[1] - d);  // 176
    r.PulseWords[0] = r.PotentialCode(r.StepE[2] - d);  // 177
    r.PulseWords[1] = r.PulseWords[2] = r.PulseWords[3] = 0;
    r.SetPotentials(start - d, d);
    // 2. The cell stays connected during the cleaning step (no open-circuit option is kept in
    // this build's parameters).
    r.TransferMode = 0;  // 269
    // 3. Timing: the cleaning step whole, the pulses in thirds.
    const float ts = r.StepTime[0] + r.StepTime[1] + r.StepTime[2];
    const double cycles = std::max(0.0, double(r.SweepSegments));
    r.SampleInterval = ts;
    r.RunTime = float(double(ts) * cycles);
    loops::SetPhaseTimer(r, 0, r.StepTime[0]);
    loops::SetPhaseTimer(r, 1, r.StepTime[1] / 3);
    loops::SetPhaseTimer(r, 2, r.StepTime[2] / 3);
    for (int j = 3; j < 6; ++j) r.ProbeTables[0][j] = r.ProbeTables[1][j] = r.ProbeTables[2][j] = 0;
    r.PulseTimingWords[0] = r.StepTime[0] >= 0.001f ? 1 : 0;  // 248
    r.PulseTimingWords[1] = 0;
    // 4. The conversions of each pulse's sum.
    const int32_t n1 = PulseConversions(r.StepTime[1], r.ConversionTime);
    const int32_t n2 = PulseConversions(r.StepTime[2], r.ConversionTime);
    r.PulseTimingWords[2] = n1 % 65536;
    r.PulseTimingWords[3] = n1 / 65536;
    r.PulseTimingWords[4] = n2 % 65536;
    r.PulseTimingWords[5] = n2 / 65536;
    for (int j = 6; j < 12; ++j) r.PulseTimingWords[j] = 0;

    // 5. Live plot.
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = cycles < 400 ? float(cycles) * ts : 400 * ts;
    const float s = r.Sensitivity;
    const float spans[3] = {10 * s, s, s / 10};
    for (int k = 0; k < 3; ++k) {
        r.PanelYLow[k] = -spans[k];
        r.PanelYHigh[k] = spans[k];
    }
    DrawDpaFrame(r, dc, nullptr);

    // 6, 7. Pre-run and start.
    loops::Knocks(r, 600, 100);
    r.CellOn();
    if (r.PreRunPreconditioning(dc)) return;
    if (r.PreRunTriggerAndQuiet(dc)) return;
    if (!r.LinkOK) return;
    if (!loops::StartRunCommand(r, dc, 69)) return;

    // 8. One pass per cycle; every end from here leaves pulse 1, then pulse 2, as two runs.
    loops::SecondChannelExit endCopy{r};
    loops::StoredPoints store(r.MainX, r.MainY, loops::UsableLength(r), 2, loops::Compaction::PairMeans);
    loops::ExpectTimedPoints(r, ts);
    r.StartTick = int32_t(GetTickCount());
    r.PointCount = 0;
    const double runTime = r.RunTime;
    double t = 0;
    while (!r.PollStopPause(dc)) {
        t += ts;
        if (t > runTime + ts / 2) {
            r.SendStopPair();
            break;
        }
        const float c1 = loops::ReadWidth(r, dc, 5);
        if (loops::ReadFailed(r)) break;
        const float c2 = loops::ReadWidth(r, dc, 5);
        if (loops::ReadFailed(r)) break;
        const float e1 = loops::ConvertCode(c1, float(n1), r.AdcFullScale, r.AdcOffset, r.AdcGain);
        const float e2 = loops::ConvertCode(c2, float(n2), r.AdcFullScale, r.AdcOffset, r.AdcGain);
        if (std::fabs(e1) > r.OverflowLevel || std::fabs(e2) > r.OverflowLevel) {
            if (!r.Overflow) MessageBeep(0);
            r.DrawStatus(dc, 8500, r.StatusLineY, RunLoopText::kOverflow);
            r.Overflow = 1;
        }
        const float i1 = loops::ChannelCurrent(r, 1, e1);
        const float i2 = loops::ChannelCurrent(r, 1, e2);
        const float diff = i1 - i2;
        r.LogValue(float(t));
        r.LogValue(i1);
        r.LogValue(i2);
        const float values[2] = {i1, i2};
        if (store.Add(float(t), values) >= 0) {
            r.PointCount = store.Count();
            if (store.CompactIfFull()) r.SampleInterval *= 2;
            r.PointCount = store.Count();
        }
        if (loops::Panels(r) > 1) r.SelectFullPage(dc);
        r.DrawStatus(dc, 100, r.StatusLineY, Format(RunLoopText::kDpaStatus, t, double(diff)));
        // Every cycle's difference is drawn, not only the stored means.
        if (loops::Panels(r) == 1) {
            r.RescaleLivePlot(dc, diff);
            r.PlotFolded(dc, float(t), diff);
        } else {
            for (int p = 1; p <= loops::Panels(r); ++p) {
                loops::SelectStacked(r, dc, p);
                r.PlotFolded(dc, float(t), diff);
            }
            r.SelectFullPage(dc);
        }
        const float grown = plans::GrowTimeAxis(r.Plot.m_fXMax, float(t), float(runTime + ts / 2),
                                                float(runTime + 10 * ts));
        if (grown != r.Plot.m_fXMax) {
            r.Plot.m_fXMax = grown;
            DrawDpaFrame(r, dc, &store);
        }
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (r.CheckAbortConditions(diff)) break;
    }
    r.PointCount = store.Count();
}
