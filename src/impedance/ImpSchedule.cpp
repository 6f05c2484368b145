// The frequency list of an A.C. impedance scan, high to low, band by band.
#include <algorithm>
#include <cmath>

#include "impedance/ImpPlans.h"

int ImpBandOf(double f) {
    if (!(f > 0) || !std::isfinite(f)) return kImpBands - 1;
    const double b = 6 - std::floor(std::log10(f * (1 - 1e-6)));
    return int(std::clamp(b, 0.0, double(kImpBands - 1)));
}

bool ImpFrequencyUsable(double f) {
    return std::isfinite(f) && f >= kImpLowestFrequency * (1 - 1e-6) &&
           f <= kImpHighestFrequency * (1 + 1e-6);
}

namespace {

// A frequency in single precision, never rounded up: a decade point stays in the band below it
// (0.1 Hz is synthesised on the clock of (0.01, 0.1], not on the coarser one above).
float BandFloat(double f) {
    float x = float(f);
    if (double(x) > f) x = std::nextafter(x, 0.0f);
    return x;
}

}  // namespace

std::vector<float> ImpFrequencyList(float highFreq, float lowFreq, const int32_t ppd[kImpBands]) {
    std::vector<float> out;
    if (!ImpFrequencyUsable(highFreq) || !ImpFrequencyUsable(lowFreq)) return out;
    const double end = double(lowFreq) * (1 - 1e-6);
    double f = highFreq;
    while (f >= end && out.size() < size_t(kImpMaxPoints)) {
        const int b = ImpBandOf(f);
        if (ppd[b] > 0) {
            out.push_back(BandFloat(f));
            f *= std::pow(10.0, -1.0 / ppd[b]);
        } else {
            const double next = std::pow(10.0, 6 - b) * (1 - 1e-6);
            // The lowest band has no band below it to skip to.
            if (b == kImpBands - 1 || !(next < f)) break;
            f = next;
        }
    }
    return out;
}
