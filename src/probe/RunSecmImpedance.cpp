// Probe imaging by impedance: the computer moves the tip to every cell and measures one
// frequency there itself. In impedance mode the cell's Z' and Z'' are the image; in
// constant-impedance mode the Z piezo first brings |Z| back to the set point, and the height
// it travelled and the DC tip current are the image.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "impedance/ImpRunState.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/EngineErrors.h"
#include "run/LoopSupport.h"
#include "run/RunFlags.h"
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeImageCells.h"
#include "probe/ProbeImpedance.h"
#include "probe/ProbeRegulationParts.h"
#include "probe/ProbeRunSupport.h"
#include "probe/ProbeTexts.h"
#include "probe/ZController.h"

namespace {

// The raster, the positioner kind and where the image starts.
struct ImpRaster {
    float dx = 0, dy = 0, d = 0, t = 0;
    int nx = 0, ny = 0;
    bool xLines = true;
    int kind = 1;  // 0 the stepper stage, 1 the piezo stage
    double sx0 = 0, sy0 = 0;
    float px0 = 0, py0 = 0, sx = 0, sy = 0;
    int Fast() const { return xLines ? nx : ny; }
    int Lines() const { return xLines ? ny : nx; }
};

void Refuse(CEcRun& r, const char* text)
{
    MessageBeep(MB_ICONERROR);
    ShowMessage(text, ProbeText::kCaptionError, MB_OK | MB_ICONERROR);
    r.LoopRefused = 1;
}

// Everything that would make the run meaningless is refused before any command: a raster
// outside the images, a frequency no band measures, and (regulated) a set point that divides.
bool RasterAccepted(CEcRun& r, ImpRaster& g, bool regulated)
{
    g.dx = r.XDistance, g.dy = r.YDistance, g.d = r.IncrDist, g.t = r.IncrTime;
    g.xLines = r.LongMove == 0;
    const bool usable = g.d > 0 && std::isfinite(g.d);
    g.nx = usable ? RasterCells(g.dx, g.d) : 0;
    g.ny = usable ? RasterCells(g.dy, g.d) : 0;
    if (g.nx > CEcRun::kProbeImageSide || g.ny > CEcRun::kProbeImageSide) {
        r.ShowError(EngineErrors::kImageTooLarge);
        return false;
    }
    if (g.nx < 1 || g.ny < 1) {
        r.ShowError(g.nx < 1 ? 36 : 37);
        return false;
    }
    if (!r.ProbeBuffersOk()) {
        r.ShowError(EngineErrors::kNoMemory);
        return false;
    }
    if (ProbeImpBandOf(ProbeImpForm::Imaging, r.Frequency * 0.9999f) == 0) {
        Refuse(r, ProbeText::kNoMeasuringBand);
        return false;
    }
    if (regulated && !(r.G3Word1 > 0 && std::isfinite(r.G3Word1))) {
        r.ShowError(EngineErrors::kSetPointNotPositive);
        return false;
    }
    return true;
}

// Positioner kind, stages and their checks; false when a check ended the run. The regulated
// mode always needs the Z piezo and the Z stepper.
bool PositionerReady(CEcRun& r, ImpRaster& g, bool regulated)
{
    g.kind = ChooseRasterPositioner(r, g.dx, g.dy, !regulated && r.InstrumentModel == 2600);
    const bool shortAxis =
        PiezoShort(g.dx, g_fPiezoRangeX, g_fPiezoPosX) || PiezoShort(g.dy, g_fPiezoRangeY, g_fPiezoPosY);
    if (g.kind == 0) ProbeOf(r).m_iUsePiezo = regulated ? 1 : 0;
    else ProbeOf(r).m_iUseStepper = regulated || shortAxis ? 1 : 0;
    PreparePositioner(r);
    if (!r.LinkOK || !ProbeOf(r).m_iStepperOk || (ProbeOf(r).m_iUseStepper && !g_iStepperReady)) return false;
    if (!regulated && g.kind == 1 && r.InstrumentModel == 2620 && g_iClosedLoopPiezo && !PiezoControllerReady(r))
        return false;
    return g.kind != 0 || StepperCoversRaster(r, g.dx, g.dy);
}

void TakeOrigin(ImpRaster& g)
{
    g.sx0 = g_dStagePosX, g.sy0 = g_dStagePosY;
    g.px0 = g_fPiezoPosX, g.py0 = g_fPiezoPosY;
    g.sx = g.dx < 0 ? -g.d : g.d;
    g.sy = g.dy < 0 ? -g.d : g.d;
}

void MapPageToSurface(CEcRun& r, DrawContext& dc)
{
    dc.SetViewportOrg(0, r.ClientHeight);
    dc.SetViewportExt(r.ClientWidth, -r.ClientHeight);
}

// The live image's geometry and one frame (both panels when `dual`).
void FrameImage(CEcRun& r, DrawContext& dc, const ImpRaster& g, float lo, float hi, bool dual)
{
    MapPageToSurface(r, dc);
    r.Plot.ClearPage(dc);
    g_bStopRun = 0;
    ProbeOf(r).m_iPointsX = g.nx, ProbeOf(r).m_iPointsY = g.ny;
    r.Plot.m_fImageX = g.dx, r.Plot.m_fImageY = g.dy;
    r.Plot.m_fImageStep = g.d;
    r.Plot.m_iViewportX = r.ClientWidth, r.Plot.m_iViewportY = r.ClientHeight;
    r.Plot.m_fXMin = std::min(g.dx, 0.0f), r.Plot.m_fXMax = std::max(g.dx, 0.0f);
    r.Plot.m_fYMin = std::min(g.dy, 0.0f), r.Plot.m_fYMax = std::max(g.dy, 0.0f);
    ProbeOf(r).m_fImageMin = ProbeOf(r).m_fImageMin1 = r.Plot.m_fZMin = lo;
    ProbeOf(r).m_fImageMax = ProbeOf(r).m_fImageMax1 = r.Plot.m_fZMax = hi;
    const float xr[4] = {r.Plot.m_fXMin, r.Plot.m_fXMax, r.Plot.m_fYMin, r.Plot.m_fYMax};
    if (!dual) {
        r.Plot.DrawSecmImageFrame(dc);
    } else {
        std::copy(xr, xr + 4, r.PanelRanges);
        r.SetupViewport(dc);
        r.Plot.DrawSecmImageFrame(dc);
        // The current panel starts at a fixed +-1 range.
        ProbeOf(r).m_fImageMin2 = r.Plot.m_fZMin = -1.0f;
        ProbeOf(r).m_fImageMax2 = r.Plot.m_fZMax = 1.0f;
        std::copy(xr, xr + 4, r.PanelRanges + 4);
        r.SetupViewportDual(dc);
        r.Plot.m_fXMin = xr[0], r.Plot.m_fXMax = xr[1], r.Plot.m_fYMin = xr[2], r.Plot.m_fYMax = xr[3];
        r.Plot.DrawSecmImageFrame(dc);
    }
    MapPageToSurface(r, dc);
}

// Knocks, preconditioning with the cell on, the cell on and the quiet time (at least one
// status line). False when stopped or the link failed.
bool PreRun(CEcRun& r, DrawContext& dc, bool setGain)
{
    if (r.PositiveFeedbackR != 0) r.SendCommand(38);
    r.PointCount = 0;
    r.SetPotentials(0, r.InitE);
    if (!loops::KnocksAndPrecondition(r, dc)) return false;
    if (setGain) SetImpGainAndFilter(r, 4, ImpedanceOf(r).m_freq);
    r.CellOn();
    const uint32_t start = GetTickCount();
    for (;;) {
        const double elapsed = (GetTickCount() - start) / 1000.0;
        r.DrawStatus(dc, 100, r.StatusLineY, Format("Quiet Time =%.1f           ", elapsed));
        r.PumpMessages();
        if (g_bStopRun || r.Stopped) return false;
        if (!(elapsed < double(r.QuietTime))) break;
        r.PumpedWait(int(std::clamp((double(r.QuietTime) - elapsed) * 1000.0, 1.0, 100.0)));
    }
    return r.LinkOK != 0;
}

// One increment along an axis (0 X, 1 Y) on the positioner of the run.
void StepAlong(CEcRun& r, const ImpRaster& g, int axis)
{
    const float s = axis == 0 ? g.sx : g.sy;
    if (g.kind == 1) {
        if (axis == 0) MovePiezoX(r, s);
        else MovePiezoY(r, s);
        return;
    }
    SetStepperFlags(r, 0, 0, 0);
    ProbeOf(r).m_fStepperSpeed = std::min(50 * g.d, ProbeOf(r).m_fStepperSpeedLimit);
    if (axis == 0) MoveStepperByX(r, s);
    else MoveStepperByY(r, s);
}

void SetSettle(CEcRun& r, int axis, int count, int shift)
{
    (axis == 0 ? ProbeOf(r).m_iPiezoSettleCountX : ProbeOf(r).m_iPiezoSettleCountY) = count;
    (axis == 0 ? ProbeOf(r).m_iPiezoSettleShiftX : ProbeOf(r).m_iPiezoSettleShiftY) = shift;
}

// The piezo of an axis back to `start` over `from`: settled fast while it travels.
void PiezoBack(CEcRun& r, int axis, float from, float start)
{
    float& pos = axis == 0 ? g_fPiezoPosX : g_fPiezoPosY;
    SetSettle(r, axis, 4, 2);
    pos = from;
    SetupPiezoLineScan(r, axis, 80, start - from);
    pos = start;
    SetSettle(r, axis, 64, 6);
}

// Back to the line start and one increment on along the slow axis.
void ReturnToLineStart(CEcRun& r, const ImpRaster& g)
{
    const int fast = g.xLines ? 0 : 1, slow = 1 - fast;
    if (g.kind == 0) {
        SetStepperFlags(r, 0, 1, 0);
        ProbeOf(r).m_fStepperSpeed = std::min(3 * g.d / g.t, ProbeOf(r).m_fStepperSpeedLimit);
        if (fast == 0) MoveStepperToX(r, g.sx0);
        else MoveStepperToY(r, g.sy0);
        ProbeOf(r).m_fStepperSpeed = g.d / g.t;
        if (slow == 1) MoveStepperByY(r, g.sy);
        else MoveStepperByX(r, g.sx);
        return;
    }
    const float start = fast == 0 ? g.px0 : g.py0;
    PiezoBack(r, fast, start + (fast == 0 ? g.dx : g.dy), start);
    if (r.InstrumentModel != 2620) return;
    auto moveFast = [&] { fast == 0 ? MovePiezoX(r, 0) : MovePiezoY(r, 0); };
    auto moveSlow = [&] { slow == 1 ? MovePiezoY(r, g.sy) : MovePiezoX(r, g.sx); };
    if (g_iClosedLoopPiezo) {
        moveSlow();
        r.Sleep(128);
        MovePiezoZ(r, 0);
        r.Sleep(64);
        moveFast();
    } else {
        moveFast();
        moveSlow();
    }
}

// The end of every impedance image after its start checks: the cell off, the sine generator
// parked, the probe back at the origin when asked.
void EndImage(CEcRun& r, const ImpRaster& g)
{
    g_bStopRun = 0;
    r.Stopped = 0;
    r.CellOff();
    r.WriteByte(27);
    r.Sleep(100);
    const int32_t parked[7] = {1, 0, 5368, 0, 0, 0, 0};
    std::copy(parked, parked + 7, r.SineWords);
    r.SendCommand(98);
    if (r.ReturnToOrigin) {
        SetStepperFlags(r, 1, 1, 0);
        ProbeOf(r).m_fStepperSpeed = std::min(3 * g.d / g.t, ProbeOf(r).m_fStepperSpeedLimit);
        MoveStepperToX(r, g.sx0);
        MoveStepperToY(r, g.sy0);
        if (r.InstrumentModel == 2610 || r.InstrumentModel == 2620) {
            PiezoBack(r, 0, g_fPiezoPosX, g.px0);
            PiezoBack(r, 1, g_fPiezoPosY, g.py0);
        }
    }
    CenterClosedLoopPiezos(r);
}

// The cell (ix, iy) the fast and slow indexes of a line stand for, and the progress marks
// the redraw reads.
void MarkCell(CEcRun& r, const ImpRaster& g, int fast, int slow, int& ix, int& iy)
{
    ix = g.xLines ? fast : slow;
    iy = g.xLines ? slow : fast;
    if (g.xLines) ProbeOf(r).m_iRowPos = ix;
    else ProbeOf(r).m_iColPos = iy;
}

void LineDone(CEcRun& r, const ImpRaster& g, int slow)
{
    if (g.xLines) ProbeOf(r).m_iRowsDone = slow, ProbeOf(r).m_iRowPos = -1;
    else ProbeOf(r).m_iColsDone = slow, ProbeOf(r).m_iColPos = -1;
}

// Band 1 of the regulated image: the synthesiser's amplitude is raised against its fall-off
// above 100 kHz while the frequency is set, capped at 0.707 V.
float CorrectedAmplitude(float f, float a)
{
    // clang-format off
    const struct { float top, f0, c, e; } rows[] = {
        {200000,  100000, 1.64f, 0.01999998f},
        {300000,  200000, 1.62f, 0.08000004f},
        {400000,  300000, 1.54f, 0.07999992f},
        {500000,  400000, 1.46f, 0.08000004f},
        {600000,  500000, 1.38f, 0.09000003f},
        {700000,  600000, 1.29f, 0.07999992f},
        {800000,  700000, 1.21f, 0.08000004f},
        {900000,  800000, 1.13f, 0.07000005f},
        {1010000, 900000, 1.06f, 0.059999943f},
    };
    // clang-format on
    for (const auto& row : rows)
        if (f > (row.f0 == 100000 ? 99000.0f : row.f0) && f <= row.top)
            return std::min(a * 1.64f / (row.c - (f - row.f0) / 200000 * row.e), 0.707f);
    return a;
}

// The regulated image's band set-up: band 1 on the synthesiser without the 992 kHz cap,
// bands 2 and 3 as the impedance image sets them up. The band, or -1 when the table was
// not acknowledged.
int SetupRegulatedBand(CEcRun& r, DrawContext& dc, ProbeImpRanging& rg)
{
    ImpRunState& ir = ImpedanceOf(r);
    if (ProbeImpBandOf(ProbeImpForm::Imaging, ir.m_freq) != 1) return SetupProbeImpedance(r, dc, ProbeImpForm::Imaging, rg);
    ir.m_iImpBand = 1;
    ir.m_iImpPointFlag = r.BiasMode == 1 ? 1 : 0;
    r.SetPositioner116And118(6, 0);
    r.RunWordA = 2048;
    SnapImpFrequency(r);
    const float a = ir.m_fImpAmplitude;
    ir.m_fImpAmplitude = CorrectedAmplitude(ir.m_freq, a);
    SetImpSineFrequency(r);
    ir.m_fImpAmplitude = a;
    r.TransferMode = 13;
    SetImpAcquisitionTiming(r);
    return 1;
}

// The regulated runs' gains on the largest Z step G: k2 on the ratio's change, k1 = 2G on its
// deviation, k1 / 50 on its second difference. A ratio above 1 (too close) moves the tip
// back, the sign of the conductor row.
ZController ImpedanceRegulator(float g)
{
    const float k1 = 2 * g;
    ZController z({2 * k1, k1, k1 / 50}, true);
    z.Push(1);
    z.Push(1);
    return z;
}

// A reading that never comes ends the run as a lost link: a record of 2048 samples takes
// at most a few seconds even in the lowest band.
struct SilenceLimit {
    explicit SilenceLimit(CEcRun& r) : run(r) { r.ReadSilenceLimitMs = 10000; }
    ~SilenceLimit() { run.ReadSilenceLimitMs = 0; }
    CEcRun& run;
};

bool WithinTolerance(float z, float setPoint, float tolerancePct)
{
    return (1 - tolerancePct / 100) * setPoint < z && z < (1 + tolerancePct / 100) * setPoint;
}

}  // namespace

void RunSecmImpedance(CEcRun& r, DrawContext& dc)
{
    ImpRunState& ir = ImpedanceOf(r);
    ProbeRunState& pr = ProbeOf(r);
    ImpRaster g;
    if (!RasterAccepted(r, g, false) || !PositionerReady(r, g, false)) return;
    const SilenceLimit limit(r);
    if (g.kind == 1) MakePiezoRoomNow(r, g.dx, g.dy);
    CenterClosedLoopPiezos(r);
    TakeOrigin(g);
    ir.m_freq = r.Frequency * 0.9999f;
    ir.m_fImpAmplitude = r.Amplitude;
    r.Stopped = 0;
    if (r.PrecondOn && r.PreRunPreconditioning(dc)) return;
    r.SetPotentials(0, r.ProbeE);
    r.SetBiasNegative(r.SubtE);
    FrameImage(r, dc, g, 0, 0, false);
    pr.m_iRowsDone = pr.m_iColsDone = 0;
    pr.m_iRowPos = pr.m_iColPos = -1;
    ProbeImpRanging rg;
    bool going = PreRun(r, dc, true);
    // The reference at the start position sets the colour range.
    if (going) {
        r.SetPotentialRange(ir.m_freq < 10000 ? 1 : 0, ir.m_freq < 10000 ? 1 : 0);
        rg.step = r.AutoSensitivity ? 4 : r.SensitivityIndex + 1;
        SetImpGainAndFilter(r, rg.step, ir.m_freq);
        ir.m_bias = 0;
        r.SetPotential11(0);
        const int band = SetupProbeImpedance(r, dc, ProbeImpForm::Imaging, rg);
        if (band < 0) r.ShowError(EngineErrors::kLinkFailed);
        going = band > 0 && ReadProbeImpedance(r, dc, ProbeImpForm::Imaging, true, rg);
    }
    if (going) {
        const float z0 = ir.m_fZMod;
        FrameImage(r, dc, g, 0.9f * z0, 1.1f * z0, false);
    }
    ReadStepperPosition(r, 1);
    ReadStepperPosition(r, 2);
    TakeOrigin(g);
    const int fastAxis = g.xLines ? 0 : 1;
    for (int slow = 0; going && slow < g.Lines(); ++slow) {
        StepAlong(r, g, 1 - fastAxis);
        r.Sleep(100);
        for (int fast = 0; fast < g.Fast(); ++fast) {
            StepAlong(r, g, fastAxis);
            if (!ReadProbeImpedance(r, dc, ProbeImpForm::Imaging, false, rg)) {
                going = false;
                break;
            }
            int ix = 0, iy = 0;
            MarkCell(r, g, fast, slow, ix, iy);
            SetProbeCell(r.ProbeImage, ix, iy, pr.m_fZRe);
            SetProbeCell(r.ProbeImage2, ix, iy, pr.m_fZIm);
            r.LogValue(pr.m_fZRe);
            r.LogValue(pr.m_fZIm);
            DrawSecmPoint(r, dc, ix, iy, std::sqrt(pr.m_fZRe * pr.m_fZRe + pr.m_fZIm * pr.m_fZIm));
        }
        if (!going) break;
        LineDone(r, g, slow + 1);
        if (g_bRedrawRequest) RedrawProbeImage(r, dc);
        ReturnToLineStart(r, g);
    }
    EndImage(r, g);
}

void RunSecmConstantImpedance(CEcRun& r, DrawContext& dc)
{
    ImpRunState& ir = ImpedanceOf(r);
    ProbeRunState& pr = ProbeOf(r);
    const int savedCode = r.SensitivityCode;
    const int32_t savedRange[3] = {r.Range8Words[0], r.Range8Words[1], r.Range8Words[2]};
    const float savedSensitivity = r.Sensitivity;
    ImpRaster g;
    if (!RasterAccepted(r, g, true) || !PositionerReady(r, g, true)) return;
    const SilenceLimit limit(r);
    const float setPoint = r.G3Word1, tolerance = r.TotalPoints, maxStep = r.MaxIncr;
    TakeOrigin(g);
    ir.m_freq = r.Frequency * 0.9999f;
    ir.m_fImpAmplitude = r.Amplitude;
    pr.m_fImpSetpoint = setPoint;
    r.Stopped = 0;
    if (r.PrecondOn && r.PreRunPreconditioning(dc)) return;
    r.SetPotentials(0, r.ProbeE);
    r.SetBiasNegative(r.SubtE);
    pr.m_fRefCurrent = pr.m_fRefCurrent2 = 0;
    FrameImage(r, dc, g, 0, 0, true);
    pr.m_iRowsDone = pr.m_iColsDone = 0;
    pr.m_iRowPos = pr.m_iColPos = -1;
    if (g.kind == 1) MakePiezoRoomNow(r, g.dx, g.dy);
    CenterClosedLoopPiezos(r);
    pr.m_fStepperSpeed = 200;
    SetStepperFlags(r, 0, 0, 0);
    ProbeImpRanging rg;
    bool going = PreRun(r, dc, false);
    if (going) {
        const int band = SetupRegulatedBand(r, dc, rg);
        if (band < 0) r.ShowError(EngineErrors::kLinkFailed);
        going = band > 0 && MeasureImpedanceAtPoint(r, dc);
    }
    // The Z piezo to the middle of its travel, the Z stepper taking the difference and
    // drawing the tip 10 steps further back.
    if (going) {
        SetStepperFlags(r, 0, 1, 0);
        const float p = g_fPiezoPosZ, e = std::fabs(p - 40);
        if (p > 40 && e >= 5) {
            SetupPiezoLineScan(r, 2, 80, -e);
            MoveStepper(r, 3, e - 10 * maxStep);
        } else if (p <= 40 && e >= 5) {
            MoveStepper(r, 3, -e - 10 * maxStep);
            SetupPiezoLineScan(r, 2, 80, e);
        }
    }
    // Approach with the Z stepper until |Z| is within the tolerance of the set point.
    float h = 0;
    ZController z = ImpedanceRegulator(maxStep);
    float incr = 0;
    for (int j = 0; going; ++j) {
        if (g_dStagePosZ + incr < 0 || g_dStagePosZ + incr > pr.m_fStepperTravel) {
            r.WriteByte(27);
            r.ShowError(34);
            going = false;
            break;
        }
        if (incr == 0) incr = -0.001f;
        // The height counts what the stepper reports it moved: a step shorter than the
        // controller's divided step at this speed does not move it at all.
        const double from = g_dStagePosZ;
        MoveStepperByZ(r, incr);
        h += float(g_dStagePosZ - from);
        if (!MeasureImpedanceAtPoint(r, dc)) {
            going = false;
            break;
        }
        r.DrawStatus(dc, 100, r.StatusLineY,
                   Format("Approaching...    g_za=%.4fum  incr=%.4fum  z dist=%.2fum  Z=%.3e   ", g_dStagePosZ,
                          double(incr), double(h), double(ir.m_fZMod)));
        if (WithinTolerance(ir.m_fZMod, setPoint, tolerance)) break;
        z.Push(ir.m_fZMod / setPoint);
        incr = z.Step(j < 5 ? maxStep / 5 : maxStep);
        if (r.PollStopPause(dc)) going = false;
    }
    // Raster: at every cell the Z piezo brings |Z| back within the tolerance.
    ReadStepperPosition(r, 1);
    ReadStepperPosition(r, 2);
    TakeOrigin(g);
    z = ImpedanceRegulator(maxStep);
    const int fastAxis = g.xLines ? 0 : 1;
    for (int slow = 0; going && slow < g.Lines(); ++slow) {
        StepAlong(r, g, 1 - fastAxis);
        r.Sleep(100);
        const float zStart = g_fPiezoPosZ;
        float zLow = zStart;
        for (int fast = 0; going && fast < g.Fast(); ++fast) {
            StepAlong(r, g, fastAxis);
            const int left = g.Fast() - fast;
            for (incr = 0;;) {
                if (incr != 0) {
                    const float before = g_fPiezoPosZ;
                    MovePiezoZ(r, incr);
                    // A move beyond the travel is refused (its message shown): asking again
                    // would refuse again, so the run ends here with the cells so far.
                    if (g_fPiezoPosZ == before) {
                        going = false;
                        break;
                    }
                    h += incr;
                    zLow = std::min(zLow, g_fPiezoPosZ);
                }
                if (!MeasureImpedanceAtPoint(r, dc)) {
                    going = false;
                    break;
                }
                r.DrawStatus(dc, 100, pr.m_iInfoLineY,
                           Format("incr=%.4fum  z dist=%.2fum  Imp=%.3e     ", double(incr), double(h), double(ir.m_fZMod)));
                if (WithinTolerance(ir.m_fZMod, setPoint, tolerance)) break;
                z.Push(ir.m_fZMod / setPoint);
                incr = z.Step(left < 5 ? maxStep / 5 : maxStep);
                if (r.PollStopPause(dc)) {
                    going = false;
                    break;
                }
            }
            if (!going) break;
            // The DC current at the gains the run started with.
            r.SetSensitivity(savedCode);
            r.SetRange8Temp(savedRange[0], savedRange[1], savedRange[2]);
            r.Sensitivity = savedSensitivity;
            r.Sleep(25);
            const float i = ReadInstantCurrent(r, 0.1f);
            if (r.ReadStatus != CEcRun::ReadOk) {
                going = false;
                break;
            }
            int ix = 0, iy = 0;
            MarkCell(r, g, fast, slow, ix, iy);
            SetProbeCell(r.ProbeImage, ix, iy, h);
            SetProbeCell(r.ProbeImage2, ix, iy, i);
            r.LogValue(h);
            r.LogValue(i);
            DrawSecmPointDual(r, dc, ix, iy, h, i);
        }
        if (!going) break;
        LineDone(r, g, slow + 1);
        if (g_bRedrawRequest) RedrawProbeImageDual(r, dc);
        const float zEnd = g_fPiezoPosZ;
        SetupPiezoLineScan(r, 2, 80, zLow - g_fPiezoPosZ);
        ReturnToLineStart(r, g);
        SetupPiezoLineScan(r, 2, 80, zStart - g_fPiezoPosZ);
        // The height follows the tip: the move back to the line's starting height counts too,
        // or a slope along the lines would pile up from line to line.
        h += g_fPiezoPosZ - zEnd;
    }
    EndImage(r, g);
}
