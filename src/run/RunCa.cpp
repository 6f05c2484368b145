// Chronoamperometry: the potential steps between the two step potentials, one current per
// sample interval against time; the two-channel loop records a second electrode's current or
// an auxiliary voltage beside it in a right-hand panel.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/EcApp.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"

using loops::ReadFailed;

namespace {

// The plan's words into the engine (the frame of command 16 or 17 reads them).
void ApplyStepPlan(CEcRun& r, const StepPlan& p)
{
    if (p.setCurrentInterrupt) {
        r.RunTailWords[5] = p.currentInterrupt;
        r.RunTailWords[6] = 0;
    }
    r.SampleInterval = p.sampleInterval;
    r.PulseWidth = p.pulseWidth;
    r.SweepSegments = p.steps;
    r.DataLength = std::min(p.dataLength, r.Capacity());
    r.RunWordA = int32_t(p.totalPoints);
    r.RunWordB = p.pointsPerStep;
    r.TransferMode = p.mode;
    r.AveragingCount = p.smpl1;
    r.AveragingShift = p.smpl2;
    r.ConversionsPerSample = p.conversionsPerSample;
    r.SetSampleTimer(p.sampleInterval);
}

int WidthOfMode(int mode)
{
    switch (mode % 10) {
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    default: return 2;
    }
}

}  // namespace

StepPlan PlanStepsFor(CEcRun& r, StepVariant variant, int chargeRange)
{
    StepPlanInput in;
    in.sampleInterval = r.SampleInterval;
    in.pulseWidth = r.PulseWidth;
    in.steps = r.SweepSegments;
    in.irCompMode = r.IrCompMode;
    in.cellRcIndex = r.IrCompOption;
    in.chargeRange = chargeRange;
    in.capacity = std::min(r.DataLength > 0 ? r.DataLength : r.Capacity(), r.Capacity());
    in.smpl1 = r.AveragingCount;
    in.smpl2 = r.AveragingShift;
    in.variant = variant;
    in.k = loops::ConstantsOf(r);
    return PlanSteps(in);
}

void CEcRun::RunCa(DrawContext& dc)
{
    // 1. Plan.
    const StepPlan plan = PlanStepsFor(*this, StepVariant::Ca, 0);
    if (plan.showIrMessage) ShowMessage(LoopText::kIrCompInterval, LoopText::kCaptionInfo, MB_OK);
    if (!plan.ok || !MainBuffersOk()) return;
    ApplyStepPlan(*this, plan);

    // 2 .. 6. Axes and the pre-run steps.
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    if (!loops::StepPreRun(*this, dc)) return;

    // 7. Start.
    SendCommand(16);
    WaitForStart(dc);
    StartTick = int32_t(GetTickCount());
    loops::ExpectTimedPoints(*this, SampleInterval);
    ChargeOffset = 0;
    PointCount = 0;
    const int mode = TransferMode;
    const int width = WidthOfMode(mode);
    const float n = mode >= 3 ? ConversionsPerSample : 1;
    const float si = SampleInterval;
    const uint32_t total = std::min<uint32_t>(plan.totalPoints, uint32_t(DataLength));

    // 8. The points.
    for (uint32_t i = 0; i < total; ++i) {
        MainX[i] = float(i + 1) * si;
        if ((mode == 4 || mode == 5) && RunTailWords[5]) {
            float ir = ReadUInt16Wait(dc);
            if (ReadFailed(*this)) break;
            DrawStatus(dc, 100, StatusLineY2, Format(LoopText::kIrReading, double((ir - 32768) * 10.256f / 32768 / 16)));
        }
        float c = loops::ReadWidth(*this, dc, width);
        if (ReadFailed(*this)) break;
        if (mode >= 3) c /= n;
        const float v = ((c - 32768) * AdcFullScale / 32768 - AdcOffset) / AdcGain;
        loops::MarkOverflow(*this, dc, v);
        const float y = loops::CurrentOf(*this, v);
        MainY[i] = y;
        ChargeOffset += y * si;
        StatusText = Format(LoopText::kCaStatus, double(MainX[i]), double(y));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        LogValue(MainX[i]);
        LogValue(MainY[i]);
        RescaleLivePlot(dc, y);
        PlotFolded(dc, MainX[i], y);
        PointCount = int32_t(i + 1);
        if (mode >= 2 && PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        if (CheckAbortConditions(y)) break;
    }
    // 9. No stop bytes after the last point: the instrument ends by itself.
    RunCountWord = plan.pointsPerStep;
}

void CEcRun::RunCaTwoChannel(DrawContext& dc)
{
    // 1, 2. The second channel and the swapped electrodes.
    RunTailWords[6] = AuxInputOn ? 2 : 1;
    RunWordD = ChannelSwap ? 1 : 0;
    if (ChannelSwap) {
        Cmd3Word = PotentialCode(InitE2);
        SetBiasCode(InitE);
        const int keepBias = BiasCode;
        SetBiasCode(HighE);
        const int high = BiasCode;
        SetBiasCode(LowE);
        const int low = BiasCode;
        BiasCode = keepBias;
        Cmd13Word6[0] = high;
        Cmd13Word6[1] = low;
        if (int(InitPN) == 0) std::swap(Cmd13Word6[0], Cmd13Word6[1]);
        std::swap(ActiveSensitivity, ActiveSensitivity2);
        YAxisMagnitude = ActiveSensitivity;
        YAxisMagnitude2 = ActiveSensitivity2;
    }

    // 3. Plan.
    const StepPlan plan = PlanStepsFor(*this, StepVariant::CaTwoChannel, 0);
    if (!plan.ok || !MainBuffersOk()) return;
    ApplyStepPlan(*this, plan);
    if (plan.sampleTimerTwice) SetSampleTimer(plan.sampleInterval);
    DebugPrintf(LoopText::kCaDiagnostic, double(SampleInterval), int(TransferMode), int(AveragingCount),
                int(AveragingShift));

    // 4. Two panels.
    const float xMax = PulseWidth * SweepSegments;
    PanelRanges[0] = PanelRanges[4] = 0;
    PanelRanges[1] = PanelRanges[5] = xMax;
    PanelRanges[2] = -YAxisMagnitude;
    PanelRanges[3] = YAxisMagnitude;
    SetupViewport(dc);
    Plot.m_bAuxVoltage = 0;
    Plot.SetAxisTitles();
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    PanelRanges[2] = Plot.m_fYMin;
    PanelRanges[3] = Plot.m_fYMax;
    if (AuxInputOn) {
        Plot.m_bAuxVoltage = 1;
        YAxisMagnitude2 = 1e-5f;
    } else {
        Plot.m_bAuxVoltage = 0;
    }
    PanelRanges[6] = -YAxisMagnitude2;
    PanelRanges[7] = YAxisMagnitude2;
    SetupViewportDual(dc);
    Plot.SetAxisTitles();
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    SelectFullPage(dc);

    // Pre-run and start.
    if (!loops::StepPreRun(*this, dc)) return;
    loops::SecondChannelExit rearrange{*this};
    SendCommand(16);
    WaitForStart(dc);
    StartTick = int32_t(GetTickCount());
    loops::ExpectTimedPoints(*this, SampleInterval);
    ChargeOffset = 0;
    PointCount = 0;
    const int mode = TransferMode;
    const int width = WidthOfMode(mode);
    const float n = mode >= 23 ? float(AveragingShift) * 65536 + float(AveragingCount) : 1;
    ConversionsPerSample = n;
    const float si = SampleInterval;
    const int half = DataLength / 2;
    const uint32_t total = std::min<uint32_t>(plan.totalPoints, uint32_t(half));

    for (uint32_t i = 0; i < total; ++i) {
        MainX[i] = float(i + 1) * si;
        float a = loops::ReadWidth(*this, dc, width);
        if (ReadFailed(*this)) break;
        float b = loops::ReadWidth(*this, dc, width);
        if (ReadFailed(*this)) break;
        SelectFullPage(dc);
        if (mode >= 23) {
            a /= n;
            b /= n;
        }
        const float va = ((a - 32768) * AdcFullScale / 32768 - AdcOffset) / AdcGain;
        const float vb = ((b - 32768) * AdcFullScale2 / 32768 - AdcOffset2) / AdcGain2;
        if (std::fabs(va) > OverflowLevel) {
            if (!Overflow) MessageBeep(0);
            DrawStatus(dc, 100, StatusLineY2, LoopText::kOverflow1);
            Overflow = 1;
        }
        if (std::fabs(vb) > OverflowLevel) {
            if (!Overflow2) MessageBeep(0);
            DrawStatus(dc, 5100, StatusLineY2, LoopText::kOverflow2);
            Overflow2 = 1;
        }
        float y1 = -va * ActiveSensitivity;
        float y2 = AuxInputOn ? -vb : -vb * ActiveSensitivity2;
        if (CurrentPolarity == 0) {
            y1 = -y1;
            y2 = -y2;
        }
        MainY[i] = y1;
        MainY[half + i] = y2;
        ChargeOffset += y1 * si;
        StatusText = Format(AuxInputOn ? LoopText::kCaStatusAux : LoopText::kCaStatusI2, double(MainX[i]), double(y1),
                            double(y2));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        LogValue(MainX[i]);
        LogValue(y1);
        LogValue(y2);
        SetupViewport(dc);
        RescaleLivePlot(dc, y1);
        PlotFolded(dc, MainX[i], y1);
        SetupViewportDual(dc);
        RescaleRightPanel(dc, y2);
        PlotFolded(dc, MainX[i], y2);
        SelectFullPage(dc);
        PointCount = int32_t(i + 1);
        if (mode >= 22 && PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        if (CheckAbortConditions(y1) || CheckAbortConditions(y2)) break;
    }
    RunCountWord = plan.pointsPerStep;
}
