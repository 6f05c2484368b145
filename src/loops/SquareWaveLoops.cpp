// Square-wave voltammetry (run command 22): a forward and a reverse sample on every step of
// the staircase, their difference drawn and all three curves kept; one channel or two.
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/VoltammetryPlans.h"

namespace {

plans::SwvPlan PlanFor(const CEcRun& r, bool two)
{
    plans::SwvInput in;
    in.twoChannel = two;
    in.fastLink = g_iBaud == 1;
    in.initE = r.InitE;
    in.finalE = r.FinalE;
    in.incrE = r.IncrE;
    in.amplitude = r.Amplitude;
    in.frequency = r.Frequency;
    in.conversionTime = r.ConversionTime;
    in.capacity = loops::UsableLength(r);
    return plans::PlanSwv(in);
}

// The plan into the engine, the set-up and the run command. 0 when the run ended before its
// first point (refused, stopped or a failed link).
int StartSquareWave(CEcRun& r, DrawContext& dc, const plans::SwvPlan& p, bool two)
{
    if (!r.MainBuffersOk()) return 0;  // the run routine reported it before any loop
    if (!p.ok) {
        const bool step = std::isfinite(r.IncrE) && r.IncrE > 0;
        loops::RefuseRun(r, step ? RunLoopText::kFrequencyRefused : RunLoopText::kIncrERefused);
        return 0;
    }
    r.RunWordA = int32_t(p.points);
    if (!two) {
        r.HighE = std::max(r.InitE, r.FinalE);
        r.LowE = std::min(r.InitE, r.FinalE);
        r.SetOutputRange(p.outputRange);
        r.PotentialLimit = p.potentialLimit;
        r.SetPotentials(p.base, p.offset);
    }
    CEcRun::PutWords(r.Cmd13Word6, r.StepWords32(p.firstStep));
    CEcRun::PutWords(r.Cmd13Word4, r.StepWords32(p.secondStep));
    r.SampleInterval = p.step;
    r.Cmd3Word = r.PotentialCode(p.StartE());
    const int offset = two ? 20 : 0;
    if (p.powerOfTwo) {
        r.TransferMode = 1 + offset;
        r.SetAveragingCount(p.quarter);
    } else {
        loops::ApplySampling(r, p.sampling, offset);
    }
    if (two) FrameTwoPanels(r, dc, r.LowE, r.HighE, false);
    loops::SetupOptions o;
    o.axes = !two;
    o.cellOffAfterPreRun = true;
    if (!loops::StandardSetup(r, dc, o)) return 0;
    r.SetSampleTimer(p.halfPeriod);
    r.Cmd3Word = r.PotentialCode(p.StartE());
    // Two-byte codes are the instrument's own averages; the sums are divided by their count.
    loops::SetDivisor(r, p.sampling);
    if (!loops::StartRunCommand(r, dc, 22)) return 0;
    loops::ExpectStreamPoints(r, 2.0 * double(p.halfPeriod), p.points);
    return 1;
}

bool Over(const CEcRun& r, float v) { return std::fabs(v) > r.OverflowLevel; }

// Reads a point's codes in order; false when the run ends before the point is complete. A
// stop during the first read ends it at once; during a later one the point is kept.
template <size_t N>
bool ReadCodes(CEcRun& r, DrawContext& dc, int width, float (&codes)[N])
{
    for (size_t k = 0; k < N; ++k) {
        codes[k] = loops::ReadWidth(r, dc, width);
        if (k == 0 ? loops::ReadFailed(r) : r.ReadStatus != CEcRun::ReadOk) return false;
    }
    return true;
}

}  // namespace

RunLoop SelectSwv(CEcRun& r) { return dispatch::BySecondElectrode(r, RunSwv, RunSwvTwoChannel); }

void RunSwv(CEcRun& r, DrawContext& dc)
{
    const plans::SwvPlan p = PlanFor(r, false);
    const float initE = r.InitE, finalE = r.FinalE;
    if (!StartSquareWave(r, dc, p, false)) return;
    const int width = loops::CodeWidth(r.TransferMode);
    loops::PointDesc d;
    d.status = RunLoopText::kPulseStatus;
    d.forwardReverse = true;
    d.poll = r.TransferMode > 1;  // in modes 0 and 1 Stop comes through the readers
    for (uint32_t i = 0; i < p.points; ++i) {
        r.MainX[i] = initE + float(i + 1) * p.step;
        float c[2];
        if (!ReadCodes(r, dc, width, c)) break;
        const float vf = loops::ChannelVolts(r, 1, c[0]), vr = loops::ChannelVolts(r, 1, c[1]);
        loops::PointValues v{r.MainX[i]};
        v.f1 = loops::ChannelCurrent(r, 1, vf);
        v.r1 = loops::ChannelCurrent(r, 1, vr);
        v.y1 = v.f1 - v.r1;
        v.over1 = Over(r, vf) || Over(r, vr);
        if (loops::PointPipeline(r, dc, d, int(i), v) || r.Stopped) break;
    }
    loops::CorrectLastPoint(r, initE, finalE);
    loops::PackForwardReverse(r, 1);
}

void RunSwvTwoChannel(CEcRun& r, DrawContext& dc)
{
    const plans::SwvPlan p = PlanFor(r, true);
    const float initE = r.InitE, finalE = r.FinalE;
    if (!StartSquareWave(r, dc, p, true)) return;
    const int width = loops::CodeWidth(r.TransferMode);
    loops::PointDesc d;
    d.channels = 2;
    d.status = RunLoopText::kPulseStatus2;
    d.overflow1 = RunLoopText::kOverflowCh1;
    d.overflow2 = RunLoopText::kOverflowCh2;
    d.forwardReverse = true;
    for (uint32_t i = 0; i < p.points; ++i) {
        r.SelectFullPage(dc);
        r.MainX[i] = initE + float(i + 1) * p.step;
        float c[4];  // channel 1 forward, channel 2 forward, channel 1 reverse, channel 2 reverse
        if (!ReadCodes(r, dc, width, c)) break;
        const float vf1 = loops::ChannelVolts(r, 1, c[0]), vr1 = loops::ChannelVolts(r, 1, c[2]);
        const float vf2 = loops::ChannelVolts(r, 2, c[1]), vr2 = loops::ChannelVolts(r, 2, c[3]);
        loops::PointValues v{r.MainX[i]};
        v.f1 = loops::ChannelCurrent(r, 1, vf1);
        v.r1 = loops::ChannelCurrent(r, 1, vr1);
        v.f2 = loops::ChannelCurrent(r, 2, vf2);
        v.r2 = loops::ChannelCurrent(r, 2, vr2);
        v.y1 = v.f1 - v.r1;
        // Channel 2 follows the scan: its difference; held: the mean of its two samples.
        v.y2 = r.Electrode2Scan ? v.f2 - v.r2 : (v.f2 + v.r2) / 2;
        v.over1 = Over(r, vf1) || Over(r, vr1);
        v.over2 = Over(r, vf2) || Over(r, vr2);
        if (loops::PointPipeline(r, dc, d, int(i), v) || r.Stopped) break;
    }
    loops::CorrectLastPoint(r, initE, finalE);
    loops::PackForwardReverse(r, 2);
}
