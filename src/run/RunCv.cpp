#include <cmath>
#include <cstdlib>
#include <string>

#include "app/Globals.h"
#include "link/CalibrationGlobals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"
#include "techniques/catalogue/TechniqueId.h"

using loops::ReadFailed;

void CEcRun::RunCv(DrawContext& dc)
{
    // 1. Plan.
    CvPlanInput in = loops::CvInputOf(*this);
    in.irCompMode = IrCompMode;
    in.cellRcIndex = IrCompOption;
    in.adcFullScale = AdcFullScale;
    in.potentialGain = g_fAdcFs1;
    in.potentialOffset = g_fAdcOff1;
    const CvPlan plan = PlanCv(in);
    if (plan.showIrMessage) ShowMessage(LoopText::kIrCompScanRate, LoopText::kCaptionInfo, MB_OK);
    if (!plan.ok || !MainBuffersOk()) return;
    RunTailWords[5] = plan.currentInterrupt;
    RunTailWords[2] = plan.stepCodeHigh;
    RunTailWords[3] = plan.stepCodeLow;
    RunTailWords[4] = plan.startCode;
    if (!loops::ApplyCvPlan(*this, plan)) return;
    RunTailWords[7] = 0;
    if (ChannelSwap) {
        SetBiasNegative(0);
        SetSwitch86(1);
        SetSwitch87(0);
        SetRange121(Range121Word);
        SetRange122(Range122Words[0], Range122Words[1], Range122Words[2]);
        ActiveSensitivity = Sensitivity;
        RunTailWords[7] = 1;
    }
    YAxisMagnitude = plan.liveScale;
    Plot.m_fXMin = plan.xMin;
    Plot.m_fXMax = plan.xMax;
    Plot.m_fYMin = -YAxisMagnitude;
    Plot.m_fYMax = YAxisMagnitude;

    // 2. Live plot frame.
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);

    // 3, 4. Drop knock and pre-run steps.
    if (!loops::SweepPreRun(*this, dc)) return;

    // 5. Start.
    if (AutoSensitivity) SetSwitches6(Filter1, 4, 5);
    if (g_bSpectrometerOn) {
        SpectrometerWord = 1;
        SendCommand(141);
        Sleep(1);
    }
    SendCommand(13);
    WaitForStart(dc);
    int j = 0;
    g_bReverseAllowed = 1;
    loops::SweepExit exit{*this, j};
    const int mode = TransferMode;
    const bool buffered = mode == 0 || mode == 1;
    if (buffered) DrawStatus(dc, 100, StatusLineY, LoopText::kPostRunTransfer);
    StartTick = int32_t(GetTickCount());
    Reversed = 0;
    bool reversePending = false;
    uint32_t k = 0;
    PointCount = 0;
    ChargeOffset = 0;
    const uint32_t n = plan.totalPoints;
    loops::ExpectSweepPoints(*this, buffered, n);
    const int f = plan.readingsPerSample;
    const double si = SampleInterval;
    const double dE = std::trunc(si / 0.0001 + 0.5) * 0.0001;
    double e = InitE;
    if (si > 0.001001) {
        double offset = buffered ? dE : std::trunc(si * 1000 / 2) / 1000;
        e += SweepDirection ? offset : -offset;
    }
    const int segments = int(std::trunc(SweepSegments));
    const uint32_t capacity = uint32_t(std::min(DataLength, Capacity()));

    for (;;) {
        // 7. End and control checks.
        if (buffered) {
            if (k == n || k >= capacity) return;
        } else {
            if (loops::LiveSweepChecks(*this, dc, j, reversePending, segments, k == n || k >= capacity))
                return;
        }

        // 8. One sample.
        float c = 0;
        auto irReading = [&]() {
            if (!RunTailWords[5]) return true;
            float r = ReadUInt16Wait(dc);
            if (ReadFailed(*this)) return false;
            DrawStatus(dc, 100, StatusLineY2, Format(LoopText::kIrReading, double((r - 32768) * 10.256f / 32768 / 16)));
            return true;
        };
        switch (mode) {
        case 0:
        case 1:
            c = ReadUInt16Wait(dc);
            if (ReadFailed(*this)) return;
            break;
        case 2:
        case 3: {
            double sum = 0;
            for (int i = 0; i < f; ++i) {
                sum += ReadUInt16Wait(dc);
                if (ReadFailed(*this)) return;
            }
            c = float(sum / f);
            break;
        }
        case 4:
        case 5:
        case 6: {
            double sum = 0;
            for (int i = 0; i < f; ++i) {
                if (!irReading()) return;
                sum += mode == 4 ? ReadUInt32Wait(dc) : ReadUInt40Wait(dc);
                if (ReadFailed(*this)) return;
            }
            c = float(sum / f);
            break;
        }
        case 14:
            for (int i = 0; i < f; ++i) {
                SensitivityCode = ReadByteWait(dc);
                if (ReadFailed(*this)) return;
                if (!irReading()) return;
                c = ReadUInt16Wait(dc);
                if (ReadFailed(*this)) return;
            }
            break;
        default: return;
        }

        // 9 .. 11. Potential, range, signal.
        MainX[k] = float(e);
        if (mode == 14) {
            ActiveSensitivity = SensitivityScale(SensitivityCode);
            if (AccessoryCode == 3) ActiveSensitivity /= 10;
        }
        float v;
        if (mode >= 4 && mode <= 6)
            v = (AdcFullScale * (c / ConversionsPerSample - 32768) / 32768 - AdcOffset) / AdcGain;
        else
            v = ((c - 32768) * AdcFullScale / 32768 - AdcOffset) / AdcGain;

        // 12. Overflow: the point is kept.
        loops::MarkOverflow(*this, dc, v);

        // 13. Store, log, show, plot.
        const float y = loops::CurrentOf(*this, v);
        MainY[k] = y;
        ChargeOffset += y * SampleInterval / ScanRate;
        LogValue(MainX[k]);
        LogValue(MainY[k]);
        RescaleLivePlot(dc, y);
        const bool autoSens = mode == 14;
        if (TechniqueId == TechniqueId::Cv) {
            StatusText = autoSens ? Format(LoopText::kCvStatusAuto, long(j + 1), double(MainX[k]), double(y),
                                           double(ChargeOffset), double(ActiveSensitivity))
                                  : Format(LoopText::kCvStatus, long(j + 1), double(MainX[k]), double(y),
                                           double(ChargeOffset));
        } else if (InitEAtCenter) {
            StatusText = autoSens ? Format(LoopText::kLsvEocStatusAuto, double(OpenCircuitE), double(MainX[k]),
                                           double(y), double(ChargeOffset), double(ActiveSensitivity))
                                  : Format(LoopText::kLsvEocStatus, double(OpenCircuitE), double(MainX[k]),
                                           double(y), double(ChargeOffset));
        } else {
            StatusText = autoSens ? Format(LoopText::kLsvStatusAuto, double(MainX[k]), double(y),
                                           double(ChargeOffset), double(ActiveSensitivity))
                                  : Format(LoopText::kLsvStatus, double(MainX[k]), double(y), double(ChargeOffset));
        }
        DrawStatus(dc, 100, StatusLineY, StatusText);
        PlotFolded(dc, MainX[k], y);

        // 14. The next potential, reflected at the vertices.
        if (SweepDirection == 0) {
            e -= dE;
            if (e < LowE - 1e-6) {
                e = LowE + (LowE - e);
                SweepDirection = 1;
                ++j;
            }
        } else {
            e += dE;
            if (e > HighE + 1e-6) {
                e = HighE - (e - HighE);
                SweepDirection = 0;
                ++j;
            }
        }

        // 15, 16.
        if (CheckAbortConditions(y)) return;
        if (k < n) {
            ++k;
            PointCount = int32_t(k);
        }
        if (g_bLivePlotRepaint) InitLivePlot(dc);
    }
}
