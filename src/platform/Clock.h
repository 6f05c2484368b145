#pragma once
#include <cstdint>
#include <functional>

// Time and the message pump. All tick comparisons are unsigned: `now - start >= limit`.
struct LocalDateTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};

class Clock {
public:
    virtual ~Clock() = default;
    virtual uint32_t TickCount() = 0;          // milliseconds, wraps at 2^32
    virtual void Sleep(uint32_t ms) = 0;
    virtual void PreciseDelay(uint32_t microseconds) = 0;
    virtual LocalDateTime Now() = 0;
    // True when the ticks are the wall clock's, so a wait on a device may stand in for a delay.
    virtual bool WaitsInRealTime() const { return false; }
};

// Virtual time for tests: advances only on Sleep/PreciseDelay/Advance.
class VirtualClock : public Clock {
public:
    explicit VirtualClock(uint32_t startTick = 0) : m_tickUs(uint64_t(startTick) * 1000) {}
    uint32_t TickCount() override { return uint32_t(m_tickUs / 1000); }
    void Sleep(uint32_t ms) override { m_tickUs += uint64_t(ms) * 1000; }
    void PreciseDelay(uint32_t us) override { m_tickUs += us; }
    LocalDateTime Now() override { return m_now; }
    void Advance(uint32_t ms) { m_tickUs += uint64_t(ms) * 1000; }
    void SetNow(const LocalDateTime& now) { m_now = now; }

private:
    uint64_t m_tickUs;
    LocalDateTime m_now{2026, 1, 2, 3, 4, 5};
};

// The installed clock (the system clock unless a test installs another; nullptr restores it).
Clock& CurrentClock();
void SetClock(Clock* clock);

uint32_t GetTickCount();
void Sleep(uint32_t ms);
void PreciseDelay(uint32_t microseconds);
LocalDateTime GetLocalDateTime();

// PumpMessages() lets the user interface breathe inside waits: it drains the calls posted
// with PostToEventLoop (headless) and calls the installed pump hook (GUI: process Qt events;
// tests: a script that raises Stop, Pause or Reverse at a chosen call).
using PumpHook = std::function<void()>;
void SetPumpHook(PumpHook hook);  // empty restores the default (nothing)
void PumpMessages();

// Queues a call for the event loop, in order. The GUI installs a poster that queues a Qt
// call; headless, the calls wait in a FIFO that PumpMessages() drains until empty.
using PostHook = std::function<void(std::function<void()>)>;
void SetPostHook(PostHook hook);  // empty restores the headless FIFO
void PostToEventLoop(std::function<void()> fn);
// Headless FIFO: drains until empty; returns 0 when the safety cap (calls per drain) was hit.
int DrainPostedCalls(int cap = 100000);
size_t PostedCallCount();
// Drains that stopped at the cap since the last ClearPostedCalls (a test fixture checks 0).
int PostedCallCapHits();
// Tests: drop every queued call and the cap count.
void ClearPostedCalls();
