// Tafel plot: a slow sweep from Init E to Final E, once or there and back, with the
// logarithm of the current plotted live; an optional hold at Final E between the segments.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "run/LoopTexts.h"
#include "run/ReadingForm.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"

using loops::ReadFailed;

namespace {

// Withdraws the permission to reverse on whichever return ends the function once the sweep has
// started.
struct ReverseExit {
    ~ReverseExit() { g_bReverseAllowed = 0; }
};

}  // namespace

// Handles one point per pass of the main loop: compute its potential, poll stop and reverse, read,
// convert, store, plot, then decide how the sweep goes on. Potentials are counted here, not read
// back, so e must step just as the instrument does. With PreelectrolysisTime 0 one command 13
// covers the whole sweep; otherwise each segment has its own, with the hold between them.
void RunTafel(CEcRun& run, DrawContext& dc)
{
    // 1 .. 5. Plan.
    float e = run.InitE;
    run.SweepDirection = int(run.InitPN);
    TafelPlanInput in;
    in.highE = run.HighE;
    in.lowE = run.LowE;
    in.initPN = run.InitPN;
    in.scanRate = run.ScanRate;
    in.segment = run.SweepSegments;
    in.autoSens = run.AutoSensitivity;
    in.resolution = run.PotentialResolution;
    in.dataLength = std::min(run.DataLength, run.Capacity());
    in.smpl1 = run.AveragingCount;
    in.smpl2 = run.AveragingShift;
    in.k = loops::ConstantsOf(run);
    const TafelPlan plan = PlanTafel(in);
    // Nothing has been switched on yet, so this return needs no end sequence.
    if (!plan.ok || !run.MainBuffersOk()) return;
    run.SampleInterval = plan.sampleInterval;
    run.SetSampleTimer(plan.timerInterval);
    run.RunWordB = plan.firstSweepSteps;
    run.RunWordC = plan.sweepSteps;
    run.RunWordA = int32_t(plan.totalPoints);
    run.RunWordD = plan.stepsPerSample;
    run.TransferMode = plan.mode;
    run.AveragingCount = plan.smpl1;
    run.AveragingShift = plan.smpl2;
    run.ConversionsPerSample = plan.conversionsPerSample;
    // 6. A placeholder Y range until the first point.
    run.Plot.m_fYMin = 0;
    run.Plot.m_fYMax = 2;
    run.Plot.DrawXAxis(dc);
    run.Plot.DrawYAxis(dc);

    // The turn and the hold flip InitPN, so it is derived again from the end potentials: Init E
    // 0.25 V and Final E 0 V give 0.
    auto endSequence = [&] {
        run.SendStopPair();
        run.InitPN = run.FinalE > run.InitE ? 1.0f : 0.0f;
    };

    // 7 .. 9. Pre-run and start.
    loops::Knocks(run, 600, 100);
    run.CellOn();
    if (run.PreRunPreconditioning(dc) || run.PreRunTriggerAndQuiet(dc)) {
        endSequence();
        return;
    }
    if (run.AutoSensitivity) run.SetSwitches6(run.Filter1, 4, 5);
    if (run.RotateDuringRun) run.RotatorOn();
    else run.RotatorOff();
    run.SendCommand(13);
    run.WaitForStart(dc);
    // Taken after the wait, so the time before the start does not count.
    run.StartTick = int32_t(GetTickCount());
    loops::ExpectSweepPoints(run, false, 0);
    g_bReverseAllowed = 1;
    ReverseExit reverseExit;
    run.Reversed = 0;
    bool pending = false;
    // j counts user reversals, l the points within the segment, s is the index of the segment's
    // first point and r its number from 1.
    int j = 0, l = 0, s = 0, r = 1;
    // Covers the whole run, not one segment: without a hold l runs through both, for example 0 to
    // 499 with the turn after 250 points.
    int n = int(plan.totalPoints);
    const int first = plan.firstSweepSteps;
    const int segments = int(run.SweepSegments);
    const int capacity = std::min(run.DataLength, run.Capacity());
    const int mode = run.TransferMode;
    const float si = run.SampleInterval;
    run.PointCount = 0;

    for (;;) {
        // Must come before the store into MainX, which would otherwise run past the buffer.
        if (s + l >= capacity) {
            endSequence();
            return;
        }
        // 10. The potential of this point, and of the next.
        run.MainX[s + l] = e;
        e += run.SweepDirection == 1 ? si : -si;
        // 11 .. 13. Stop, reverse, end.
        if (run.PollStopPause(dc)) {
            if (run.SweepSegments > j) run.SweepSegments = float(j + 1);
            endSequence();
            return;
        }
        if (g_bReverseScan) {
            run.WriteByte(18);
            g_bReverseScan = 0;
            run.Reversed = 1;
            // The turn waits until the port is empty, so readings already received keep the
            // potentials of the old direction.
            pending = true;
        } else if (pending && run.Port.BytesAvailable() <= 0) {
            ++j;
            run.SweepDirection = 1 - run.SweepDirection;
            pending = false;
            ++r;
            // PointCount equals the old s + l here, so the current point keeps its place. Turning
            // at l = 120 gives n = 121 and restarts l at 0.
            s = run.PointCount;
            n = l + 1;
            l = 0;
            MessageBeep(0);
        }
        if (j == segments || l == n) {
            // endSequence sends the pair again, so the natural end puts four stop bytes on the
            // wire, as the tests expect.
            run.SendStopPair();
            endSequence();
            return;
        }
        // 14 .. 17. Sample, range, conversion, overflow.
        float c;
        // In mode 14 a range byte precedes each 16-bit reading, and the two must be read in that
        // order. Other modes send a sum of conversions.
        if (mode == 14) {
            run.SensitivityCode = run.ReadByteWait(dc);
            if (ReadFailed(run)) break;
            c = run.ReadUInt16Wait(dc);
        } else {
            c = loops::ReadWidth(run, dc, mode == 5 ? 5 : 4);
        }
        if (ReadFailed(run)) break;
        if (mode == 14) {
            run.ActiveSensitivity = ReadingRangeScale(run, run.SensitivityCode, dc);
            if (run.AccessoryCode == 3) run.ActiveSensitivity /= 10;
        }
        float v;
        if (mode == 14) v = ((c - 32768) * run.AdcFullScale / 32768 - run.AdcOffset) / run.AdcGain;
        else v = (run.AdcFullScale * (c / run.ConversionsPerSample - 32768) / 32768 - run.AdcOffset) / run.AdcGain;
        const float meanCode = mode == 14 ? c : c / run.ConversionsPerSample;
        loops::MarkReading(run, dc, meanCode, v);
        // 18 .. 20. Store, log, show.
        const int at = s + l;
        const float y = loops::CurrentOf(run, v);
        run.MainY[at] = y;
        run.LogValue(run.MainX[at]);
        run.LogValue(run.MainY[at]);
        // A zero current is taken as 1e-12, giving -12 instead of minus infinity.
        const float logI = std::log10(std::fabs(y == 0 ? 1e-12f : y));
        run.StatusText = Format(run.AutoSensitivity ? LoopText::kTafelStatusAuto : LoopText::kTafelStatusManual,
                            double(run.MainX[at]), double(y), double(logI), double(run.ActiveSensitivity));
        run.DrawStatus(dc, 100, run.StatusLineY, run.StatusText);
        // 21, 22. The first point sets the log axis; later ones widen it.
        if (!run.RedrawFlag && std::isfinite(logI)) {
            run.RedrawFlag = 1;
            run.Plot.SetAxisTitles();
            run.Plot.ClearPage(dc);
            // Truncation to a tenth keeps the point inside the range: -5.37 becomes -5.3, so the
            // axis spans -5.4 to -5.2.
            run.Plot.m_fYMin = std::trunc(10 * logI) / 10 - 0.1f;
            run.Plot.m_fYMax = std::trunc(10 * logI) / 10 + 0.1f;
            run.Plot.DrawXAxis(dc);
            run.Plot.DrawYAxis(dc);
        }
        run.RescaleLogPanel(dc, logI);
        run.PlotFolded(dc, run.MainX[at], logI);
        // 23.
        run.PointCount = at + 1;
        if (run.PollStopPause(dc)) {
            endSequence();
            return;
        }
        if (g_bLivePlotRepaint) run.InitLivePlot(dc);
        if (run.CheckAbortConditions(y)) {
            endSequence();
            return;
        }
        // 24. Without a hold the sweep turns at the end of the first segment.
        if (run.PreelectrolysisTime == 0) {
            // e has already moved on to the next point, so flipping now turns exactly at Final E:
            // points 249, 250 and 251 lie at 0.001, 0 and 0.001 V for a 250-step sweep.
            if (l == first - 1) {
                run.InitPN = 1 - run.InitPN;
                run.SweepDirection = int(run.InitPN);
            }
            if (l >= n) break;
            ++l;
            continue;
        }
        // 25. With a hold: the segment runs to its end, then the hold at Final E.
        if (l < first) {
            ++l;
            continue;
        }
        // The second segment ends the run without another hold.
        if (r > 1) break;
        run.SendStopPair();
        const float p = run.PotentialLimit;
        // Splits the hold potential when the range exceeds the limit, with e1 + e2 still equal to
        // Final E. For a limit of 8, High E 9 and Final E 9, e1 is 8 and e2 is 1.
        float e1 = run.FinalE, e2 = 0;
        if (run.HighE > p) {
            e1 = run.FinalE - (run.HighE - p);
            e2 = run.HighE - p;
        }
        if (run.LowE < -p) {
            e1 = run.FinalE + (-p - run.LowE);
            e2 = run.LowE + p;
        }
        run.SetPotentials(e1, e2);
        const uint32_t holdStart = GetTickCount();
        const double holdMs = double(run.PreelectrolysisTime) * 1000;
        // Differs from the first tick, so the first reading is taken at once; after that there is
        // at most one per tick.
        uint32_t lastTick = holdStart - 1;
        for (;;) {
            const uint32_t now = GetTickCount();
            if (double(now - holdStart) >= holdMs) break;
            if (now == lastTick) {
                ::Sleep(1);
                continue;
            }
            lastTick = now;
            run.AdcChannel = 1;
            // Even 50000 codes of 65535 add up to 3276750000, which still fits the unsigned 32-bit
            // reply.
            run.AdcSampleCount = 50000;
            run.SendCommand(7);
            const float sum = run.Port.ReadUInt32();
            // A silent instrument would hold the program here: give up like a lost line.
            if (run.Port.m_bTimedOut) {
                run.PortReadTimedOut();
                return;
            }
            float i = -(((sum / 50000 - 32768) * run.AdcFullScale / 32768 - run.AdcOffset) / run.AdcGain) * run.ActiveSensitivity;
            if (run.CurrentPolarity == 0) i = -i;
            run.PumpMessages();
            if (g_bSkipWait) {
                // Cleared so that the skip ends this hold only.
                g_bSkipWait = 0;
                break;
            }
            if (g_bStopRun) {
                run.Stopped = 1;
                return;
            }
            run.DrawStatus(dc, 100, run.StatusLineY,
                       Format(LoopText::kTafelHold, double(GetTickCount() - holdStart) / 1000, double(i)) +
                           std::string(77, ' '));
        }
        run.DrawStatus(dc, 100, run.StatusLineY, std::string(122, ' '));
        if (r >= segments) break;
        ++r;
        // The new segment repeats Final E as its own first point, so two segments of 251 points
        // give 502.
        s = run.PointCount;
        l = 0;
        e = run.FinalE;
        run.InitPN = 1 - run.InitPN;
        run.SweepDirection = int(run.InitPN);
        run.SendCommand(13);
    }
    // 27. End sequence.
    endSequence();
}
