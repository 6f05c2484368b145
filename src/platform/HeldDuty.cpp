/*
 * Holds one callback in file-level state, runs it on request, and reports to a watcher when it is
 * set or cleared.
 */
#include "platform/HeldDuty.h"

#include <utility>

namespace {
std::function<void()> g_duty;
std::function<void(bool)> g_watcher;
bool g_serving = false;
}  // namespace

void SetHeldDuty(std::function<void()> duty) {
    g_duty = std::move(duty);
    if (g_watcher) g_watcher(bool(g_duty));
}

void ClearHeldDuty() {
    // Noted before the reset, so clearing when no duty is held does not call the watcher.
    const bool had = bool(g_duty);
    g_duty = nullptr;
    if (had && g_watcher) g_watcher(false);
}

void WatchHeldDuty(std::function<void(bool)> watcher) { g_watcher = std::move(watcher); }

void ServeHeldDuty() {
    if (!g_duty || g_serving) return;
    g_serving = true;
    // A copy: the duty may clear itself.
    const std::function<void()> duty = g_duty;
    duty();
    g_serving = false;
}
