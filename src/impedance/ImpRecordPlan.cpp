// How one waveform record samples a sine: coherently when the interval allows K whole
// periods, else undersampled so the sine folds onto a bin well away from 0 and N/2.
#include <algorithm>
#include <cmath>

#include "impedance/ImpPlans.h"

double SampleTimerInterval(const SampleTimerWords& w) {
    const double ticks = 65536.0 - w.reload;
    const double divider = w.divider ? double(w.divider) : 1.0;
    switch (w.mode) {
        case 0:
            return ticks * 1e-8;
        case 1:
            return ticks * 12e-8;
        case 2:
            return ticks * divider * 1e-8;
        default:
            return ticks * divider * 12e-8;
    }
}

namespace {

// Bins within this distance of 0 or N/2 are not trusted (DC and the folding point).
constexpr int kBinMargin = 8;
// How far from whole periods an undersampled record may be, in periods.
constexpr double kWholePeriods = 0.005;

// `later` lengthens the interval before the timer truncates it to its steps.
void Quantise(ImpRecordPlan& p, double fp, uint32_t previousDivider, double later = 0) {
    p.interval = float(p.periods / (fp * kImpRecordLength) + later);
    p.timer = ComputeSampleTimer(p.interval, previousDivider);
    p.intervalQ = SampleTimerInterval(p.timer);
}

}  // namespace

ImpRecordPlan PlanImpRecord(double fp, int periodsWanted, uint32_t previousDivider) {
    ImpRecordPlan p;
    if (!(fp > 0) || !std::isfinite(fp)) return p;
    const int n = kImpRecordLength;
    const int k = std::max(1, periodsWanted);
    if (k / (fp * n) >= kImpShortestInterval) {
        p.coherent = 1;
        p.periods = k;
        Quantise(p, fp, previousDivider);
        p.bin = k;
    } else {
        const double m = std::ceil(fp * kImpShortestInterval * n);
        if (!(m < 1e9)) return p;
        // Each extra period moves the folded bin by about one. The timer's 10 ns steps make
        // the record hold whole periods only for some intervals: off by half a period, the
        // sine's image and the DC level leak into its bin (percents of Z at a few hundred kHz).
        // Each count tries its interval truncated to the timer's step and one step longer; stop
        // at the first count within kWholePeriods of whole periods, else take the closest.
        ImpRecordPlan best;
        double bestOff = 1;
        for (p.periods = int(m); p.periods < int(m) + 4 * n && bestOff > kWholePeriods;
             ++p.periods) {
            for (double later : {0.0, 1e-8}) {
                Quantise(p, fp, previousDivider, later);
                const double cycles = fp * p.intervalQ * n;
                const double whole = std::round(cycles);
                p.bin = int(std::fmod(whole, double(n)));
                if (p.bin < kBinMargin || p.bin > n - kBinMargin ||
                    std::abs(p.bin - n / 2) < kBinMargin)
                    continue;
                const double off = std::fabs(cycles - whole);
                if (off < bestOff) {
                    best = p;
                    bestOff = off;
                }
            }
        }
        if (bestOff < 1) p = best;
    }
    // The conversions of a sample follow each other kImpConversionTime apart, and their sum
    // averages the sine over that window: spread over a good part of a period it shrinks the
    // record (to nothing at 250 kHz with two), so the range check sees a small wave while each
    // conversion clips. The window stays within a fiftieth of a period: one conversion per
    // sample above 5 kHz.
    const double fill = std::floor(p.intervalQ / kImpConversionTime);
    const double window = std::floor(1 / (50 * fp * kImpConversionTime));
    const double c = std::min(fill, window);
    p.conversions = int(std::clamp(c, 1.0, 255.0));
    p.runWordE = p.conversions + 2;
    p.ok = p.intervalQ > 0;
    return p;
}
