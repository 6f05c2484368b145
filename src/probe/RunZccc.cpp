// The Z-probe constant current run: the tip is brought to the set-point current with the Z
// stepper when it starts off the mark, then the Z piezo holds that current for the run time.
// The current and the accumulated height are recorded against time.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"
#include "run/EngineErrors.h"
#include "run/LoopSupport.h"
#include "run/RunFlags.h"
#include "run/RunTexts.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeRegulationParts.h"
#include "probe/ProbeRunSupport.h"
#include "probe/ZController.h"

namespace {

// The two panels: current (selector 0) over height (selector 1), both against time, each
// keeping the value range stored for it. The whole page is cleared first: the Y titles reach
// left of their panels, where a panel's own clear does not, and a title that moved with a new
// range would otherwise leave its old glyphs behind.
void DrawZcccPanels(CEcRun& r, DrawContext& dc, float tMax)
{
    auto frame = [&](int quantity, float* saved) {
        r.Plot.ClearPage(dc);
        // The title rows of this technique are chosen by the plotted-quantity selector.
        r.Plot.m_iDspData = quantity;
        r.Plot.m_fXMin = 0, r.Plot.m_fXMax = tMax;
        r.Plot.m_fYMin = saved[2], r.Plot.m_fYMax = saved[3];
        r.Plot.SetAxisTitles();
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
        saved[0] = 0, saved[1] = tMax;
    };
    r.SelectFullPage(dc);
    r.Plot.ClearPage(dc);
    r.SetupViewport(dc);
    frame(0, r.PanelRanges);
    r.SetupViewportDual(dc);
    frame(1, r.PanelRanges + 4);
}

}  // namespace

void RunZccc(CEcRun& r, DrawContext& dc)
{
    ProbeRunState& pr = ProbeOf(r);
    const float setPoint = std::fabs(r.Current), g = r.MaxIncr;
    const int half = std::min(r.DataLength > 0 ? r.DataLength : r.Capacity(), r.Capacity()) / 2;
    // A set point of 0 would divide every reading; the dialog bounds it, macros and files may not.
    if (!(setPoint > 0) || !std::isfinite(setPoint)) {
        r.ShowError(EngineErrors::kSetPointNotPositive);
        r.LoopRefused = 1;
        return;
    }
    if (!(g > 0) || !std::isfinite(g) || !(r.SampleInterval > 0) || !r.MainBuffersOk() || half < 1) {
        r.ShowError(EngineErrors::kNoMemory);
        r.LoopRefused = 1;
        return;
    }
    const bool insulator = r.ScanDirection == 0;
    const float si = r.SampleInterval;
    // 1. Positioner.
    pr.m_iUseStepper = 0;
    PreparePositioner(r);
    if (!r.LinkOK || !pr.m_iStepperOk || !g_iStepperReady) return;
    if ((r.InstrumentModel == 2610 || r.InstrumentModel == 2620) && g_iClosedLoopPiezo) {
        if (!pr.m_iPiezoControllerOk) {
            r.ShowError(50);
            return;
        }
        if (!pr.m_iPiezoCalLoadedZ) return;
    }
    // 2. Front end.
    r.SetSensitivity(r.SensitivityCode);
    r.SetPotentials(0, r.ProbeE);
    r.SetBiasNegative(r.SubtE);
    r.Stopped = 0;
    pr.m_fSignScale1 = 1;
    r.SetSwitches6(r.Switch6Words[0], r.Switch6Words[1], r.Switch6Words[2]);
    g_bStopRun = 0;
    // 3. Live plot.
    const float hStep = pr.m_fHeightStep > 0 ? pr.m_fHeightStep : 10 * g;
    float tMax = std::min(r.RunTime, 10.0f);
    if (!(tMax > 0)) tMax = 10;
    r.PanelRanges[2] = 0, r.PanelRanges[3] = 2 * setPoint;
    r.PanelRanges[6] = -hStep, r.PanelRanges[7] = hStep;
    DrawZcccPanels(r, dc, tMax);
    r.SelectFullPage(dc);
    // 4. Stepper words: the Z increments of the approach go out as prepared moves.
    SetStepperFlags(r, 0, 0, 1);
    pr.m_iStepperMaskBit8 = 0;
    r.RunWordA = int32_t(std::clamp(double(r.RunTime) / si + 0.001, 0.0, 2147483647.0));
    pr.m_fStepperSpeed = 200;
    MoveStepperByZ(r, -0.01);
    pr.m_iStepperHold = 0;
    // 5. The piezo's working point within 20 .. 60 µm: the tip ends 10 G further off with the
    // piezo at 40 µm.
    bool moved = false;
    if (g_fPiezoPosZ > 60) {
        const float q = g_fPiezoPosZ - 40;
        SetupPiezoLineScan(r, 2, 80, -q);
        MoveStepper(r, 3, q - 10 * g);
        moved = true;
    }
    if (g_fPiezoPosZ < 20) {
        const float q = 40 - g_fPiezoPosZ;
        MoveStepper(r, 3, -q - 10 * g);
        SetupPiezoLineScan(r, 2, 80, q);
        moved = true;
    }
    // 6. Quiet time: at least one reading.
    const float line = r.LineFrequency == 60 ? 0.0166667f : 0.02f;
    r.CellOn();
    bool stopped = false;
    float ib = 0;
    const uint32_t quietStart = GetTickCount();
    for (;;) {
        ib = std::fabs(ReadInstantCurrent(r, line));
        if (r.ReadStatus != CEcRun::ReadOk) {
            stopped = true;
            break;
        }
        const double elapsed = (GetTickCount() - quietStart) / 1000.0;
        r.DrawStatus(dc, 100, r.StatusLineY, Format("Quiet Time =%.1f  i=%.3eA  ", elapsed, double(ib)));
        r.PumpMessages();
        if (g_bStopRun) {
            stopped = true;
            break;
        }
        if (double(GetTickCount() - quietStart) >= double(r.QuietTime) * 1000.0) break;
    }
    float i = 0;
    if (!stopped) {
        r.DrawStatus(dc, 100, r.StatusLineY, std::string(60, ' '));
        i = std::fabs(ReadInstantCurrent(r, 0.1f));
        stopped = r.ReadStatus != CEcRun::ReadOk;
    }
    // The point store: time, current, and the height in the upper half.
    ZController z(ZcccGains(g), !insulator);
    float zsum = 0, dz = 0;
    int k = 0;
    r.PointCount = 0;
    r.SecondCurveJoined = 0;
    auto store = [&](const char* status) {
        const float t = float(k) * si;
        if (k >= half) return false;
        r.MainX[k] = t;
        r.MainY[k] = i;
        r.MainY[half + k] = zsum;
        r.LogValue(t);
        r.LogValue(i);
        r.LogValue(zsum);
        const std::string text = Format(status, double(t), double(dz), double(zsum), double(i));
        r.SelectFullPage(dc);
        r.DrawStatus(dc, 100, r.StatusLineY, text);
        bool redrawn = t > tMax;
        // The time axis doubles when the point lies beyond it.
        while (t > tMax) tMax *= 2;
        float before[8];
        std::copy(r.PanelRanges, r.PanelRanges + 8, before);
        r.SetupViewport(dc);
        r.Plot.m_iDspData = 0;
        r.RescaleLivePlot(dc, i);
        r.SetupViewportDual(dc);
        r.Plot.m_iDspData = 1;
        r.RescaleRightPanel(dc, zsum);
        // A new range, in time or in value, redraws the whole page with every point so far.
        redrawn = redrawn || !std::equal(r.PanelRanges, r.PanelRanges + 8, before);
        if (redrawn) {
            DrawZcccPanels(r, dc, tMax);
            // Each curve starts afresh, not from where the pen last stood.
            r.SetupViewport(dc);
            r.Plot.m_bPenUp = 1;
            for (int j = 0; j < k; ++j) r.PlotFolded(dc, r.MainX[j], r.MainY[j]);
            r.SetupViewportDual(dc);
            r.Plot.m_bPenUp = 1;
            for (int j = 0; j < k; ++j) r.PlotFolded(dc, r.MainX[j], r.MainY[half + j]);
        }
        r.SetupViewport(dc);
        if (redrawn) r.Plot.m_bPenUp = 1;
        r.PlotFolded(dc, t, i);
        r.SetupViewportDual(dc);
        if (redrawn) r.Plot.m_bPenUp = 1;
        r.PlotFolded(dc, t, zsum);
        if (redrawn) {
            // The cleared page lost its status texts: this point's and the remaining time, when
            // one was shown, are written again.
            r.SelectFullPage(dc);
            r.DrawStatus(dc, 100, r.StatusLineY, text);
            if (r.WaitRemaining < 1000000)
                r.DrawStatus(dc, 7500, r.StatusLineBottom,
                           Format(RunText::kRemainingFormat, double(r.WaitRemaining)));
        }
        return true;
    };
    // The regulation step and its plausibility: the surface must be of the kind assumed.
    auto regulate = [&](float limit) {
        z.Push(i / setPoint);
        dz = z.Step(limit);
        if (insulator && i > 1.25f * ib && i > 1.25f * setPoint) {
            r.WriteByte(27);
            r.ShowError(45);
            return false;
        }
        if (!insulator && i < 0.75f * ib && i < 0.75f * setPoint) {
            r.WriteByte(27);
            r.ShowError(46);
            return false;
        }
        return true;
    };
    // 7. The run clock starts with the acquisition, so the remaining time counts from here.
    r.StartTick = int32_t(GetTickCount());
    // The approach runs when the start is off the mark on the far side, or the piezo moved.
    const bool approach = moved || (insulator && i >= 1.05f * setPoint) || (!insulator && i <= 0.95f * setPoint);
    // 8. Approach with the Z stepper, one increment per reading.
    if (!stopped && approach) {
        r.PositionerMode2 = 3;
        r.SendCommand(89);
        dz = -0.001f;
        for (;;) {
            float sum = 0;
            if (!StepperZWithinTravel(r, dz) || !StepperApproachStep(r, dc, dz, sum)) {
                stopped = true;
                break;
            }
            i = std::fabs(ProbeChannelCurrent(r, sum, float(r.AdcSampleCount), 1));
            zsum += dz;
            if (!store("Approaching...  time=%.1fs  incr=%.4fum  z dist=%.2fum  i=%.3eA     ")) {
                stopped = true;
                break;
            }
            if (0.99f * setPoint < i && i < 1.01f * setPoint) {
                // The byte that follows this increment stays unread: the 27 ends the mode.
                r.WriteByte(27);
                r.DrawStatus(dc, 100, r.StatusLineY, std::string(60, ' '));
                r.Stopped = 0;
                r.PumpedWait(100);
                break;
            }
            if (!regulate(k > 4 ? g : g / 5)) {
                r.PointCount = ++k;
                stopped = true;
                break;
            }
            r.ReadByteWait(dc);
            if (loops::ReadFailed(r)) {
                stopped = true;
                break;
            }
            r.PointCount = ++k;
            if (r.PollStopPause(dc)) {
                stopped = true;
                break;
            }
        }
    }
    // 9. Regulation with the Z piezo for the run time.
    if (!stopped) {
        r.Stopped = 0;
        z.Push(i / setPoint);
        dz = 0;
        r.AdcSampleCount = int32_t(std::clamp(std::trunc(double(si) / r.ConversionTime), 1.0, 65535.0));
        r.PositionerMode2 = 3;
        r.SendCommand(89);
        r.Sleep(1);
        for (int n = 0;; ++n) {
            if (g_fPiezoPosZ + dz < 0 || g_fPiezoPosZ + dz > g_fPiezoRangeZ) {
                r.WriteByte(27);
                r.ShowError(38);
                break;
            }
            g_fPiezoPosZ += dz;
            r.SelectFullPage(dc);
            r.DrawStatus(dc, 100, pr.m_iInfoLineY, Format("Piezo:  zincr=%.4fum     ", double(dz)));
            SendZPiezoTarget(r, si / 4);
            const float sum = r.ReadUInt32Wait(dc);
            if (loops::ReadFailed(r)) break;
            i = std::fabs(ProbeChannelCurrent(r, sum, float(r.AdcSampleCount), 1));
            zsum += dz;
            if (!store("time = %.1fs  incr=%.4fum  z dist=%.2fum  i=%.3eA         ")) break;
            if (!regulate(n < 10 ? g / 5 : g)) {
                r.PointCount = ++k;
                break;
            }
            const float t = float(k) * si;
            r.PointCount = ++k;
            if (r.PollStopPause(dc)) break;
            if (t > r.RunTime) {
                r.WriteByte(27);
                r.Sleep(100);
                break;
            }
        }
    }
    // 10. The height curve follows the current curve at the same times.
    g_bStopRun = 0;
    r.Stopped = 0;
    r.CellOff();
    const int m = r.PointCount;
    for (int j = 0; j < m && m + j < r.Capacity(); ++j) {
        r.MainX[m + j] = r.MainX[j];
        r.MainY[m + j] = r.MainY[half + j];
    }
    r.SecondCurveJoined = 1;
}
