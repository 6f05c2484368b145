#pragma once
#include <string>

#include "datafile/RunLogFile.h"

struct LocalDateTime;
class CEcRun;

// The header of an engine's present values, stamped with the given local time.
RunLogHeader MakeRunLogHeader(const CEcRun& run, const LocalDateTime& start);

// The file name of the run log: beside the program, its name with ".tmp".
std::string RunLogPath();
