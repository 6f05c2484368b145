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
#include "variants/loops/LoopConventions.h"
#include "variants/loops/SegmentSampling.h"
#include "variants/loops/TimePlans.h"
#include "variants/loops/VariantLoopTexts.h"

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

int Panels(const CEcRun& r) { return std::clamp(int(r.PanelCount), 1, 3); }

void SelectStacked(CEcRun& r, DrawContext& dc, int k)
{
    if (k == 1) r.SelectPanel1(dc);
    else if (k == 2) r.SelectPanel2(dc);
    else r.SelectPanel3(dc);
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
    if (Panels(r) == 1) {
        one();
        return;
    }
    for (int k = 1; k <= Panels(r); ++k) {
        SelectStacked(r, dc, k);
        one();
    }
    r.SelectFullPage(dc);
}

float CodeVolts(const CEcRun& r, float code) { return (code - 32768) * r.AdcFullScale / 32768; }

}  // namespace

void CEcRun::RunIpad(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    const float* e = StepE;
    const float* t = StepTime;
    float period = 0;
    for (int k = 0; k < 6; ++k) period += t[k];
    if (!(std::isfinite(period) && period > 0)) {
        loops::RefuseRun(*this, VariantLoopText::kZeroCycle);
        return;
    }
    // Truncated, as the count word carries it.
    const double cyclesF = std::isfinite(SweepSegments) ? std::max(0.0, double(SweepSegments) + 0.001) : 0.0;
    const int capacity = loops::UsableLength(*this);
    if (cyclesF >= double(capacity) + 1) {
        loops::RefuseRun(*this, Format(VariantLoopText::kIpadTooManyCycles, capacity).c_str());
        return;
    }
    const int cycles = int(cyclesF);

    SampleInterval = period;
    InitE = e[0];
    float hi = InitE, lo = InitE;
    for (int k = 0; k < 6; ++k) {
        hi = std::max(hi, e[k]);
        lo = std::min(lo, e[k]);
    }
    if (hi - lo > SpanLimit) {
        PotentialResolution = 0.0002f;
        PotentialLimit = 0.0002f * 32767;
    }
    if (hi - lo > 2 * SpanLimit) {
        ShowError(18);
        return;
    }
    const float lp = PotentialLimit;
    float offset = 0;
    if (hi > lp) offset = hi - lp;
    if (lo < -lp) offset = lo + lp;
    SetPotentials(InitE - offset, offset);

    loops::ClearSegmentTable(*this);
    for (int k = 0; k < 6; ++k)
        loops::SegmentWord(*this, loops::SegmentRow::PotentialCode, k) = PotentialCode(e[k] - offset);
    const int32_t edge = Ticks(kEdge);
    Timer(*this, 0, t[0] - kEdge);
    loops::SegmentWord(*this, loops::SegmentRow::Points, 0) = edge;
    Timer(*this, 1, kTick);
    const float nf = t[1] / kTick;
    const int32_t forward = Ticks(t[1]);
    loops::SegmentWord(*this, loops::SegmentRow::Points, 1) = forward;
    Slope(*this, 1, (e[1] - e[0]) / nf);
    const float nr = t[2] / kTick;
    const int32_t reverse = Ticks(t[2]);
    loops::SegmentWord(*this, loops::SegmentRow::Points, 2) = reverse;
    Slope(*this, 2, (e[2] - e[1]) / nr);
    loops::SegmentWord(*this, loops::SegmentRow::Points, 3) = edge;
    Timer(*this, 3, t[3] - kEdge);
    Timer(*this, 4, t[4]);
    Timer(*this, 5, t[5]);
    const int32_t window = 2 * edge + forward + reverse;
    AveragingCount = window;  // 262: the divisor of the cycle sum
    AveragingShift = 0;       // 263
    TransferMode = 0;         // 269
    RunWordD = 0;             // 270

    Plot.m_fXMin = 0;
    Plot.m_fXMax = (cycles < 500 ? float(cycles) : 500.0f) * period;
    Plot.m_bReverseX = XAxisReversed;
    Plot.m_fYMin = -Sensitivity;
    Plot.m_fYMax = Sensitivity;
    for (int k = 0; k < 3; ++k) {
        const float f = k == 0 ? 10.0f : k == 1 ? 1.0f : 0.1f;
        PanelYLow[k] = -f * Sensitivity;
        PanelYHigh[k] = f * Sensitivity;
    }
    DrawFrame(*this, dc, -1);

    loops::Knocks(*this, 600, 100);
    CellOn();
    if (PreRunPreconditioning(dc)) return;
    if (PreRunTriggerAndQuiet(dc)) return;
    if (!LinkOK) return;
    if (!loops::StartRunCommand(*this, dc, 85)) return;

    loops::ExpectTimedPoints(*this, period);
    StartTick = int32_t(GetTickCount());
    PointCount = 0;
    // The running charge, kept in the engine for the charge abort.
    double charge = 0;
    ChargeOffset = 0;
    for (int i = 0;; ++i) {
        if (i == cycles) {
            SendStopPair();
            break;
        }
        MainX[i] = float(i + 1) * period;
        const float cmax = loops::ReadWidth(*this, dc, 2);
        if (loops::ReadFailed(*this)) break;
        const float cmin = loops::ReadWidth(*this, dc, 2);
        if (loops::ReadFailed(*this)) break;
        const float vmax = CodeVolts(*this, cmax), vmin = CodeVolts(*this, cmin);
        // A saturated conversion inside the window is reported with the point; the run goes on.
        if (vmax > OverflowLevel || vmin < -OverflowLevel)
            DrawStatus(dc, 100, StatusLineY2,
                       Format(VariantLoopText::kIpadPointOverflow, i + 1, double(vmax), double(vmin)));
        const float sum = loops::ReadWidth(*this, dc, 4);
        if (loops::ReadFailed(*this)) break;
        const float v = loops::ConvertCode(sum, float(window), AdcFullScale, AdcOffset, AdcGain);
        if (std::fabs(v) > OverflowLevel) {
            if (!Overflow) MessageBeep(0);
            DrawStatus(dc, 100, StatusLineY2, VariantLoopText::kOverflow);
            Overflow = 1;
        }
        MainY[i] = loops::ChannelCurrent(*this, 1, v);
        charge += double(MainY[i]) * double(period);
        ChargeOffset = float(charge);
        LogValue(MainX[i]);
        LogValue(MainY[i]);
        DrawStatus(dc, 100, StatusLineY,
                   Format(VariantLoopText::kIpadStatus, double(MainX[i]), double(MainY[i]), charge));
        if (Panels(*this) == 1) {
            RescaleLivePlot(dc, MainY[i]);
            PlotFolded(dc, MainX[i], MainY[i]);
        } else {
            for (int k = 1; k <= Panels(*this); ++k) {
                SelectStacked(*this, dc, k);
                PlotFolded(dc, MainX[i], MainY[i]);
            }
            SelectFullPage(dc);
        }
        PointCount = i + 1;
        if (CheckAbortConditions(MainY[i])) break;
        // The axis doubles without a cap: the run's length is known only by its cycle count.
        if (MainX[i] > Plot.m_fXMax) {
            Plot.m_fXMax *= 2;
            DrawFrame(*this, dc, i);
            Plot.m_bPenUp = 0;
        }
        if (g_bLivePlotRepaint) InitLivePlot(dc);
    }
}
