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

void Quantise(ImpRecordPlan& p, double fp, uint32_t previousDivider) {
    p.interval = float(p.periods / (fp * kImpRecordLength));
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
        // Each extra period moves the folded bin by about one; a few dozen always suffice.
        for (p.periods = int(m); p.periods < int(m) + 4 * n; ++p.periods) {
            Quantise(p, fp, previousDivider);
            const double cycles = std::fmod(std::round(fp * p.intervalQ * n), double(n));
            p.bin = int(cycles);
            if (p.bin >= kBinMargin && p.bin <= n - kBinMargin &&
                std::abs(p.bin - n / 2) >= kBinMargin)
                break;
        }
    }
    const double c = std::floor(p.intervalQ / kImpConversionTime);
    p.conversions = int(std::clamp(c, 1.0, 255.0));
    p.runWordE = p.conversions + 2;
    p.ok = p.intervalQ > 0;
    return p;
}
