/*
 * A linear scan picks the extreme sample, and only an interior one with curvature is refined, so
 * each early return hands back what is known so far.
 */
#include "cvsim/CvPeaks.h"

CvPeak FindPeak(const float* potential, const float* current, int first, int last, bool maximum) {
    CvPeak peak;
    if (first < 0 || last - first < 1) return peak;
    int best = first;
    for (int k = first + 1; k < last; ++k)
        if (maximum ? current[k] > current[best] : current[k] < current[best]) best = k;
    peak.index = best;
    peak.E = potential[best];
    peak.value = current[best];
    if (best == first || best == last - 1) return peak;
    const double ym = current[best - 1], y0 = current[best], yp = current[best + 1];
    // Samples 1, 3, 2 give curvature -3, offset 1/6 and a refined height of 3 + 1/24.
    const double curvature = ym - 2 * y0 + yp;
    if (curvature == 0) return peak;
    const double offset = (ym - yp) / (2 * curvature);  // in samples, within (-1, 1)
    peak.E = potential[best] + offset * (double(potential[best + 1]) - potential[best - 1]) / 2;
    peak.value = y0 - (ym - yp) * offset / 4;
    return peak;
}
