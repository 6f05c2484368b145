// A.C. impedance: a frequency scan from high to low, one measured point per frequency.
#include <algorithm>
#include <cmath>

#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpRunLoops.h"
#include "impedance/ImpedanceTexts.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"

namespace {

void ScanLoop(CEcRun& r, DrawContext& dc) {
    if (!imp::BuffersReady(r)) return;
    const std::vector<float> list = imp::ScanFrequencies(r);
    if (list.empty()) {
        imp::RefuseNoFrequency(r);
        return;
    }
    if (imp::StartLoop(r, dc, std::log10(r.LowFreq), std::log10(r.HighFreq))) {
        imp::ScanCountdown countdown(r, list);
        for (size_t k = 0; k < list.size(); ++k) {
            const float f = list[k];
            const imp::BandCounts c = imp::BandCountsOf(r, f);
            countdown.StartPoint(r, k);
            const ImpPoint p = MeasureImpedancePoint(r, dc, f, 0, c.periods, c.repeats,
                                                               r.ImpRangeTable[ImpBandOf(f)]);
            if (p.status != ImpPoint::Ok) break;
            const std::string status =
                Format(ImpText::kFrequencyStatus, double(p.fp), double(p.zReal), double(p.zImag));
            if (imp::StorePoint(r, dc, p.fp, p, status)) break;
        }
        // The frequency measured last (the run procedure keeps it with the zero correction).
        if (r.CurrentFrequency > 0) r.Frequency = r.CurrentFrequency;
    }
    imp::EndLayout(r);
}

}  // namespace

// The measurement mode picks the scan; the alternative single-frequency mode is 99 points per
// decade below 1 mHz. A mode without a loop runs nothing.
RunLoop SelectImpedance(CEcRun& r) {
    dispatch::NumberOnlyQuietTime(r);
    switch (r.ImpMode) {
        case 0:
            return RunImpFt;
        case 1:
            return r.PointsPerDecade0_0001 == 99 ? RunImpSingleFreqAlt : RunImpSingleFreq;
        case 2:
            return RunImpGalvanostatic;
        default:
            return {};
    }
}

void RunImpSingleFreq(CEcRun& r, DrawContext& dc) {
    ScanLoop(r, dc);
}

// The alternative single-frequency mode (99 points per decade below 1 mHz) measures alike.
void RunImpSingleFreqAlt(CEcRun& r, DrawContext& dc) {
    ScanLoop(r, dc);
}

void RunImpFt(CEcRun& r, DrawContext& dc) {
    if (!r.ZeroCorrValid) r.ZeroCorrValue = 0;
    ScanLoop(r, dc);
}
