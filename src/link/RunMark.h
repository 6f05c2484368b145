#pragma once
#include <cstdint>
#include <string>

// A mark in the program folder, one per line (serial device), that stands while a measurement
// of this program is on there. A program that ends in the middle of a run without ending it
// (killed) leaves the mark behind: the next start that takes that line back knows a run was
// left there, even when the run sends a reading only every few seconds or waits between
// frequencies and so shows nothing while the line is listened to.
std::string RunMarkPath(const std::string& device);
// Set and removed by the run. MarkRunOn returns 0, or the reason (errno) the mark could not be
// written: a killed run is then found only if it shows itself by streaming.
int MarkRunOn(const std::string& device);
void UnmarkRunOn(const std::string& device);
bool RunMarkedOn(const std::string& device);

// The pace of the marked run, so a later take-back can tell from the line whether the
// instrument still runs it: from `firstDueMs` on (counted from now) it sends a reading at least
// every `periodMs`. Written to the mark of the run in progress (RunOnLine); a run that pauses or
// waits (for a trigger) has no pace until it streams again. Rewritten a few times a run.
void MarkRunPace(double firstDueMs, double periodMs);
void MarkRunWithoutPace();
// How long from now a line carrying the marked run sends its next byte at the latest, in ms;
// -1 when the mark gives no pace (none written, a pause, an older mark).
int64_t MarkedRunNextByteWithinMs(const std::string& device);

// Marks the line for as long as it lives: every road out of a run that returns removes it. A
// mark that cannot be written is said once for each path and cause.
class RunOnLine {
public:
    explicit RunOnLine(std::string device);
    ~RunOnLine();
    RunOnLine(const RunOnLine&) = delete;
    RunOnLine& operator=(const RunOnLine&) = delete;

private:
    std::string m_device;
};
