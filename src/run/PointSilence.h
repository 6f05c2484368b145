#pragma once
#include <cstdint>

#include "link/ComPort.h"

// The silence rule of the run loops: how long a loop waits for its next point before it takes
// the instrument as stalled and ends the run like a lost line. The limit is the time at which
// the point is due, plus twice the sample period, plus two seconds, and never shorter than the
// readers' own limit for an answer, so a slow scan whose points take 10 s each still runs.
namespace PointSilence {

inline constexpr uint32_t kMarginMs = 2000;
inline constexpr uint32_t kFloorMs = CComPort::kBlockingReadLimitMs;
// A day: far beyond any planned point, and well inside the tick counter's half range.
inline constexpr uint32_t kCeilingMs = 86400000;

// dueMs: when the point is expected, counted from the start of the wait; periodMs: the loop's
// sample period. Negative, NaN or infinite values are held to these bounds.
uint32_t LimitMs(double dueMs, double periodMs);

}  // namespace PointSilence
