#pragma once
// The data point nearest a data X along the displayed range [first, end): the scan runs from
// `first` in the direction the first point gives and stops at the first point past x; ties go
// to the earlier point, and a scan that never crosses x takes the last point. -1 when the
// range is empty.
#include <cmath>

inline long NearestShownPoint(const float* X, long first, long end, float x) {
    if (!X || first < 0 || end <= first) return -1;
    const bool down = X[first] >= x;  // the points start above x
    long i = first;
    if (std::isfinite(x)) {
        // X[i] - x has the sign of X[i] against a finite x (unequal floats never differ by a
        // rounded 0): compared directly, the scan is one load and one compare a point.
        if (down)
            while (i < end && X[i] >= x) ++i;
        else
            while (i < end && X[i] <= x) ++i;
    } else {
        while (i < end && (down ? X[i] - x >= 0 : X[i] - x <= 0)) ++i;
    }
    if (i == end) return end - 1;
    if (i > first && std::fabs(X[i - 1] - x) <= std::fabs(X[i] - x)) --i;
    return i;
}

// The point a line offers the pointer at x: where its scan first crosses x, or, for a line that
// never reaches x (a sweep turning at it or short of it, a pointer beyond its last potential),
// its point nearest x, not its last.
inline long NearestPointOfLine(const float* X, long first, long end, float x) {
    long i = NearestShownPoint(X, first, end, x);
    if (i < 0 || i != end - 1 || std::isnan(X[i]) || (X[i] < x) != (X[first] < x)) return i;
    double nearest = INFINITY;
    for (long k = first; k < end; ++k)
        if (const double gap = std::fabs(double(X[k]) - double(x)); gap < nearest) nearest = gap, i = k;
    return i;
}
