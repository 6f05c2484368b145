#pragma once
#include <algorithm>

#include "platform/DrawContext.h"

// Page arithmetic of the three-axis plot: float positions truncated towards zero, as the
// plot's tables expect. Values far off the page (a broken data value) are held at a bound
// instead of overflowing.
inline int TruncToInt(double v) {
    if (!(v == v)) return 0;
    return int(std::clamp(v, -1e8, 1e8));
}

// p0 + u (p1 - p0) / d, per coordinate.
inline POINT Along(POINT p0, POINT p1, double u, double d) {
    return {TruncToInt(p0.x + u * (p1.x - p0.x) / d), TruncToInt(p0.y + u * (p1.y - p0.y) / d)};
}
