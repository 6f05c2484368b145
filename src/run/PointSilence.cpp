#include "run/PointSilence.h"

#include <algorithm>
#include <cmath>

#include "link/RunMark.h"
#include "platform/Clock.h"
#include "run/EcRun.h"

uint32_t PointSilence::LimitMs(double dueMs, double periodMs) {
    if (!(dueMs >= 0)) dueMs = 0;
    if (!(periodMs >= 0)) periodMs = 0;
    double limit = dueMs + 2 * periodMs + kMarginMs;
    if (!(limit < kCeilingMs)) limit = kCeilingMs;
    return std::max(kFloorMs, uint32_t(limit));
}

uint32_t PointSilence::CompletionLimitMs(double periodMs) {
    if (!(periodMs > 0)) return CEcRun::kValueCompletionMs;
    const double half = periodMs / 2;
    if (!(half < CEcRun::kValueCompletionMs)) return CEcRun::kValueCompletionMs;
    return std::max(kCompletionFloorMs, uint32_t(half));
}

bool PointSilence::TooFastToTime(double periodMs) {
    return periodMs > 0 && periodMs < 2 * kCompletionFloorMs;
}

bool PointSilence::BehindSchedule(double elapsedPoints, double read, double periodMs) {
    if (!(periodMs > 0) || !(elapsedPoints >= 0)) return false;
    const double lag = elapsedPoints - read;
    return lag > 2 + kCompletionFloorMs / periodMs + kScheduleSlack * elapsedPoints;
}

double PointSilence::PointsQueued(int queued, uint32_t bytesRead, double pointsRead) {
    // The first byte of the point under way is read already; before a whole point was read,
    // every byte counts as a point.
    if (!(pointsRead >= 1) || bytesRead <= 1) return queued;
    const double perPoint = std::max(1.0, double(bytesRead - 1) / pointsRead);
    return queued / perPoint;
}

bool PointSilence::OnTime(double lag, double lagOnTime) { return lag < lagOnTime + 0.5; }

int PointSilence::PointsKept(int onTime, double periodMs) {
    if (!(periodMs > 0)) return 0;
    const double unseen = std::ceil(1 / periodMs);
    return onTime > unseen ? onTime - int(unseen) : 0;
}

void CEcRun::KeepPointsOnSchedule() {
    // Slower streams have every reading's bytes timed on their own (CompletionLimitMs).
    ScheduleOn = PointRuleOn && PointSilence::TooFastToTime(PointPeriodMs);
    ScheduleAnchored = 0;
}

void CEcRun::PointPeriodChanged(double periodMs) {
    if (!PointRuleOn || !(periodMs > 0)) return;
    const bool held = ScheduleOn;
    PointPeriodMs = periodMs;
    if (held) KeepPointsOnSchedule();
}

void CEcRun::NoteReadingsUntimed(const char* text) {
    // Once a run: a loop arms its rule again for every segment.
    if (std::find(Notes.begin(), Notes.end(), text) == Notes.end()) Note(text);
}

bool CEcRun::PointsOnSchedule(uint32_t waitedMs) {
    // Once the stop at the planned end went out while the loop was held, the stream has ended:
    // the time since says nothing of the points still queued.
    if (!ScheduleOn || HeldStopSent) return true;
    const uint32_t now = GetTickCount();
    // The first point anchors the schedule; a pause (which moves the start) anchors it again,
    // and so does a stream that went silent longer than a line holds bytes back: its readings
    // come later as a whole (a line that took on a delay), and a reading the silence cut in two
    // its completion limit ends.
    const bool resumed = double(waitedMs) > PointPeriodMs + PointSilence::kCompletionFloorMs;
    if (!ScheduleAnchored || ScheduleStartTickSeen != StartTick || resumed) {
        ScheduleAnchored = 1;
        ScheduleTick = now;
        ScheduleStartTickSeen = StartTick;
        SchedulePoints = PointsOnTime = PointCount;
        ScheduleBytes = ReadingBytes;
        LagOnTime = 0;
        return true;
    }
    double elapsed = double(now - ScheduleTick) / PointPeriodMs;
    // The instrument sends nothing past the plan's last point: a reader that comes to the
    // stream's end late (a window that kept it from reading) finds the rest queued, not owed.
    if (ScheduleEndPoint > 0) elapsed = std::min(elapsed, double(std::max(0, ScheduleEndPoint - SchedulePoints)));
    const double read = double(PointCount - SchedulePoints);
    if (PointSilence::OnTime(elapsed - read, LagOnTime)) {
        PointsOnTime = PointCount;
        LagOnTime = elapsed - read;
        return true;
    }
    // Bytes still queued are points sent and not yet read (a window slower than the stream),
    // as many bytes a point as the points read took: readings cut short do not make up the
    // points they lost.
    const double queued =
        PointSilence::PointsQueued(std::max(0, Port.BytesAvailable()), ReadingBytes - ScheduleBytes, read);
    if (!PointSilence::BehindSchedule(elapsed, read + queued, PointPeriodMs)) return true;
    ReadingBroken();
    KeepPointsOnTime();
    return false;
}

void CEcRun::KeepPointsOnTime() {
    // The points read since the stream was last on time may be glued from lost bytes: a stream
    // too short for its lag to show them (the line's slack is 20 ms of points) shows them when
    // a reading comes in pieces at its end.
    if (ScheduleOn && ScheduleAnchored)
        PointCount = std::min(PointCount, PointSilence::PointsKept(PointsOnTime, PointPeriodMs));
    KeepOverflowOfKeptPoints();
}

void CEcRun::ExpectPoints(double firstDueMs, double periodMs) {
    // A program killed from here on leaves the pace on the line's mark: the next start tells an
    // instrument still running this from one that is not by whether it sends in that time.
    MarkRunPace(firstDueMs, periodMs);
    PointPeriodMs = std::isnan(periodMs) || periodMs < 0 ? 0 : periodMs;
    FirstPointDueMs = firstDueMs;
    AwaitingFirstPoint = 1;
    PointRuleOn = 1;
    ScheduleOn = 0;
    ScheduleEndPoint = 0;
}

uint32_t CEcRun::PointSilenceLimitMs() const {
    if (!PointRuleOn) return 0;
    return PointSilence::LimitMs(AwaitingFirstPoint ? FirstPointDueMs : PointPeriodMs,
                                 PointPeriodMs);
}

uint32_t CEcRun::ReadingCompletionLimitMs() const {
    return PointRuleOn ? PointSilence::CompletionLimitMs(PointPeriodMs) : kValueCompletionMs;
}
