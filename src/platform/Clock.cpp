/*
 * Supplies the process-wide time source and the queue of posted calls. The free time functions go
 * through CurrentClock(), so installing another clock redirects them all at once. A posted call
 * goes to the installed post hook or, without one, into a FIFO behind a mutex, which
 * PumpMessages() drains before it calls the pump hook.
 */
#include "platform/Clock.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <deque>
#include <mutex>

namespace {

uint64_t MonotonicUs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return uint64_t(ts.tv_sec) * 1000000u + uint64_t(ts.tv_nsec) / 1000u;
}

void SleepUs(uint64_t us) {
    timespec req{time_t(us / 1000000u), long(us % 1000000u) * 1000L};
    // nanosleep writes the unslept rest back into req, so a sleep cut short by a signal goes on
    // with what is left instead of starting over.
    while (nanosleep(&req, &req) != 0 && errno == EINTR) {
    }
}

class SystemClock : public Clock {
public:
    // Divides in 64 bits and narrows last; narrowing the microseconds first would make the tick
    // jump back after about 71 minutes.
    uint32_t TickCount() override { return uint32_t(MonotonicUs() / 1000u); }
    void Sleep(uint32_t ms) override { SleepUs(uint64_t(ms) * 1000u); }
    // Sleeps: every caller waits for at least this long (a poll of the line, a pause the boot
    // loader needs), and a spin would burn a core for the scheduler's few microseconds.
    void PreciseDelay(uint32_t us) override {
        const uint64_t end = MonotonicUs() + us;
        // Looks at the clock again after each sleep and sleeps only the rest; now < end also keeps
        // the unsigned difference from wrapping.
        for (uint64_t now = MonotonicUs(); now < end; now = MonotonicUs()) SleepUs(end - now);
    }
    LocalDateTime Now() override {
        time_t t = time(nullptr);
        tm local{};
        localtime_r(&t, &local);
        // tm counts years from 1900 and months from 0: 124 and 4 become 2024 and 5.
        return LocalDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
                             local.tm_hour,        local.tm_min,     local.tm_sec};
    }
    bool WaitsInRealTime() const override { return true; }
};

SystemClock g_systemClock;
Clock* g_clock = nullptr;

PumpHook g_pumpHook;
PostHook g_postHook;
std::mutex g_postMutex;
std::deque<std::function<void()>> g_posted;
int g_capHits = 0;

}  // namespace

Clock& CurrentClock() { return g_clock ? *g_clock : g_systemClock; }
// Keeps the bare pointer without owning it, so the clock must outlive its installation.
void SetClock(Clock* clock) { g_clock = clock; }

uint32_t GetTickCount() { return CurrentClock().TickCount(); }
void Sleep(uint32_t ms) { CurrentClock().Sleep(ms); }
void PreciseDelay(uint32_t microseconds) { CurrentClock().PreciseDelay(microseconds); }
LocalDateTime GetLocalDateTime() { return CurrentClock().Now(); }

void SetPumpHook(PumpHook hook) { g_pumpHook = std::move(hook); }

void PumpMessages() {
    DrainPostedCalls();
    if (g_pumpHook) {
        // A copy, so a hook that replaces itself does not destroy the running function.
        PumpHook hook = g_pumpHook;
        hook();
    }
}

void SetPostHook(PostHook hook) { g_postHook = std::move(hook); }

void PostToEventLoop(std::function<void()> fn) {
    if (!fn) return;
    if (g_postHook) {
        g_postHook(std::move(fn));
        return;
    }
    std::lock_guard<std::mutex> lock(g_postMutex);
    g_posted.push_back(std::move(fn));
}

int DrainPostedCalls(int cap) {
    for (int done = 0;; ++done) {
        std::function<void()> fn;
        {
            std::lock_guard<std::mutex> lock(g_postMutex);
            if (g_posted.empty()) return 1;
            // Tested after the empty check, so a queue that empties after exactly cap calls still
            // returns 1. The call over the cap stays queued.
            if (done >= cap) {
                // Calls that keep posting calls would spin here for ever; stop and say so.
                ++g_capHits;
                std::fprintf(stderr, "PumpMessages: more than %d posted calls in one drain\n", cap);
                return 0;
            }
            fn = std::move(g_posted.front());
            g_posted.pop_front();
        }
        // Runs with the mutex released: a call that posts another takes the same mutex and would
        // otherwise deadlock.
        fn();
    }
}

size_t PostedCallCount() {
    std::lock_guard<std::mutex> lock(g_postMutex);
    return g_posted.size();
}

int PostedCallCapHits() { return g_capHits; }

void ClearPostedCalls() {
    // Declared outside the locked block, so the dropped calls and their captures are destroyed
    // after the mutex is released.
    std::deque<std::function<void()>> old;
    {
        std::lock_guard<std::mutex> lock(g_postMutex);
        old.swap(g_posted);
        g_capHits = 0;
    }
}
