// The constant-current probe scan curve: the tip approaches until the probe current reaches
// the set point, then moves along X or Y in equal increments; at every position the PC
// regulates the height until the current is back at the set point and records the height
// change from the first position.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/EngineErrors.h"
#include "run/LoopSupport.h"
#include "run/RunFlags.h"
#include "variants/probe/ProbeGlobals.h"
#include "variants/probe/ProbeRegulationParts.h"
#include "variants/probe/ProbeRunSupport.h"
#include "variants/probe/ProbeTexts.h"
#include "variants/probe/ZController.h"

void CEcRun::RunPscConstantCurrent(DrawContext& dc)
{
    const int axis = std::clamp(int(ScanDirection), 0, 2);
    // 1. There is no constant-current scan along Z.
    if (axis == 2) {
        ShowError(47);
        LoopRefused = 1;
        return;
    }
    const float setPoint = std::fabs(Current), g = MaxIncr, tolerance = TotalPoints;
    if (!(setPoint > 0) || !std::isfinite(setPoint)) {
        ShowError(EngineErrors::kSetPointNotPositive);
        LoopRefused = 1;
        return;
    }
    const float travel = XDistance, d = std::fabs(travel);
    float incr = IncrDist;
    // A travel shorter than one increment would never end its point count.
    const int n = ProbeScanPoints(travel, incr);
    if (n < 1 || !MainBuffersOk()) {
        ShowError(n < 1 ? 36 : EngineErrors::kNoMemory);
        LoopRefused = 1;
        return;
    }
    if (!(g > 0) || !std::isfinite(g) || !(IncrTime > 0)) {
        LoopRefused = 1;
        return;
    }
    const float range = axis == 0 ? g_fPiezoRangeX : g_fPiezoRangeY;
    const float pos = axis == 0 ? g_fPiezoPosX : g_fPiezoPosY;
    // 2. Positioner: 1 the piezo moves sideways, 0 the stepper; the other holds the height.
    int kind = d > range ? 0 : 1;
    if (PositionerMode == 1) kind = 0;
    else if (PositionerMode == 2 && kind == 0)
        ShowMessage(ProbeText::kScanTooLong, ProbeText::kCaptionWarning, MB_OK);
    ProbeWordPair[0] = kind;
    m_iUseStepper = 1;
    m_iUsePiezo = 1;
    // 3.
    PreparePositioner();
    if (!LinkOK || !m_iStepperOk || !g_iStepperReady) return;
    if (kind == 1 && (InstrumentModel == 2610 || InstrumentModel == 2620) && g_iClosedLoopPiezo &&
        !PiezoControllerReady(*this))
        return;
    // 4. The stepper's travel along the scan.
    if (kind == 0) {
        const double p = axis == 0 ? g_dStagePosX : g_dStagePosY;
        if (m_fStepperTravel < p + travel || p + travel < 0) {
            ShowError(34);
            return;
        }
    }
    // 5. Front end and preconditioning.
    SetSensitivity(SensitivityCode);
    SetRange8Temp(Range8Words[0], Range8Words[1], Range8Words[2]);
    SetRange121(Range121Word);
    SetRange122(Range122Words[0], Range122Words[1], Range122Words[2]);
    SetPotentials(0, ProbeE);
    SetBiasNegative(SubtE);
    Stopped = 0;
    m_fSignScale1 = 1;
    if (PrecondOn && PreRunPreconditioning(dc)) return;
    SetPotentials(0, ProbeE);
    SetBiasNegative(SubtE);
    SetSwitches6(Switch6Words[0], Switch6Words[1], Switch6Words[2]);
    g_bStopRun = 0;
    // 6. Live plot: height against the position.
    m_si = travel > 0 ? incr : -incr;
    const float hStep = m_fHeightStep > 0 ? m_fHeightStep : 1.0f;
    Plot.m_iImageQuantity = ControlMode;
    ProbeImageState = ProbeImageState2 = ControlMode;
    Plot.ClearPage(dc);
    Plot.m_fXMin = std::min(travel, 0.0f), Plot.m_fXMax = std::max(travel, 0.0f);
    Plot.m_fYMin = -hStep, Plot.m_fYMax = hStep;
    Plot.SetAxisTitles();
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    SelectFullPage(dc);
    // 7. Moves are executed at once from here on.
    SetStepperSpeedWords(*this, 2000);
    SetStepperFlags(*this, 0, 0, 0);
    m_iStepperMaskBit8 = 0;
    // 8. Room for the piezo along the scan: the stepper takes the shortfall and the piezo
    // moves back by as much.
    const bool fits = (travel > 0 && d < range - pos) || (travel < 0 && d < pos);
    if (kind == 1 && !fits) {
        const float s = travel > 0 ? d - (range - pos) : d - pos;
        MoveStepper(axis + 1, travel > 0 ? s : -s);
        SetupPiezoLineScan(axis, 80, travel > 0 ? -s : s);
    }
    // 9. The Z move words for the stepper increments of the approach, filled without moving.
    RunWordA = n;
    SetStepperSpeedWords(*this, 200);
    m_iStepperHold = 1;
    MoveStepperByZ(-0.01);
    m_iStepperHold = 0;
    // 10. The Z piezo to 40 µm with the stepper taking the difference, then 100 G back.
    const bool stepperHeight = InstrumentModel == 2600;
    if (!stepperHeight) {
        const float q = std::fabs(g_fPiezoPosZ - 40);
        if (g_fPiezoPosZ > 40) {
            SetupPiezoLineScan(2, 80, -q);
            MoveStepper(3, q - 100 * g);
        } else {
            MoveStepper(3, -q - 100 * g);
            SetupPiezoLineScan(2, 80, q);
        }
    }
    const float line = MainsCycles(*this, 1);
    auto current = [&](float sum, float count) {
        const float u = float(((sum / count - 32768) * AdcFullScale / 32768 - AdcOffset) / AdcGain);
        return std::fabs(Sensitivity * u);
    };
    ReadSilenceLimitMs = int32_t(std::min(double(IncrTime) * 1000.0, 1e8)) + 5000;
    bool stopped = false;
    // 11. The bulk current: line-cycle readings until two agree.
    CellOn();
    const uint32_t t0 = GetTickCount();
    float i = 0, previous = 1e-15f;
    for (;;) {
        i = std::fabs(ReadInstantCurrent(line));
        if (ReadStatus != ReadOk) {
            stopped = true;
            break;
        }
        DrawStatus(dc, 100, StatusLineY, Format("Quiet Time =%.1f  i=%.3eA  ", (GetTickCount() - t0) / 1000.0, double(i)));
        PumpMessages();
        if (g_bStopRun) {
            stopped = true;
            break;
        }
        if (ReadingsAgree(i, previous)) break;
        previous = i;
    }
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
            WriteByte(27);
            ShowError(insulator ? 45 : 46);
            return false;
        }
        return true;
    };
    // 12. Approach with the Z stepper inside the regulation mode.
    if (!stopped) {
        DrawStatus(dc, 100, StatusLineY, std::string(60, ' '));
        PositionerMode2 = 3;
        SendCommand(89);
        const double zStart = g_dStagePosZ;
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
            i = current(sum, float(AdcSampleCount));
            DrawStatus(dc, 100, StatusLineY,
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
            ReadByteWait(dc);
            if (loops::ReadFailed(*this) || PollStopPause(dc)) {
                stopped = true;
                break;
            }
        }
    }
    // 13. The scan.
    Stopped = 0;
    PointCount = 0;
    SecondCurveJoined = 0;
    if (!stopped) {
        WriteByte(27);
        PumpedWait(100);
    }
    m_iRowsDone = m_iColsDone = m_iRowPos = m_iColPos = 0;
    float x = 0, z0 = 0;
    auto height = [&] { return stepperHeight ? float(g_dStagePosZ) : g_fPiezoPosZ; };
    for (int k = 0; k < n && !stopped; ++k) {
        // Sideways by one increment.
        if (kind == 0) {
            SetStepperSpeedWords(*this, std::min(50 * std::fabs(m_si), m_fStepperSpeedLimit));
            if (axis == 0) MoveStepperByX(m_si);
            else MoveStepperByY(m_si);
        } else if (axis == 0) {
            MovePiezoX(m_si);
        } else {
            MovePiezoY(m_si);
        }
        if (stepperHeight) {
            SetStepperSpeedWords(*this, 32);
            m_iStepperHold = 1;
            MoveStepperByZ(0.01);
            m_iStepperHold = 0;
        }
        // Line-cycle readings until two agree, then the first height step.
        previous = 0;
        for (;;) {
            i = std::fabs(ReadInstantCurrent(line));
            if (ReadStatus != ReadOk) {
                stopped = true;
                break;
            }
            PumpMessages();
            if (g_bStopRun) {
                stopped = true;
                break;
            }
            if (ReadingsAgree(i, previous)) break;
            previous = i;
        }
        if (stopped || !regulate(i)) break;
        AdcSampleCount = int32_t(std::clamp(std::trunc(double(IncrTime) / ConversionTime), 1.0, 65535.0));
        PositionerMode2 = 3;
        SendCommand(89);
        ::Sleep(1);
        // The height loop: one step and one reading per exchange until the current is back.
        while (!Stopped) {
            if (stepperHeight) {
                SendStepperIncrement(dz);
                g_dStagePosZ += dz;
                DrawStatus(dc, 100, m_iInfoLineY, Format("Stepper:  zincr=%.4fum       ", double(dz)));
            } else {
                if (g_fPiezoPosZ + dz < 0 || g_fPiezoPosZ + dz > g_fPiezoRangeZ) {
                    WriteByte(27);
                    ShowError(38);
                    stopped = true;
                    break;
                }
                g_fPiezoPosZ += dz;
                DrawStatus(dc, 100, m_iInfoLineY, Format("Piezo:  zincr=%.4fum     ", double(dz)));
                SendZPiezoTarget(*this, IncrTime / 4);
            }
            const float sum = ReadUInt32Wait(dc);
            if (loops::ReadFailed(*this)) {
                stopped = true;
                break;
            }
            i = current(sum, float(AdcSampleCount));
            if (stepperHeight) {
                ReadByteWait(dc);
                if (loops::ReadFailed(*this)) {
                    stopped = true;
                    break;
                }
            }
            if (k == 0) z0 = height();
            DrawStatus(dc, 100, StatusLineY,
                       Format(axis == 0 ? "X=%.3fum  H = %+.4fum  i=%.3eA                                       "
                                        : "Y=%.3fum  H = %+.4fum  i=%.3eA                                                  ",
                              double(x), double(height() - z0), double(i)));
            if (within(i)) break;
            if (!regulate(i) || PollStopPause(dc)) {
                stopped = true;
                break;
            }
        }
        if (stopped || Stopped) break;
        // The point is settled: its height from the first point's.
        WriteByte(27);
        Sleep(100);
        if (k == 0) z0 = height();
        const float h = height() - z0;
        x += m_si;
        MainX[k] = x;
        MainY[k] = h;
        LogValue(x);
        LogValue(h);
        // The height range grows by whole height steps and the plot is drawn again.
        bool grown = false;
        if (h > Plot.m_fYMax) {
            Plot.m_fYMax = std::max(h, Plot.m_fYMax + hStep * std::ceil((h - Plot.m_fYMax) / hStep));
            grown = true;
        }
        if (h < Plot.m_fYMin) {
            Plot.m_fYMin = std::min(h, Plot.m_fYMin - hStep * std::ceil((Plot.m_fYMin - h) / hStep));
            grown = true;
        }
        if (grown) InitLivePlot(dc);
        PlotFolded(dc, x, h);
        PointCount = k + 1;
        RunWordA -= 1;
    }
    // 14. End: the cell off; a piezo scan brings the Z piezo back to 0.
    ReadSilenceLimitMs = 0;
    g_bStopRun = 0;
    Stopped = 0;
    CellOff();
    if (kind == 1) {
        m_iPiezoSettleCountZ = 4, m_iPiezoSettleShiftZ = 2;
        SetupPiezoLineScan(2, 80, -g_fPiezoPosZ);
        g_fPiezoPosZ = 0;
        MovePiezoZ(0);
        m_iPiezoSettleCountZ = 64, m_iPiezoSettleShiftZ = 6;
        CenterClosedLoopPiezos();
    }
}
