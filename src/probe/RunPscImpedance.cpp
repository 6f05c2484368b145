// The probe scan curves that measure an impedance at one frequency. In impedance mode the tip
// is stepped along X, Y or Z and the impedance at every position is stored as Z' and Z'',
// drawn as log |Z| and phase. In constant-impedance mode the Z stepper first brings the tip to
// the set-point impedance, then the Z piezo holds it at every lateral position while the DC
// current is read; the height profile and the current are stored.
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
#include "probe/ProbeEngine.h"
#include "probe/ProbeGlobals.h"
#include "probe/ProbeImpedance.h"
#include "probe/ProbeRegulationParts.h"
#include "probe/ProbeRunSupport.h"
#include "probe/ProbeTexts.h"
#include "probe/ZController.h"

namespace {

// Fewer points than this keep positions, both parts and their copies inside the buffers.
constexpr double kMaxScanPoints = 32000;

// The positioner of the scan: 1 piezo, 0 stepper, -1 when the run ends here (the positioner
// routines or an error box have said why). A regulated scan keeps both positioners: the
// stepper approaches, the piezo regulates.
int ChooseScanPositioner(CEcRun& r, int axis, float travel, bool regulated)
{
    ScanAxis ax = AxisOf(axis);
    const int kind = ScanPositionerKind(r, ax, travel, !regulated && r.InstrumentModel == 2600);
    const bool fits = PiezoRoomFor(ax, travel);
    if (regulated) {
        if (kind == 1) ProbeOf(r).m_iUseStepper = 1;
        else ProbeOf(r).m_iUsePiezo = 1;
    } else if (kind == 1) {
        ProbeOf(r).m_iUseStepper = fits ? 0 : 1;
    } else {
        ProbeOf(r).m_iUsePiezo = 0;
    }
    PreparePositioner(r);
    if (!r.LinkOK || !ProbeOf(r).m_iStepperOk || (ProbeOf(r).m_iUseStepper && !g_iStepperReady)) return -1;
    if ((kind == 1 || regulated) && (r.InstrumentModel == 2610 || r.InstrumentModel == 2620) && g_iClosedLoopPiezo) {
        if (!ProbeOf(r).m_iPiezoControllerOk) {
            r.ShowError(50);
            return -1;
        }
        if (!ProbeOf(r).m_iPiezoCalLoadedX || !ProbeOf(r).m_iPiezoCalLoadedY || !ProbeOf(r).m_iPiezoCalLoadedZ) return -1;
    }
    if (kind == 0) {
        // The regulated scan trusts the position it knows; the other reads it back.
        if (!regulated) {
            ReadStepperPosition(r, axis + 1);
            ax.stage = ProbeOf(r).m_dStepperPos;
        }
        if (ProbeOf(r).m_fStepperTravel < ax.stage + travel || ax.stage + travel < 0) {
            r.ShowError(34);
            return -1;
        }
    } else if (!regulated) {
        MakePiezoRoom(r, axis, travel);
    }
    return kind;
}

// The closed-loop piezo settles each move by the pair chosen for the increment time.
void SelectScanSettle(CEcRun& r, int axis, int kind)
{
    const bool model = axis == 2 ? (r.InstrumentModel == 2610 || r.InstrumentModel == 2620) : r.InstrumentModel == 2620;
    if (kind == 1 && model && g_iClosedLoopPiezo) {
        SelectStepResolution(r, r.IncrTime);
        r.RunTailWords[0] = ProbeOf(r).m_iScanSettleShift * 256 + ProbeOf(r).m_iScanSettleCount;
    }
    if (kind == 0) SetStepperFlags(r, 0, 0, 0);
}

// One increment along the scan axis.
void StepAlong(CEcRun& r, int axis, int kind, float step)
{
    if (kind == 0) {
        ProbeOf(r).m_fStepperSpeed = std::min(50 * std::fabs(step), ProbeOf(r).m_fStepperSpeedLimit);
        MoveStepper(r, axis + 1, step);
    } else if (axis == 0) {
        MovePiezoX(r, step);
    } else if (axis == 1) {
        MovePiezoY(r, step);
    } else {
        MovePiezoZ(r, step);
    }
}

// Both panels framed against the travel, with the left and right Y ranges given; the ranges
// are kept for the redraws.
void FrameScanPanels(CEcRun& r, DrawContext& dc, float travel, float leftLo, float leftHi, float rightLo,
                     float rightHi)
{
    const float xLo = std::min(travel, 0.0f), xHi = std::max(travel, 0.0f);
    auto frame = [&](int panel, float lo, float hi, float* saved) {
        r.Plot.m_fXMin = xLo, r.Plot.m_fXMax = xHi;
        r.Plot.m_fYMin = lo, r.Plot.m_fYMax = hi;
        r.Plot.m_iDspData = panel;
        r.Plot.m_iTechniqueMode = r.ControlMode;
        r.Plot.SetAxisTitles();
        r.Plot.DrawXAxis(dc);
        r.Plot.DrawYAxis(dc);
        saved[0] = xLo, saved[1] = xHi, saved[2] = lo, saved[3] = hi;
    };
    r.Plot.ClearPage(dc);
    r.SetupViewport(dc);
    frame(0, leftLo, leftHi, r.PanelRanges);
    r.SetupViewportDual(dc);
    frame(1, rightLo, rightHi, r.PanelRanges + 4);
    r.SelectFullPage(dc);
}

// Knocks, preconditioning with the cell on, then the cell on for the quiet time. 1 when the
// run goes on.
int ProbePreRun(CEcRun& r, DrawContext& dc)
{
    for (int k = 0; k < r.SmdeDrops; ++k) {
        r.Knock();
        r.PumpedWait(k + 1 < r.SmdeDrops ? 600 : 100);
    }
    if (r.PrecondOn && (r.PrecondT1 > 0 || r.PrecondT2 > 0 || r.PrecondT3 > 0)) {
        r.CellOn();
        if (r.PreRunPreconditioning(dc)) return 0;
        r.CellOff();
    }
    r.CellOn();
    const uint32_t start = GetTickCount();
    for (;;) {
        const double elapsed = (GetTickCount() - start) / 1000.0;
        if (r.QuietTime > 0) r.DrawStatus(dc, 100, r.StatusLineY, Format("Quiet Time = %.1fs         ", elapsed));
        if (elapsed >= double(r.QuietTime)) break;
        r.PumpedWait(50);
        if (g_bStopRun) {
            r.Stopped = 1;
            return 0;
        }
    }
    return r.LinkOK ? 1 : 0;
}

// The end of both runs: the stream and the sine source stopped, positions known again, the
// cell off, and the second signal moved behind the first curve.
void EndImpedanceScan(CEcRun& r, int axis, int kind, int half)
{
    r.WriteByte(27);
    r.Stopped = 0;
    r.Sleep(100);
    const int32_t sine[7] = {1, 0, 5368, 0, 0, 0, 0};
    std::copy(sine, sine + 7, r.SineWords);
    r.SendCommand(98);
    if (kind == 0) {
        ReadStepperPosition(r, axis + 1);
        AxisOf(axis).stage = ProbeOf(r).m_dStepperPos;
    }
    MessageBeep(0);
    g_bStopRun = 0;
    r.Stopped = 0;
    r.CellOff();
    CenterClosedLoopPiezos(r);
    const int m = r.PointCount;
    for (int k = 0; k < m && m + k < r.Capacity(); ++k) {
        r.MainX[m + k] = r.MainX[k];
        r.MainY[m + k] = r.MainY[half + k];
    }
    r.SecondCurveJoined = 1;
}

// The points of the scan, refused (0) when the travel is shorter than one increment, the
// increment unusable or the buffers too short.
int ScanPointsOf(CEcRun& r, float travel, int half)
{
    const int n = ProbeScanPoints(travel, r.IncrDist, kMaxScanPoints);
    if (n < 1 || !r.MainBuffersOk() || n > half) {
        r.ShowError(n < 1 ? 36 : EngineErrors::kNoMemory);
        r.LoopRefused = 1;
        return 0;
    }
    return n;
}

// A frequency below every measuring band: nothing would be measured.
void RefuseFrequency(CEcRun& r)
{
    MessageBeep(MB_ICONERROR);
    ShowMessage(ProbeText::kNoMeasuringBand, ProbeText::kCaptionError, MB_OK | MB_ICONERROR);
    r.LoopRefused = 1;
}

int HalfOf(const CEcRun& r) { return std::min(r.DataLength > 0 ? r.DataLength : r.Capacity(), r.Capacity()) / 2; }

}  // namespace

void RunPscImpedance(CEcRun& r, DrawContext& dc)
{
    ImpRunState& ir = ImpedanceOf(r);
    ProbeRunState& pr = ProbeOf(r);
    const int axis = std::clamp(int(r.ScanDirection), 0, 2);
    const float travel = r.XDistance;
    const int half = HalfOf(r);
    ir.m_freq = r.Frequency * 0.9999f;
    ir.m_fImpAmplitude = r.Amplitude;
    // Refusals before anything moves: no end point, or a frequency no band measures (every
    // point would store nothing).
    const int n = ScanPointsOf(r, travel, half);
    if (n < 1) return;
    if (ProbeImpBandOf(ProbeImpForm::ScanCurve, ir.m_freq) == 0) {
        RefuseFrequency(r);
        return;
    }
    // 1. Positioner.
    const int kind = ChooseScanPositioner(r, axis, travel, false);
    if (kind < 0) return;
    // 2, 3. Live plot: log |Z| left, phase right.
    const float step = travel > 0 ? r.IncrDist : -r.IncrDist;
    ir.m_si = step;
    r.ProbeWordPair[1] = axis;
    r.RedrawFlag = 0;
    FrameScanPanels(r, dc, travel, 0, 2, -5, 45);
    // 4. Pre-run.
    r.PointCount = 0;
    r.SecondCurveJoined = 0;
    r.Stopped = 0;
    r.SetPotentials(0, r.ProbeE);
    bool ended = !ProbePreRun(r, dc);
    // 5. The band and the first ranged reading where the probe stands.
    ProbeImpRanging g;
    if (!ended) {
        r.SetPotentialRange(ir.m_freq < 10000 ? 1 : 0, ir.m_freq < 10000 ? 1 : 0);
        g.step = r.AutoSensitivity ? 4 : r.SensitivityIndex + 1;
        SetImpGainAndFilter(r, g.step, ir.m_freq);
        ir.m_bias = 0;
        r.SetPotential11(0);
        const int band = SetupProbeImpedance(r, dc, ProbeImpForm::ScanCurve, g);
        ir.m_si = step;
        if (band < 0 && r.ReadStatus == CEcRun::ReadTimedOut) r.ShowError(EngineErrors::kLinkFailed);
        ended = band <= 0 || !ReadProbeImpedance(r, dc, ProbeImpForm::ScanCurve, true, g);
    }
    // 6, 7. The scan.
    if (!ended) SelectScanSettle(r, axis, kind);
    const ScanAxis ax = AxisOf(axis);
    float x = 0;
    for (int i = 0; !ended && i < n;) {
        StepAlong(r, axis, kind, step);
        if (!ReadProbeImpedance(r, dc, ProbeImpForm::ScanCurve, false, g)) break;
        x += step;
        r.MainX[i] = x;
        r.MainY[i] = pr.m_fZRe;
        r.MainY[half + i] = pr.m_fZIm;
        r.LogValue(x);
        r.LogValue(pr.m_fZRe);
        r.LogValue(pr.m_fZIm);
        r.RedrawPscImpedancePlot(dc, x, pr.m_fZRe, pr.m_fZIm);
        r.SelectFullPage(dc);
        float phase = ir.m_fZPhase + 180;
        if (phase > 180) phase -= 360;
        if (phase < -180) phase += 360;
        r.StatusText = r.AutoSensitivity
                         ? Format("%c=%.3fum  Z=%.3e  Phase=%.1f  AutoSens=%4.0e    ", ax.name, double(x),
                                  double(ir.m_fZMod), double(phase), double(r.ActiveSensitivity))
                         : Format("%c=%.3fum  Z=%.3e  Phase=%.1f  ManuSens=%4.0e   ", ax.name, double(x),
                                  double(ir.m_fZMod), double(phase), double(r.ActiveSensitivity));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        if (pr.m_iRangeChanged) {
            r.InitLivePlot(dc);
            pr.m_iRangeChanged = 0;
        }
        r.PointCount = ++i;
        if (i == n) break;
        const float re = std::fabs(pr.m_fZRe);
        if (r.EndCurrentMode == 1 && (re <= r.EndCurrentLevel || re >= r.CurrentMax)) g_bStopRun = 1;
        if (r.PollStopPause(dc) || r.Stopped) break;
    }
    // 10.
    EndImpedanceScan(r, axis, kind, half);
}

namespace {

// The height controller of the constant-impedance scan on the ratio |Z| / set point: its
// gains on the largest step M, the history starting from the set point itself. A ratio below
// 1 (the tip too far from an insulator) gives a step towards the surface.
struct ImpedanceRegulator {
    explicit ImpedanceRegulator(float m) : z({4 * m, 2 * m, 2 * m / 50}, true) { Reset(); }
    void Reset()
    {
        for (int k = 0; k < 3; ++k) z.Push(1);
    }
    ZController z;
};

}  // namespace

void RunPscConstantImpedance(CEcRun& r, DrawContext& dc)
{
    ImpRunState& ir = ImpedanceOf(r);
    ProbeRunState& pr = ProbeOf(r);
    const int axis = std::clamp(int(r.ScanDirection), 0, 2);
    const float travel = r.XDistance, setPoint = r.G3Word1, tolerance = r.TotalPoints / 100, M = r.MaxIncr;
    const int half = HalfOf(r);
    ir.m_freq = r.Frequency * 0.9999f;
    ir.m_fImpAmplitude = r.Amplitude;
    pr.m_fImpSetpoint = setPoint;
    // 1. The Z axis is no scan of this mode; then the refusals before anything moves.
    if (axis == 2) {
        r.ShowError(48);
        r.LoopRefused = 1;
        return;
    }
    if (!(setPoint > 0) || !std::isfinite(setPoint)) {
        r.ShowError(EngineErrors::kSetPointNotPositive);
        r.LoopRefused = 1;
        return;
    }
    const int n = ScanPointsOf(r, travel, half);
    if (n < 1) return;
    // At 900 Hz or less nothing is measured and the regulation would walk on a stale reading.
    if (!(ir.m_freq > 900)) {
        RefuseFrequency(r);
        return;
    }
    const int savedCode = r.SensitivityCode;
    const float savedSensitivity = r.Sensitivity;
    const int savedStages[3] = {r.Range8Words[0], r.Range8Words[1], r.Range8Words[2]};
    // 2, 3. Positioner: the stepper approaches, the piezo regulates.
    const int kind = ChooseScanPositioner(r, axis, travel, true);
    if (kind < 0) return;
    // 4. Live plot: height left, current right.
    const float step = travel > 0 ? r.IncrDist : -r.IncrDist;
    ir.m_si = step;
    r.ProbeWordPair[1] = axis;
    r.YAxisMagnitude /= 10;
    if (!(r.YAxisMagnitude > 0) || !std::isfinite(r.YAxisMagnitude)) r.YAxisMagnitude = r.Sensitivity > 0 ? r.Sensitivity : 1e-6f;
    r.YAxisMagnitude2 = r.YAxisMagnitude;
    FrameScanPanels(r, dc, travel, -2, 2, -r.YAxisMagnitude, r.YAxisMagnitude);
    // 5. Pre-run.
    r.PointCount = 0;
    r.SecondCurveJoined = 0;
    r.Stopped = 0;
    r.SetPotentials(0, r.ProbeE);
    bool ended = !ProbePreRun(r, dc);
    // 6. The band and one measurement where the probe stands.
    if (!ended) {
        const int band = SetupPscConstantImpedance(r, dc);
        ir.m_si = step;
        if (band < 0 && r.ReadStatus == CEcRun::ReadTimedOut) r.ShowError(EngineErrors::kLinkFailed);
        ended = band <= 0 || !MeasureImpedanceAtPoint(r, dc);
    }
    const float low = (1 - tolerance) * setPoint, high = (1 + tolerance) * setPoint;
    auto inside = [&] { return low < ir.m_fZMod && ir.m_fZMod < high; };
    ImpedanceRegulator reg(M);
    float zDist = 0, z = 0;
    // 7. The Z piezo to 40 µm, the tip as a whole 10 M further off.
    if (!ended) {
        SetStepperFlags(r, 0, 1, 0);
        const float p = g_fPiezoPosZ;
        if (p > 40 && p - 40 >= 5) {
            SetupPiezoLineScan(r, 2, 80, -(p - 40));
            MoveStepper(r, 3, (p - 40) - 10 * M);
        } else if (p <= 40 && 40 - p >= 5) {
            MoveStepper(r, 3, -(40 - p) - 10 * M);
            SetupPiezoLineScan(r, 2, 80, 40 - p);
        }
    }
    // 8. Approach with the Z stepper until the impedance lies within the tolerance.
    for (int k = 0; !ended; ++k) {
        if (g_dStagePosZ + z < 0 || g_dStagePosZ + z > pr.m_fStepperTravel) {
            r.WriteByte(27);
            r.ShowError(34);
            ended = true;
            break;
        }
        if (z == 0) z = -0.001f;
        MoveStepper(r, 3, z);
        zDist += z;
        if (!MeasureImpedanceAtPoint(r, dc)) {
            ended = true;
            break;
        }
        r.DrawStatus(dc, 100, r.StatusLineY,
                   Format("Approaching...    g_za=%.4fum  incr=%.4fum  z dist=%.2fum  Z=%.3e   ", g_dStagePosZ, double(z),
                          double(zDist), double(ir.m_fZMod)));
        reg.z.Push(ir.m_fZMod / setPoint);
        if (inside()) break;
        z = reg.z.Step(k < 5 ? M / 5 : M);
        if (r.PollStopPause(dc) || r.Stopped) ended = true;
    }
    // 9, 10. The ratios start again; the scan's positioner from where the approach ended.
    if (!ended) {
        reg.Reset();
        if (kind == 0) ReadStepperPosition(r, axis + 1);
        else MakePiezoRoom(r, axis, travel);
        SelectScanSettle(r, axis, kind);
        zDist = 0;
    }
    // 11. Per point: step, regulate the height, read the current.
    float x = 0;
    for (int i = 0; !ended && i < n;) {
        StepAlong(r, axis, kind, step);
        z = 0;
        for (;;) {
            if (z != 0) {
                // A move beyond the piezo's travel would be refused at every try: end here.
                if (!(g_fPiezoPosZ + z >= 0 && g_fPiezoPosZ + z <= pr.m_fPiezoRangeZ)) {
                    r.ShowError(33);
                    ended = true;
                    break;
                }
                MovePiezoZ(r, z);
                zDist += z;
            }
            if (!MeasureImpedanceAtPoint(r, dc)) {
                ended = true;
                break;
            }
            r.DrawStatus(dc, 100, pr.m_iInfoLineY,
                       Format("incr=%.4fum  z dist=%.2fum  Imp=%.3e     ", double(z), double(zDist), double(ir.m_fZMod)));
            reg.z.Push(ir.m_fZMod / setPoint);
            if (inside()) break;
            z = reg.z.Step(r.PointCount < 5 ? M / 5 : M);
            if (r.PollStopPause(dc) || r.Stopped) {
                ended = true;
                break;
            }
        }
        if (ended) break;
        // The DC current at the regulated height, on the gains the run started with.
        r.SetSensitivity(savedCode);
        r.SetRange8Temp(savedStages[0], savedStages[1], savedStages[2]);
        r.Sensitivity = savedSensitivity;
        const int32_t word221 = r.SineWords[4];
        r.SineWords[4] = 0;
        r.SendCommand(83);
        r.Sleep(25);
        const float current = ReadInstantCurrent(r, 0.1f);
        r.SineWords[4] = word221;
        r.SendCommand(83);
        if (r.ReadStatus != CEcRun::ReadOk) break;
        x += step;
        r.MainX[i] = x;
        r.MainY[i] = zDist;
        r.MainY[half + i] = current;
        r.LogValue(x);
        r.LogValue(zDist);
        r.LogValue(current);
        r.SelectFullPage(dc);
        r.StatusText = Format("Distance=%.2fum  Imp=%.3eohm  Z Dist=%.2fum  i=%.3eA", double(x), double(ir.m_fZMod),
                            double(zDist), double(current)) +
                     std::string(63, ' ');
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        // The two panels share the pen: each segment starts again from its own panel's
        // previous point.
        auto extend = [&](float y, float previous) {
            r.Plot.m_bPenUp = 1;
            if (i > 0) r.PlotFolded(dc, x - step, previous);
            r.PlotFolded(dc, x, y);
        };
        r.SetupViewport(dc);
        r.RescaleLivePlot(dc, zDist);
        extend(zDist, i > 0 ? r.MainY[i - 1] : 0);
        r.SetupViewportDual(dc);
        r.RescaleRightPanel(dc, current);
        extend(current, i > 0 ? r.MainY[half + i - 1] : 0);
        r.SelectFullPage(dc);
        if (pr.m_iRangeChanged) {
            r.InitLivePlot(dc);
            pr.m_iRangeChanged = 0;
        }
        r.PointCount = ++i;
        if (i == n) break;
        if (r.PollStopPause(dc) || r.Stopped) break;
    }
    // 12.
    EndImpedanceScan(r, axis, kind, half);
}
