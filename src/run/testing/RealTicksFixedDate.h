#pragma once
#include <chrono>
#include <cstdint>
#include <thread>

#include "platform/Clock.h"

// Real ticks for a run over a real line, with the local time fixed so the automatic save's
// file name is known.
class RealTicksFixedDate : public Clock {
public:
    uint32_t TickCount() override {
        using namespace std::chrono;
        return uint32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
    void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    void PreciseDelay(uint32_t us) override {
        const auto end = std::chrono::steady_clock::now() + std::chrono::microseconds(us);
        while (std::chrono::steady_clock::now() < end) {
        }
    }
    LocalDateTime Now() override { return {2024, 3, 15, 9, 30, 5}; }
    bool WaitsInRealTime() const override { return true; }
};
