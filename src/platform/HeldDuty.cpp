#include "platform/HeldDuty.h"

#include <utility>

namespace {
std::function<void()> g_duty;
bool g_serving = false;
}  // namespace

void SetHeldDuty(std::function<void()> duty) { g_duty = std::move(duty); }

void ClearHeldDuty() { g_duty = nullptr; }

void ServeHeldDuty() {
    if (!g_duty || g_serving) return;
    g_serving = true;
    // A copy: the duty may clear itself.
    const std::function<void()> duty = g_duty;
    duty();
    g_serving = false;
}
