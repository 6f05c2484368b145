#pragma once
// Pieces the DC run loops share: the plan constants from the engine, the read check, a
// reading of a given width and the pre-run sequence of the time-based loops. Declarations
// only: a loop that reads or sets the engine's fields includes run/EcRun.h itself.
#include <cstdint>

#include "run/RunPlans.h"

class CEcRun;
class DrawContext;

namespace loops {

PlanConstants ConstantsOf(const CEcRun& r);

// A read ended the loop: Stop, a time-out or a lost line (the points so far stay).
bool ReadFailed(const CEcRun& r);

// One unsigned little-endian reading of 2, 3, 4 or 5 bytes through the engine's readers.
float ReadWidth(CEcRun& r, DrawContext& dc, int bytes);

// The silence rule armed for a sweep's points, one every sample interval at the scan rate; a
// buffered sweep sends its `points` only after the whole sweep.
void ExpectSweepPoints(CEcRun& r, bool buffered, uint32_t points);
// The silence rule armed for points that come every `seconds`. Their readings are told apart
// by time alone: faster than a line may hold bytes back, the run's note says they are not.
void ExpectTimedPoints(CEcRun& r, double seconds);
// The same for a steady stream of one stored point a period from the first, none exchanged
// between: at any period a stream that lost bytes falls behind its count and ends there.
// `points`: the stored points after which the instrument sends no more (0 when not known).
void ExpectStreamPoints(CEcRun& r, double seconds, uint32_t points);

// Drop knocks: each followed by a pumped wait, `betweenMs` after all but the last and
// `lastMs` after the last.
void Knocks(CEcRun& r, int betweenMs, int lastMs);

// Knocks (600 ms apart, 100 ms after the last) and the preconditioning with the cell on for
// it alone. False when the preconditioning was stopped.
bool KnocksAndPrecondition(CEcRun& r, DrawContext& dc);
// Knocks, preconditioning, cell on, the trigger and the quiet time, the rotator. 1 when the
// run goes on, 0 when a step was stopped or the link failed.
int StepPreRun(CEcRun& r, DrawContext& dc);
// The same for the sweeps, with the deposition after the preconditioning.
int SweepPreRun(CEcRun& r, DrawContext& dc);

// A sweep plan into the engine's run words. A CvPlan also sets the sample timer and, for a
// buffered fast scan, sends command 14 and waits for its reply: 0 when that never came (the
// run ended as a lost line). The dual-electrode plan leaves the timer to its loop.
int ApplyCvPlan(CEcRun& r, const CvPlan& plan);
void ApplyCvPlan(CEcRun& r, const DualPlan& plan);

// The sampling and size words of a step plan (chronoamperometry and chronocoulometry) and
// the sample timer; the transfer mode is the loop's.
void ApplyStepTiming(CEcRun& r, const StepPlan& p);

// The next potential of a cyclic sweep by dE, reflected at the vertices: there the direction
// turns and the segment count j goes on.
void NextReflectedPotential(CEcRun& r, double& e, double dE, int& j);

// An overflowing signal: a beep on the run's first, the overflow line and mark (the point is
// kept).
void MarkOverflow(CEcRun& r, DrawContext& dc, float v);

// The current of a converted signal at the active sensitivity, signed by the current
// polarity.
float CurrentOf(const CEcRun& r, float v);

// The sweep plan input every CV loop fills from the engine the same way; each loop adds its
// own fields.
CvPlanInput CvInputOf(const CEcRun& r);

// Every way out of a sweep loop: the completed segment ends stay with the engine and a
// reverse request is no longer taken.
struct SweepExit {
    CEcRun& r;
    int& segments;
    ~SweepExit();
};

// A live run's stop at its planned end (the engine's RunDuration from its StartTick, pauses
// left out), sent even while a modal box or an open menu holds the loop that reads it: the
// instrument would otherwise sweep the cell on until the loop came back. The loop then reads
// what the instrument sent up to then, as it would have. The margin covers the instrument's
// own clock, and a stop of the loop's own comes first on every run it does not hold.
void StopAtPlannedEnd(CEcRun& r);
// The same for a loop without a sweep's exit: cleared when it goes.
struct PlannedEndStop {
    explicit PlannedEndStop(CEcRun& r) { StopAtPlannedEnd(r); }
    ~PlannedEndStop();
    PlannedEndStop(const PlannedEndStop&) = delete;
    PlannedEndStop& operator=(const PlannedEndStop&) = delete;
};

// A sweep after its run command: the trigger awaited, reversal allowed, a buffered sweep's
// post-run transfer announced, the clock, the reversal and the charge from zero, the silence
// rule armed for its `points`, and a live sweep's stop at its planned end.
void BeginSweep(CEcRun& r, DrawContext& dc, bool buffered, uint32_t points);
// With the spectrometer on, its start word through command 141 before the run command.
void StartSpectrometer(CEcRun& r);

// The live sweep's checks before a point: Stop or Pause, a reverse request sent, and taken
// once the points already sent have been read, and the end after `segments` segments or when
// `full`. 1 when the loop ends here.
int LiveSweepChecks(CEcRun& r, DrawContext& dc, int& j, bool& reversePending, int segments, bool full);

}  // namespace loops

// The two-channel sweeps' shared steps: both panels framed, and one point's two readings
// converted, stored, logged, shown and drawn (1 when an abort condition ended the run).
void FrameTwoPanels(CEcRun& r, DrawContext& dc, float xMin, float xMax, bool aux);
int TwoChannelPoint(CEcRun& r, DrawContext& dc, uint32_t k, float e, float a, float b, bool summed, int segment,
                    bool autoSens);

// The step plan of chronoamperometry or chronocoulometry from the engine's values.
StepPlan PlanStepsFor(CEcRun& r, StepLoop loop, int chargeRange);

namespace loops {

// The second-channel rearrangement of the two-channel loops, on every way out: channel 2 moves
// from Y[D/2 + k] to Y[M + k] beside its X.
struct SecondChannelExit {
    CEcRun& r;
    ~SecondChannelExit();
};

}  // namespace loops
