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
