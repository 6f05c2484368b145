#pragma once
// Readings the run marked as out of form are kept in the data as read; what is worked out from
// the data leaves them out. A marked point's value in a working copy becomes the straight line
// between its nearest unmarked neighbours, so a search, a sum or a line over the copy sees the
// curve as if the point had not been read (a trapezoid area over the gap is the area without
// it).
#include <vector>

// Bridges the points of y in [first, end) that stand for a marked point: point k of the data
// is at k, k + period, k + 2 period, ... (each block of the stored arrays: a second signal, a
// second channel); a period of 0 or less names k alone. `points` are ascending. Points at an
// end of the range take the nearest unmarked value; a range with none is left as it is.
// Returns the number of values bridged.
long BridgeMarkedPoints(float* y, long first, long end, const std::vector<long>& points,
                        long period);
