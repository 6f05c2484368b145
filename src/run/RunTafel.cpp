// Tafel plot: a slow sweep from Init E to Final E, once or there and back, with the
// logarithm of the current plotted live; an optional hold at Final E between the segments.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/Globals.h"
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

struct ReverseExit {
    ~ReverseExit() { g_bReverseAllowed = 0; }
};

}  // namespace

void CEcRun::RunTafel(DrawContext& dc)
{
    // 1 .. 5. Plan.
    float e = InitE;
    SweepDirection = int(InitPN);
    TafelPlanInput in;
    in.highE = HighE;
    in.lowE = LowE;
    in.initPN = InitPN;
    in.scanRate = ScanRate;
    in.segment = SweepSegments;
    in.autoSens = AutoSensitivity;
    in.resolution = PotentialResolution;
    in.dataLength = std::min(DataLength, Capacity());
    in.smpl1 = AveragingCount;
    in.smpl2 = AveragingShift;
    in.k = loops::ConstantsOf(*this);
    const TafelPlan plan = PlanTafel(in);
    if (!plan.ok || !MainBuffersOk()) return;
    SampleInterval = plan.sampleInterval;
    SetSampleTimer(plan.timerInterval);
    RunWordB = plan.firstSweepSteps;
    RunWordC = plan.sweepSteps;
    RunWordA = int32_t(plan.totalPoints);
    RunWordD = plan.stepsPerSample;
    TransferMode = plan.mode;
    AveragingCount = plan.smpl1;
    AveragingShift = plan.smpl2;
    ConversionsPerSample = plan.conversionsPerSample;
    // 6. A placeholder Y range until the first point.
    Plot.m_fYMin = 0;
    Plot.m_fYMax = 2;
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);

    auto endSequence = [&] {
        SendStopPair();
        InitPN = FinalE > InitE ? 1.0f : 0.0f;
    };

    // 7 .. 9. Pre-run and start.
    loops::Knocks(*this, 600, 100);
    CellOn();
    if (PreRunPreconditioning(dc) || PreRunTriggerAndQuiet(dc)) {
        endSequence();
        return;
    }
    if (AutoSensitivity) SetSwitches6(Filter1, 4, 5);
    if (RotateDuringRun) RotatorOn();
    else RotatorOff();
    SendCommand(13);
    WaitForStart(dc);
    StartTick = int32_t(GetTickCount());
    loops::ExpectSweepPoints(*this, false, 0);
    g_bReverseAllowed = 1;
    ReverseExit reverseExit;
    Reversed = 0;
    bool pending = false;
    int j = 0, l = 0, s = 0, r = 1;
    int n = int(plan.totalPoints);
    const int first = plan.firstSweepSteps;
    const int segments = int(SweepSegments);
    const int capacity = std::min(DataLength, Capacity());
    const int mode = TransferMode;
    const float si = SampleInterval;
    PointCount = 0;

    for (;;) {
        if (s + l >= capacity) {
            endSequence();
            return;
        }
        // 10. The potential of this point, and of the next.
        MainX[s + l] = e;
        e += SweepDirection == 1 ? si : -si;
        // 11 .. 13. Stop, reverse, end.
        if (PollStopPause(dc)) {
            if (SweepSegments > j) SweepSegments = float(j + 1);
            endSequence();
            return;
        }
        if (g_bReverseScan) {
            WriteByte(18);
            g_bReverseScan = 0;
            Reversed = 1;
            pending = true;
        } else if (pending && Port.BytesAvailable() <= 0) {
            ++j;
            SweepDirection = 1 - SweepDirection;
            pending = false;
            ++r;
            s = PointCount;
            n = l + 1;
            l = 0;
            MessageBeep(0);
        }
        if (j == segments || l == n) {
            SendStopPair();
            endSequence();
            return;
        }
        // 14 .. 17. Sample, range, conversion, overflow.
        float c;
        if (mode == 14) {
            SensitivityCode = ReadByteWait(dc);
            if (ReadFailed(*this)) break;
            c = ReadUInt16Wait(dc);
        } else {
            c = loops::ReadWidth(*this, dc, mode == 5 ? 5 : 4);
        }
        if (ReadFailed(*this)) break;
        if (mode == 14) {
            ActiveSensitivity = SensitivityScale(SensitivityCode);
            if (AccessoryCode == 3) ActiveSensitivity /= 10;
        }
        float v;
        if (mode == 14) v = ((c - 32768) * AdcFullScale / 32768 - AdcOffset) / AdcGain;
        else v = (AdcFullScale * (c / ConversionsPerSample - 32768) / 32768 - AdcOffset) / AdcGain;
        loops::MarkOverflow(*this, dc, v);
        // 18 .. 20. Store, log, show.
        const int at = s + l;
        const float y = loops::CurrentOf(*this, v);
        MainY[at] = y;
        LogValue(MainX[at]);
        LogValue(MainY[at]);
        const float logI = std::log10(std::fabs(y == 0 ? 1e-12f : y));
        StatusText = Format(AutoSensitivity ? LoopText::kTafelStatusAuto : LoopText::kTafelStatusManual,
                            double(MainX[at]), double(y), double(logI), double(ActiveSensitivity));
        DrawStatus(dc, 100, StatusLineY, StatusText);
        // 21, 22. The first point sets the log axis; later ones widen it.
        if (!RedrawFlag && std::isfinite(logI)) {
            RedrawFlag = 1;
            Plot.SetAxisTitles();
            Plot.ClearPage(dc);
            Plot.m_fYMin = std::trunc(10 * logI) / 10 - 0.1f;
            Plot.m_fYMax = std::trunc(10 * logI) / 10 + 0.1f;
            Plot.DrawXAxis(dc);
            Plot.DrawYAxis(dc);
        }
        RescaleLogPanel(dc, logI);
        PlotFolded(dc, MainX[at], logI);
        // 23.
        PointCount = at + 1;
        if (PollStopPause(dc)) {
            endSequence();
            return;
        }
        if (g_bLivePlotRepaint) InitLivePlot(dc);
        if (CheckAbortConditions(y)) {
            endSequence();
            return;
        }
        // 24. Without a hold the sweep turns at the end of the first segment.
        if (PreelectrolysisTime == 0) {
            if (l == first - 1) {
                InitPN = 1 - InitPN;
                SweepDirection = int(InitPN);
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
        if (r > 1) break;
        SendStopPair();
        const float p = PotentialLimit;
        float e1 = FinalE, e2 = 0;
        if (HighE > p) {
            e1 = FinalE - (HighE - p);
            e2 = HighE - p;
        }
        if (LowE < -p) {
            e1 = FinalE + (-p - LowE);
            e2 = LowE + p;
        }
        SetPotentials(e1, e2);
        const uint32_t holdStart = GetTickCount();
        const double holdMs = double(PreelectrolysisTime) * 1000;
        uint32_t lastTick = holdStart - 1;
        for (;;) {
            const uint32_t now = GetTickCount();
            if (double(now - holdStart) >= holdMs) break;
            if (now == lastTick) {
                ::Sleep(1);
                continue;
            }
            lastTick = now;
            AdcChannel = 1;
            AdcSampleCount = 50000;
            SendCommand(7);
            const float sum = Port.ReadUInt32();
            // A silent instrument would hold the program here: give up like a lost line.
            if (Port.m_bTimedOut) {
                PortReadTimedOut();
                return;
            }
            float i = -(((sum / 50000 - 32768) * AdcFullScale / 32768 - AdcOffset) / AdcGain) * ActiveSensitivity;
            if (CurrentPolarity == 0) i = -i;
            PumpMessages();
            if (g_bSkipWait) {
                g_bSkipWait = 0;
                break;
            }
            if (g_bStopRun) {
                Stopped = 1;
                return;
            }
            DrawStatus(dc, 100, StatusLineY,
                       Format(LoopText::kTafelHold, double(GetTickCount() - holdStart) / 1000, double(i)) +
                           std::string(77, ' '));
        }
        DrawStatus(dc, 100, StatusLineY, std::string(122, ' '));
        if (r >= segments) break;
        ++r;
        s = PointCount;
        l = 0;
        e = FinalE;
        InitPN = 1 - InitPN;
        SweepDirection = int(InitPN);
        SendCommand(13);
    }
    // 27. End sequence.
    endSequence();
}
