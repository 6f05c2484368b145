/*
 * Transforms complex data in place: the values are first put in bit-reversed order, then merged in
 * spans of 2, 4, 8 up to n. Lengths are checked before anything is written.
 */
#include "control/Fourier.h"

#include <cmath>
#include <utility>

namespace {

// A power of two shares no bit with its predecessor: 8 & 7 is 0, but 6 & 5 is 4. Zero would pass
// that test, hence the lower bound.
bool PowerOfTwo(int n) {
    return n >= 1 && n <= kMaxFourierLength && (n & (n - 1)) == 0;
}

}  // namespace

int FourierTransform(float* re, float* im, int n) {
    if (!re || !im || !PowerOfTwo(n)) return 0;
    // Bit-reversed order.
    for (int i = 1, j = 0; i < n; ++i) {
        // Adds one to j from the top bit down: for n = 8, j runs 4, 2, 6, 1.
        int bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) {
            std::swap(re[i], re[j]);
            std::swap(im[i], im[j]);
        }
    }
    // Radix-2 butterflies; twiddles by recurrence in double precision, so 2048 points keep
    // single-precision accuracy.
    for (int span = 2; span <= n; span <<= 1) {
        const double theta = -2 * M_PI / span;
        const double s = std::sin(theta / 2);
        const double wpr = -2 * s * s, wpi = std::sin(theta);
        double wr = 1, wi = 0;
        const int half = span / 2;
        for (int m = 0; m < half; ++m) {
            for (int i = m; i < n; i += span) {
                const int j = i + half;
                const double tr = wr * re[j] - wi * im[j];
                const double ti = wr * im[j] + wi * re[j];
                re[j] = float(re[i] - tr);
                im[j] = float(im[i] - ti);
                re[i] = float(re[i] + tr);
                im[i] = float(im[i] + ti);
            }
            // The old wr is still needed for wi.
            const double t = wr;
            wr += t * wpr - wi * wpi;
            wi += wi * wpr + t * wpi;
        }
    }
    return 1;
}

float SinF(float x) {
    return float(std::sin(double(x)));
}
