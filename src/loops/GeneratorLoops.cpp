// The square wave generator: one run command, then the elapsed and remaining cycles and time
// shown until the time is up or Stop; nothing is measured.
#include <cmath>

#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/TextFormat.h"
#include "run/EcRun.h"
#include "run/RunDispatch.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/TimePlans.h"

namespace {

// Counts above this are shown in exponent form.
constexpr double kLongCount = 2147418112.0;

}  // namespace

void RunSwg(CEcRun& r, DrawContext& dc)
{
    const plans::SwgPlan plan =
        plans::PlanSwg(double(r.SweepSegments), r.Frequency, r.HighE, r.LowE, int(r.InitPN), r.PotentialLimit);
    if (!plan.ok) return;
    r.Cmd13Word6[0] = r.PotentialCode(plan.firstLevel);
    r.Cmd13Word6[1] = r.PotentialCode(plan.secondLevel);
    r.RunWordD = plan.word270;
    r.AveragingShift = plan.word263;
    r.AveragingCount = plan.word262;
    r.SetSampleTimer(plan.halfPeriod);
    r.SendCommand(73);
    // A refused handshake never started the wave: nothing to count down.
    if (!r.LinkOK) {
        r.LinkLost = 1;
        return;
    }
    r.StartTick = int32_t(GetTickCount());
    uint32_t lastShown = uint32_t(r.StartTick);
    const double period = 1 / double(r.Frequency);
    auto stop = [&] {
        r.SendStopPair();
        r.Stopped = 1;
    };
    for (;;) {
        const uint32_t now = GetTickCount();
        const double t = double(now - uint32_t(r.StartTick)) / 1000;
        double remaining = plan.seconds - t;
        if (now > lastShown) {
            const double done = std::fmin(t / period, plan.cycles);
            const double left = std::fmax(plan.cycles - t / period, 0.0);
            if (remaining < 0) remaining = 0;
            const bool longDone = done > kLongCount, longLeft = left > kLongCount;
            r.DrawStatus(dc, 4000, 6000,
                       longDone ? Format(RunLoopText::kSwgCyclesExp, done)
                                : Format(RunLoopText::kSwgCycles, long(done)));
            r.DrawStatus(dc, 4000, 5000,
                       longLeft ? Format(RunLoopText::kSwgRemainingExp, left)
                                : Format(RunLoopText::kSwgRemaining, long(left)));
            r.DrawStatus(dc, 4000, 4000,
                       longLeft ? Format(RunLoopText::kSwgSecondsExp, remaining)
                                : Format(RunLoopText::kSwgSeconds, remaining));
            lastShown = now;
        }
        if (remaining <= 0) {
            stop();
            return;
        }
        if (r.Port.ReadByteNoWait() >= 0) continue;  // the instrument sends nothing worth keeping
        r.Sleep(1);
        r.PumpMessages();
        if (g_bStopRun) {
            stop();
            return;
        }
    }
}
