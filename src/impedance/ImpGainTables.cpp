// The gain, filter and range tables of the impedance measurement.
#include <algorithm>
#include <cmath>

#include "impedance/ImpPlans.h"

// Works out the settings of an impedance point from plain numbers: gain stages, filter, input
// gain, output range, grid frequency and sample divisor. It also splits a measured modulus and
// phase into real and imaginary parts. Nothing here keeps state or talks to the instrument, so
// callers store and send the results themselves.
ImpGainStages ImpGainStagesOf(int step) {
    const int n = std::min(step, kImpMaxGainStep);
    // clang-format off
    static const ImpGainStages kSteps[8] = {
        {0, 0, 0, 0},   // 0
        {1, 0, 0, 0},   // 1
        {1, 0, 1, 0},   // 2
        {2, 0, 1, 0},   // 3
        {3, 0, 1, 0},   // 4
        {3, 1, 1, 0},   // 5
        {4, 1, 1, 0},   // 6
        {4, 1, 1, 1},   // 7; each step above adds a range
    };
    // clang-format on
    if (n <= 0) return kSteps[0];
    if (n < 7) return kSteps[n];
    // From step 7 on, the three stages stay at 1 and only the range grows: step 9 gives range 6.
    return {n - 3, 1, 1, 1};
}

// A higher range lowers the index: offset -1 with range 2 gives 2, while -3 with range 4 would
// give -2 and is held at 0.
int ClampFilterIndexOf(int a, int b) {
    return std::clamp(a + 5 - b, 0, 6);
}

int ImpFilterOffsetOf(double f) {
    if (f > 10000) return -3;
    if (f > 1000) return -2;
    if (f > 100) return -1;
    return 0;
}

int ImpInputGainOf(double f, double amplitudeRms, int flag) {
    double x = amplitudeRms / 0.707;
    if (flag) x *= 7;
    // x is a peak value: 0.05 V rms is about 0.071, which gets gain 100 up to 10 kHz but 10 above
    // it. The extra 0.1 keeps a rounded 10 kHz in the lower band.
    if (f <= 10000.1) return x <= 0.09 ? 100 : x <= 0.9 ? 10 : 1;
    return x <= 0.025 ? 100 : x <= 0.25 ? 10 : 1;
}

AcAmplitudeRange AcAmplitudeRangeOf(float peak, const float dacScale[4]) {
    AcAmplitudeRange r;
    r.index = peak > 3.2767f   ? 0
              : peak > 0.58f   ? 1
              : peak > 0.089f  ? 2
              : peak > 0.045f  ? 3
              : peak > 0.0089f ? 4
                               : 5;
    static const float kSpan[4] = {0.65535f, 0.1f, 0.05f, 0.01f};
    if (r.index == 0)
        r.resolution = 0.0002f;
    else if (r.index == 1)
        r.resolution = 0.0001f;
    else {
        float k = dacScale[r.index - 2];
        // Written as a negated test so that a NaN factor also falls back to 1.
        if (!(k >= 0.9f && k <= 1.1f)) k = 1;
        r.resolution = k * kSpan[r.index - 2] / 32768;
    }
    return r;
}

ImpResult ImpResultOf(float zMod, float zPhase) {
    // The half turn comes first: a phase of 135 becomes 315, then -45, giving a positive real and
    // a negative imaginary part.
    double phi = double(zPhase) + 180;
    phi = std::remainder(phi, 360.0);  // into [-180, 180]
    if (phi <= -180) phi += 360;
    const double rad = phi * M_PI / 180;
    return {float(zMod * std::cos(rad)), float(zMod * std::sin(rad))};
}

double SnapImpFrequencyOf(double f, int band, int n) {
    if (band < 0 || band > 3 || n < 1 || !std::isfinite(f)) return f;
    const double top = std::pow(10.0, 7 - band);
    const double s = top / n;
    double best = top;
    int index = 0;
    for (int i = 0; i < n; ++i) {
        const double d = std::fabs(i * s - f);
        if (d < best) {
            best = d;
            index = i;
        }
    }
    // Grid points the synthesiser does not produce cleanly.
    struct Swap {
        int band, from, to;
    };
    // clang-format off
    static const Swap kSwaps[] = {
        {0, 134, 129},
        {0, 64, 66},
        {1, 205, 206},
        {2, 2001, 2000},
    };
    // clang-format on
    for (const Swap& w : kSwaps)
        if (w.band == band && w.from == index) index = w.to;
    return index * s;
}

// Finds the divisor whose record of n samples holds the nearest to a whole number of periods: n
// 1000 at 50 Hz gives d 1000 and one period. Unusable input gives divisor 1 and 0 periods.
int ImpSampleDivisorOf(double f, int n, int* periods) {
    int bestD = 1;
    double bestRemainder = 1;
    double bestPeriods = 0;
    if (f > 0 && std::isfinite(f) && n > 0) {
        for (int d = 1; d <= 65535; ++d) {
            const double cycles = n * d * f / 5e7;
            const double whole = std::round(cycles);
            const double remainder = std::fabs(cycles - whole);
            if (whole >= 1 && remainder < bestRemainder) {
                bestRemainder = remainder;
                bestD = d;
                bestPeriods = whole;
                if (remainder <= 1e-6) break;
            }
        }
    }
    if (periods) *periods = int(bestPeriods);
    return bestD;
}
