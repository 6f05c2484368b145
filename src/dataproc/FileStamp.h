#pragma once
#include <cstdint>

// Seconds of a file's acquisition date and time on the calendar (only differences are
// used). A month outside 1..12 counts as January.
int64_t FileStamp(int year, int month, int day, int hour, int minute, int second);
