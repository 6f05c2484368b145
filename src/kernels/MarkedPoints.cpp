/*
 * Replaces marked points of a curve in place by straight lines between their unmarked neighbours
 * and returns how many positions were marked. The marks are first expanded into an ascending list
 * without repeats, because runs are found by comparing adjacent entries.
 */
#include "kernels/MarkedPoints.h"

#include <algorithm>

namespace {
// The marked positions inside [first, end), ascending.
std::vector<long> MarkedIn(long first, long end, const std::vector<long>& points, long period) {
    std::vector<long> at;
    for (const long k : points) {
        if (k < 0) continue;
        if (period <= 0) {
            if (k >= first && k < end) at.push_back(k);
            continue;
        }
        // With a period, a mark is an offset inside each block: 5 with period 100 over [0, 250)
        // gives 5, 105 and 205.
        if (k >= period) continue;
        for (long i = k; i < end; i += period) {
            if (i >= first) at.push_back(i);
            if (period >= end - i) break;  // the next block starts past the end
        }
    }
    std::sort(at.begin(), at.end());
    at.erase(std::unique(at.begin(), at.end()), at.end());
    return at;
}
}  // namespace

long BridgeMarkedPoints(float* y, long first, long end, const std::vector<long>& points,
                        long period) {
    if (!y || first < 0 || end <= first || points.empty()) return 0;
    const std::vector<long> at = MarkedIn(first, end, points, period);
    // With every position marked there is no value to draw from; past this check each run has at
    // least one neighbour.
    if (at.empty() || long(at.size()) == end - first) return 0;
    size_t r = 0;
    while (r < at.size()) {
        // One run of adjacent marked positions [a, b].
        size_t s = r;
        while (s + 1 < at.size() && at[s + 1] == at[s] + 1) ++s;
        const long a = at[r], b = at[s];
        const long left = a - 1, right = b + 1;
        const bool hasLeft = left >= first, hasRight = right < end;
        for (long i = a; i <= b; ++i) {
            // Both neighbours are unmarked, so they still hold original data: 1 at index 4 and 4
            // at index 7 put 2 and 3 between them.
            if (hasLeft && hasRight) {
                const double t = double(i - left) / double(right - left);
                y[i] = float(double(y[left]) + t * (double(y[right]) - double(y[left])));
            } else {
                y[i] = hasLeft ? y[left] : y[right];
            }
        }
        r = s + 1;
    }
    return long(at.size());
}
