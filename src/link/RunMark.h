#pragma once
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
