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
    // False: the interval as entered, from 1 us up (the sine-modulated record has no grid).
    bool grid = true;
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
// The two-channel record: the same grid; the fast budget (intervals below twice the fastest
// averaged one) holds the readings to half of `maxPoints`; modes 20 to 25, where 23 averages
// up to 255 conversions itself and 24/25 integrate whole mains periods.
ItPlan PlanItTwoChannel(const ItInput& in);

// Zero Current: the command-11 offset after one more command, from the offset so far and the
// last reading in the channel's volts (divided by ten per extra gain stage), within +-9.99 V.
float ZeroCurrentOffset(float offset, float channelVolts, bool stage2, bool stage3);

// The time axis of the time-based loops: from `start` it doubles whenever the time passes it;
// once doubled beyond `endTime` it stops at `cap` (no cap when `cap` is not positive).
float GrowTimeAxis(float xMax, float t, float endTime, float cap);

// The square wave generator (35): the two levels, brought within +-limit together, Init E's
// level first; the cycle count as the 48-bit number word 270 x 2^32 + word 263 x 65536 +
// word 262 (at most 1e14 cycles).
struct SwgPlan {
    double cycles = 0;    // as given (at most 1e14); the words hold its whole part
    float firstLevel = 0, secondLevel = 0;  // volts of words 175 and 176
    int32_t word270 = 0, word263 = 0, word262 = 0;
    double seconds = 0;   // cycles / frequency
    float halfPeriod = 0;
    bool ok = false;      // false: no finite positive frequency
};
SwgPlan PlanSwg(double cycles, float frequency, float highE, float lowE, int initFirst, float limit);

// Multi-potential steps (29): up to twelve held potentials repeated for a number of cycles,
// sampled at one interval. The interval doubles until the samples fit the budget (the data
// length; at fast intervals the smaller of the block limit and the buffers) unless only the
// last sample of each step is kept, and until no step holds more than 65535 samples; a step
// shorter than the interval or than 1 ms takes no part.
struct StepsInput {
    float stepE[12] = {}, stepTime[12] = {};
    float initE = 0;
    float cycles = 1;
    float interval = 0.001f;
    int32_t dataLength = 131072;
    int32_t maxPoints = 262120;
    int capacity = 131072;
    float minFastInterval = 0.000195f;  // word 418
    bool keepLast = false;
    float window = 6.552f;              // span the fine resolution covers
};
struct StepsPlan {
    int error = 0;          // 0, or the engine error: 17 no step samples, 18 span too wide
    float interval = 0;
    int enabled[12] = {};
    uint32_t samples[12] = {};
    int32_t cycles = 0;
    uint32_t total = 0;     // word 266: every sample of every cycle
    float resolution = 0.0001f, limit = 0.0001f * 32767;
    float shift = 0;        // added to every potential sent
    float first = 0, offset = 0;  // words 408, 409: the outputs' potentials
    float xMax = 0;
};
StepsPlan PlanSteps(const StepsInput& in);

// The keep-last mode's marker: the text export's "Data Point Interval" set to this value
// makes the steps loop keep only each step's last sample (and leave the interval as it is).
// The configuration load resets values above 1000, so it lasts until the program restarts.
inline constexpr int kKeepLastStepMarker = 6917;

}  // namespace plans
