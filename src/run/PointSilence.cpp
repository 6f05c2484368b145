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

bool PointSilence::BehindSchedule(double elapsedPoints, double read, double periodMs) {
    if (!(periodMs > 0) || !(elapsedPoints >= 0)) return false;
    const double lag = elapsedPoints - read;
    return lag > 2 + kCompletionFloorMs / periodMs + kScheduleSlack * elapsedPoints;
}

bool PointSilence::OnTime(double elapsedPoints, double read) {
    return elapsedPoints - read < 0.5 + kOnTimeSlack * elapsedPoints;
}

void CEcRun::KeepPointsOnSchedule() {
    // Slower streams have every reading's bytes timed on their own (CompletionLimitMs).
    ScheduleOn = PointRuleOn && PointPeriodMs > 0 && PointPeriodMs < 2 * PointSilence::kCompletionFloorMs;
    ScheduleAnchored = 0;
}

bool CEcRun::PointsOnSchedule() {
    if (!ScheduleOn) return true;
    const uint32_t now = GetTickCount();
    // The first point anchors the schedule; a pause (which moves the start) anchors it again.
    if (!ScheduleAnchored || ScheduleStartTickSeen != StartTick) {
        ScheduleAnchored = 1;
        ScheduleTick = now;
        ScheduleStartTickSeen = StartTick;
        SchedulePoints = PointsOnTime = PointCount;
        return true;
    }
    const double elapsed = double(now - ScheduleTick) / PointPeriodMs;
    const double read = double(PointCount - SchedulePoints);
    if (PointSilence::OnTime(elapsed, read)) {
        PointsOnTime = PointCount;
        return true;
    }
    if (!PointSilence::BehindSchedule(elapsed, read, PointPeriodMs)) return true;
    // The points read since the stream was last on time may be glued from lost bytes.
    ReadingBroken();
    PointCount = std::min(PointCount, PointsOnTime);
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
