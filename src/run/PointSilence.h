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

// A reading's bytes leave the instrument together. Bytes that follow the first one later than
// half a sample period belong to a later reading: the bytes between were lost on the line and
// the value they would make up was never sent. The floor leaves room for a line that hands its
// bytes over in packets (a USB adapter holds them up to 16 ms); the ceiling is the readers'
// limit outside a stream. Readings of two bytes glued from a stream faster than the floor
// cannot be told by their time.
inline constexpr uint32_t kCompletionFloorMs = 20;
uint32_t CompletionLimitMs(double periodMs);

// Faster than that, lost bytes show in the count: a stream whose points come one a period has
// sent about elapsed / period of them, and one that lost bytes glues each of its later points
// out of more than one reading, so the points read fall behind that count. A stream is behind
// when it lags more than the line may hold bytes back (the completion floor), two points, and
// a share of the count for an instrument's clock that runs a little fast. A point is on time
// when the lag has grown less than half a point since the last one on time; the points after
// it, less those the tick count cannot tell apart, are left out when the stream falls behind.
inline constexpr double kScheduleSlack = 0.05;
// Readings this close cannot be told apart by their time: a stream that is not held to its
// schedule says so in its run's note.
bool TooFastToTime(double periodMs);
// elapsedPoints: the sample periods since the stream's first point; read: points read since.
bool BehindSchedule(double elapsedPoints, double read, double periodMs);
bool OnTime(double lag, double lagOnTime);
// The points `queued` bytes make, at the bytes a point took of the `bytesRead` since the
// schedule's anchor (the first byte of the point under way among them) for `pointsRead` points.
double PointsQueued(int queued, uint32_t bytesRead, double pointsRead);
// The points kept of `onTime` read on time, at a sample period of `periodMs`: the tick count
// counts whole milliseconds, within which a glued point can pass for one on time.
int PointsKept(int onTime, double periodMs);

}  // namespace PointSilence
