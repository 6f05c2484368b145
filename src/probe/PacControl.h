#pragma once

// The approach curve's step controller and stop levels, apart from the instrument.

// The ratio |i| / |i0| at which the approach stops: at or above `upper`, at or below `lower`.
struct PacLevels {
    float upper = 1.25f, lower = 0.5f;
};
// Ratio mode: percent / 100; absolute mode: level / |i0|. A level above 1 is reached by a
// rising current (conductor), with 0.75 as the opposite guard; else by a falling one.
PacLevels PacStopLevels(int absolute, float ratioPercent, float level, float i0);

// The ratio history (newest first) and the last step.
struct PacState {
    float e0 = 0, e1 = 0, e2 = 0;
    float previous = 0;
    void Push(float ratio);
};
// The next Z step (µm) from the ratio history: a PD controller with a second-difference term,
// gains proportional to the largest step; a negative output takes 0.9 of the previous step;
// the result lies within 0.005 .. maxIncr and becomes the previous step.
float PacNextStep(PacState& s, const PacLevels& levels, float ratioPercent, float maxIncr);
// Conversions summed per approach reading: whole mains cycles of the step time (twice the
// time unless fast), capped as the converter's counter allows.
int PacAveragingSamples(float incrTime, int lineFrequency, int fast, float conversionTime);
