#pragma once
// Pure plans of the voltammetry run loops: from the parameters to the counts, steps, codes'
// potentials and words a run sends. No engine, no instrument; every input may be absurd
// (a file or a macro can hold anything) and every output stays in its word's range.
#include <cstdint>

#include "loops/LoopConventions.h"

namespace plans {

// Differential (6) and normal (7) pulse voltammetry.
struct PulseInput {
    bool npv = false;
    bool twoChannel = false;
    float initE = 0, finalE = 0, incrE = 0, amplitude = 0;
    float sampleWidth = 0, conversionTime = 2e-6f;
    int capacity = 0;  // points the buffers hold per channel
};
struct PulsePlan {
    bool ok = false;       // false: the step cannot be taken (nothing is sent)
    uint32_t points = 0;   // word 266, capped to what the word and the buffers hold
    float step = 0;        // signed Incr E
    float firstStep = 0;   // volts of the first step code (words 175/176)
    float secondStep = 0;  // and of the second (181/182)
    int32_t word270 = 0;
    float startE = 0;      // word 163's potential
    loops::SamplingWords sampling;
    float initE = 0;
    // The potential stored for point i (from 0).
    float PotentialOf(uint32_t i) const { return initE + float(i + 1) * step; }
};
PulsePlan PlanPulse(const PulseInput& in);

// Staircase voltammetry (2): segments of n steps between Init E and the grid-aligned Final E,
// every k-th step reported when the total would not fit.
struct ScvInput {
    bool twoChannel = false;
    float initE = 0, finalE = 0, incrE = 0;
    float sampleWidth = 0, stepPeriod = 0, segments = 1;
    float minFastInterval = 0.000195f, conversionTime = 2e-6f;
    int dataLength = 0;  // points per buffer
    int maxPoints = 0;   // the engine's point budget
};
struct ScvPlan {
    bool ok = false;
    float step = 0;          // k x Incr E
    int32_t k = 1;           // word 267
    uint32_t points = 0;     // per segment, word 266
    uint32_t total = 0;      // word 268
    int segments = 0;
    float finalE = 0;        // on the step grid
    bool powerOfTwo = false; // mode 1 (21): the instrument averages 2^k conversions over
    float averagingTime = 0; // this time
    loops::SamplingWords sampling;  // modes 3 to 5 otherwise
};
ScvPlan PlanScv(const ScvInput& in);

// Differential normal pulse voltammetry (22): the offset that brings High E and Low E
// within the output's reach (Low E decides last).
struct DnpvOffset {
    float pulseLevel = 0;  // Init E +- Amplitude
    float offset = 0;      // b
    float firstOutput = 0, secondOutput = 0;  // Init E - b, b
};
DnpvOffset PlanDnpvOffset(float initE, float finalE, float highE, float lowE, float amplitude,
                          float potentialLimit);

// Square-wave voltammetry (8): a staircase of Incr E with a reverse and a forward half period
// of -+Amplitude on each step. The start (word 163) is the first step's reverse level; the
// instrument samples each half period before it adds the next step code, so the first code
// (2 Amplitude) rises to the same step's forward level and the second (Incr E - 2 Amplitude)
// moves on to the next step's reverse level: a point's two samples lie Amplitude either side
// of its own step.
struct SwvInput {
    bool twoChannel = false;
    bool fastLink = false;
    float initE = 0, finalE = 0, incrE = 0, amplitude = 0, frequency = 0;
    float conversionTime = 2e-6f;
    int capacity = 0;  // points per buffer
};
struct SwvPlan {
    bool ok = false;       // false: nothing can be sent (step or frequency unusable)
    uint32_t points = 0;   // word 266, capped to what the word and the curves' thirds hold
    float step = 0, amplitude = 0;   // signed by the scan direction
    float firstStep = 0, secondStep = 0;  // volts of words 175/176 (within a step) and 181/182 (to the next)
    // One channel: output range (1: 3 V, 0: 6 V), offset b and base B = Init E - b.
    int outputRange = 1;
    float potentialLimit = 3;
    float offset = 0, base = 0;
    float quarter = 0, halfPeriod = 0;
    bool powerOfTwo = false;   // mode 1 (21): the instrument averages over a quarter period
    loops::SamplingWords sampling;  // mode 0/20: one conversion; 3 to 5 (23): the ratio rule
    float StartE() const { return base - amplitude + step; }  // word 163: the first step's reverse level
};
SwvPlan PlanSwv(const SwvInput& in);

// Fourier-transform A.C. voltammetry (41): a ramp under a 512-step sine, one averaged sample
// every D table steps.
struct FtacvPlan {
    bool ok = false;          // false: Data Points Per Sine is not a power of two 4..256, or
                              // the frequency, point count or potentials are unusable
    int decimation = 0;       // D = 512 / p
    int32_t word292 = 0, word293 = 0;  // D / 2 and log2 D
    float step = 0;           // A: volts per data point
    float tableStep = 0;      // C: seconds per table step
    int32_t stepCode = 0;     // words 181/182: A in 16.16 codes of 10 V / 32768
    int32_t amplitudeCode = 0;  // word 214
    uint32_t points = 0;      // word 266
    int32_t word268 = 0;
    int segments = 1;
    int32_t mode = 0;         // word 269: 0 below 0.333 ms between samples, else 1
    // The potential of data point i (two segments turn after half the points).
    float PotentialOf(uint32_t i, float initE, float finalE) const;
};
FtacvPlan PlanFtacv(float initE, float finalE, float frequency, float amplitude, int totalPoints, int perSine,
                    float segments, int capacity);

// The sampling scheme (38).
struct SmplWords {
    uint32_t points = 0;   // word 266
    int32_t period = 0;    // word 224: 256 - sample interval in 10 ns ticks
    int32_t filter = 0;    // word 236 by the signal frequency
};
SmplWords PlanSmpl(float sampleInterval, float frequency, int points, int capacity);
// The preview's clock divisor (50 to 254 of 50 MHz) whose 2048 samples hold the most nearly
// whole number of periods of `frequency`; the first of equals.
int SmplPreviewDivisor(float frequency);

}  // namespace plans
