// Open circuit potential against time: the cell stays off and every sample of the rest
// potential is logged; when the arrays fill they are halved by averaging neighbours and later
// samples are averaged in growing groups, so any run time fits.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"
#include "run/NiceScale.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"

using loops::ReadFailed;

void RunOcpt(CEcRun& r, DrawContext& dc)
{
    if (!r.MainBuffersOk()) return;
    // 1. Live plot.
    r.SampleInterval = r.SampleInterval2;
    r.Plot.m_fXMin = 0;
    r.Plot.m_fXMax = r.RunTime < 500 * r.SampleInterval ? r.RunTime : 500 * r.SampleInterval;
    r.Plot.m_fYMin = r.LowE;
    r.Plot.m_fYMax = r.HighE;
    r.Plot.DrawXAxis(dc);
    r.Plot.DrawYAxis(dc);

    // 2. Knocks, preconditioning, rotator.
    if (!loops::KnocksAndPrecondition(r, dc)) return;
    if (r.RotateDuringRun) r.RotatorOn();
    else r.RotatorOff();

    // 3 .. 5. Plan.
    OcptPlanInput in;
    in.sampleInterval = r.SampleInterval2;
    in.runTime = r.RunTime;
    in.lineFrequency = r.LineFrequency;
    in.smpl1 = r.AveragingCount;
    in.smpl2 = r.AveragingShift;
    in.k = loops::ConstantsOf(r);
    const OcptPlan plan = PlanOcpt(in);
    r.SampleInterval = plan.sampleInterval;
    r.RunWordA = int32_t(plan.totalPoints);
    r.SetSampleTimer(plan.sampleInterval);
    r.TransferMode = plan.mode;
    r.AveragingCount = plan.smpl1;
    r.AveragingShift = plan.smpl2;
    r.ConversionsPerSample = plan.conversionsPerSample;

    // 6. The quiet time (the cell stays off), the open-circuit set-up and the start.
    r.PreRunTriggerAndQuiet(dc);
    r.SendCommand(48);
    r.SetRelay93(0);
    r.SetRelay94(0);
    r.SetRelay95(0);
    r.SetRelay92(1);
    r.SetRelay91(1);
    r.SendCommand(26);
    r.WaitForStart(dc);
    r.StartTick = int32_t(GetTickCount());
    // A fast transfer's instrument sends its samples and ends; a slower one streams until the
    // loop stops it.
    const bool endsItself = r.TransferMode == 0 || r.TransferMode == 1;
    loops::ExpectStreamPoints(r, plan.sampleInterval, endsItself ? plan.totalPoints : 0);
    // A fast transfer's instrument ends the run itself.
    std::optional<loops::PlannedEndStop> plannedEnd;
    if (!(r.TransferMode == 0 || r.TransferMode == 1)) plannedEnd.emplace(r);

    const int mode = r.TransferMode;
    const bool fast = mode == 0 || mode == 1;
    const int width = mode == 4 ? 4 : mode == 5 ? 5 : 2;
    const float n = mode >= 4 ? r.ConversionsPerSample : 1;
    const int d = std::min(r.DataLength, r.Capacity());
    const double dt = plan.sampleInterval;
    const double runTime = r.RunTime;
    const uint32_t total = plan.totalPoints;
    int j = 0, k = 1, countdown = 1;
    uint32_t samples = 0;
    double t = 0, sum = 0;
    r.PointCount = 0;

    for (;;) {
        // 7.1, 7.2.
        t += dt;
        if (fast) {
            // The instrument sends N samples; the stored count can fall behind after a halving.
            if (samples >= total) break;
        } else {
            if (r.PollStopPause(dc)) break;
            if (t > runTime + dt / 2) {
                r.SendStopPair();
                break;
            }
        }
        // 7.3, 7.4.
        float c = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) break;
        ++samples;
        if (mode >= 4) c /= n;
        const float e = -(((c - 32768) * r.AdcFullScale / 32768 - r.AdcOffset) / r.AdcGain);
        // 7.5.
        r.LogValue(float(t));
        r.LogValue(e);
        // 7.6. A stored point of k samples; full arrays are halved.
        sum += e;
        if (--countdown == 0) {
            r.MainX[j] = float(t);
            r.MainY[j] = float(sum / k);
            if (j == d - 1) {
                for (int p = 0; p < d / 2; ++p) {
                    r.MainX[p] = r.MainX[2 * p + 1];
                    r.MainY[p] = (r.MainY[2 * p] + r.MainY[2 * p + 1]) / 2;
                }
                j = d / 2 - 1;
                k *= 2;
                r.SampleInterval *= 2;
                r.PointPeriodChanged(double(r.SampleInterval) * 1000);
                // The samples still to come make points of k samples each.
                if (r.ScheduleEndPoint > 0)
                    r.ScheduleEndPoint = d / 2 + int32_t((total > samples ? total - samples + uint32_t(k) - 1 : 0) / uint32_t(k));
            }
            if (r.CheckAbortConditions(r.MainY[j])) break;
            countdown = k;
            sum = 0;
            ++j;
            r.PointCount = j;
        }
        // 7.7.
        r.StatusText = Format(LoopText::kOcptStatus, t, double(e));
        r.DrawStatus(dc, 100, r.StatusLineY, r.StatusText);
        // 7.8. The Y range widens in 0.1 V steps.
        if (std::isfinite(e) && (e > r.Plot.m_fYMax || e < r.Plot.m_fYMin)) {
            if (GrowRangeInSteps(e, 0.1f, &r.Plot.m_fYMin, &r.Plot.m_fYMax)) {
                const float lo = r.Plot.m_fYMin, hi = r.Plot.m_fYMax;
                r.InitLivePlot(dc);
                r.Plot.m_fYMin = lo;
                r.Plot.m_fYMax = hi;
            }
        }
        // 7.9. The X range doubles.
        if (t > r.Plot.m_fXMax) {
            float xMax = r.Plot.m_fXMax > 0 ? r.Plot.m_fXMax * 2 : float(runTime + 10 * dt);
            if (xMax > runTime + dt / 2) xMax = float(runTime + 10 * dt);
            r.Plot.m_fXMax = xMax;
            r.Plot.SetAxisTitles();
            r.Plot.ClearPage(dc);
            r.Plot.DrawXAxis(dc);
            r.Plot.DrawYAxis(dc);
            r.Plot.m_bPenUp = 1;
            for (int p = 0; p < j; ++p) r.PlotFolded(dc, r.MainX[p], r.MainY[p]);
        }
        // 7.10, 7.11.
        r.PlotFolded(dc, float(t), e);
        if (!fast) {
            if (r.PollStopPause(dc)) break;
            if (t >= runTime) {
                r.SendStopPair();
                break;
            }
        }
        if (g_bLivePlotRepaint) r.InitLivePlot(dc);
    }

    // 8. A uniform time axis in the final interval; the open-circuit set-up undone.
    for (int p = 0; p < j; ++p) r.MainX[p] = float(p + 1) * r.SampleInterval;
    r.CellOff();
    r.SendCommand(47);
    r.Sleep(3);
}
