// The constant-current probe scan curve: the tip approaches until the probe current reaches
// the set point, then moves along X or Y in equal increments; at every position the PC
// regulates the height until the current is back at the set point and records the height
// change from the first position.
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
#include "probe/ProbeRegulationParts.h"
#include "probe/ProbeRunSupport.h"
#include "probe/ProbeTexts.h"
#include "probe/ZController.h"

void RunPscConstantCurrent(CEcRun& r, DrawContext& dc)
{
    ImpRunState& ir = ImpedanceOf(r);
    ProbeRunState& pr = ProbeOf(r);
    const int axis = std::clamp(int(r.ScanDirection), 0, 2);
    // 1. There is no constant-current scan along Z.
    if (axis == 2) {
        r.ShowError(47);
        r.LoopRefused = 1;
        return;
    }
    const float setPoint = std::fabs(r.Current), g = r.MaxIncr, tolerance = r.TotalPoints;
    if (!(setPoint > 0) || !std::isfinite(setPoint)) {
        r.ShowError(EngineErrors::kSetPointNotPositive);
        r.LoopRefused = 1;
        return;
    }
    const float travel = r.XDistance, d = std::fabs(travel);
    float incr = r.IncrDist;
    // A travel shorter than one increment would never end its point count.
    const int n = ProbeScanPoints(travel, incr);
    if (n < 1 || !r.MainBuffersOk()) {
        r.ShowError(n < 1 ? 36 : EngineErrors::kNoMemory);
        r.LoopRefused = 1;
        return;
    }
    if (!(g > 0) || !std::isfinite(g) || !(r.IncrTime > 0)) {
        r.LoopRefused = 1;
        return;
    }
    const float range = axis == 0 ? g_fPiezoRangeX : g_fPiezoRangeY;
    const float pos = axis == 0 ? g_fPiezoPosX : g_fPiezoPosY;
    // 2. Positioner: 1 the piezo moves sideways, 0 the stepper; the other holds the height.
    int kind = d > range ? 0 : 1;
    if (r.PositionerMode == 1) kind = 0;
    else if (r.PositionerMode == 2 && kind == 0)
        ShowMessage(ProbeText::kScanTooLong, ProbeText::kCaptionWarning, MB_OK);
    r.ProbeWordPair[0] = kind;
    pr.m_iUseStepper = 1;
    pr.m_iUsePiezo = 1;
    // 3.
    PreparePositioner(r);
    if (!r.LinkOK || !pr.m_iStepperOk || !g_iStepperReady) return;
    if (kind == 1 && (r.InstrumentModel == 2610 || r.InstrumentModel == 2620) && g_iClosedLoopPiezo &&
        !PiezoControllerReady(r))
        return;
    // 4. The stepper's travel along the scan.
    if (kind == 0) {
        const double p = axis == 0 ? g_dStagePosX : g_dStagePosY;
        if (pr.m_fStepperTravel < p + travel || p + travel < 0) {
            r.ShowError(34);
            return;
        }
    }
    // 5. Front end and preconditioning.
    r.SetSensitivity(r.SensitivityCode);
    r.SetRange8Temp(r.Range8Words[0], r.Range8Words[1], r.Range8Words[2]);
    r.SetRange121(r.Range121Word);
    r.SetRange122(r.Range122Words[0], r.Range122Words[1], r.Range122Words[2]);
    r.SetPotentials(0, r.ProbeE);
    r.SetBiasNegative(r.SubtE);
    r.Stopped = 0;
    pr.m_fSignScale1 = 1;
    if (r.PrecondOn && r.PreRunPreconditioning(dc)) return;
    r.SetPotentials(0, r.ProbeE);
    r.SetBiasNegative(r.SubtE);
    r.SetSwitches6(r.Switch6Words[0], r.Switch6Words[1], r.Switch6Words[2]);
    g_bStopRun = 0;
    // 6. Live plot: height against the position.
    ir.m_si = travel > 0 ? incr : -incr;
    const float hStep = pr.m_fHeightStep > 0 ? pr.m_fHeightStep : 1.0f;
    r.Plot.m_iImageQuantity = r.ControlMode;
    r.ProbeImageState = r.ProbeImageState2 = r.ControlMode;
    r.Plot.ClearPage(dc);
    r.Plot.m_fXMin = std::min(travel, 0.0f), r.Plot.m_fXMax = std::max(travel, 0.0f);
    r.Plot.m_fYMin = -hStep, r.Plot.m_fYMax = hStep;
    r.Plot.SetAxisTitles();
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    r.SelectFullPage(dc);
    // 7. Moves are executed at once from here on.
    SetStepperSpeedWords(r, 2000);
    SetStepperFlags(r, 0, 0, 0);
    pr.m_iStepperMaskBit8 = 0;
    // 8. Room for the piezo along the scan: the stepper takes the shortfall and the piezo
    // moves back by as much.
    const bool fits = (travel > 0 && d < range - pos) || (travel < 0 && d < pos);
    if (kind == 1 && !fits) {
        const float s = travel > 0 ? d - (range - pos) : d - pos;
        MoveStepper(r, axis + 1, travel > 0 ? s : -s);
        SetupPiezoLineScan(r, axis, 80, travel > 0 ? -s : s);
    }
    // 9. The Z move words for the stepper increments of the approach, filled without moving.
    r.RunWordA = n;
    SetStepperSpeedWords(r, 200);
    pr.m_iStepperHold = 1;
    MoveStepperByZ(r, -0.01);
    pr.m_iStepperHold = 0;
    // 10. The Z piezo to 40 µm with the stepper taking the difference, then 100 G back.
    const bool stepperHeight = r.InstrumentModel == 2600;
    if (!stepperHeight) {
        const float q = std::fabs(g_fPiezoPosZ - 40);
        if (g_fPiezoPosZ > 40) {
            SetupPiezoLineScan(r, 2, 80, -q);
            MoveStepper(r, 3, q - 100 * g);
        } else {
            MoveStepper(r, 3, -q - 100 * g);
            SetupPiezoLineScan(r, 2, 80, q);
        }
    }
    const float line = MainsCycles(r, 1);
    auto current = [&](float sum, float count) {
        const float u = float(((sum / count - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / r.AdcGain);
        return std::fabs(r.Sensitivity * u);
    };
    r.ReadSilenceLimitMs = int32_t(std::min(double(r.IncrTime) * 1000.0, 1e8)) + 5000;
    bool stopped = false;
    // 11. The bulk current: line-cycle readings until two agree.
    r.CellOn();
    const uint32_t t0 = GetTickCount();
    float i = 0;
    stopped = !ReadUntilSteady(r, line, 1e-15f, i, [&](float v) {
        r.DrawStatus(dc, 100, r.StatusLineY, Format("Quiet Time =%.1f  i=%.3eA  ", (GetTickCount() - t0) / 1000.0, double(v)));
    });
    const float ib = i;
    // A set point below the bulk current means an insulating surface: the current falls as
    // the tip comes closer.
    const bool insulator = setPoint < ib;
    ZController z(ConstantCurrentGains(g), !insulator);
    float dz = -0.001f;
    const auto within = [&](float reading) {
        return setPoint * (1 - tolerance / 100) < reading && reading < setPoint * (1 + tolerance / 100);
    };
    // The regulation step and the plausibility of the surface assumed.
    auto regulate = [&](float reading) {
        z.Push(reading / setPoint);
        dz = z.Step(g);
        if (insulator ? reading > 1.25f * ib : reading < 0.75f * ib) {
            r.WriteByte(27);
            r.ShowError(insulator ? 45 : 46);
            return false;
        }
        return true;
    };
    // 12. Approach with the Z stepper inside the regulation mode.
    if (!stopped) {
        r.DrawStatus(dc, 100, r.StatusLineY, std::string(60, ' '));
        r.PositionerMode2 = 3;
        r.SendCommand(89);
        const double zStart = g_dStagePosZ;
        for (;;) {
            float sum = 0;
            if (!StepperZWithinTravel(r, dz) || !StepperApproachStep(r, dc, dz, sum)) {
                stopped = true;
                break;
            }
            i = current(sum, float(r.AdcSampleCount));
            r.DrawStatus(dc, 100, r.StatusLineY,
                       Format("Approaching...  incr=%.4fum  z dist=%.2f  i=%.3eA     ", double(dz),
                              g_dStagePosZ - zStart, double(i)));
            const bool reached = insulator ? i < setPoint * (1 + tolerance / 100) : i > setPoint * (1 - tolerance / 100);
            if (reached) {
                z.Push(i / setPoint);
                break;
            }
            if (!regulate(i)) {
                stopped = true;
                break;
            }
            r.ReadByteWait(dc);
            if (loops::ReadFailed(r) || r.PollStopPause(dc)) {
                stopped = true;
                break;
            }
        }
    }
    // 13. The scan.
    r.Stopped = 0;
    r.PointCount = 0;
    r.SecondCurveJoined = 0;
    if (!stopped) {
        r.WriteByte(27);
        r.PumpedWait(100);
    }
    pr.m_iRowsDone = pr.m_iColsDone = pr.m_iRowPos = pr.m_iColPos = 0;
    float x = 0, z0 = 0;
    auto height = [&] { return stepperHeight ? float(g_dStagePosZ) : g_fPiezoPosZ; };
    for (int k = 0; k < n && !stopped; ++k) {
        // Sideways by one increment.
        if (kind == 0) {
            SetStepperSpeedWords(r, std::min(50 * std::fabs(ir.m_si), pr.m_fStepperSpeedLimit));
            if (axis == 0) MoveStepperByX(r, ir.m_si);
            else MoveStepperByY(r, ir.m_si);
        } else if (axis == 0) {
            MovePiezoX(r, ir.m_si);
        } else {
            MovePiezoY(r, ir.m_si);
        }
        if (stepperHeight) {
            SetStepperSpeedWords(r, 32);
            pr.m_iStepperHold = 1;
            MoveStepperByZ(r, 0.01);
            pr.m_iStepperHold = 0;
        }
        // Line-cycle readings until two agree, then the first height step.
        stopped = !ReadUntilSteady(r, line, 0, i);
        if (stopped || !regulate(i)) break;
        r.AdcSampleCount = int32_t(std::clamp(std::trunc(double(r.IncrTime) / r.ConversionTime), 1.0, 65535.0));
        r.PositionerMode2 = 3;
        r.SendCommand(89);
        ::Sleep(1);
        // The height loop: one step and one reading per exchange until the current is back.
        while (!r.Stopped) {
            if (stepperHeight) {
                SendStepperIncrement(r, dz);
                g_dStagePosZ += dz;
                r.DrawStatus(dc, 100, pr.m_iInfoLineY, Format("Stepper:  zincr=%.4fum       ", double(dz)));
            } else {
                if (g_fPiezoPosZ + dz < 0 || g_fPiezoPosZ + dz > g_fPiezoRangeZ) {
                    r.WriteByte(27);
                    r.ShowError(38);
                    stopped = true;
                    break;
                }
                g_fPiezoPosZ += dz;
                r.DrawStatus(dc, 100, pr.m_iInfoLineY, Format("Piezo:  zincr=%.4fum     ", double(dz)));
                SendZPiezoTarget(r, r.IncrTime / 4);
            }
            const float sum = r.ReadUInt32Wait(dc);
            if (loops::ReadFailed(r)) {
                stopped = true;
                break;
            }
            i = current(sum, float(r.AdcSampleCount));
            if (stepperHeight) {
                r.ReadByteWait(dc);
                if (loops::ReadFailed(r)) {
                    stopped = true;
                    break;
                }
            }
            if (k == 0) z0 = height();
            r.DrawStatus(dc, 100, r.StatusLineY,
                       Format(axis == 0 ? "X=%.3fum  H = %+.4fum  i=%.3eA                                       "
                                        : "Y=%.3fum  H = %+.4fum  i=%.3eA                                                  ",
                              double(x), double(height() - z0), double(i)));
            if (within(i)) break;
            if (!regulate(i) || r.PollStopPause(dc)) {
                stopped = true;
                break;
            }
        }
        if (stopped || r.Stopped) break;
        // The point is settled: its height from the first point's.
        r.WriteByte(27);
        r.Sleep(100);
        if (k == 0) z0 = height();
        const float h = height() - z0;
        x += ir.m_si;
        r.MainX[k] = x;
        r.MainY[k] = h;
        r.LogValue(x);
        r.LogValue(h);
        // The height range grows by whole height steps and the plot is drawn again.
        bool grown = false;
        if (h > r.Plot.m_fYMax) {
            r.Plot.m_fYMax = std::max(h, r.Plot.m_fYMax + hStep * std::ceil((h - r.Plot.m_fYMax) / hStep));
            grown = true;
        }
        if (h < r.Plot.m_fYMin) {
            r.Plot.m_fYMin = std::min(h, r.Plot.m_fYMin - hStep * std::ceil((r.Plot.m_fYMin - h) / hStep));
            grown = true;
        }
        if (grown) r.InitLivePlot(dc);
        r.PlotFolded(dc, x, h);
        r.PointCount = k + 1;
        r.RunWordA -= 1;
    }
    // 14. End: the cell off; a piezo scan brings the Z piezo back to 0.
    r.ReadSilenceLimitMs = 0;
    g_bStopRun = 0;
    r.Stopped = 0;
    r.CellOff();
    if (kind == 1) {
        pr.m_iPiezoSettleCountZ = 4, pr.m_iPiezoSettleShiftZ = 2;
        SetupPiezoLineScan(r, 2, 80, -g_fPiezoPosZ);
        g_fPiezoPosZ = 0;
        MovePiezoZ(r, 0);
        pr.m_iPiezoSettleCountZ = 64, pr.m_iPiezoSettleShiftZ = 6;
        CenterClosedLoopPiezos(r);
    }
}
