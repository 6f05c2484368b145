/*
 * Supplies what the measuring loops share: sampling plans, code conversion, run setup and start,
 * and the handling of each measured point. A plan's divisor turns summed codes back into means,
 * which become volts and then currents. PointPipeline stores, logs, draws and checks each point,
 * keeping further curves at fixed offsets in MainY that depend on the usable length. That length
 * must therefore stay the same until PackForwardReverse closes the gaps after the run.
 */
#include "loops/LoopConventions.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/ActivityFlags.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "loops/CommandWordMap.h"
#include "loops/RunLoopTexts.h"

namespace loops {

SamplingWords PlanRatioSampling(float sampleWidth, float conversionTime, float mode3Limit)
{
    SamplingWords s;
    const float ratio = sampleWidth / conversionTime;  // single precision, as the rule reads
    // A ratio below 1, or one that is not finite because the conversion time is zero, counts as a
    // single conversion.
    float r = std::isfinite(ratio) && ratio >= 1 ? ratio : 1;
    if (r <= mode3Limit) {
        s.mode = 3;
        s.countLow = int32_t(std::min(r, 255.0f));
        s.countHigh = 0;
    } else {
        s.mode = r > 65535 ? 5 : 4;
        // The cap keeps the upper word at 255 and the count below 2^24, where single precision
        // still holds each whole number. A ratio of 70000 gives mode 5, words 4464 and 1, and a
        // divisor of 70000.
        if (r > 16776960.0f) r = 16776960.0f;
        const uint32_t n = uint32_t(r);
        s.countLow = int32_t(n % 65536);
        s.countHigh = int32_t(n / 65536);
    }
    s.divisor = float(s.countHigh) * 65536 + float(s.countLow);
    if (s.divisor < 1) s.divisor = 1;
    return s;
}

void ApplySampling(CEcRun& r, const SamplingWords& s, int modeOffset)
{
    r.TransferMode = s.mode + modeOffset;
    r.AveragingCount = s.countLow;
    r.AveragingShift = s.countHigh;
}

void SetDivisor(CEcRun& r, const SamplingWords& s) { r.ConversionsPerSample = s.divisor; }

int CodeWidth(int mode)
{
    // Only the last digit counts, so a mode offset that is a multiple of ten keeps the width: mode
    // 14 still reads 4 bytes.
    switch (mode % 10) {
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    default: return 2;
    }
}

float ConvertCode(float code, float divisor, float fullScale, float offset, float gain)
{
    // Dividing gives the mean code, and 32768 is zero volts. A sum of 4915200 over 100 conversions
    // is 49152, so full scale 10, offset 0 and gain -1 give -5 V.
    return ((code / divisor - 32768) * fullScale / 32768 - offset) / gain;
}

float ChannelVolts(const CEcRun& r, int channel, float code, bool withOffset)
{
    // A divisor not yet set would divide by zero, so the code is then taken as a single
    // conversion.
    const float divisor = r.ConversionsPerSample > 0 ? r.ConversionsPerSample : 1;
    if (channel == 2)
        return ConvertCode(code, divisor, r.AdcFullScale2, withOffset ? r.AdcOffset2 : 0, r.AdcGain2);
    return ConvertCode(code, divisor, r.AdcFullScale, withOffset ? r.AdcOffset : 0, r.AdcGain);
}

float ChannelCurrent(const CEcRun& r, int channel, float volts)
{
    float y = -volts * (channel == 2 ? r.ActiveSensitivity2 : r.ActiveSensitivity);
    if (r.CurrentPolarity == 0) y = -y;
    return y;
}

int32_t SaturateInt(double v, int32_t lo, int32_t hi)
{
    // NaN fails both comparisons below, and converting it or an out-of-range double to an integer
    // is undefined, so these cases are settled before the cast.
    if (std::isnan(v)) return lo;
    if (v <= double(lo)) return lo;
    if (v >= double(hi)) return hi;
    return int32_t(v);
}

uint32_t ScanPointCount(float from, float to, float incr)
{
    if (!std::isfinite(incr) || incr <= 0) return 0;
    // The small addition rescues quotients that rounding leaves just under a whole number: 0 to
    // 0.5 V by 0.1f gives 4.9999999, which would otherwise be cut to 4 steps.
    const double n = std::fabs(double(to) - double(from)) / double(incr) + 0.001;
    return uint32_t(SaturateInt(n, 0, std::numeric_limits<int32_t>::max()));
}

uint32_t CapPointCount(uint32_t points, int capacity)
{
    const uint32_t cap = uint32_t(std::clamp(capacity, 0, 65535));
    return std::min(points, cap);
}

int UsableLength(const CEcRun& r)
{
    const int d = r.DataLength > 0 ? r.DataLength : r.Capacity();
    return std::min(d, r.Capacity());
}

int StandardSetup(CEcRun& r, DrawContext& dc, const SetupOptions& o)
{
    if (o.axes) {
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
    }
    if (o.knocks) Knocks(r, 600, 100);
    if (o.cellOffAfterPreRun) {
        // On this path the cell is on for preconditioning and deposition, off again, then on for
        // the trigger and quiet time. The preRun and deposition options are not consulted here.
        const bool precondition = r.PrecondOn && (r.PrecondT1 > 0 || r.PrecondT2 > 0 || r.PrecondT3 > 0);
        if (precondition || (r.StrippingMode && r.DepositionTime > 0)) {
            r.CellOn();
            if (r.PreRunPreconditioning(dc)) return 0;
            if (r.PreRunDeposition(dc)) return 0;
            r.CellOff();
        }
        r.CellOn();
        if (r.PreRunTriggerAndQuiet(dc)) return 0;
    } else {
        r.CellOn();
    }
    if (o.preRun && !o.cellOffAfterPreRun) {
        if (r.PreRunPreconditioning(dc)) return 0;
        if (o.deposition && r.PreRunDeposition(dc)) return 0;
        if (r.PreRunTriggerAndQuiet(dc)) return 0;
    }
    if (!r.LinkOK) return 0;
    if (o.rotator) {
        if (r.RotateDuringRun) r.RotatorOn();
        else r.RotatorOff();
    }
    return 1;
}

void SetPhaseTimer(CEcRun& r, int phase, float seconds)
{
    r.SetSampleTimer(seconds);
    // The words are copied after the timer call so that the column belongs to this phase. Phases
    // outside 0 to 11 use the nearest end column.
    const int j = std::clamp(phase, 0, 11);
    r.ProbeTables[0][j] = cmdwords::Word<235>(r);
    r.ProbeTables[1][j] = cmdwords::Word<237>(r);
    r.ProbeTables[2][j] = cmdwords::Word<238>(r);
}

int StartRunCommand(CEcRun& r, DrawContext& dc, unsigned command)
{
    r.SendCommand(command);
    // A refused handshake leaves a silent line: reading it would only wait.
    if (!r.LinkOK) {
        r.LinkLost = 1;
        return 0;
    }
    r.WaitForStart(dc);
    // Taken after the wait, so elapsed time leaves out the delay before the start.
    r.StartTick = int32_t(GetTickCount());
    return 1;
}

void RefuseRun(CEcRun& r, const char* text)
{
    r.LoopRefused = 1;
    MessageBeep(MB_ICONERROR);
    ShowMessage(text, RunLoopText::kCaptionError, MB_OK | MB_ICONERROR);
}

namespace {

void MarkOverflows(CEcRun& r, DrawContext& dc, const PointDesc& d, const PointValues& v)
{
    if (d.channels == 2) {
        if (v.over1) {
            // The flag is still clear only at the channel's first overflow, so later ones redraw
            // the text without another beep.
            if (!r.Overflow) MessageBeep(0);
            r.DrawStatus(dc, 100, r.StatusLineY2, d.overflow1);
            r.Overflow = 1;
        }
        if (v.over2) {
            if (!r.Overflow2) MessageBeep(0);
            r.DrawStatus(dc, 5100, r.StatusLineY2, d.overflow2);
            r.Overflow2 = 1;
        }
        return;
    }
    if (!v.over1) return;
    if (!r.Overflow) MessageBeep(0);
    if (d.overflowAt == OverflowAt::StatusLine8500) r.DrawStatus(dc, 8500, r.StatusLineY, d.overflow1);
    else r.DrawStatus(dc, 100, r.StatusLineY2, d.overflow1);
    r.Overflow = 1;
}

}  // namespace

int PointPipeline(CEcRun& r, DrawContext& dc, const PointDesc& d, int i, const PointValues& v)
{
    const bool two = d.channels == 2;
    if (!d.overflowAfterRescale) MarkOverflows(r, dc, d, v);
    r.MainY[i] = v.y1;
    if (two) r.MainY[UsableLength(r) / 2 + i] = v.y2;
    r.LogValue(v.x);
    r.LogValue(v.y1);
    if (d.forwardReverse) {
        const float curves[6] = {v.y1, v.f1, v.r1, v.y2, v.f2, v.r2};
        for (int c = 1; c < 3 * d.channels; ++c) {
            // Curve 3 is the second channel's y2, already stored at half the usable length; it is
            // skipped here but still logged in its turn.
            if (c != 3) r.MainY[ForwardReverseStart(r, d.channels, c) + i] = curves[c];
            r.LogValue(curves[c]);
        }
    } else if (two) {
        r.LogValue(v.y2);
    }
    if (two) {
        r.SelectFullPage(dc);
        r.StatusText = Format(d.status, double(v.x), double(v.y1), double(v.y2));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.SetupViewport(dc);
        r.RescaleLivePlot(dc, v.y1);
        r.PlotFolded(dc, v.x, v.y1);
        r.SetupViewportDual(dc);
        r.RescaleRightPanel(dc, v.y2);
        r.PlotFolded(dc, v.x, v.y2);
        r.SelectFullPage(dc);
    } else {
        r.RescaleLivePlot(dc, v.y1);
        if (d.overflowAfterRescale) MarkOverflows(r, dc, d, v);
        r.StatusText = Format(d.status, double(v.x), double(v.y1));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.PlotFolded(dc, v.x, v.y1);
    }
    // The count is raised before the stop and abort checks, so a point that ends the run is still
    // kept.
    r.PointCount = i + 1;
    if (d.poll && r.PollStopPause(dc)) return 1;
    if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    if (d.forwardReverse) {
        // The abort limits are tested against the forward and reverse samples themselves, not y1
        // or y2.
        const float samples[4] = {v.f1, v.r1, v.f2, v.r2};
        for (int k = 0; k < 2 * d.channels; ++k)
            if (r.CheckAbortConditions(samples[k])) return 1;
        return 0;
    }
    if (r.CheckAbortConditions(v.y1)) return 1;
    if (two && r.CheckAbortConditions(v.y2)) return 1;
    return 0;
}

int ForwardReverseStart(const CEcRun& r, int channels, int curve)
{
    const int l = UsableLength(r);
    // With a usable length of 6000, curve 4 of two channels starts at 3000 + 1000 = 4000, so each
    // curve has room for 1000 points.
    if (channels == 2) return (curve >= 3 ? l / 2 : 0) + (curve % 3) * (l / 6);
    return (curve % 3) * (l / 3);
}

void PackForwardReverse(CEcRun& r, int channels)
{
    const int n = r.PointCount;
    if (n <= 0 || !r.MainX || !r.MainY) return;
    // Each curve's start is at or after its packed place, so copying upwards never
    // overwrites a point still to be moved.
    for (int c = 1; c < 3 * channels; ++c) {
        // With 100 points, curve 2 moves to indices 200 to 299 and gets its own copy of the x
        // values. A second call would read from starts that may already be overwritten.
        const int from = ForwardReverseStart(r, channels, c);
        for (int j = 0; j < n; ++j) {
            r.MainY[c * n + j] = r.MainY[from + j];
            r.MainX[c * n + j] = r.MainX[j];
        }
    }
}

void CorrectLastPoint(CEcRun& r, float initE, float finalE)
{
    const int n = r.PointCount;
    if (n <= 0 || !r.MainX) return;
    float& last = r.MainX[n - 1];
    // Only an overshoot is pulled back: rising to 0.5, a last value of 0.502 becomes 0.5, while
    // 0.498 stays.
    if ((finalE >= initE && last > finalE) || (finalE < initE && last < finalE)) last = finalE;
}

void TwoChannelEndCopy(CEcRun& r)
{
    SecondChannelExit copy{r};  // the landed rearrangement, run once here
}

int Panels(const CEcRun& r) { return std::clamp(int(r.PanelCount), 1, 3); }

void SelectStacked(CEcRun& r, DrawContext& dc, int k)
{
    r.SelectStackedPanel(dc, CEcRun::PanelColumn::Full, k);
}

void SelectSide(CEcRun& r, DrawContext& dc, int panel, bool right)
{
    r.SelectStackedPanel(dc, right ? CEcRun::PanelColumn::Right : CEcRun::PanelColumn::Left, panel);
}

void SetSidePanelRanges(CEcRun& r, float s2)
{
    const float s1 = r.Sensitivity;
    for (int k = 0; k < 3; ++k) {
        // Entries 0 to 2 follow the first sensitivity and 3 to 5 the second: 1e-6 gives limits of
        // 1e-5, 1e-6 and 1e-7 either side of zero.
        const float f = k == 0 ? 10.0f : k == 1 ? 1.0f : 0.1f;
        r.PanelYLow[k] = -f * s1;
        r.PanelYHigh[k] = f * s1;
        r.PanelYLow[3 + k] = -f * s2;
        r.PanelYHigh[3 + k] = f * s2;
    }
}

void MarkOverflow(CEcRun& r, DrawContext& dc, int x, int y, const char* text, int32_t& shown)
{
    // The caller owns the flag and must clear it before a new run, or the first overflow there
    // stays silent.
    if (!shown) MessageBeep(0);
    r.DrawStatus(dc, x, y, text);
    shown = 1;
}

}  // namespace loops
