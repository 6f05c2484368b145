// Open circuit potential against time: the cell stays off and every sample of the rest
// potential is logged; when the arrays fill they are halved by averaging neighbours and later
// samples are averaged in growing groups, so any run time fits.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"
#include "run/NiceScale.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"

using loops::ReadFailed;

void CEcRun::RunOcpt(DrawContext& dc)
{
    if (!MainBuffersOk()) return;
    // 1. Live plot.
    SampleInterval = SampleInterval2;
    Plot.m_fXMin = 0;
    Plot.m_fXMax = RunTime < 500 * SampleInterval ? RunTime : 500 * SampleInterval;
    Plot.m_fYMin = LowE;
    Plot.m_fYMax = HighE;
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);

    // 2. Knocks, preconditioning, rotator.
    loops::Knocks(*this, 600, 100);
    if (PrecondOn && (PrecondT1 > 0 || PrecondT2 > 0 || PrecondT3 > 0)) {
        CellOn();
        if (PreRunPreconditioning(dc)) return;
        CellOff();
    }
    if (RotateDuringRun) RotatorOn();
    else RotatorOff();

    // 3 .. 5. Plan.
    OcptPlanInput in;
    in.sampleInterval = SampleInterval2;
    in.runTime = RunTime;
    in.lineFrequency = LineFrequency;
    in.smpl1 = AveragingCount;
    in.smpl2 = AveragingShift;
    in.k = loops::ConstantsOf(*this);
    const OcptPlan plan = PlanOcpt(in);
    SampleInterval = plan.sampleInterval;
    RunWordA = int32_t(plan.totalPoints);
    SetSampleTimer(plan.sampleInterval);
    TransferMode = plan.mode;
    AveragingCount = plan.smpl1;
    AveragingShift = plan.smpl2;
    ConversionsPerSample = plan.conversionsPerSample;

    // 6. The quiet time (the cell stays off), the open-circuit set-up and the start.
    PreRunTriggerAndQuiet(dc);
    SendCommand(48);
    SetRelay93(0);
    SetRelay94(0);
    SetRelay95(0);
    SetRelay92(1);
    SetRelay91(1);
    SendCommand(26);
    WaitForStart(dc);
    StartTick = int32_t(GetTickCount());
    loops::ExpectTimedPoints(*this, plan.sampleInterval);

    const int mode = TransferMode;
    const bool fast = mode == 0 || mode == 1;
    const int width = mode == 4 ? 4 : mode == 5 ? 5 : 2;
    const float n = mode >= 4 ? ConversionsPerSample : 1;
    const int d = std::min(DataLength, Capacity());
    const double dt = plan.sampleInterval;
    const double runTime = RunTime;
    const uint32_t total = plan.totalPoints;
    int j = 0, k = 1, countdown = 1;
    uint32_t samples = 0;
    double t = 0, sum = 0;
    PointCount = 0;

    for (;;) {
        // 7.1, 7.2.
        t += dt;
        if (fast) {
            // The instrument sends N samples; the stored count can fall behind after a halving.
            if (samples >= total) break;
        } else {
            if (PollStopPause(dc)) break;
            if (t > runTime + dt / 2) {
                SendStopPair();
                break;
            }
        }
        // 7.3, 7.4.
        float c = loops::ReadWidth(*this, dc, width);
        if (ReadFailed(*this)) break;
        ++samples;
        if (mode >= 4) c /= n;
        const float e = -(((c - 32768) * AdcFullScale / 32768 - AdcOffset) / AdcGain);
        // 7.5.
        LogValue(float(t));
        LogValue(e);
        // 7.6. A stored point of k samples; full arrays are halved.
        sum += e;
        if (--countdown == 0) {
            MainX[j] = float(t);
            MainY[j] = float(sum / k);
            if (j == d - 1) {
                for (int p = 0; p < d / 2; ++p) {
                    MainX[p] = MainX[2 * p + 1];
                    MainY[p] = (MainY[2 * p] + MainY[2 * p + 1]) / 2;
                }
                j = d / 2 - 1;
                k *= 2;
                SampleInterval *= 2;
            }
            if (CheckAbortConditions(MainY[j])) break;
            countdown = k;
            sum = 0;
            ++j;
            PointCount = j;
        }
        // 7.7.
        StatusText = Format(LoopText::kOcptStatus, t, double(e));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        // 7.8. The Y range widens in 0.1 V steps.
        if (std::isfinite(e) && (e > Plot.m_fYMax || e < Plot.m_fYMin)) {
            if (GrowRangeInSteps(e, 0.1f, &Plot.m_fYMin, &Plot.m_fYMax)) {
                const float lo = Plot.m_fYMin, hi = Plot.m_fYMax;
                InitLivePlot(dc);
                Plot.m_fYMin = lo;
                Plot.m_fYMax = hi;
            }
        }
        // 7.9. The X range doubles.
        if (t > Plot.m_fXMax) {
            float xMax = Plot.m_fXMax > 0 ? Plot.m_fXMax * 2 : float(runTime + 10 * dt);
            if (xMax > runTime + dt / 2) xMax = float(runTime + 10 * dt);
            Plot.m_fXMax = xMax;
            Plot.SetAxisTitles();
            Plot.ClearPage(dc);
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
            Plot.m_bPenUp = 1;
            for (int p = 0; p < j; ++p) PlotFolded(dc, MainX[p], MainY[p]);
        }
        // 7.10, 7.11.
        PlotFolded(dc, float(t), e);
        if (!fast) {
            if (PollStopPause(dc)) break;
            if (t >= runTime) {
                SendStopPair();
                break;
            }
        }
        if (g_bLivePlotRepaint) InitLivePlot(dc);
    }

    // 8. A uniform time axis in the final interval; the open-circuit set-up undone.
    for (int p = 0; p < j; ++p) MainX[p] = float(p + 1) * SampleInterval;
    CellOff();
    SendCommand(47);
    Sleep(3);
}
