#include "run/NiceScale.h"

#include <algorithm>
#include <cmath>

namespace {

// v > 0 and finite: m in about 1..10 with v = m * 10^(up - down).
float Normalise(float v, int* up, int* down) {
    *up = *down = 0;
    while (v > 10.0001f) {
        v /= 10;
        ++*up;
    }
    while (v < 0.999999f) {
        v *= 10;
        ++*down;
    }
    return v;
}

float Denormalise(float m, int up, int down) {
    for (int k = 0; k < up; ++k) m *= 10;
    for (int k = 0; k < down; ++k) m /= 10;
    return m;
}

bool Usable(float v) {
    return std::isfinite(v) && v > 0;
}

}  // namespace

int NiceMagnitude(float v, float* out) {
    if (!Usable(v)) return 0;
    int up, down;
    float m = Normalise(v, &up, &down);
    m = m > 4.99f ? 10.0f : m < 1.99f ? 2.0f : 5.0f;
    float r = Denormalise(m, up, down);
    if (!Usable(r)) return 0;
    *out = r;
    return 1;
}

int RoundedUpBound(float v, float* out) {
    if (v == 0) {
        *out = 0;
        return 1;
    }
    if (!Usable(v)) return 0;
    int up, down;
    float m = Normalise(v, &up, &down);
    float r = Denormalise(std::trunc(m) + 1, up, down);
    if (!std::isfinite(r)) return 0;
    *out = r;
    return 1;
}

int NextQuietMagnitude(float m, float* out) {
    if (!Usable(m)) return 0;
    int up, down;
    float n = Normalise(m, &up, &down);
    if (n > 4.5f)
        n = n < 9.999f ? 10.0f : 20.0f;
    else if (n < 1.5f)
        n = 2.0f;
    else
        n = 5.0f;
    float r = Denormalise(n, up, down);
    if (!Usable(r)) return 0;
    *out = r;
    return 1;
}

int GrowQuietMagnitude(float i, float* m) {
    const float a = std::fabs(i);
    if (!std::isfinite(a) || !Usable(*m)) return 0;
    int passes = 0;
    while (a > 1.001f * *m && passes < 40) {
        float next;
        if (!NextQuietMagnitude(*m, &next)) break;
        *m = next;
        ++passes;
    }
    return passes;
}

int FoldIntoRange(float y, float lo, float hi, float* out) {
    const double span = double(hi) - double(lo);
    if (!std::isfinite(y) || !std::isfinite(span) || !(span > 0)) return 0;
    double v = y;
    // The whole-span steps at once: the smallest count that brings v to or below hi, then the
    // smallest that brings it to or above lo.
    if (v > hi) v -= std::ceil((v - hi) / span) * span;
    if (v < lo) v += std::ceil((lo - v) / span) * span;
    if (v > hi) v = hi;  // rounding of a huge step count
    if (v < lo) v = lo;
    *out = float(v);
    return 1;
}

namespace {

void Step(float y, float step, float* bound, int direction) {
    // direction +1: raise *bound until y <= *bound; -1: lower it until y >= *bound.
    double distance = direction > 0 ? double(y) - *bound : double(*bound) - y;
    if (distance <= 0) return;
    if (distance / step > 1000) {
        *bound = float(*bound + direction * std::ceil(distance / step) * step);
        if (direction > 0 && *bound < y) *bound = y;
        if (direction < 0 && *bound > y) *bound = y;
        return;
    }
    // A bound too large for the step to change it stops at the value.
    for (int k = 0; k < 2000; ++k) {
        if (direction > 0 ? !(y > *bound) : !(y < *bound)) return;
        *bound += float(direction) * step;
    }
    *bound = y;
}

}  // namespace

int GrowRangeInSteps(float y, float step, float* lo, float* hi) {
    if (!std::isfinite(y) || !std::isfinite(*lo) || !std::isfinite(*hi) || !(step > 0)) return 0;
    Step(y, step, hi, +1);
    Step(y, step, lo, -1);
    return 1;
}

int NyquistBounds(const float tracked[4], float* low, float* high) {
    const float lo = std::min(tracked[0], -tracked[3]);
    const float hi = std::max(tracked[1], -tracked[2]);
    float top, bottom = 0;
    if (!RoundedUpBound(hi, &top)) return 0;
    if (!(lo > 0) && !RoundedUpBound(-lo, &bottom)) return 0;
    *high = top;
    *low = lo > 0 ? 0.0f : -bottom;
    return 1;
}
