// A.C. impedance: a frequency scan from high to low, one measured point per frequency.
#include <algorithm>
#include <cmath>

#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpedanceTexts.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"

namespace {

void ScanLoop(CEcRun& r, DrawContext& dc, int galvanostatic)
{
    if (!imp::BuffersReady(r)) return;
    const int32_t ppd[kImpBands] = {r.PointsPerDecade10M, r.PointsPerDecade1M, r.PointsPerDecade100k,
                                    r.PointsPerDecade10k, r.PointsPerDecade1k,  r.PointsPerDecade100,
                                    r.PointsPerDecade10,  r.PointsPerDecade1,   r.PointsPerDecade0_1,
                                    r.PointsPerDecade0_01, r.PointsPerDecade0_001, r.PointsPerDecade0_0001};
    const float cycles[kImpBands] = {r.Cycles10M, r.Cycles1M, r.Cycles100K, r.Cycles10K, r.Cycles1K, r.Cycles100,
                                     r.Cycles1,   r.Cycles2,  r.Cycles3,    r.Cycles4,   r.Cycles5,  r.Cycles6};
    const std::vector<float> list = ImpFrequencyList(r.HighFreq, r.LowFreq, ppd);
    if (list.empty()) {
        imp::RefuseNoFrequency(r);
        return;
    }
    if (imp::StartLoop(r, dc, std::log10(r.LowFreq), std::log10(r.HighFreq))) {
        for (float f : list) {
            const int b = ImpBandOf(f);
            const int periods = b >= 7 ? imp::CountOf(cycles[b], 1000) : 1;
            const int repeats = b <= 6 ? imp::CountOf(cycles[b], 1000) : 1;
            r.StartTick = int32_t(GetTickCount());
            r.RunDuration = r.WaitRemaining = imp::PointSeconds(f, periods, repeats);
            const CEcRun::ImpPoint p = r.MeasureImpedancePoint(dc, f, galvanostatic, periods, repeats, r.ImpRangeTable[b]);
            if (p.status != CEcRun::ImpPoint::Ok) break;
            const std::string status = Format(ImpText::kFrequencyStatus, double(p.fp), double(p.zReal), double(p.zImag));
            if (imp::StorePoint(r, dc, p.fp, p, status)) break;
        }
        // The frequency measured last (the run procedure keeps it with the zero correction).
        if (r.CurrentFrequency > 0) r.Frequency = r.CurrentFrequency;
    }
    imp::EndLayout(r);
}

}  // namespace

void CEcRun::RunImpSingleFreq(DrawContext& dc) { ScanLoop(*this, dc, 0); }

// The alternative single-frequency mode (99 points per decade below 1 mHz) measures alike.
void CEcRun::RunImpSingleFreqAlt(DrawContext& dc) { ScanLoop(*this, dc, 0); }

void CEcRun::RunImpFt(DrawContext& dc)
{
    if (!ZeroCorrValid) ZeroCorrValue = 0;
    ScanLoop(*this, dc, 0);
}
