// Differential and normal pulse voltammetry (run command 19), with one current channel or a
// second electrode beside it.
#include <algorithm>
#include <cmath>

#include "run/EcRun.h"
#include "run/LoopSupport.h"
#include "techniques/catalogue/TechniqueId.h"
#include "variants/loops/LoopConventions.h"
#include "variants/loops/VariantLoopTexts.h"
#include "variants/loops/VariantPlans.h"

using loops::ReadFailed;

namespace {

// Only gathers the run's parameters for plans::PlanPulse and changes nothing in r; ApplyPulsePlan
// does the writing. The caller can therefore keep the plan and use its point count, potentials and
// sampling after the engine has been set.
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
    // The reading loops index MainX by p.points with no bound of their own, so the plan has to
    // keep its count within this capacity.
    in.capacity = loops::UsableLength(r);
    return plans::PlanPulse(in);
}

// The plan's words into the engine; 0 when the plan refused the run (its box shown).
int ApplyPulsePlan(CEcRun& r, const plans::PulsePlan& p, bool two)
{
    if (!r.MainBuffersOk()) return 0;  // the run routine reported it before any loop
    if (!p.ok) {
        loops::RefuseRun(r, VariantLoopText::kIncrERefused);
        return 0;
    }
    // The loops read this same number of points and send no stop pair at the end, unlike RunDnpv,
    // so the word and p.points must stay equal.
    r.RunWordA = int32_t(p.points);
    // SampleInterval holds a potential step here, not a time; the time per point is Period.
    r.SampleInterval = p.step;
    // The first step goes to 175/176 before the second is computed into 181/182.
    r.StepCode32A(p.firstStep);
    // StepCode32A leaves its two words in Cmd13Word4, and the call for the second step overwrites
    // them, so the copy has to sit between the two calls.
    r.Cmd13Word6[0] = r.Cmd13Word4[0];
    r.Cmd13Word6[1] = r.Cmd13Word4[1];
    r.StepCode32A(p.secondStep);
    r.RunWordD = p.word270;
    loops::ApplySampling(r, p.sampling, two ? 20 : 0);
    r.Cmd3Word = r.PotentialCode(p.startE);
    return 1;
}

// Timers of the two phases, the divisor, the run command. 0 when the run did not start.
int StartPulseRun(CEcRun& r, DrawContext& dc, const plans::PulsePlan& p)
{
    // The two phases add up to one Period: with Period 0.5 and PulseWidth 0.05 the timers get 0.45
    // and 0.05.
    loops::SetPhaseTimer(r, 0, r.Period - r.PulseWidth);
    loops::SetPhaseTimer(r, 1, r.PulseWidth);
    loops::SetDivisor(r, p.sampling);
    if (!loops::StartRunCommand(r, dc, 19)) return 0;
    // Reached only once the run has started; one point is expected per Period, however many codes
    // it consists of.
    loops::ExpectTimedPoints(r, r.Period);
    return 1;
}

// Either sign counts, and a value exactly at the level is not yet an overflow.
bool Over(const CEcRun& r, float v) { return std::fabs(v) > r.OverflowLevel; }

}  // namespace

// Plan, engine words, set-up and start come in that order, and each can end the run before
// anything is read. Normal pulse then takes one code per point, differential pulse two, and both
// hand their current to the same point pipeline.
void CEcRun::RunDpv(DrawContext& dc)
{
    const bool npv = TechniqueId == TechniqueId::Npv;
    const plans::PulsePlan p = PlanFor(*this, false);
    if (!ApplyPulsePlan(*this, p, false)) return;
    if (!loops::StandardSetup(*this, dc)) return;
    if (!StartPulseRun(*this, dc, p)) return;
    const int width = loops::CodeWidth(TransferMode);
    loops::PointDesc d;
    d.status = VariantLoopText::kPulseStatus;
    for (uint32_t i = 0; i < p.points; ++i) {
        // The potential comes from the plan, not from the instrument, whose codes here give only
        // currents.
        MainX[i] = p.PotentialOf(i);
        loops::PointValues v{MainX[i]};
        if (npv) {
            const float c = loops::ReadWidth(*this, dc, width);
            if (ReadFailed(*this)) break;
            const float volts = loops::ChannelVolts(*this, 1, c);
            v.over1 = Over(*this, volts);
            v.y1 = loops::ChannelCurrent(*this, 1, volts);
        } else {
            const float a = loops::ReadWidth(*this, dc, width);
            if (ReadFailed(*this)) break;
            const float b = loops::ReadWidth(*this, dc, width);
            if (ReadFailed(*this)) break;
            const float va = loops::ChannelVolts(*this, 1, a, false), vb = loops::ChannelVolts(*this, 1, b, false);
            // Each reading is tested before the subtraction, because the difference can hide an
            // overload: with a level of 10, readings of 10.5 and 10.4 differ by only 0.1.
            v.over1 = Over(*this, va) || Over(*this, vb);
            v.y1 = loops::ChannelCurrent(*this, 1, va - vb);
            // The subtraction order is fixed, so the sign is turned for a negative Amplitude to
            // match the direction of the pulse.
            if (Amplitude < 0) v.y1 = -v.y1;
        }
        if (loops::PointPipeline(*this, dc, d, int(i), v)) break;
    }
    // Also runs after a failed read or an end from the pipeline, since those only break out of the
    // loop.
    loops::CorrectLastPoint(*this, InitE, FinalE);
}

void CEcRun::RunDpvTwoChannel(DrawContext& dc)
{
    const bool npv = TechniqueId == TechniqueId::Npv;
    const plans::PulsePlan p = PlanFor(*this, true);
    if (!ApplyPulsePlan(*this, p, true)) return;
    FrameTwoPanels(*this, dc, LowE, HighE, false);
    loops::SetupOptions o;
    // FrameTwoPanels has already framed both panels, so the standard set-up is told to leave the
    // axes out.
    o.axes = false;
    if (!loops::StandardSetup(*this, dc, o)) return;
    if (!StartPulseRun(*this, dc, p)) return;
    const int width = loops::CodeWidth(TransferMode);
    loops::PointDesc d;
    d.channels = 2;
    d.status = VariantLoopText::kPulseStatus2;
    d.overflow1 = npv ? VariantLoopText::kOverflowCH1 : VariantLoopText::kOverflowCh1;
    d.overflow2 = npv ? VariantLoopText::kOverflowCH2 : VariantLoopText::kOverflowCh2;
    // Channel 2's differences take channel 1's full scale with their own gain.
    const float divisor = ConversionsPerSample > 0 ? ConversionsPerSample : 1;
    // The offset is passed as zero: one common to both readings would cancel in va2 - vb2 anyway.
    // The overflow test on these values therefore sees them without an offset.
    auto diffVolts2 = [&](float code) { return loops::ConvertCode(code, divisor, AdcFullScale, 0, AdcGain2); };
    for (uint32_t i = 0; i < p.points; ++i) {
        SelectFullPage(dc);
        MainX[i] = p.PotentialOf(i);
        loops::PointValues v{MainX[i]};
        if (npv) {
            const float c1 = loops::ReadWidth(*this, dc, width);
            if (ReadFailed(*this)) break;
            const float c2 = loops::ReadWidth(*this, dc, width);
            if (ReadFailed(*this)) break;
            const float v1 = loops::ChannelVolts(*this, 1, c1), v2 = loops::ChannelVolts(*this, 2, c2);
            v.over1 = Over(*this, v1);
            v.over2 = Over(*this, v2);
            v.y1 = loops::ChannelCurrent(*this, 1, v1);
            v.y2 = loops::ChannelCurrent(*this, 2, v2);
        } else {
            // The codes arrive interleaved: channel 1, channel 2, then channel 1 and channel 2
            // again. Indexes 0 and 2 thus form channel 1's difference, 1 and 3 channel 2's.
            float codes[4];
            bool failed = false;
            for (float& c : codes) {
                c = loops::ReadWidth(*this, dc, width);
                // This break leaves only the inner loop; the flag carries the failure out, so that
                // no point is built from a partly filled array.
                if ((failed = ReadFailed(*this))) break;
            }
            if (failed) break;
            const float va1 = loops::ChannelVolts(*this, 1, codes[0], false), vb1 = loops::ChannelVolts(*this, 1, codes[2], false);
            const float va2 = diffVolts2(codes[1]), vb2 = diffVolts2(codes[3]);
            v.over1 = Over(*this, va1) || Over(*this, vb1);
            v.over2 = Over(*this, va2) || Over(*this, vb2);
            v.y1 = loops::ChannelCurrent(*this, 1, va1 - vb1);
            v.y2 = loops::ChannelCurrent(*this, 2, va2 - vb2);
            if (Amplitude < 0) v.y1 = -v.y1, v.y2 = -v.y2;
        }
        if (loops::PointPipeline(*this, dc, d, int(i), v)) break;
    }
    loops::CorrectLastPoint(*this, InitE, FinalE);
    // Follows the last-point correction on every way out of the loop; the returns before the loop
    // skip both.
    loops::TwoChannelEndCopy(*this);
}

// Does its own planning instead of using PlanFor and ApplyPulsePlan, then reads two codes per
// point and stores the current of their difference.
void CEcRun::RunDnpv(DrawContext& dc)
{
    // 1. Offset, outputs, codes, step, sampling, count, open circuit, the four phases.
    const plans::DnpvOffset o = plans::PlanDnpvOffset(InitE, FinalE, HighE, LowE, Amplitude, PotentialLimit);
    const float step = InitE > FinalE ? -IncrE : IncrE;
    if (!MainBuffersOk()) return;
    // Written as a negated comparison so that NaN is refused along with zero and negative
    // increments, before the point count is worked out from IncrE.
    if (!(IncrE > 0) || !std::isfinite(IncrE)) {
        loops::RefuseRun(*this, VariantLoopText::kIncrERefused);
        return;
    }
    SetPotentials(o.firstOutput, o.secondOutput);
    // Levels are coded relative to the offset: with InitE 9 and an offset of 2, both words hold
    // the code for 7. The pulse level below must have the same offset taken off.
    Cmd13Word6[0] = Cmd13Word6[1] = PotentialCode(InitE - o.offset);
    PulseWords[0] = PotentialCode(o.pulseLevel - o.offset);
    SampleInterval = step;
    StepCode32A(step);
    const loops::SamplingWords s = loops::PlanRatioSampling(SampleWidth, ConversionTime);
    loops::ApplySampling(*this, s, 0);
    // The two limits are compared in 64 bits before narrowing, so a huge scan count cannot wrap:
    // 70000 scan points with room for 65000 give 65000.
    const uint32_t points = uint32_t(std::min<int64_t>(loops::ScanPointCount(InitE, FinalE, IncrE), loops::UsableLength(*this)));
    RunWordD = OpenCircuitAtInitE ? 1 : 0;
    // SampleWidth is taken out of both pulses and has the fourth timer to itself. Period 0.5, both
    // pulses 0.05 and SampleWidth 0.01 give 0.4, 0.04, 0.04 and 0.01.
    const float phases[4] = {Period - PulseWidth - PulseWidth2, PulseWidth - SampleWidth, PulseWidth2 - SampleWidth,
                             SampleWidth};
    for (int j = 0; j < 4; ++j) loops::SetPhaseTimer(*this, j, phases[j]);
    loops::SetDivisor(*this, s);

    // 2, 3. Set-up and the run command, which carries no count: the loop stops the instrument.
    if (!loops::StandardSetup(*this, dc)) return;
    if (!loops::StartRunCommand(*this, dc, 72)) return;
    loops::ExpectTimedPoints(*this, Period);
    const int width = loops::CodeWidth(TransferMode);
    loops::PointDesc d;
    d.status = VariantLoopText::kDnpvStatus;
    d.overflowAt = loops::OverflowAt::StatusLine8500;
    d.overflowAfterRescale = true;
    for (uint32_t i = 0;; ++i) {
        // Tested before MainX[i] is written, so the index stays within the usable length, and a
        // count of zero stops the instrument without a read.
        if (i >= points) {
            SendStopPair();
            break;
        }
        // The first point is already one step from InitE: from 0 towards -0.5 with IncrE 0.005,
        // point 0 is at -0.005.
        MainX[i] = InitE + float(i + 1) * step;
        const float a = loops::ReadWidth(*this, dc, width);
        if (ReadFailed(*this)) break;
        const float c = loops::ReadWidth(*this, dc, width);
        if (ReadFailed(*this)) break;
        const float va = loops::ChannelVolts(*this, 1, a), vc = loops::ChannelVolts(*this, 1, c);
        // First sample minus second; the amplitude's sign plays no part.
        const loops::PointValues v{MainX[i], loops::ChannelCurrent(*this, 1, vc - va), 0, Over(*this, va) || Over(*this, vc),
                                   false};
        if (loops::PointPipeline(*this, dc, d, int(i), v)) break;
    }
    loops::CorrectLastPoint(*this, InitE, FinalE);
}
