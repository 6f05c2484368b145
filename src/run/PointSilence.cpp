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

void CEcRun::ExpectPoints(double firstDueMs, double periodMs) {
    PointPeriodMs = std::isnan(periodMs) || periodMs < 0 ? 0 : periodMs;
    FirstPointDueMs = firstDueMs;
    AwaitingFirstPoint = 1;
    PointRuleOn = 1;
}

uint32_t CEcRun::PointSilenceLimitMs() const {
    if (!PointRuleOn) return 0;
    return PointSilence::LimitMs(AwaitingFirstPoint ? FirstPointDueMs : PointPeriodMs,
                                 PointPeriodMs);
}

uint32_t CEcRun::ReadingCompletionLimitMs() const {
    return PointRuleOn ? PointSilence::CompletionLimitMs(PointPeriodMs) : kValueCompletionMs;
}
