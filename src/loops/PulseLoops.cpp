// Differential and normal pulse voltammetry (run command 19), with one current channel or a
// second electrode beside it.
#include <algorithm>
#include <cmath>

#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "catalogue/TechniqueId.h"
#include "loops/LoopConventions.h"
#include "loops/RunLoopList.h"
#include "loops/RunLoopTexts.h"
#include "loops/VoltammetryPlans.h"

using loops::ReadFailed;

namespace {

// Gathers the run's parameters into the planner's input. Both loops call it before any engine word
// is written, so a plan can be refused with the run's words still untouched. UsableLength goes in
// as the capacity the planner has to work with.
plans::PulsePlan PlanFor(const CEcRun& r, bool two)
{
    plans::PulseInput in;
    in.npv = r.TechniqueId == TechniqueId::Npv;
    in.twoChannel = two;
    in.initE = r.InitE;
    in.finalE = r.FinalE;
    in.incrE = r.IncrE;
    in.amplitude = r.Amplitude;
    in.sampleWidth = r.SampleWidth;
    in.conversionTime = r.ConversionTime;
    in.capacity = loops::UsableLength(r);
    return plans::PlanPulse(in);
}

// The plan's words into the engine; 0 when the plan refused the run (its box shown).
int ApplyPulsePlan(CEcRun& r, const plans::PulsePlan& p, bool two)
{
    if (!r.MainBuffersOk()) return 0;  // the run routine reported it before any loop
    if (!p.ok) {
        loops::RefuseRun(r, RunLoopText::kIncrERefused);
        return 0;
    }
    // The count goes out with the run command, so the instrument knows the length of the run; 0 to
    // 0.5 V by 4 mV gives 125 points.
    r.RunWordA = int32_t(p.points);
    r.SampleInterval = p.step;
    // The first step goes to 175/176, the second to 181/182.
    CEcRun::PutWords(r.Cmd13Word6, r.StepWords32(p.firstStep));
    // The two steps of a cycle add up to one increment in differential mode: with a 50 mV
    // amplitude and a 4 mV increment they are +50 mV and -46 mV. In normal pulse mode both steps
    // are the same.
    CEcRun::PutWords(r.Cmd13Word4, r.StepWords32(p.secondStep));
    r.RunWordD = p.word270;
    // A second channel adds 20 to the sampling mode, so mode 4 becomes 24.
    loops::ApplySampling(r, p.sampling, two ? 20 : 0);
    r.Cmd3Word = r.PotentialCode(p.startE);
    return 1;
}

// Timers of the two phases, the divisor, the run command. 0 when the run did not start.
int StartPulseRun(CEcRun& r, DrawContext& dc, const plans::PulsePlan& p)
{
    // The two phases add up to Period: 0.2 s with a 0.05 s pulse gives 0.15 s at the base and 0.05
    // s on the pulse.
    loops::SetPhaseTimer(r, 0, r.Period - r.PulseWidth);
    loops::SetPhaseTimer(r, 1, r.PulseWidth);
    loops::SetDivisor(r, p.sampling);
    if (!loops::StartRunCommand(r, dc, 19)) return 0;
    loops::ExpectStreamPoints(r, r.Period, p.points);
    return 1;
}

// Takes volts, not current, and counts either sign; a reading exactly at the level does not
// overflow.
bool Over(const CEcRun& r, float v) { return std::fabs(v) > r.OverflowLevel; }

}  // namespace

RunLoop SelectDpv(CEcRun& r) { return dispatch::BySecondElectrode(r, RunDpv, RunDpvTwoChannel); }

// Plans, sets up and starts the run, then reads the stream point by point: one value per point for
// normal pulse, two for differential. The number of reads must match what the instrument sends, or
// later points would take the wrong samples.
void RunDpv(CEcRun& r, DrawContext& dc)
{
    const bool npv = r.TechniqueId == TechniqueId::Npv;
    const plans::PulsePlan p = PlanFor(r, false);
    if (!ApplyPulsePlan(r, p, false)) return;
    if (!loops::StandardSetup(r, dc)) return;
    if (!StartPulseRun(r, dc, p)) return;
    const int width = loops::CodeWidth(r.TransferMode);
    loops::PointDesc d;
    d.status = RunLoopText::kPulseStatus;
    for (uint32_t i = 0; i < p.points; ++i) {
        // Written before the read, so a stop during the read leaves a potential here that
        // PointCount does not include.
        r.MainX[i] = p.PotentialOf(i);
        loops::PointValues v{r.MainX[i]};
        if (npv) {
            const float c = loops::ReadWidth(r, dc, width);
            if (ReadFailed(r)) break;
            const float volts = loops::ChannelVolts(r, 1, c);
            v.over1 = Over(r, volts);
            v.y1 = loops::ChannelCurrent(r, 1, volts);
        } else {
            const float a = loops::ReadWidth(r, dc, width);
            if (ReadFailed(r)) break;
            const float b = loops::ReadWidth(r, dc, width);
            if (ReadFailed(r)) break;
            const float va = loops::ChannelVolts(r, 1, a, false), vb = loops::ChannelVolts(r, 1, b, false);
            // Each sample is tested by itself, because two samples beyond the range can still have
            // a small difference.
            v.over1 = Over(r, va) || Over(r, vb);
            v.y1 = loops::ChannelCurrent(r, 1, va - vb);
            if (r.Amplitude < 0) v.y1 = -v.y1;
        }
        if (loops::PointPipeline(r, dc, d, int(i), v)) break;
    }
    // Reached after a break as well as after the full count, so a run cut short passes through it
    // too.
    loops::CorrectLastPoint(r, r.InitE, r.FinalE);
}

void RunDpvTwoChannel(CEcRun& r, DrawContext& dc)
{
    const bool npv = r.TechniqueId == TechniqueId::Npv;
    const plans::PulsePlan p = PlanFor(r, true);
    if (!ApplyPulsePlan(r, p, true)) return;
    // The two panels are framed here, so the standard set-up below is told to leave out its axes.
    FrameTwoPanels(r, dc, r.LowE, r.HighE, false);
    loops::SetupOptions o;
    o.axes = false;
    if (!loops::StandardSetup(r, dc, o)) return;
    if (!StartPulseRun(r, dc, p)) return;
    const int width = loops::CodeWidth(r.TransferMode);
    loops::PointDesc d;
    d.channels = 2;
    d.status = RunLoopText::kPulseStatus2;
    d.overflow1 = npv ? RunLoopText::kOverflowCH1 : RunLoopText::kOverflowCh1;
    d.overflow2 = npv ? RunLoopText::kOverflowCH2 : RunLoopText::kOverflowCh2;
    // Channel 2's differences take channel 1's full scale with their own gain.
    const float divisor = r.ConversionsPerSample > 0 ? r.ConversionsPerSample : 1;
    auto diffVolts2 = [&](float code) { return loops::ConvertCode(code, divisor, r.AdcFullScale, 0, r.AdcGain2); };
    for (uint32_t i = 0; i < p.points; ++i) {
        r.SelectFullPage(dc);
        r.MainX[i] = p.PotentialOf(i);
        loops::PointValues v{r.MainX[i]};
        if (npv) {
            const float c1 = loops::ReadWidth(r, dc, width);
            if (ReadFailed(r)) break;
            const float c2 = loops::ReadWidth(r, dc, width);
            if (ReadFailed(r)) break;
            const float v1 = loops::ChannelVolts(r, 1, c1), v2 = loops::ChannelVolts(r, 2, c2);
            v.over1 = Over(r, v1);
            v.over2 = Over(r, v2);
            v.y1 = loops::ChannelCurrent(r, 1, v1);
            v.y2 = loops::ChannelCurrent(r, 2, v2);
        } else {
            // The channels alternate in the stream: codes 0 and 2 are channel 1's first and second
            // samples, 1 and 3 are channel 2's.
            float codes[4];
            bool failed = false;
            for (float& c : codes) {
                c = loops::ReadWidth(r, dc, width);
                // This break leaves only the inner loop; the flag carries the failure out to the
                // point loop, so a partly read point is dropped.
                if ((failed = ReadFailed(r))) break;
            }
            if (failed) break;
            const float va1 = loops::ChannelVolts(r, 1, codes[0], false), vb1 = loops::ChannelVolts(r, 1, codes[2], false);
            const float va2 = diffVolts2(codes[1]), vb2 = diffVolts2(codes[3]);
            v.over1 = Over(r, va1) || Over(r, vb1);
            v.over2 = Over(r, va2) || Over(r, vb2);
            v.y1 = loops::ChannelCurrent(r, 1, va1 - vb1);
            v.y2 = loops::ChannelCurrent(r, 2, va2 - vb2);
            if (r.Amplitude < 0) v.y1 = -v.y1, v.y2 = -v.y2;
        }
        if (loops::PointPipeline(r, dc, d, int(i), v)) break;
    }
    // Must come before the end copy, so that a corrected last point is what gets copied for
    // channel 2.
    loops::CorrectLastPoint(r, r.InitE, r.FinalE);
    loops::TwoChannelEndCopy(r);
}

// Builds its words here instead of through PlanFor, then reads two samples per point until its own
// count is reached or a read or the pipeline ends the run.
void RunDnpv(CEcRun& r, DrawContext& dc)
{
    // 1. Offset, outputs, codes, step, sampling, count, open circuit, the four phases.
    const plans::DnpvOffset o = plans::PlanDnpvOffset(r.InitE, r.FinalE, r.HighE, r.LowE, r.Amplitude, r.PotentialLimit);
    // IncrE is a magnitude and the scan's direction gives the sign: 0.1 to 0.05 V by 0.01 V steps
    // by -0.01 V.
    const float step = r.InitE > r.FinalE ? -r.IncrE : r.IncrE;
    if (!r.MainBuffersOk()) return;
    // Written as a negated comparison so that NaN is refused along with zero and negative values;
    // isfinite catches infinity.
    if (!(r.IncrE > 0) || !std::isfinite(r.IncrE)) {
        loops::RefuseRun(r, RunLoopText::kIncrERefused);
        return;
    }
    r.SetPotentials(o.firstOutput, o.secondOutput);
    // The offset is taken off both the base and the pulse codes, so they stay on the same scale as
    // the outputs set above.
    r.Cmd13Word6[0] = r.Cmd13Word6[1] = r.PotentialCode(r.InitE - o.offset);
    r.PulseWords[0] = r.PotentialCode(o.pulseLevel - o.offset);
    r.SampleInterval = step;
    CEcRun::PutWords(r.Cmd13Word4, r.StepWords32(step));
    const loops::SamplingWords s = loops::PlanRatioSampling(r.SampleWidth, r.ConversionTime);
    loops::ApplySampling(r, s, 0);
    // The minimum is taken in 64 bits before narrowing, so a huge scan count is cut to the usable
    // length instead of wrapping.
    const uint32_t points = uint32_t(std::min<int64_t>(loops::ScanPointCount(r.InitE, r.FinalE, r.IncrE), loops::UsableLength(r)));
    r.RunWordD = r.OpenCircuitAtInitE ? 1 : 0;
    // With Period 0.5 s, both pulses 0.05 s and SampleWidth 0.01 s the entries are 0.4, 0.04, 0.04
    // and 0.01 s. The sample width comes off both pulses but has one entry, so they make up Period
    // only when it is counted once per pulse.
    const float phases[4] = {r.Period - r.PulseWidth - r.PulseWidth2, r.PulseWidth - r.SampleWidth, r.PulseWidth2 - r.SampleWidth,
                             r.SampleWidth};
    for (int j = 0; j < 4; ++j) loops::SetPhaseTimer(r, j, phases[j]);
    loops::SetDivisor(r, s);

    // 2, 3. Set-up and the run command, which carries no count: the loop stops the instrument.
    if (!loops::StandardSetup(r, dc)) return;
    if (!loops::StartRunCommand(r, dc, 72)) return;
    // The run command carries no count: the instrument streams until the loop stops it.
    loops::ExpectStreamPoints(r, r.Period, 0);
    const int width = loops::CodeWidth(r.TransferMode);
    loops::PointDesc d;
    d.status = RunLoopText::kDnpvStatus;
    d.overflowAt = loops::OverflowAt::StatusLine8500;
    d.overflowAfterRescale = true;
    for (uint32_t i = 0;; ++i) {
        // Checked before anything is stored or read, so index points is never written.
        if (i >= points) {
            r.SendStopPair();
            break;
        }
        // Computed from the index, not by repeated addition, so rounding does not build up; the
        // first point lies one step past InitE.
        r.MainX[i] = r.InitE + float(i + 1) * step;
        const float a = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) break;
        const float c = loops::ReadWidth(r, dc, width);
        if (ReadFailed(r)) break;
        const float va = loops::ChannelVolts(r, 1, a), vc = loops::ChannelVolts(r, 1, c);
        // First sample minus second; the amplitude's sign plays no part.
        const loops::PointValues v{r.MainX[i], loops::ChannelCurrent(r, 1, vc - va), 0, Over(r, va) || Over(r, vc),
                                   false};
        if (loops::PointPipeline(r, dc, d, int(i), v)) break;
    }
    loops::CorrectLastPoint(r, r.InitE, r.FinalE);
}
