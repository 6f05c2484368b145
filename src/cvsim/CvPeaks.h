#pragma once
#include <cstddef>

// A peak of a sampled voltammogram: the sampled extreme refined by the parabola through it
// and its two neighbours.
struct CvPeak {
    int index = -1;  // the sampled extreme, -1 when there is none
    double E = 0;    // V
    double value = 0;
};

// The largest (maximum = true) or smallest value among points first..last-1.
CvPeak FindPeak(const float* potential, const float* current, int first, int last, bool maximum);
