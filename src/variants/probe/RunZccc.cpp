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
#include "variants/probe/ProbeGlobals.h"
#include "variants/probe/ProbeRegulationParts.h"
#include "variants/probe/ProbeRunSupport.h"
#include "variants/probe/ZController.h"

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

void CEcRun::RunZccc(DrawContext& dc)
{
    const float setPoint = std::fabs(Current), g = MaxIncr;
    const int half = std::min(DataLength > 0 ? DataLength : Capacity(), Capacity()) / 2;
    // A set point of 0 would divide every reading; the dialog bounds it, macros and files may not.
    if (!(setPoint > 0) || !std::isfinite(setPoint)) {
        ShowError(EngineErrors::kSetPointNotPositive);
        LoopRefused = 1;
        return;
    }
    if (!(g > 0) || !std::isfinite(g) || !(SampleInterval > 0) || !MainBuffersOk() || half < 1) {
        ShowError(EngineErrors::kNoMemory);
        LoopRefused = 1;
        return;
    }
    const bool insulator = ScanDirection == 0;
    const float si = SampleInterval;
    // 1. Positioner.
    m_iUseStepper = 0;
    PreparePositioner();
    if (!LinkOK || !m_iStepperOk || !g_iStepperReady) return;
    if ((InstrumentModel == 2610 || InstrumentModel == 2620) && g_iClosedLoopPiezo) {
        if (!m_iPiezoControllerOk) {
            ShowError(50);
            return;
        }
        if (!m_iPiezoCalLoadedZ) return;
    }
    // 2. Front end.
    SetSensitivity(SensitivityCode);
    SetPotentials(0, ProbeE);
    SetBiasNegative(SubtE);
    Stopped = 0;
    m_fSignScale1 = 1;
    SetSwitches6(Switch6Words[0], Switch6Words[1], Switch6Words[2]);
    g_bStopRun = 0;
    // 3. Live plot.
    const float hStep = m_fHeightStep > 0 ? m_fHeightStep : 10 * g;
    float tMax = std::min(RunTime, 10.0f);
    if (!(tMax > 0)) tMax = 10;
    PanelRanges[2] = 0, PanelRanges[3] = 2 * setPoint;
    PanelRanges[6] = -hStep, PanelRanges[7] = hStep;
    DrawZcccPanels(*this, dc, tMax);
    SelectFullPage(dc);
    // 4. Stepper words: the Z increments of the approach go out as prepared moves.
    SetStepperFlags(*this, 0, 0, 1);
    m_iStepperMaskBit8 = 0;
    RunWordA = int32_t(std::clamp(double(RunTime) / si + 0.001, 0.0, 2147483647.0));
    m_fStepperSpeed = 200;
    MoveStepperByZ(-0.01);
    m_iStepperHold = 0;
    // 5. The piezo's working point within 20 .. 60 µm: the tip ends 10 G further off with the
    // piezo at 40 µm.
    bool moved = false;
    if (g_fPiezoPosZ > 60) {
        const float q = g_fPiezoPosZ - 40;
        SetupPiezoLineScan(2, 80, -q);
        MoveStepper(3, q - 10 * g);
        moved = true;
    }
    if (g_fPiezoPosZ < 20) {
        const float q = 40 - g_fPiezoPosZ;
        MoveStepper(3, -q - 10 * g);
        SetupPiezoLineScan(2, 80, q);
        moved = true;
    }
    // 6. Quiet time: at least one reading.
    const float line = LineFrequency == 60 ? 0.0166667f : 0.02f;
    CellOn();
    bool stopped = false;
    float ib = 0;
    const uint32_t quietStart = GetTickCount();
    for (;;) {
        ib = std::fabs(ReadInstantCurrent(line));
        if (ReadStatus != ReadOk) {
            stopped = true;
            break;
        }
        const double elapsed = (GetTickCount() - quietStart) / 1000.0;
        DrawStatus(dc, 100, StatusLineY, Format("Quiet Time =%.1f  i=%.3eA  ", elapsed, double(ib)));
        PumpMessages();
        if (g_bStopRun) {
            stopped = true;
            break;
        }
        if (double(GetTickCount() - quietStart) >= double(QuietTime) * 1000.0) break;
    }
    float i = 0;
    if (!stopped) {
        DrawStatus(dc, 100, StatusLineY, std::string(60, ' '));
        i = std::fabs(ReadInstantCurrent(0.1f));
        stopped = ReadStatus != ReadOk;
    }
    // The point store: time, current, and the height in the upper half.
    ZController z(ZcccGains(g), !insulator);
    float zsum = 0, dz = 0;
    int k = 0;
    PointCount = 0;
    SecondCurveJoined = 0;
    auto store = [&](const char* status) {
        const float t = float(k) * si;
        if (k >= half) return false;
        MainX[k] = t;
        MainY[k] = i;
        MainY[half + k] = zsum;
        LogValue(t);
        LogValue(i);
        LogValue(zsum);
        const std::string text = Format(status, double(t), double(dz), double(zsum), double(i));
        SelectFullPage(dc);
        DrawStatus(dc, 100, StatusLineY, text);
        bool redrawn = t > tMax;
        // The time axis doubles when the point lies beyond it.
        while (t > tMax) tMax *= 2;
        float before[8];
        std::copy(PanelRanges, PanelRanges + 8, before);
        SetupViewport(dc);
        Plot.m_iDspData = 0;
        RescaleLivePlot(dc, i);
        SetupViewportDual(dc);
        Plot.m_iDspData = 1;
        RescaleRightPanel(dc, zsum);
        // A new range, in time or in value, redraws the whole page with every point so far.
        redrawn = redrawn || !std::equal(PanelRanges, PanelRanges + 8, before);
        if (redrawn) {
            DrawZcccPanels(*this, dc, tMax);
            // Each curve starts afresh, not from where the pen last stood.
            SetupViewport(dc);
            Plot.m_bPenUp = 1;
            for (int j = 0; j < k; ++j) PlotFolded(dc, MainX[j], MainY[j]);
            SetupViewportDual(dc);
            Plot.m_bPenUp = 1;
            for (int j = 0; j < k; ++j) PlotFolded(dc, MainX[j], MainY[half + j]);
        }
        SetupViewport(dc);
        if (redrawn) Plot.m_bPenUp = 1;
        PlotFolded(dc, t, i);
        SetupViewportDual(dc);
        if (redrawn) Plot.m_bPenUp = 1;
        PlotFolded(dc, t, zsum);
        if (redrawn) {
            // The cleared page lost its status texts: this point's and the remaining time, when
            // one was shown, are written again.
            SelectFullPage(dc);
            DrawStatus(dc, 100, StatusLineY, text);
            if (WaitRemaining < 1000000)
                DrawStatus(dc, 7500, StatusLineBottom,
                           Format(RunText::kRemainingFormat, double(WaitRemaining)));
        }
        return true;
    };
    // The regulation step and its plausibility: the surface must be of the kind assumed.
    auto regulate = [&](float limit) {
        z.Push(i / setPoint);
        dz = z.Step(limit);
        if (insulator && i > 1.25f * ib && i > 1.25f * setPoint) {
            WriteByte(27);
            ShowError(45);
            return false;
        }
        if (!insulator && i < 0.75f * ib && i < 0.75f * setPoint) {
            WriteByte(27);
            ShowError(46);
            return false;
        }
        return true;
    };
    // 7. The run clock starts with the acquisition, so the remaining time counts from here.
    StartTick = int32_t(GetTickCount());
    // The approach runs when the start is off the mark on the far side, or the piezo moved.
    const bool approach = moved || (insulator && i >= 1.05f * setPoint) || (!insulator && i <= 0.95f * setPoint);
    // 8. Approach with the Z stepper, one increment per reading.
    if (!stopped && approach) {
        PositionerMode2 = 3;
        SendCommand(89);
        dz = -0.001f;
        for (;;) {
            if (!StepperZWithinTravel(*this, dz)) {
                stopped = true;
                break;
            }
            float sum = 0;
            if (!StepperApproachStep(*this, dc, dz, sum)) {
                stopped = true;
                break;
            }
            i = std::fabs(ProbeChannelCurrent(sum, float(AdcSampleCount), 1));
            zsum += dz;
            if (!store("Approaching...  time=%.1fs  incr=%.4fum  z dist=%.2fum  i=%.3eA     ")) {
                stopped = true;
                break;
            }
            if (0.99f * setPoint < i && i < 1.01f * setPoint) {
                // The byte that follows this increment stays unread: the 27 ends the mode.
                WriteByte(27);
                DrawStatus(dc, 100, StatusLineY, std::string(60, ' '));
                Stopped = 0;
                PumpedWait(100);
                break;
            }
            if (!regulate(k > 4 ? g : g / 5)) {
                PointCount = ++k;
                stopped = true;
                break;
            }
            ReadByteWait(dc);
            if (loops::ReadFailed(*this)) {
                stopped = true;
                break;
            }
            PointCount = ++k;
            if (PollStopPause(dc)) {
                stopped = true;
                break;
            }
        }
    }
    // 9. Regulation with the Z piezo for the run time.
    if (!stopped) {
        Stopped = 0;
        z.Push(i / setPoint);
        dz = 0;
        AdcSampleCount = int32_t(std::clamp(std::trunc(double(si) / ConversionTime), 1.0, 65535.0));
        PositionerMode2 = 3;
        SendCommand(89);
        Sleep(1);
        for (int n = 0;; ++n) {
            if (g_fPiezoPosZ + dz < 0 || g_fPiezoPosZ + dz > g_fPiezoRangeZ) {
                WriteByte(27);
                ShowError(38);
                break;
            }
            g_fPiezoPosZ += dz;
            SelectFullPage(dc);
            DrawStatus(dc, 100, m_iInfoLineY, Format("Piezo:  zincr=%.4fum     ", double(dz)));
            SendZPiezoTarget(*this, si / 4);
            const float sum = ReadUInt32Wait(dc);
            if (loops::ReadFailed(*this)) break;
            i = std::fabs(ProbeChannelCurrent(sum, float(AdcSampleCount), 1));
            zsum += dz;
            if (!store("time = %.1fs  incr=%.4fum  z dist=%.2fum  i=%.3eA         ")) break;
            if (!regulate(n < 10 ? g / 5 : g)) {
                PointCount = ++k;
                break;
            }
            const float t = float(k) * si;
            PointCount = ++k;
            if (PollStopPause(dc)) break;
            if (t > RunTime) {
                WriteByte(27);
                Sleep(100);
                break;
            }
        }
    }
    // 10. The height curve follows the current curve at the same times.
    g_bStopRun = 0;
    Stopped = 0;
    CellOff();
    const int m = PointCount;
    for (int j = 0; j < m && m + j < Capacity(); ++j) {
        MainX[m + j] = MainX[j];
        MainY[m + j] = MainY[half + j];
    }
    SecondCurveJoined = 1;
}
