// Chronocoulometry: the steps of chronoamperometry with the charge recorded, integrated on the
// PC from the sampled current or, on the charge ranges, read from the instrument's integrator
// with its baseline subtracted and its resets repaired.
#include <algorithm>
#include <cmath>
#include <string>

#include "link/CalibrationGlobals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"

using loops::ReadFailed;

void CEcRun::RunCc(DrawContext& dc)
{
    const bool integrator = SensitivityIndex >= 12;
    const StepPlan plan = PlanStepsFor(*this, StepVariant::Cc, integrator ? 1 : 0);
    if (!plan.ok || !MainBuffersOk()) return;
    SampleInterval = plan.sampleInterval;
    PulseWidth = plan.pulseWidth;
    SweepSegments = plan.steps;
    DataLength = std::min(plan.dataLength, Capacity());
    RunWordA = int32_t(plan.totalPoints);
    RunWordB = plan.pointsPerStep;
    AveragingCount = plan.smpl1;
    AveragingShift = plan.smpl2;
    ConversionsPerSample = plan.conversionsPerSample;
    SetSampleTimer(plan.sampleInterval);
    // The plan raised the integrator's modes already; the frame carries them from step 4 on.
    const int mode = plan.mode;
    TransferMode = integrator ? std::max(0, mode - 10) : mode;

    // 1. Axes, knocks, preconditioning.
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    loops::Knocks(*this, 600, 100);
    if (PrecondOn && (PrecondT1 > 0 || PrecondT2 > 0 || PrecondT3 > 0)) {
        CellOn();
        if (PreRunPreconditioning(dc)) return;
        CellOff();
    }
    // 2. The integrator switched in.
    if (integrator) {
        SensitivityCode = 4;
        ActiveSensitivity = 1e-4f;
        SetMode120(4, 0, 0, 0);
    }
    // 3. Cell, quiet time, rotator.
    CellOn();
    if (PreRunTriggerAndQuiet(dc)) return;
    if (!LinkOK) return;
    if (RotateDuringRun) RotatorOn();
    else RotatorOff();
    // 4. The integrator's range and reset marks.
    RunTailWords[1] = 0;
    if (integrator) {
        TransferMode = mode;
        const IntegratorRange range = IntegratorRangeOf(SensitivityIndex);
        ActiveSensitivity = range.scale;
        for (int k = 0; k < 3; ++k) CcRangeBits[k] = range.bits[k];
        Range8Words[0] = CcRangeBits[0];
        SetMode120(10, CcRangeBits[0], CcRangeBits[1], CcRangeBits[2]);
        RunTailWords[1] = (mode == 12 && SensitivityIndex == 12) ? 1 : 0;
    }

    // 5. Start.
    SendCommand(integrator ? 17 : 16);
    WaitForStart(dc);
    StartTick = int32_t(GetTickCount());
    loops::ExpectTimedPoints(*this, SampleInterval);
    const float n = float(AveragingShift) * 65536 + float(AveragingCount);
    float q = 0, previous = 0, baseline = 0;
    const float s = ActiveSensitivity;
    const float g = g_fCcCap;
    auto convert = [&](float c) { return ((c - 32768) * AdcFullScale / 32768 - AdcOffset) / AdcGain; };

    // 6. The baseline: two readings straight from the port, the second kept. A silent
    // instrument ends the run here like a lost line.
    if (integrator) {
        for (int k = 0; k < 2; ++k) {
            const float c = float(Port.ReadUInt16());
            if (Port.m_bTimedOut) {
                PortReadTimedOut();
                return;
            }
            baseline = convert(c);
        }
    }

    const float si = SampleInterval;
    const bool marks = RunTailWords[1] == 1;
    const bool polls = !(mode == 0 || mode == 1 || mode == 10 || mode == 11);
    const uint32_t total = std::min<uint32_t>(plan.totalPoints, uint32_t(DataLength));
    int countdown = 0;
    float offset = 0;
    PointCount = 0;
    ChargeOffset = 0;
    for (uint32_t i = 0; i < total; ++i) {
        // 7, 8. Read and convert.
        MainX[i] = float(i + 1) * si;
        float c;
        if (integrator) c = ReadUInt16Wait(dc);
        else c = loops::ReadWidth(*this, dc, mode == 3 ? 3 : mode == 4 ? 4 : mode == 5 ? 5 : 2);
        if (ReadFailed(*this)) break;
        if (!integrator && mode >= 3) c /= n;
        float a = convert(c);
        if (integrator) a -= baseline;
        const bool odd = marks && (int64_t(c + 0.001f) & 1) != 0;
        // 9. Overflow: the point is kept.
        loops::MarkOverflow(*this, dc, a);
        // 10. Charge.
        if (!integrator) {
            q += -a * s * si;
        } else if (!marks) {
            q = -a * s / g;
        } else {
            // The slope of the last two stored points; before there are two, none.
            const float slope = i >= 2 ? MainY[i - 1] - MainY[i - 2] : 0.0f;
            if (odd) {
                q += previous >= 0 ? 0.06f * s / g : -0.06f * s / g;
                offset = slope / 2 + q;
                baseline = 0;
                countdown = 2;
            }
            if (countdown > 0) {
                --countdown;
                if (i > 2) q += MainY[i - 1] - MainY[i - 2];
            } else {
                q = -a * s / g + offset;
            }
            previous = a;
        }
        // The recorded charge is the running charge the charge abort compares.
        ChargeOffset = q;
        // 11, 12. Store, show, log, plot.
        float y = CurrentPolarity == 0 ? -q : q;
        MainY[i] = y;
        StatusText = Format(LoopText::kCcStatus, double(MainX[i]), double(y));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        LogValue(MainX[i]);
        LogValue(MainY[i]);
        RescaleLivePlot(dc, y);
        PlotFolded(dc, MainX[i], y);
        // 13, 14.
        PointCount = int32_t(i + 1);
        if (polls && PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        if (CheckAbortConditions(y)) break;
    }
    RunCountWord = plan.pointsPerStep;
}
