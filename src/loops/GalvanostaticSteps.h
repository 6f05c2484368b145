#pragma once
// The steps the current-controlled loops take on the engine alike: the potential gain, the
// switching codes, a point's status and codes off the link, a time point into the live plot
// and the store, the stored points on their final time base. What differs between the loops
// (the order of the end commands, extra reads, two panels) stays in the loops.
#include "loops/Galvanostat.h"

class CEcRun;
class DrawContext;
namespace loops {
class StoredPoints;
}

namespace galv {

// The gain on the range command's path (words 191-193) with its converter range.
void ApplyRangeCommandGain(CEcRun& r, const GainChoice& gain);
// The gain on the command-123 path (words 194-196); the range stays as it is.
void ApplyCommand123Gain(CEcRun& r, const GainChoice& gain);
// The codes at which the instrument switches at Low E and High E (words 295-298).
void SetSwitchingCodes(CEcRun& r, float k, float averagingFactor);

// Filters, the pre-run steps, galvanostat mode, the rotator, the sample timer and run
// command 28. False when the run ends before its first point.
bool StartChronopotentiometry(CEcRun& r, DrawContext& dc, float interval);

// A point's status byte, the mode's extra byte when it has one, then `n` codes of `width`
// bytes. False when the link failed, the run was stopped or the instrument sent its end (99).
bool ReadStatusAndCodes(CEcRun& r, DrawContext& dc, bool extraByte, int width, int* status, float* codes, int n);
// One point of the run's transfer mode: its status and one code. Modes 1 and 2 send means
// (the averaging factor becomes 1); the others idle a step. False at the end, as above.
bool ReadPoint(CEcRun& r, DrawContext& dc, int width, int* status, float* code, float* averagingFactor);

// Doubles the panel's time axis until t fits, then draws the panel again with every stored
// point of `s`.
void GrowTimeAxis(CEcRun& r, DrawContext& dc, float t, const loops::StoredPoints& s);
// A point on the time axis: the axis grown to it, the point drawn and stored; a full store
// is compacted and the sample interval doubles with it.
void PlotAndStore(CEcRun& r, DrawContext& dc, loops::StoredPoints& s, float time, float e);
// Every stored point at its index times the final sample interval, and the count.
void SpaceOnSampleInterval(CEcRun& r, const loops::StoredPoints& s);

}  // namespace galv
