#pragma once
// What the current-controlled run loops share: the current range of a current and the value
// that encodes it, one range for several currents, the gain of the potential reading, the
// codes at which the instrument switches at High E and Low E, the sampling choice and the
// fixed 0.1 s blocks of the titration runs. Everything here is arithmetic on plain values;
// the loops put the results into the engine's words.
#include <cstdint>

namespace galv {

// ---- Current ranges ----

// The range of a current: the index the instrument takes (word 187) and the current scaled
// to that range. `fits` is false above what the ranges carry (0.325 A without the booster):
// the index is then left as it was and the scaled value is 0.
struct RangeChoice {
    int index = -1;
    float scaled = 0;
    bool fits = true;
};
RangeChoice ChooseRange(float current, bool booster);

// The largest current the ranges carry.
inline constexpr float kMaxCurrentPlain = 0.325f;
inline constexpr float kMaxCurrentBooster = 2.0f;
// The limit the document holds the currents to without the booster.
inline constexpr float kBoosterRuleLimit = 0.25f;
bool CurrentFits(float current, bool booster);

// Several currents in the range of the largest magnitude: c x (scaled largest / largest). An
// all-zero set has no largest; every current is then 0 in the 0 A row's range.
struct SharedRange {
    int index = 9;
    float ratio = 0;  // scaled units per ampere
    bool fits = true;
    float Scaled(float c) const { return float(double(c) * double(ratio)); }
};
SharedRange ShareRange(const float* currents, int n, bool booster);

// Two currents selected on their own, then the smaller one (the first when the magnitudes
// are equal) rescaled by powers of ten into the other's range.
struct PairRange {
    int index = 9;
    float scaled1 = 0, scaled2 = 0;
    bool fits = true;
};
PairRange ShareByExponent(float current1, float current2, bool booster);

// ---- Potential reading ----

// A gain choice: the converter range (1 = 10 V, 0 = 3 V), the gain factor K and the three
// gain words (191-193 for command 8, 194-196 for command 123).
struct GainChoice {
    int tenVolt = 1;
    float k = 1;
    int words[3] = {0, 0, 0};
};
// The window w = max(|High E|, |Low E|) filling the converter through range and gain.
float Window(float highE, float lowE);
GainChoice RangeCommandGain(float window);
// The gain-only path with its two thresholds (the range stays at 10 V).
GainChoice Command123Gain(float window, float first, float second);

// The 32-bit code the instrument compares its averaged reading with, split into words.
struct LimitCode {
    int32_t high = 0;
    int32_t low = 0;
};
LimitCode PotentialLimitCode(float e, float k, float adcGain, float adcOffset, float fullScale,
                             float averagingFactor);

// A converted reading v as a potential: the reading was amplified by K and inverted.
inline float PotentialOf(float v, float k) { return -v / k; }

// ---- Sampling ----

// The sampling words of a current-controlled run. `averagingInterval` > 0 asks the engine's
// averaging count for that interval (mode 1).
struct Sampling {
    int mode = 3;
    int count = 0;  // word 262
    float averagingFactor = 1;
    float averagingInterval = 0;
};
// From the interval T: mode 1 below twice the fast interval, else 3 up to 255 conversions and
// 4 above. `modeOneLead` is what mode 1 leaves of T for its own work.
Sampling ChooseSampling(float interval, float byteTime, float fastInterval, float conversionTime,
                        float modeOneLead = 4e-6f);

// The fixed 0.1 s blocks of the titration runs: conversions per block (word 262) and blocks
// per stored point (word 263).
struct Blocks {
    int count = 0;
    int perPoint = 1;
};
Blocks TenthSecondBlocks(float interval, float byteTime, float conversionTime);

// Points of a time at an interval: t / T + `round`, truncated and saturated (0 for a time
// that is not a positive number).
int32_t PointsOf(float seconds, float interval, double round = 0.001);

// ---- Current ramp ----

// The points of a ramp of `seconds`: at least ten, halving the interval down to 0.1 ms,
// then no more than the budget, doubling it.
struct RampPoints {
    int64_t points = 0;
    float interval = 0;
};
RampPoints PlanRampPoints(double seconds, float interval, int64_t budget);

// ---- Potentiostatic intermittent titration ----

// The steps of the run: from the rest potential (already truncated to whole millivolts)
// onto the grid of the increment towards one limit, then back and forth across the window.
struct PittPlan {
    float start = 0;        // s, the grid point the first step leaves
    int32_t firstSteps = 0;   // word 291
    int32_t windowSteps = 0;  // word 292
    int polarity = 0;       // 1 stepping up
    float firstOutput = 0;  // the two output potentials: the first step's, less the offset
    float offset = 0;
    int32_t pulsePoints = 0, restPoints = 0;  // words 267, 268
    int64_t points = 0;     // of the whole run
    double totalTime = 0;
};
PittPlan PlanPitt(float restE, float highE, float lowE, float incrE, int polarity, float potentialLimit,
                  float pulseTime, float restTime, float interval, float segments);
// The rest potential as the plan takes it: truncated towards zero to whole millivolts.
float TruncateToMillivolts(float e);

}  // namespace galv
