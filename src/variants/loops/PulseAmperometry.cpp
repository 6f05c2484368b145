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
#include "variants/loops/LoopConventions.h"
#include "variants/loops/StoredPoints.h"
#include "variants/loops/TimePlans.h"
#include "variants/loops/VariantLoopTexts.h"

namespace {

int Panels(const CEcRun& r) { return std::clamp(int(r.PanelCount), 1, 3); }

void SelectPanel(CEcRun& r, DrawContext& dc, int k)
{
    if (k == 1) r.SelectPanel1(dc);
    else if (k == 2) r.SelectPanel2(dc);
    else r.SelectPanel3(dc);
}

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
    if (Panels(r) == 1) {
        r.Plot.SetAxisTitles();
        if (s) r.Plot.ClearPage(dc);
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
        points();
        return;
    }
    for (int k = 1; k <= Panels(r); ++k) {
        r.Plot.SetAxisTitles();
        SelectPanel(r, dc, k);
        if (s) r.Plot.ClearPage(dc);
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
        points();
    }
    r.SelectFullPage(dc);
}

}  // namespace

void CEcRun::RunDpa(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    // A cycle without duration (a file or a macro can hold one) would never reach the end.
    const float period = StepTime[0] + StepTime[1] + StepTime[2];
    if (!(std::isfinite(period) && period > 0)) {
        loops::RefuseRun(*this, VariantLoopText::kZeroCycle);
        return;
    }
    // 1. Potentials: every one within the main output, the excess on the offset output.
    RunWordD = 0;  // 270: no second electrode
    const float start = QuietTime > 0 ? InitE : StepTime[0] > 0 ? StepE[0] : StepE[1];
    const float lp = PotentialLimit;
    float d = 0;
    if (HighE > lp) d = HighE - lp;
    if (LowE < -lp) d = LowE + lp;
    Cmd13Word6[0] = PotentialCode(StepE[0] - d);  // 175
    Cmd13Word6[1] = PotentialCode(StepE[1] - d);  // 176
    PulseWords[0] = PotentialCode(StepE[2] - d);  // 177
    PulseWords[1] = PulseWords[2] = PulseWords[3] = 0;
    SetPotentials(start - d, d);
    // 2. The cell stays connected during the cleaning step (no open-circuit option is kept in
    // this build's parameters).
    TransferMode = 0;  // 269
    // 3. Timing: the cleaning step whole, the pulses in thirds.
    const float ts = StepTime[0] + StepTime[1] + StepTime[2];
    const double cycles = std::max(0.0, double(SweepSegments));
    SampleInterval = ts;
    RunTime = float(double(ts) * cycles);
    loops::SetPhaseTimer(*this, 0, StepTime[0]);
    loops::SetPhaseTimer(*this, 1, StepTime[1] / 3);
    loops::SetPhaseTimer(*this, 2, StepTime[2] / 3);
    for (int j = 3; j < 6; ++j) ProbeTables[0][j] = ProbeTables[1][j] = ProbeTables[2][j] = 0;
    PulseTimingWords[0] = StepTime[0] >= 0.001f ? 1 : 0;  // 248
    PulseTimingWords[1] = 0;
    // 4. The conversions of each pulse's sum.
    const int32_t n1 = PulseConversions(StepTime[1], ConversionTime);
    const int32_t n2 = PulseConversions(StepTime[2], ConversionTime);
    PulseTimingWords[2] = n1 % 65536;
    PulseTimingWords[3] = n1 / 65536;
    PulseTimingWords[4] = n2 % 65536;
    PulseTimingWords[5] = n2 / 65536;
    for (int j = 6; j < 12; ++j) PulseTimingWords[j] = 0;

    // 5. Live plot.
    Plot.m_fXMin = 0;
    Plot.m_fXMax = cycles < 400 ? float(cycles) * ts : 400 * ts;
    const float s = Sensitivity;
    const float spans[3] = {10 * s, s, s / 10};
    for (int k = 0; k < 3; ++k) {
        PanelYLow[k] = -spans[k];
        PanelYHigh[k] = spans[k];
    }
    DrawDpaFrame(*this, dc, nullptr);

    // 6, 7. Pre-run and start.
    loops::Knocks(*this, 600, 100);
    CellOn();
    if (PreRunPreconditioning(dc)) return;
    if (PreRunTriggerAndQuiet(dc)) return;
    if (!LinkOK) return;
    if (!loops::StartRunCommand(*this, dc, 69)) return;

    // 8. One pass per cycle; every end from here leaves pulse 1, then pulse 2, as two runs.
    loops::SecondChannelExit endCopy{*this};
    loops::StoredPoints store(MainX, MainY, loops::UsableLength(*this), 2, loops::Compaction::PairMeans);
    loops::ExpectTimedPoints(*this, ts);
    StartTick = int32_t(GetTickCount());
    PointCount = 0;
    const double runTime = RunTime;
    double t = 0;
    while (!PollStopPause(dc)) {
        t += ts;
        if (t > runTime + ts / 2) {
            SendStopPair();
            break;
        }
        const float c1 = loops::ReadWidth(*this, dc, 5);
        if (loops::ReadFailed(*this)) break;
        const float c2 = loops::ReadWidth(*this, dc, 5);
        if (loops::ReadFailed(*this)) break;
        const float e1 = loops::ConvertCode(c1, float(n1), AdcFullScale, AdcOffset, AdcGain);
        const float e2 = loops::ConvertCode(c2, float(n2), AdcFullScale, AdcOffset, AdcGain);
        if (std::fabs(e1) > OverflowLevel || std::fabs(e2) > OverflowLevel) {
            if (!Overflow) MessageBeep(0);
            DrawStatus(dc, 8500, StatusLineY, VariantLoopText::kOverflow);
            Overflow = 1;
        }
        const float i1 = loops::ChannelCurrent(*this, 1, e1);
        const float i2 = loops::ChannelCurrent(*this, 1, e2);
        const float diff = i1 - i2;
        LogValue(float(t));
        LogValue(i1);
        LogValue(i2);
        const float values[2] = {i1, i2};
        if (store.Add(float(t), values) >= 0) {
            PointCount = store.Count();
            if (store.CompactIfFull()) SampleInterval *= 2;
            PointCount = store.Count();
        }
        if (Panels(*this) > 1) SelectFullPage(dc);
        DrawStatus(dc, 100, StatusLineY, Format(VariantLoopText::kDpaStatus, t, double(diff)));
        // Every cycle's difference is drawn, not only the stored means.
        if (Panels(*this) == 1) {
            RescaleLivePlot(dc, diff);
            PlotFolded(dc, float(t), diff);
        } else {
            for (int p = 1; p <= Panels(*this); ++p) {
                SelectPanel(*this, dc, p);
                PlotFolded(dc, float(t), diff);
            }
            SelectFullPage(dc);
        }
        const float grown = plans::GrowTimeAxis(Plot.m_fXMax, float(t), float(runTime + ts / 2),
                                                float(runTime + 10 * ts));
        if (grown != Plot.m_fXMax) {
            Plot.m_fXMax = grown;
            DrawDpaFrame(*this, dc, &store);
        }
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        if (CheckAbortConditions(diff)) break;
    }
    PointCount = store.Count();
}
