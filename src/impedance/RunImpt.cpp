// Impedance at one frequency against time (technique 17) or against potential (28).
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpedanceTexts.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "techniques/catalogue/TechniqueId.h"

namespace {

// A pumped wait until `target` (ms on the tick clock) with the countdown shown; 1 when Stop
// ended it.
int WaitUntil(CEcRun& r, DrawContext& dc, uint32_t target) {
    for (;;) {
        const int32_t left = int32_t(target - GetTickCount());
        if (left <= 0) return 0;
        r.IdleStep(dc);
        if (r.PollStopPause(dc)) return 1;
        ::Sleep(uint32_t(std::min(left, 10)));
    }
}

int PointsOf(double n, int most) {
    if (!std::isfinite(n)) return 1;
    return int(std::clamp(n, 0.0, double(most)));
}

}  // namespace

void CEcRun::RunImpt(DrawContext& dc) {
    if (!imp::BuffersReady(*this)) return;
    const float f = Frequency;
    if (!ImpFrequencyUsable(f)) {
        imp::RefuseNoFrequency(*this);
        return;
    }
    const int half = imp::DataPoints(*this) / 2;
    const bool byTime = TechniqueId == TechniqueId::ImpedanceTime;
    int n;
    float xMin, xMax;
    if (byTime) {
        n = PointsOf(std::trunc(double(RunTime) / double(SampleInterval2) + 0.001), half);
        xMin = 0;
        xMax = RunTime;
    } else {
        n = PointsOf(std::trunc(std::fabs(double(FinalE) - InitE) / double(IncrE) + 0.001) + 1,
                     half);
        xMin = LowE;
        xMax = HighE;
    }
    const int periods = f < 10 ? imp::CountOf(Cycles1, 1000) : 1;
    if (imp::StartLoop(*this, dc, xMin, xMax)) {
        const uint32_t start = GetTickCount();
        StartTick = int32_t(start);
        RunDuration = RunTime;
        WaitRemaining = RunDuration;
        const double intervalMs = double(SampleInterval2) * 1000;
        const double direction = FinalE >= InitE ? 1 : -1;
        long grid = 0;
        uint32_t first = 0;
        for (int i = 0; i < n; ++i) {
            float x;
            if (byTime) {
                if (grid >= n) break;
                if (WaitUntil(*this, dc, start + uint32_t(std::llround(grid * intervalMs)))) break;
                const uint32_t now = GetTickCount();
                if (i == 0) first = now;
                x = float((now - first) / 1000.0);
            } else {
                x = float(InitE + direction * i * double(IncrE));
                SetPotentials(0, x);
                const int settleMs = int(std::max(100.0, 2000.0 / f));
                if (WaitUntil(*this, dc, GetTickCount() + uint32_t(settleMs))) break;
            }
            const ImpPoint p = MeasureImpedancePoint(dc, f, 0, periods, 1, ImpRangeTable[2]);
            if (p.status != ImpPoint::Ok) break;
            const char* format = byTime ? ImpText::kTimeStatus : ImpText::kPotentialStatus;
            if (imp::StorePoint(*this, dc, x, p,
                                Format(format, double(x), double(p.zReal), double(p.zImag))))
                break;
            if (byTime) {
                // A late point is followed by the next grid time, never a burst.
                const double elapsed = double(GetTickCount() - start);
                const double due = intervalMs > 0 ? std::ceil(elapsed / intervalMs) : 0;
                grid = std::max(grid + 1, long(std::min(due, double(n))));
            }
        }
        Frequency = f;
    }
    imp::EndLayout(*this);
}
