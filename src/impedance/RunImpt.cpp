// Impedance at one frequency against time (technique 17) or against potential (28).
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "impedance/ImpEngine.h"
#include "impedance/ImpPlans.h"
#include "impedance/ImpRunLoops.h"
#include "impedance/ImpedanceTexts.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "catalogue/TechniqueId.h"

namespace {

// A pumped wait until `target` (ms on the tick clock) with the countdown shown; 1 when Stop
// ended it.
int WaitUntil(CEcRun& r, DrawContext& dc, uint32_t target) {
    for (;;) {
        // The unsigned subtraction and signed cast keep the countdown right when the tick count
        // wraps past zero; a target already passed gives zero or less and returns at once.
        const int32_t left = int32_t(target - GetTickCount());
        if (left <= 0) return 0;
        r.IdleStep(dc);
        if (r.PollStopPause(dc)) return 1;
        ::Sleep(uint32_t(std::min(left, 10)));
    }
}

// A count that is not finite, as a zero interval or increment gives, becomes one point; anything
// else is held between 0 and `most`.
int PointsOf(double n, int most) {
    if (!std::isfinite(n)) return 1;
    return int(std::clamp(n, 0.0, double(most)));
}

}  // namespace

// Time or potential, the same loop: the quiet time only shows the number.
RunLoop SelectImpt(CEcRun& r) {
    dispatch::NumberOnlyQuietTime(r);
    return RunImpt;
}

void RunImpt(CEcRun& r, DrawContext& dc) {
    if (!imp::BuffersReady(r)) return;
    const float f = r.Frequency;
    if (!ImpFrequencyUsable(f)) {
        imp::RefuseNoFrequency(r);
        return;
    }
    const int half = imp::DataPoints(r) / 2;
    const bool byTime = r.TechniqueId == TechniqueId::ImpedanceTime;
    int n;
    float xMin, xMax;
    if (byTime) {
        // The 0.001 makes up for single-precision steps before the truncation: 10 s at 0.1 s
        // divides to just under 100 and still gives 100 points.
        n = PointsOf(std::trunc(double(r.RunTime) / double(r.SampleInterval2) + 0.001), half);
        xMin = 0;
        xMax = r.RunTime;
    } else {
        // Both end potentials are measured, hence the added one: 0 to 0.5 V in steps of 0.1 V
        // gives 6 points.
        n = PointsOf(std::trunc(std::fabs(double(r.FinalE) - r.InitE) / double(r.IncrE) + 0.001) + 1,
                     half);
        xMin = r.LowE;
        xMax = r.HighE;
    }
    const int periods = f < 10 ? imp::CountOf(r.Cycles1, 1000) : 1;
    if (imp::StartLoop(r, dc, xMin, xMax)) {
        const uint32_t start = GetTickCount();
        r.StartTick = int32_t(start);
        r.RunDuration = r.RunTime;
        r.WaitRemaining = r.RunDuration;
        const double intervalMs = double(r.SampleInterval2) * 1000;
        const double direction = r.FinalE >= r.InitE ? 1 : -1;
        long grid = 0;
        uint32_t first = 0;
        for (int i = 0; i < n; ++i) {
            float x;
            if (byTime) {
                // `grid` counts intervals since the start, not points, so slow points can use up
                // the run before `i` reaches n.
                if (grid >= n) break;
                // Each due time is reckoned from `start`, so delays do not add up over the run.
                if (WaitUntil(r, dc, start + uint32_t(std::llround(grid * intervalMs)))) break;
                const uint32_t now = GetTickCount();
                if (i == 0) first = now;
                x = float((now - first) / 1000.0);
            } else {
                x = float(r.InitE + direction * i * double(r.IncrE));
                r.SetPotentials(0, x);
                // Two periods of settling, but at least 100 ms: 2000 ms at 1 Hz, 100 ms from 20 Hz
                // up.
                const int settleMs = int(std::max(100.0, 2000.0 / f));
                if (WaitUntil(r, dc, GetTickCount() + uint32_t(settleMs))) break;
            }
            const ImpPoint p = MeasureImpedancePoint(r, dc, f, 0, periods, 1, r.ImpRangeTable[2]);
            if (p.status != ImpPoint::Ok) break;
            const char* format = byTime ? ImpText::kTimeStatus : ImpText::kPotentialStatus;
            if (imp::StorePoint(r, dc, x, p,
                                Format(format, double(x), double(p.zReal), double(p.zImag))))
                break;
            if (byTime) {
                // A late point is followed by the next grid time, never a burst.
                const double elapsed = double(GetTickCount() - start);
                // With a 1000 ms interval and 2300 ms elapsed, `due` is 3 and the next point waits
                // for 3000 ms. Capping it at n ends the loop and bounds the cast.
                const double due = intervalMs > 0 ? std::ceil(elapsed / intervalMs) : 0;
                grid = std::max(grid + 1, long(std::min(due, double(n))));
            }
        }
        r.Frequency = f;
    }
    imp::EndLayout(r);
}
