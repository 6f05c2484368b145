#pragma once
#include <string>

// Points of the program's work for measuring it from outside: silent unless the environment
// variable QEL_TRACE names a file, to which each point is appended as a line
// "<name> <nanoseconds of the monotonic clock> <nanoseconds of the process's CPU time> <detail>".
//
// "open" names the data file an open starts on; "page" gives the point count of the data it
// drew. The first "page" drawn after an open is followed
// by a plain read of that file into fresh memory whose pages are made first, as the loader
// makes its arrays', in the same process and on the same clocks: a line
// "read <start ns> <end ns> <bytes> <start CPU ns> <end CPU ns>", three times one after the
// other, the baseline the open is measured against. The CPU time (every thread of the process) tells the two apart on a
// loaded machine, where the wall clock also counts the time others had the processor.
void TracePoint(const char* name, const std::string& detail = "");
