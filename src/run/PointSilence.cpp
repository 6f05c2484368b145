#include "run/PointSilence.h"

#include <algorithm>
#include <cmath>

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
        LagOnTime = 0;
        return true;
    }
    const double elapsed = double(now - ScheduleTick) / PointPeriodMs;
    // Bytes still queued are points sent and not yet read (a window slower than the stream):
    // each counts as a point, which a stream that lost bytes does not make up.
    const double read = double(PointCount - SchedulePoints);
    if (PointSilence::OnTime(elapsed - read, LagOnTime)) {
        PointsOnTime = PointCount;
        LagOnTime = elapsed - read;
        return true;
    }
    // Bytes still queued are points sent and not yet read (a window slower than the stream):
    // each counts as a point, which a stream that lost bytes does not make up.
    if (!PointSilence::BehindSchedule(elapsed, read + std::max(0, Port.BytesAvailable()), PointPeriodMs))
        return true;
    // The points read since the stream was last on time may be glued from lost bytes.
    ReadingBroken();
    PointCount = std::min(PointCount, PointSilence::PointsKept(PointsOnTime, PointPeriodMs));
    KeepOverflowOfKeptPoints();
    return false;
}

void CEcRun::ExpectPoints(double firstDueMs, double periodMs) {
    PointPeriodMs = std::isnan(periodMs) || periodMs < 0 ? 0 : periodMs;
    FirstPointDueMs = firstDueMs;
    AwaitingFirstPoint = 1;
    PointRuleOn = 1;
    ScheduleOn = 0;
}

uint32_t CEcRun::PointSilenceLimitMs() const {
    if (!PointRuleOn) return 0;
    return PointSilence::LimitMs(AwaitingFirstPoint ? FirstPointDueMs : PointPeriodMs,
                                 PointPeriodMs);
}

uint32_t CEcRun::ReadingCompletionLimitMs() const {
    return PointRuleOn ? PointSilence::CompletionLimitMs(PointPeriodMs) : kValueCompletionMs;
}
