#pragma once
// Pure plans of the time-based loops: the reading grid, the budget of readings and the
// sampling mode of an amperometric record. Every input may be absurd (a file or a macro can
// hold anything); every output stays in its word's range.
#include <cstdint>

namespace plans {

// The interval the instrument can time: below 1 us one of 0.4, 0.6, 0.8 us; then a grid of
// 1, 5, 50 and 100 us steps per decade up to 10 ms, rounded up when more than a thousandth
// of a step above a grid point; 10 ms and more unchanged.
float ItInterval(float requested);

struct ItInput {
    float interval = 0.001f;      // as entered
    float runTime = 1;
    float byteTime = 8.67e-5f;    // word 416
    float minFastInterval = 0.000195f;  // word 418
    float conversionTime = 2e-6f;
    int32_t maxPoints = 262120;
    int lineFrequency = 50;
};

struct ItPlan {
    float interval = 0;     // the reading step
    uint32_t readings = 0;  // word 266
    int mode = 0;           // 0, 1, 2, 4 or 5
    int32_t countLow = 1, countHigh = 0;  // words 262, 263
    float divisor = 1;      // the code sums' divisor (modes 4 and 5)
    float xMax = 0;         // the time axis at the start
};
ItPlan PlanIt(const ItInput& in);

// Zero Current: the offset after one more command, from the offset so far and the reading's
// converter volts (divided by ten per extra gain stage), held within +-9.99 V.
float ZeroCurrentOffset(float offset, float readingVolts, bool stage2, bool stage3);

// The time axis of the time-based loops: from `start` it doubles whenever the time passes it;
// once doubled beyond `endTime` it stops at `cap` (no cap when `cap` is not positive).
float GrowTimeAxis(float xMax, float t, float endTime, float cap);

// The square wave generator (35): the two levels, brought within +-limit together, Init E's
// level first; the cycle count as the 48-bit number word 270 x 2^32 + word 263 x 65536 +
// word 262 (at most 1e14 cycles).
struct SwgPlan {
    double cycles = 0;
    float firstLevel = 0, secondLevel = 0;  // volts of words 175 and 176
    int32_t word270 = 0, word263 = 0, word262 = 0;
    double seconds = 0;   // cycles / frequency
    float halfPeriod = 0;
    bool ok = false;      // false: no finite positive frequency
};
SwgPlan PlanSwg(double cycles, float frequency, float highE, float lowE, int initFirst, float limit);

}  // namespace plans
