/*
 * Shared steps of the run loops: gathering plan input from the engine, writing the plan's results
 * back, preparing the cell, starting a sweep and watching it. A sweep goes through CvInputOf,
 * ApplyCvPlan, SweepPreRun and BeginSweep, and LiveSweepChecks then reports when the loop must
 * end. The engine object carries the state between them, along with the global flags for pause and
 * reverse. The exit objects undo the held duty and tidy the data when their scope ends, so early
 * returns are covered as well.
 */
#include "run/LoopSupport.h"

#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/HeldDuty.h"
#include "platform/Ui.h"
#include "run/EcRun.h"
#include "run/LoopTexts.h"
#include "run/PointSilence.h"
#include "run/ReadingForm.h"
#include "run/RunTexts.h"
#include "catalogue/TechniqueId.h"

namespace loops {

namespace {
// The planned end's margin: the instrument's clock may run a little slow against the host's.
constexpr double kPlannedEndMargin = 0.02;
constexpr double kPlannedEndSlackMs = 500;
}  // namespace

bool ReadFailed(const CEcRun& r) { return r.Stopped || r.ReadStatus != CEcRun::ReadOk; }

float CurrentOf(const CEcRun& r, float v)
{
    // Polarity 0 cancels the minus sign: the current is then v times the sensitivity, otherwise
    // its negative.
    float y = -v * r.ActiveSensitivity;
    if (r.CurrentPolarity == 0) y = -y;
    return y;
}

PlanConstants ConstantsOf(const CEcRun& r)
{
    // The names don't pair up: TransferRateLimit2 is the rate limit while TransferRateLimit is the
    // scan limit, and TransferTimeLimit is the step overhead.
    PlanConstants k;
    k.fastDataLimit = r.BlockSize;
    k.fastRateLimit = r.TransferRateLimit2;
    k.fastScanLimit = r.TransferRateLimit;
    k.fastIntervalLimit = r.TransferTimeLimit2;
    k.conversionTime = r.ConversionTime;
    k.stepOverhead = r.TransferTimeLimit;
    return k;
}

CvPlanInput CvInputOf(const CEcRun& r)
{
    // Segments and interval come from the fields ending in 2, while ApplySweepWords writes the
    // plain ones. Planning again therefore starts from the requested values of these two, not from
    // the last plan's results.
    CvPlanInput in;
    in.initE = r.InitE;
    in.highE = r.HighE;
    in.lowE = r.LowE;
    in.finalE = r.FinalE;
    in.initPN = r.InitPN;
    in.scanRate = r.ScanRate;
    // A linear sweep is one segment from Init E to Final E; its dialog has no segment count.
    in.sweepSegments = r.TechniqueId == TechniqueId::Lsv ? 1.0f : r.SweepSegments2;
    in.sampleInterval = r.SampleInterval2;
    in.autoSens = r.AutoSensitivity;
    in.enableFinalE = r.FinalEOn;
    in.resolution = r.PotentialResolution;
    in.dataLength = std::min(r.DataLength, r.Capacity());
    in.smpl1 = r.AveragingCount;
    in.smpl2 = r.AveragingShift;
    in.liveScale = r.YAxisMagnitude;
    in.k = ConstantsOf(r);
    return in;
}

void MarkOverflow(CEcRun& r, DrawContext& dc, float v)
{
    // The beep sounds only for the first overflow, but the status text is drawn again for each
    // one. A NaN fails the comparison and leaves no mark.
    if (std::fabs(v) > r.OverflowLevel) {
        if (!r.Overflow) MessageBeep(0);
        r.DrawStatus(dc, 100, r.StatusLineY2, LoopText::kOverflow);
        r.SetOverflow();
    }
}

// Accepts mean codes from -0.5 to 65601.035, a little beyond the 16-bit range at both ends. NaN
// fails both comparisons and so counts as a bad reading.
bool InConverterForm(float meanCode) { return meanCode >= -0.5f && meanCode <= 65535.5f + 65.535f; }

void MarkReading(CEcRun& r, DrawContext& dc, float meanCode, float v)
{
    if (!InConverterForm(meanCode)) {
        MarkBadReading(r, dc);
        return;
    }
    MarkOverflow(r, dc, v);
}

void BeginSweep(CEcRun& r, DrawContext& dc, bool buffered, uint32_t points)
{
    r.WaitForStart(dc);
    g_bReverseAllowed = 1;
    if (buffered) r.DrawStatus(dc, 100, r.StatusLineY, LoopText::kPostRunTransfer);
    // StartTick has to be set before StopAtPlannedEnd arms its duty, which measures the elapsed
    // time from it.
    r.StartTick = int32_t(GetTickCount());
    r.Reversed = 0;
    r.ChargeOffset = 0;
    ExpectSweepPoints(r, buffered, points);
    // A buffered sweep's instrument ends the run itself and then transfers: a stop would cut it.
    if (!buffered) StopAtPlannedEnd(r);
}

// Arms a held duty that sends the stop byte once when the run has outlasted its planned time. A
// RunDuration of 10 gives 10000 * 1.02 + 500 = 10700 ms. The duty holds a reference to the engine,
// so it must be cleared before the engine goes away; PlannedEndStop and SweepExit do that.
void StopAtPlannedEnd(CEcRun& r)
{
    r.HeldStopSent = 0;
    const double dueMs = double(r.RunDuration) * 1000 * (1 + kPlannedEndMargin) + kPlannedEndSlackMs;
    // Written as a negated test so that a NaN duration is refused too.
    if (!(dueMs > 0 && dueMs < 1e10)) return;
    SetHeldDuty([&r, dueMs] {
        if (r.HeldStopSent || g_bPauseRun || !r.LinkOK) return;
        // The unsigned subtraction stays right when the tick counter wraps round to zero.
        if (double(GetTickCount() - uint32_t(r.StartTick)) < dueMs) return;
        r.WriteByte(27);
        r.HeldStopSent = 1;
    });
}

PlannedEndStop::~PlannedEndStop() { ClearHeldDuty(); }

void StartSpectrometer(CEcRun& r)
{
    if (!g_bSpectrometerOn) return;
    r.SpectrometerWord = 1;
    r.SendCommand(141);
    r.Sleep(1);
}

SweepExit::~SweepExit()
{
    ClearHeldDuty();
    r.SegmentsDone = segments;
    g_bReverseAllowed = 0;
}

// Returns 1 when the loop must end. A reverse takes at least two calls: one sends byte 18, and a
// later one that finds the port empty advances j and flips the direction. That advance can reach
// the segment count and end the sweep in the same call.
int LiveSweepChecks(CEcRun& r, DrawContext& dc, int& j, bool& reversePending, int segments, bool full)
{
    if (r.PollStopPause(dc)) {
        // Stopping in segment j = 2 of 4 cuts the count to 3, so the unfinished segment is still
        // included.
        if (r.SweepSegments > j) r.SweepSegments = float(j + 1);
        return 1;
    }
    if (g_bReverseScan) {
        r.WriteByte(18);
        g_bReverseScan = 0;
        r.Reversed = 1;
        reversePending = true;
    } else if (reversePending) {
        // The reverse takes effect once the points already sent have been read.
        ::Sleep(2);
        if (r.Port.BytesAvailable() <= 0) {
            ++j;
            r.SweepDirection = 1 - r.SweepDirection;
            reversePending = false;
            MessageBeep(0);
        }
    }
    if (j == segments || full) {
        r.SendStopPair();
        return 1;
    }
    return 0;
}

void ExpectSweepPoints(CEcRun& r, bool buffered, uint32_t points)
{
    // A potential interval of 0.002 at scan rate 0.1 is 20 ms per point. A buffered sweep of 200
    // points then passes 4000 ms as its first expectation, because nothing arrives until the sweep
    // is over.
    const double periodMs = double(r.SampleInterval) / double(r.ScanRate) * 1000;
    r.ExpectPoints(buffered ? periodMs * points : periodMs, periodMs);
    // A buffered sweep's points come at the line's pace after the sweep: nothing times them.
    if (buffered) r.NoteReadingsUntimed(RunText::kBufferedReadingsUntold);
    else r.KeepPointsOnSchedule();
    r.ScheduleEndPoint = int32_t(std::min<uint32_t>(points, INT32_MAX));
}

void ExpectTimedPoints(CEcRun& r, double seconds)
{
    r.ExpectPoints(seconds * 1000, seconds * 1000);
    if (PointSilence::TooFastToTime(seconds * 1000)) r.NoteReadingsUntimed(RunText::kFastReadingsUntold);
}

void ExpectStreamPoints(CEcRun& r, double seconds, uint32_t points)
{
    r.ExpectPoints(seconds * 1000, seconds * 1000);
    r.KeepPointsOnSchedule();
    r.ScheduleEndPoint = int32_t(std::min<uint32_t>(points, INT32_MAX));
}

float ReadWidth(CEcRun& r, DrawContext& dc, int bytes)
{
    // Widths other than 3, 4 and 5 are read as two bytes.
    switch (bytes) {
    case 3: return r.ReadUInt24Wait(dc);
    case 4: return r.ReadUInt32Wait(dc);
    case 5: return r.ReadUInt40Wait(dc);
    default: return r.ReadUInt16Wait(dc);
    }
}

// Three drops with waits of 600 and 100 pause 600, 600 and 100 ms; with no drops nothing is sent
// or waited for.
void Knocks(CEcRun& r, int betweenMs, int lastMs)
{
    for (int n = 0; n < r.SmdeDrops; ++n) {
        r.Knock();
        r.PumpedWait(n + 1 < r.SmdeDrops ? betweenMs : lastMs);
    }
}

namespace {

// Cell on, the trigger and the quiet time, the rotator; 1 when the run goes on.
int CellOnQuietAndRotator(CEcRun& r, DrawContext& dc)
{
    r.CellOn();
    if (r.PreRunTriggerAndQuiet(dc)) return 0;
    // The link can be lost during the quiet time, so it is checked before the rotator is
    // commanded.
    if (!r.LinkOK) return 0;
    if (r.RotateDuringRun) r.RotatorOn();
    else r.RotatorOff();
    return 1;
}

}  // namespace

bool KnocksAndPrecondition(CEcRun& r, DrawContext& dc)
{
    Knocks(r, 600, 100);
    if (r.PrecondOn && (r.PrecondT1 > 0 || r.PrecondT2 > 0 || r.PrecondT3 > 0)) {
        r.CellOn();
        if (r.PreRunPreconditioning(dc)) return false;
        r.CellOff();
    }
    return true;
}

int StepPreRun(CEcRun& r, DrawContext& dc)
{
    if (!KnocksAndPrecondition(r, dc)) return 0;
    return CellOnQuietAndRotator(r, dc);
}

int SweepPreRun(CEcRun& r, DrawContext& dc)
{
    Knocks(r, 600, 100);
    const bool precond = r.PrecondOn && (r.PrecondT1 > 0 || r.PrecondT2 > 0 || r.PrecondT3 > 0);
    // Either need brings the cell on, and both steps are then called in this order. If one of them
    // ends the run, the function returns with the cell still on.
    if (precond || (r.StrippingMode && r.DepositionTime > 0)) {
        r.CellOn();
        if (r.PreRunPreconditioning(dc)) return 0;
        if (r.PreRunDeposition(dc)) return 0;
        r.CellOff();
    }
    return CellOnQuietAndRotator(r, dc);
}

namespace {

// The words every sweep plan sets alike.
template <class Plan>
void ApplySweepWords(CEcRun& r, const Plan& p)
{
    r.SweepDirection = p.scanDirection;
    r.SampleInterval = p.sampleInterval;
    r.HighE = p.highE;
    r.LowE = p.lowE;
    r.SweepSegments = p.segment;
    r.RunWordA = int32_t(p.totalPoints);
    r.TransferMode = p.mode;
    r.RunWordB = p.firstSweepSteps;
    r.RunWordC = p.sweepSteps;
    r.AveragingCount = p.smpl1;
    r.AveragingShift = p.smpl2;
    r.ConversionsPerSample = p.conversionsPerSample;
}

}  // namespace

// Returns 0 only when the instrument fails to answer the fast setup command. The answer's value is
// ignored; its arrival is what counts.
int ApplyCvPlan(CEcRun& r, const CvPlan& plan)
{
    ApplySweepWords(r, plan);
    r.ScanRate = plan.scanRate;
    r.StepsPerTick = plan.stepsPerTick;
    r.RunWordD = plan.stepsPerSample;
    r.RunTailWords[0] = plan.fastClockWord;
    r.RunTailWords[6] = plan.secondChannel;
    r.SetSampleTimer(plan.timerInterval);
    if (!plan.sendFastSetup) return 1;
    r.SendCommand(14);
    r.Port.ReadByte();
    // A silent instrument would hold the program here: give up like a lost line.
    if (r.Port.m_bTimedOut) {
        r.PortReadTimedOut();
        return 0;
    }
    return 1;
}

void ApplyCvPlan(CEcRun& r, const DualPlan& plan)
{
    ApplySweepWords(r, plan);
    r.RunTailWords[1] = plan.readingsWord;
}

// Closes the gap between the two channels, so the second follows directly after the first. With d
// = 1000 and m = 200, Y values 500 to 699 move to 200 to 399, and the X values are repeated beside
// them. While m is at most half, copying upwards reads each value before it can be overwritten.
SecondChannelExit::~SecondChannelExit()
{
    if (!r.MainX || !r.MainY) return;
    const int d = std::min(r.DataLength, r.Capacity());
    const int m = r.PointCount;
    const int half = d / 2;
    for (int i = 0; i < m && m + i < d && half + i < d; ++i) {
        r.MainX[m + i] = r.MainX[i];
        r.MainY[m + i] = r.MainY[half + i];
    }
}

void ApplyStepTiming(CEcRun& r, const StepPlan& p)
{
    r.SampleInterval = p.sampleInterval;
    r.PulseWidth = p.pulseWidth;
    r.SweepSegments = p.steps;
    // Keeps the plan's length within the allocated capacity.
    r.DataLength = std::min(p.dataLength, r.Capacity());
    r.RunWordA = int32_t(p.totalPoints);
    r.RunWordB = p.pointsPerStep;
    r.AveragingCount = p.smpl1;
    r.AveragingShift = p.smpl2;
    r.ConversionsPerSample = p.conversionsPerSample;
    r.SetSampleTimer(p.sampleInterval);
}

// Steps the potential and folds an overshoot back inside the limit, so the step size is kept
// across the turn. With LowE = -0.2, a step of 0.002 from -0.199 reaches -0.201 and is reflected
// to -0.199, and j moves to the next segment. The 1e-6 tolerance stops rounding at the limit from
// counting as a turn.
void NextReflectedPotential(CEcRun& r, double& e, double dE, int& j)
{
    if (r.SweepDirection == 0) {
        e -= dE;
        if (e < r.LowE - 1e-6) {
            e = r.LowE + (r.LowE - e);
            r.SweepDirection = 1;
            ++j;
        }
    } else {
        e += dE;
        if (e > r.HighE + 1e-6) {
            e = r.HighE - (e - r.HighE);
            r.SweepDirection = 0;
            ++j;
        }
    }
}

}  // namespace loops
