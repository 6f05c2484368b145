#pragma once
// Sampling of the segmented runs (sweep-step functions, multi-potential and multi-current
// steps, pulsed detection): the sampling words of one sweep or step segment, and the twelve
// entries of the segment table that their run commands send ahead of the common run block.
//
// Table rows by command word (entry i = 0 to 11): 306 timer reload, 318 timer mode, 330 timer
// divider (32 bits, sent as two halves), 342 sampling mode (0 skips the entry), 354 averaging
// count (its low 16 bits), 366 points, 378 potential code, 390 enabled; 402-407 the sweep
// directions of the sweep-step functions. A mode-5 count does not fit row 354: every step
// segment of a run shares one interval and so one count, and its high 16 bits travel in word
// 263 of the common block.
#include <cstdint>

class CEcRun;

namespace loops {

constexpr int kSegments = 12;

// The table's rows, by the command word of entry 0.
enum class SegmentRow { TimerReload = 306, TimerMode = 318, TimerDivider = 330, Mode = 342,
                        Count = 354, Points = 366, PotentialCode = 378, Enabled = 390 };

int32_t& SegmentWord(CEcRun& r, SegmentRow row, int entry);
int32_t& SweepDirectionWord(CEcRun& r, int sweep);  // word 402 + sweep, sweep 0 to 5
// Words 306 to 407 all zero.
void ClearSegmentTable(CEcRun& r);
// The sampling words just set (timer 235/237/238, mode 269, count 262) into entry i.
void FillSegmentEntry(CEcRun& r, int entry);

// The sampling of a sweep segment from its scan rate (V/s): the timer of one output code step,
// word 267 (sample interval in mV), 270 (code steps per mV), 269 and 262, and the divisor in
// the averaging modes. False, and nothing written, for a rate that is not a finite positive
// number.
bool SetSweepSampling(CEcRun& r, float rate);
// The sampling of a step segment from the step interval (RunTime for the sweep-step
// functions, SampleInterval otherwise): timer, 269, 262, 263, the divisor and the link's
// timing words. False, and nothing written, for an interval that is not a finite positive
// number.
bool SetStepSampling(CEcRun& r);
// The step interval SetStepSampling takes.
float StepInterval(const CEcRun& r);
// Conversions of one auxiliary-recording (mode 14) step sample; below 1 the segment cannot be
// recorded.
float AuxStepConversions(const CEcRun& r, float interval);
float AuxSweepConversions(const CEcRun& r, float rate);

}  // namespace loops
