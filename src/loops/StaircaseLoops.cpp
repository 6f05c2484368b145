// Staircase voltammetry (run command 20): segments back and forth between Init E and the
// grid-aligned Final E, one point per reported step, with one channel or two.
#include <algorithm>
#include <cmath>

#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/VoltammetryPlans.h"

using loops::ReadFailed;

namespace {

plans::ScvPlan PlanFor(const CEcRun& r, bool two)
{
    plans::ScvInput in;
    in.twoChannel = two;
    in.initE = r.InitE;
    in.finalE = r.FinalE;
    in.incrE = r.IncrE;
    in.sampleWidth = r.SampleWidth;
    in.stepPeriod = r.Period;
    in.segments = r.SweepSegments;
    in.minFastInterval = r.TransferTimeLimit2;
    in.conversionTime = r.ConversionTime;
    in.dataLength = loops::UsableLength(r);
    in.maxPoints = r.BlockSize;
    return plans::PlanScv(in);
}

// The plan into the engine's words and the set-up up to the run command. 0 when the run
// ended before it (refused, stopped or a failed link).
int StartStaircase(CEcRun& r, DrawContext& dc, const plans::ScvPlan& p, bool two)
{
    if (!r.MainBuffersOk()) return 0;  // the run routine reported it before any loop
    if (!p.ok) {
        loops::RefuseRun(r, RunLoopText::kIncrERefused);
        return 0;
    }
    r.SampleInterval = p.step;
    r.FinalE = p.finalE;
    r.RunWordA = int32_t(p.points);
    r.RunWordB = p.k;
    r.RunWordC = int32_t(p.total);
    // The instrument steps by Incr E itself and reports every k-th step.
    CEcRun::PutWords(r.Cmd13Word6, r.StepWords32(-r.IncrE));
    CEcRun::PutWords(r.Cmd13Word4, r.StepWords32(r.IncrE));
    r.Cmd3Word = r.PotentialCode(r.InitE);
    r.SetSampleTimer(r.Period);
    loops::SamplingWords s = p.sampling;
    if (p.powerOfTwo) {
        r.SetAveragingCount(p.averagingTime);
        if (two && r.AveragingCount > 256) {
            r.AveragingCount = 256;
            r.AveragingShift = 8;
        }
        r.TransferMode = two ? 21 : 1;
        s.divisor = 1;
    } else {
        loops::ApplySampling(r, s, two ? 20 : 0);
    }
    if (two) FrameTwoPanels(r, dc, r.LowE, r.HighE, false);
    loops::SetupOptions o;
    o.axes = !two;
    if (!loops::StandardSetup(r, dc, o)) return 0;
    r.SweepDirection = r.InitE < r.FinalE ? 1 : 0;
    // The instrument takes the first segment's direction from the run block's Init P/N word.
    r.InitPN = float(r.SweepDirection);
    loops::SetDivisor(r, s);
    if (!loops::StartRunCommand(r, dc, 20)) return 0;
    loops::ExpectTimedPoints(r, double(r.Period) * p.k);
    return 1;
}

// Every point of every segment: `point` reads, converts and passes one point on (1 ends
// the run).
template <class Point>
void Segments(CEcRun& r, const plans::ScvPlan& p, Point&& point)
{
    float e = r.InitE;
    int j = 0;
    for (int seg = 0; seg < p.segments; ++seg) {
        for (uint32_t i = 0; i < p.points; ++i, ++j) {
            r.MainX[j] = e;
            e = r.SweepDirection ? e + p.step : e - p.step;
            if (point(j)) return;
        }
        r.SweepDirection = 1 - r.SweepDirection;
    }
}

}  // namespace

RunLoop SelectScv(CEcRun& r) { return dispatch::BySecondElectrode(r, RunScv, RunScvTwoChannel); }

void RunScv(CEcRun& r, DrawContext& dc)
{
    const plans::ScvPlan p = PlanFor(r, false);
    const float initE = r.InitE;
    if (!StartStaircase(r, dc, p, false)) return;
    const int width = loops::CodeWidth(r.TransferMode);
    loops::PointDesc d;
    d.status = RunLoopText::kPulseStatus;
    d.poll = r.TransferMode == 1;  // in the summing modes Stop comes through the readers
    Segments(r, p, [&](int j) {
        const float c = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) return 1;
        const float v = loops::ChannelVolts(r, 1, c);
        return loops::PointPipeline(r, dc, d, j,
                                    {r.MainX[j], loops::ChannelCurrent(r, 1, v), 0, std::fabs(v) > r.OverflowLevel, false});
    });
    loops::CorrectLastPoint(r, initE, r.FinalE);
}

void RunScvTwoChannel(CEcRun& r, DrawContext& dc)
{
    const plans::ScvPlan p = PlanFor(r, true);
    const float initE = r.InitE;
    if (!StartStaircase(r, dc, p, true)) return;
    const int width = loops::CodeWidth(r.TransferMode);
    loops::PointDesc d;
    d.channels = 2;
    d.status = RunLoopText::kPulseStatus2;
    d.overflow1 = RunLoopText::kOverflow;
    d.overflow2 = RunLoopText::kOverflowCH2;
    Segments(r, p, [&](int j) {
        const float c1 = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) return 1;
        const float c2 = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) return 1;
        const float v1 = loops::ChannelVolts(r, 1, c1), v2 = loops::ChannelVolts(r, 2, c2);
        return loops::PointPipeline(r, dc, d, j,
                                    {r.MainX[j], loops::ChannelCurrent(r, 1, v1), loops::ChannelCurrent(r, 2, v2),
                                     std::fabs(v1) > r.OverflowLevel, std::fabs(v2) > r.OverflowLevel});
    });
    loops::CorrectLastPoint(r, initE, r.FinalE);
    loops::TwoChannelEndCopy(r);
}
