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
#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/ReadingForm.h"
#include "run/LoopTexts.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"

using loops::ReadFailed;

// The step codes and the charge axes from the sensitivity and the pulse width.
RunLoop SelectCc(CEcRun& r)
{
    r.PrepareStepCodes();
    r.YAxisMagnitude = r.Sensitivity * r.PulseWidth / 1000;
    r.Plot.m_fYMin = -r.YAxisMagnitude;
    r.Plot.m_fYMax = r.YAxisMagnitude;
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = r.PulseWidth * r.SweepSegments;
    return RunCc;
}

void RunCc(CEcRun& r, DrawContext& dc)
{
    const bool integrator = r.SensitivityIndex >= 12;
    const StepPlan plan = PlanStepsFor(r, StepLoop::Cc, integrator ? 1 : 0);
    if (!plan.ok || !r.MainBuffersOk()) return;
    loops::ApplyStepTiming(r, plan);
    // The plan raised the integrator's modes already; the frame carries them from step 4 on.
    const int mode = plan.mode;
    r.TransferMode = integrator ? std::max(0, mode - 10) : mode;

    // 1. Axes, knocks, preconditioning.
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);
    if (!loops::KnocksAndPrecondition(r, dc)) return;
    // 2. The integrator switched in.
    if (integrator) {
        r.SensitivityCode = 4;
        r.ActiveSensitivity = 1e-4f;
        r.SetMode120(4, 0, 0, 0);
    }
    // 3. Cell, quiet time, rotator.
    r.CellOn();
    if (r.PreRunTriggerAndQuiet(dc)) return;
    if (!r.LinkOK) return;
    if (r.RotateDuringRun) r.RotatorOn();
    else r.RotatorOff();
    // 4. The integrator's range and reset marks.
    r.RunTailWords[1] = 0;
    if (integrator) {
        r.TransferMode = mode;
        const IntegratorRange range = IntegratorRangeOf(r.SensitivityIndex);
        r.ActiveSensitivity = range.scale;
        r.Range8Words[0] = range.bits[0];
        r.SetMode120(10, range.bits[0], range.bits[1], range.bits[2]);
        r.RunTailWords[1] = (mode == 12 && r.SensitivityIndex == 12) ? 1 : 0;
    }

    // 5. Start.
    r.SendCommand(integrator ? 17 : 16);
    r.WaitForStart(dc);
    r.StartTick = int32_t(GetTickCount());
    loops::ExpectStreamPoints(r, r.SampleInterval, plan.totalPoints);
    const float n = float(r.AveragingShift) * 65536 + float(r.AveragingCount);
    float q = 0, previous = 0, baseline = 0;
    const float s = r.ActiveSensitivity;
    const float g = g_fCcCap;
    auto convert = [&](float c) { return ((c - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / r.AdcGain; };

    // 6. The baseline: two readings straight from the port, the second kept. A silent
    // instrument ends the run here like a lost line.
    if (integrator) {
        for (int k = 0; k < 2; ++k) {
            const float c = float(r.Port.ReadUInt16());
            if (r.Port.m_bTimedOut) {
                r.PortReadTimedOut();
                return;
            }
            baseline = convert(c);
        }
    }

    const float si = r.SampleInterval;
    const bool marks = r.RunTailWords[1] == 1;
    const bool polls = !(mode == 0 || mode == 1 || mode == 10 || mode == 11);
    const uint32_t total = std::min<uint32_t>(plan.totalPoints, uint32_t(r.DataLength));
    int countdown = 0;
    float offset = 0;
    r.PointCount = 0;
    r.ChargeOffset = 0;
    for (uint32_t i = 0; i < total; ++i) {
        // 7, 8. Read and convert.
        r.MainX[i] = float(i + 1) * si;
        float c;
        if (integrator) c = r.ReadUInt16Wait(dc);
        else c = loops::ReadWidth(r, dc, mode == 3 ? 3 : mode == 4 ? 4 : mode == 5 ? 5 : 2);
        if (ReadFailed(r)) break;
        if (!integrator && mode >= 3) c /= n;
        float a = convert(c);
        if (integrator) a -= baseline;
        const bool odd = marks && (int64_t(c + 0.001f) & 1) != 0;
        // 9. Overflow: the point is kept.
        loops::MarkReading(r, dc, c, a);
        // 10. Charge.
        if (!integrator) {
            q += -a * s * si;
        } else if (!marks) {
            q = -a * s / g;
        } else {
            // The slope of the last two stored points; before there are two, none.
            const float slope = i >= 2 ? r.MainY[i - 1] - r.MainY[i - 2] : 0.0f;
            if (odd) {
                q += previous >= 0 ? 0.06f * s / g : -0.06f * s / g;
                offset = slope / 2 + q;
                baseline = 0;
                countdown = 2;
            }
            if (countdown > 0) {
                --countdown;
                if (i > 2) q += r.MainY[i - 1] - r.MainY[i - 2];
            } else {
                q = -a * s / g + offset;
            }
            previous = a;
        }
        // The recorded charge is the running charge the charge abort compares.
        r.ChargeOffset = q;
        // 11, 12. Store, show, log, plot.
        float y = r.CurrentPolarity == 0 ? -q : q;
        r.MainY[i] = y;
        r.StatusText = Format(LoopText::kCcStatus, double(r.MainX[i]), double(y));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        r.LogValue(r.MainX[i]);
        r.LogValue(r.MainY[i]);
        r.RescaleLivePlot(dc, y);
        r.PlotFolded(dc, r.MainX[i], y);
        // 13, 14.
        r.PointCount = int32_t(i + 1);
        if (polls && r.PollStopPause(dc)) break;
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
        if (r.CheckAbortConditions(y)) break;
    }
    r.RunCountWord = plan.pointsPerStep;
}
