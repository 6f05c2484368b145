#pragma once
// The sampling plans of the surface interrogation run: how a sweep or a step series of one
// electrode fits half the data buffers and the instrument's reading modes.
#include <cstdint>

struct SisecmSweepPlan {
    float interval = 0.001f;  // V per point
    int segments = 0;         // the segments that fit
    int32_t points = 0;       // readings streamed in all (word 266)
    int32_t windowMv = 0;     // words 267, 268
    int perPoint = 1;         // one-millivolt readings averaged into a point
    float firstOffset = 0;    // the first point's distance inside the window (V)
};

// `interval` is the entered one rounded to whole millivolts; `half` the points one run may keep.
SisecmSweepPlan PlanSisecmSweep(float high, float low, float interval, int segments, int half);

struct SisecmStepPlan {
    float interval = 0.0005f;  // s per point
    float width = 0;           // the pulse width on the sampling grid (s)
    int32_t perStep = 0;       // points per step (word 267)
    int segments = 0;          // steps that fit
    int32_t points = 0;        // word 266
};

// `length` the global data length; half of it is one run's share.
SisecmStepPlan PlanSisecmStep(float pulseWidth, float stepInterval, float segments, int length);
