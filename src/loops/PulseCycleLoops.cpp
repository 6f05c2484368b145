// The pulse-cycle records beside differential pulse amperometry: its two-channel form, triple
// pulse amperometry (one or two channels, against time or a staircase of the third potential)
// and double differential pulse amperometry. The instrument repeats its cycle of steps and
// sends one 5-byte sum per sampled pulse and channel; the loops average cycles into stored
// points and halve the store (pair means) when it fills, so any number of cycles fits.
#include <algorithm>
#include <cmath>
#include <functional>

#include "app/ActivityFlags.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/RunDispatch.h"
#include "loops/LoopConventions.h"
#include "loops/PulseCycleRunLoops.h"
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

void SetCount(CEcRun& r, int lowWord, int32_t n)
{
    r.PulseTimingWords[lowWord] = n % 65536;
    r.PulseTimingWords[lowWord + 1] = n / 65536;
}

// Every potential of the run within the main output: the excess over the limit goes to the
// offset output, and the codes of words 175-180 are taken at the potentials less it.
void ShiftPotentials(CEcRun& r, const float* e, int count, float start)
{
    const float lp = r.PotentialLimit;
    float d = 0;
    if (r.HighE > lp) d = r.HighE - lp;
    if (r.LowE < -lp) d = r.LowE + lp;
    int32_t* words[6] = {&r.Cmd13Word6[0], &r.Cmd13Word6[1], &r.PulseWords[0],
                         &r.PulseWords[1], &r.PulseWords[2], &r.PulseWords[3]};
    for (int k = 0; k < 6; ++k) *words[k] = k < count ? r.PotentialCode(e[k] - d) : 0;
    r.SetPotentials(start - d, d);
}

// A cycle must take time: one without would never reach the end of the run.
bool CycleRefused(CEcRun& r, float period)
{
    if (std::isfinite(period) && period > 0) return false;
    loops::RefuseRun(r, RunLoopText::kZeroCycle);
    return true;
}

void ClearTimers(CEcRun& r)
{
    for (int j = 0; j < 6; ++j) r.ProbeTables[0][j] = r.ProbeTables[1][j] = r.ProbeTables[2][j] = 0;
    for (int32_t& w : r.PulseTimingWords) w = 0;
}

// What differs between the records; the cycle loop is shared.
struct CycleForm {
    unsigned command = 69;
    int series = 2;          // stored values per point
    bool twoColumns = true;  // left and right plots (else the stacked single plot)
    bool staircase = false;  // x is the third potential (triple pulse with Incr E)
    float step = 0;          // the staircase's signed step per cycle
    float start = 0;         // its first potential
    // The cycle's sums into the stored values and the two shown values; false on a failed
    // read (the loop ends).
    std::function<bool(CEcRun&, DrawContext&, float* stored, float& left, float& right)> read;
    // The status line of a cycle (x, left, right).
    std::function<std::string(double x, float left, float right)> status;
    bool abortBoth = false;  // the abort conditions on both shown values (else the left only)
    // Shown value of stored point j (for the redraw after the axis grew).
    std::function<float(const loops::StoredPoints&, int j, bool right)> shown;
};

// The frame, and with `s` every stored point again (the axis grew).
void DrawFrame(CEcRun& r, DrawContext& dc, const CycleForm& form, const loops::StoredPoints* s)
{
    auto points = [&](bool right) {
        if (!s) return;
        r.Plot.m_bPenUp = 1;
        for (int j = 0; j < s->Count(); ++j) r.PlotFolded(dc, s->X(j), form.shown(*s, j, right));
    };
    auto axes = [&] {
        r.Plot.SetAxisTitles();
        if (s) r.Plot.ClearPage(dc);
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
    };
    if (!form.twoColumns) {
        if (loops::Panels(r) == 1) {
            axes();
            points(false);
            return;
        }
        for (int k = 1; k <= loops::Panels(r); ++k) {
            loops::SelectStacked(r, dc, k);
            axes();
            points(false);
        }
        r.SelectFullPage(dc);
        return;
    }
    if (loops::Panels(r) == 1) {
        r.PanelRanges[1] = r.PanelRanges[5] = r.Plot.m_fXMax;
        // The axes round their ranges; the live points must use the ranges as drawn, as the
        // repaint does, or a point on a pixel boundary lands one pixel off.
        auto keep = [&](float* four) {
            four[0] = r.Plot.m_fXMin;
            four[1] = r.Plot.m_fXMax;
            four[2] = r.Plot.m_fYMin;
            four[3] = r.Plot.m_fYMax;
        };
        r.SetupViewport(dc);
        r.Plot.m_iDspData = 0;
        axes();
        keep(r.PanelRanges);
        points(false);
        r.SetupViewportDual(dc);
        r.Plot.m_iDspData = form.command == 70 ? 1 : 0;
        axes();
        keep(r.PanelRanges + 4);
        points(true);
        r.Plot.m_iDspData = 0;
    } else {
        const float xMax = r.Plot.m_fXMax;
        for (int k = 1; k <= loops::Panels(r); ++k)
            for (int side = 0; side < 2; ++side) {
                loops::SelectSide(r, dc, k, side == 1);
                r.Plot.m_fXMax = xMax;
                axes();
                points(side == 1);
            }
    }
    r.SelectFullPage(dc);
}

// Cycles from the run command to the end by time, Stop, a failed read or an abort.
void RunCycles(CEcRun& r, DrawContext& dc, const CycleForm& form, loops::StoredPoints& store)
{
    const double p0 = r.SampleInterval;
    const double runTime = r.RunTime;
    loops::ExpectTimedPoints(r, p0);
    r.StartTick = int32_t(GetTickCount());
    r.PointCount = 0;
    double t = 0;
    double e = form.start;
    int n = 0;
    while (!r.PollStopPause(dc)) {
        t += p0;
        if (t > runTime + p0 / 2) {
            r.SendStopPair();
            break;
        }
        ++n;
        // The n-th reading is labelled start +- n steps, so a complete run ends on Final E.
        if (form.staircase) e = double(form.start) + double(form.step) * n;
        float stored[loops::StoredPoints::kMaxSeries] = {};
        float left = 0, right = 0;
        if (!form.read(r, dc, stored, left, right)) break;
        const float x = form.staircase ? float(e) : float(t);
        r.LogValue(float(t));
        for (int s = 0; s < form.series; ++s) r.LogValue(stored[s]);
        if (store.Add(x, stored) >= 0) {
            r.PointCount = store.Count();
            if (store.CompactIfFull()) r.SampleInterval *= 2;
            r.PointCount = store.Count();
        }
        r.SelectFullPage(dc);
        r.DrawStatus(dc, 100, r.StatusLineY, form.status(form.staircase ? e : t, left, right));
        // Every cycle is drawn, not only the stored means.
        if (!form.twoColumns) {
            if (loops::Panels(r) == 1) {
                r.RescaleLivePlot(dc, left);
                r.PlotFolded(dc, x, left);
            } else {
                for (int p = 1; p <= loops::Panels(r); ++p) {
                    loops::SelectStacked(r, dc, p);
                    r.PlotFolded(dc, x, left);
                }
            }
        } else if (loops::Panels(r) == 1) {
            r.SetupViewport(dc);
            r.RescaleLivePlot(dc, left);
            r.PlotFolded(dc, x, left);
            r.SetupViewportDual(dc);
            r.RescaleRightPanel(dc, right);
            r.PlotFolded(dc, x, right);
        } else {
            for (int p = 1; p <= loops::Panels(r); ++p) {
                loops::SelectSide(r, dc, p, false);
                r.PlotFolded(dc, x, left);
                loops::SelectSide(r, dc, p, true);
                r.PlotFolded(dc, x, right);
            }
        }
        r.SelectFullPage(dc);
        if (!form.staircase) {
            const float grown = plans::GrowTimeAxis(r.Plot.m_fXMax, float(t), float(runTime + p0 / 2),
                                                    float(runTime + 10 * p0));
            if (grown != r.Plot.m_fXMax) {
                r.Plot.m_fXMax = grown;
                r.PanelRanges[1] = r.PanelRanges[5] = grown;
                DrawFrame(r, dc, form, &store);
            }
        }
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (r.CheckAbortConditions(left)) break;
        if (form.abortBoth && r.CheckAbortConditions(right)) break;
    }
    r.PointCount = store.Count();
}

// Knocks, cell on, the pre-run steps and the run command. False when the run goes no
// further (nothing was stored).
bool StartCycles(CEcRun& r, DrawContext& dc, unsigned command)
{
    loops::Knocks(r, 600, 100);
    r.CellOn();
    if (r.PreRunPreconditioning(dc)) return false;
    if (r.PreRunTriggerAndQuiet(dc)) return false;
    if (!r.LinkOK) return false;
    return loops::StartRunCommand(r, dc, command) != 0;
}

// One 5-byte sum in volts with a channel's calibration; false when the read ended the run.
bool ReadVolts(CEcRun& r, DrawContext& dc, int channel, float conversions, float& v)
{
    const float c = loops::ReadWidth(r, dc, 5);
    if (loops::ReadFailed(r)) return false;
    v = channel == 2 ? loops::ConvertCode(c, conversions, r.AdcFullScale2, r.AdcOffset2, r.AdcGain2)
                     : loops::ConvertCode(c, conversions, r.AdcFullScale, r.AdcOffset, r.AdcGain);
    return true;
}

// Channel 2 after channel 1, and with four series the last two after them, on the same times.
void SeriesEndCopy(CEcRun& r, const loops::StoredPoints& store)
{
    const int n = store.Count();
    for (int s = 1; s < store.Series(); ++s) {
        const float* from = store.YSeries(s);
        for (int j = 0; j < n; ++j) {
            r.MainX[s * n + j] = r.MainX[j];
            r.MainY[s * n + j] = from[j];
        }
    }
}

}  // namespace

void RunDpaTwoChannel(CEcRun& run, DrawContext& dc)
{
    if (!run.MainBuffersOk()) return;
    if (CycleRefused(run, run.StepTime[0] + run.StepTime[1] + run.StepTime[2])) return;
    const bool difference = run.Electrode2Scan != 0;
    run.RunWordD = difference ? 2 : 1;  // 270: channel 2 as the mean, or the difference, of its pulses
    const float start = run.QuietTime > 0 ? run.InitE : run.StepTime[0] > 0 ? run.StepE[0] : run.StepE[1];
    ShiftPotentials(run, run.StepE, 3, start);
    run.TransferMode = 0;  // 269: the cell stays connected during the cleaning step
    const float ts = run.StepTime[0] + run.StepTime[1] + run.StepTime[2];
    const double cycles = std::max(0.0, double(run.SweepSegments));
    run.SampleInterval = ts;
    run.RunTime = float(double(ts) * cycles);
    ClearTimers(run);
    loops::SetPhaseTimer(run, 0, run.StepTime[0]);
    loops::SetPhaseTimer(run, 1, run.StepTime[1] / 3);
    loops::SetPhaseTimer(run, 2, run.StepTime[2] / 3);
    run.PulseTimingWords[0] = run.StepTime[0] >= 0.001f ? 1 : 0;  // 248
    const int32_t n1 = PulseConversions(run.StepTime[1], run.ConversionTime);
    const int32_t n2 = PulseConversions(run.StepTime[2], run.ConversionTime);
    SetCount(run, 2, n1);
    SetCount(run, 4, n2);

    CycleForm form;
    form.command = 69;
    form.series = 2;
    form.read = [&](CEcRun& r, DrawContext& d, float* stored, float& left, float& right) {
        float a1 = 0, b1 = 0, a2 = 0, b2 = 0;
        if (!ReadVolts(r, d, 1, float(n1), a1) || !ReadVolts(r, d, 2, float(n1), b1) ||
            !ReadVolts(r, d, 1, float(n2), a2) || !ReadVolts(r, d, 2, float(n2), b2))
            return false;
        // One beep for both channels: they share the flag.
        if (std::fabs(a1) > r.OverflowLevel || std::fabs(a2) > r.OverflowLevel)
            loops::MarkOverflow(r, d, 8500, r.StatusLineY, RunLoopText::kOverflowI1, r.Overflow);
        if (std::fabs(b1) > r.OverflowLevel || std::fabs(b2) > r.OverflowLevel)
            loops::MarkOverflow(r, d, 9000, r.StatusLineY, RunLoopText::kOverflowI2, r.Overflow);
        const float b = difference ? b1 - b2 : (b1 + b2) / 2;
        left = stored[0] = loops::ChannelCurrent(r, 1, a1 - a2);
        right = stored[1] = loops::ChannelCurrent(r, 2, b);
        return true;
    };
    form.status = [](double t, float i1, float i2) {
        return Format(RunLoopText::kDpa2Status, t, double(i1), double(i2));
    };
    form.shown = [](const loops::StoredPoints& s, int j, bool right) { return s.Y(right ? 1 : 0, j); };

    run.Plot.m_fXMin = 0;
    run.Plot.m_fXMax = cycles < 400 ? float(cycles) * ts : 400 * ts;
    loops::SetSidePanelRanges(run, run.Sensitivity2);
    run.PanelRanges[0] = run.PanelRanges[4] = 0;
    run.PanelRanges[2] = -run.Sensitivity;
    run.PanelRanges[3] = run.Sensitivity;
    run.PanelRanges[6] = -run.Sensitivity2;
    run.PanelRanges[7] = run.Sensitivity2;
    DrawFrame(run, dc, form, nullptr);
    if (!StartCycles(run, dc, 69)) return;

    loops::StoredPoints store(run.MainX, run.MainY, loops::UsableLength(run), 2, loops::Compaction::PairMeans);
    RunCycles(run, dc, form, store);
    SeriesEndCopy(run, store);
}

namespace {

void RunTpaCycles(CEcRun& r, DrawContext& dc, bool two)
{
    if (!r.MainBuffersOk()) return;
    const float* e = r.StepE;
    const float* t = r.StepTime;
    if (CycleRefused(r, t[0] + t[1] + t[2])) return;
    r.RunWordD = two ? 1 : 0;  // 270
    const float start = r.QuietTime > 0 ? r.InitE : t[0] > 0 ? e[0] : t[1] > 0 ? e[1] : e[2];
    ShiftPotentials(r, e, 3, start);
    const bool staircase = r.IncrE != 0;
    const bool rising = e[2] < r.FinalE;
    const float step = rising ? r.IncrE : -r.IncrE;
    if (staircase) {
        // The step goes to 178/179 and, as the instrument has always been sent it, to 181/182.
        const std::array<int32_t, 2> w = r.StepWords32(step);
        CEcRun::PutWords(r.Cmd13Word4, w);
        r.PulseWords[1] = w[0];  // 178
        r.PulseWords[2] = w[1];  // 179
    }
    r.TransferMode = 0;  // 269
    const float p = t[0] + t[1] + t[2];
    const double cycles = std::max(0.0, double(r.SweepSegments));
    r.SampleInterval = p;
    r.RunTime = float(double(p) * cycles);
    ClearTimers(r);
    loops::SetPhaseTimer(r, 0, t[0]);
    loops::SetPhaseTimer(r, 1, t[1]);
    loops::SetPhaseTimer(r, 2, t[2] / 3);
    if (staircase) {
        // The cycles the staircase needs to reach Final E, within what a float holds.
        const double steps = std::fabs(double(r.FinalE - e[2]) / double(r.IncrE));
        r.RunTime = float(std::min(steps * double(p), 3.0e38));
    }
    r.PulseTimingWords[0] = t[0] >= 0.001f ? 1 : 0;  // 248
    r.PulseTimingWords[2] = t[1] >= 0.001f ? 1 : 0;  // 250
    const int32_t n3 = PulseConversions(t[2], r.ConversionTime);
    SetCount(r, 4, n3);  // 252, 253

    CycleForm form;
    form.command = 71;
    form.series = two ? 2 : 1;
    form.twoColumns = two;
    form.staircase = staircase;
    form.step = step;
    form.start = e[2];
    form.read = [&r, n3, two](CEcRun&, DrawContext& d, float* stored, float& left, float& right) {
        float v1 = 0, v2 = 0;
        if (!ReadVolts(r, d, 1, float(n3), v1)) return false;
        if (two && !ReadVolts(r, d, 2, float(n3), v2)) return false;
        if (!two) {
            if (std::fabs(v1) > r.OverflowLevel) loops::MarkOverflow(r, d, 8500, r.StatusLineY, RunLoopText::kOverflow, r.Overflow);
        } else {
            if (std::fabs(v1) > r.OverflowLevel) loops::MarkOverflow(r, d, 8500, r.StatusLineY, RunLoopText::kOverflowCh1Tpa, r.Overflow);
            if (std::fabs(v2) > r.OverflowLevel) loops::MarkOverflow(r, d, 9300, r.StatusLineY, RunLoopText::kOverflowCh2Tpa, r.Overflow2);
        }
        left = stored[0] = loops::ChannelCurrent(r, 1, v1);
        right = stored[1] = two ? loops::ChannelCurrent(r, 2, v2) : 0;
        return true;
    };
    form.status = [staircase, two](double x, float i1, float i2) {
        if (two)
            return staircase ? Format(RunLoopText::kTpaStaircaseStatus2, x, double(i1), double(i2))
                             : Format(RunLoopText::kTpaStatus2, x, double(i1), double(i2));
        return staircase ? Format(RunLoopText::kTpaStaircaseStatus, x, double(i1))
                         : Format(RunLoopText::kTpaStatus, x, double(i1));
    };
    form.shown = [](const loops::StoredPoints& s, int j, bool right) { return s.Y(right ? 1 : 0, j); };

    if (staircase) {
        r.HighE = std::max(e[2], r.FinalE);
        r.LowE = std::min(e[2], r.FinalE);
        r.Plot.m_fXMin = r.LowE;
        r.Plot.m_fXMax = r.HighE;
    } else {
        r.Plot.m_fXMin = 0;
        r.Plot.m_fXMax = cycles < 400 ? float(cycles) * p : 400 * p;
    }
    loops::SetSidePanelRanges(r, two ? r.Sensitivity2 : r.Sensitivity);
    r.PanelRanges[0] = r.PanelRanges[4] = r.Plot.m_fXMin;
    r.PanelRanges[2] = -r.Sensitivity;
    r.PanelRanges[3] = r.Sensitivity;
    r.PanelRanges[6] = -r.Sensitivity2;
    r.PanelRanges[7] = r.Sensitivity2;
    DrawFrame(r, dc, form, nullptr);
    r.SelectFullPage(dc);
    if (!StartCycles(r, dc, 71)) return;

    loops::StoredPoints store(r.MainX, r.MainY, loops::UsableLength(r), form.series, loops::Compaction::PairMeans);
    RunCycles(r, dc, form, store);
    if (staircase) {
        r.SampleInterval = r.IncrE;
        r.InitPN = e[2] > r.FinalE ? 0.0f : 1.0f;
    }
    if (two) SeriesEndCopy(r, store);
}

}  // namespace

// As the differential pulse record: the document's second-electrode switch or the engine's.
RunLoop SelectTpa(CEcRun& r)
{
    if (!r.E2On) return dispatch::BySecondElectrode(r, RunTpa, RunTpaTwoChannel);
    dispatch::SecondChannel(r);
    return RunTpaTwoChannel;
}

void RunTpa(CEcRun& r, DrawContext& dc) { RunTpaCycles(r, dc, false); }

void RunTpaTwoChannel(CEcRun& r, DrawContext& dc) { RunTpaCycles(r, dc, true); }

// Four pulse currents: the quiet time only shows the number.
RunLoop SelectDdpa(CEcRun& r)
{
    dispatch::NumberOnlyQuietTime(r);
    return RunDdpa;
}

void RunDdpa(CEcRun& run, DrawContext& dc)
{
    if (!run.MainBuffersOk()) return;
    if (CycleRefused(run, run.StepTime[0] + run.StepTime[1] + run.StepTime[2] + run.StepTime[3] + run.StepTime[4] + run.StepTime[5]))
        return;
    const float start = run.QuietTime > 0 ? run.InitE : run.StepTime[0] > 0 ? run.StepE[0] : run.StepE[1];
    ShiftPotentials(run, run.StepE, 6, start);
    run.TransferMode = 0;  // 269 and 270: the cell stays connected during both cleaning steps
    run.RunWordD = 0;
    float p = 0;
    for (int k = 0; k < 6; ++k) p += run.StepTime[k];
    const double cycles = std::max(0.0, double(run.SweepSegments));
    run.SampleInterval = p;
    run.RunTime = float(double(p) * cycles);
    ClearTimers(run);
    for (int k = 0; k < 6; ++k) loops::SetPhaseTimer(run, k, k % 3 == 0 ? run.StepTime[k] : run.StepTime[k] / 3);
    run.PulseTimingWords[0] = run.StepTime[0] >= 0.001f ? 1 : 0;  // 248
    run.PulseTimingWords[6] = run.StepTime[3] >= 0.001f ? 1 : 0;  // 254
    int32_t n[4] = {};
    const int pulse[4] = {1, 2, 4, 5};
    const int low[4] = {2, 4, 8, 10};  // 250, 252, 256, 258
    for (int q = 0; q < 4; ++q) {
        n[q] = PulseConversions(run.StepTime[pulse[q]], run.ConversionTime);
        SetCount(run, low[q], n[q]);
    }

    CycleForm form;
    form.command = 70;
    form.series = 4;
    form.abortBoth = true;
    form.read = [&](CEcRun& r, DrawContext& d, float* stored, float& left, float& right) {
        float v[4] = {};
        for (int q = 0; q < 4; ++q)
            if (!ReadVolts(r, d, 1, float(n[q]), v[q])) return false;
        for (int q = 0; q < 4; ++q) stored[q] = loops::ChannelCurrent(r, 1, v[q]);
        left = stored[0] - stored[1];
        right = stored[2] - stored[3];
        for (float x : v)
            if (std::fabs(x) > r.OverflowLevel) {
                loops::MarkOverflow(r, d, 8500, r.StatusLineY, RunLoopText::kOverflow, r.Overflow);
                break;
            }
        return true;
    };
    form.status = [](double t, float d1, float d2) {
        return Format(RunLoopText::kDdpaStatus, t, double(d1), double(d2));
    };
    form.shown = [](const loops::StoredPoints& s, int j, bool right) {
        return right ? s.Y(2, j) - s.Y(3, j) : s.Y(0, j) - s.Y(1, j);
    };

    run.Plot.m_fXMin = 0;
    run.Plot.m_fXMax = cycles < 400 ? float(cycles) * p : 400 * p;
    loops::SetSidePanelRanges(run, run.Sensitivity);
    run.PanelRanges[0] = run.PanelRanges[4] = 0;
    run.PanelRanges[2] = run.PanelRanges[6] = -run.Sensitivity;
    run.PanelRanges[3] = run.PanelRanges[7] = run.Sensitivity;
    DrawFrame(run, dc, form, nullptr);
    if (!StartCycles(run, dc, 70)) return;

    loops::StoredPoints store(run.MainX, run.MainY, loops::UsableLength(run), 4, loops::Compaction::PairMeans);
    RunCycles(run, dc, form, store);
    SeriesEndCopy(run, store);
}
