/*
 * Emulates a three-motor inchworm drive with two electrodes by registering handlers over the
 * instrument's existing ones. Simple frames set addresses, phases, gains and potentials on the
 * shared drive object, while moves and sweeps become timed activities that change it step by step.
 * Converter readings are computed from the same state, on request or in the middle of a move. With
 * a tip attached, each Z step also moves the stage and may end in contact.
 */
#include "PositionerInchworm.h"

#include <algorithm>
#include <cmath>

#include "ProbeStage.h"
#include "ProbeTip.h"

namespace emu {

namespace {

int W(const Instrument::Frame& f, size_t i) { return i < f.words.size() ? f.words[i] : 0; }

// One move (70..72) or calibration sweep (76..78) of one motor, a step per kStepUs.
class InchwormRun : public Activity {
public:
    // `match` is 1 while addresses rise towards `turn` and 0 while they fall towards the start.
    // Sweeps use only the axis, direction and count.
    struct Plan {
        int axis = 0, step = 1, match = 1, direction = 1, turn = 50000;
        uint32_t count = 0;
        bool sweep = false;
    };
    InchwormRun(std::shared_ptr<InchwormDrive> drive, Plan plan) : m_drive(std::move(drive)), m_plan(plan) {}
    const char* Name() const override { return m_plan.sweep ? "inchworm-sweep" : "inchworm-move"; }
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_next = nowUs + InchwormDrive::kStepUs;
        // A zero count must end here: the steps decrement before they compare, so it would wrap to
        // 4294967295.
        if (m_plan.count == 0) End(inst, 4, nowUs);
    }
    void Control(Instrument&, int byte, uint64_t) override
    {
        if (byte != 27 || Done()) return;
        // Only a byte that really interrupts a run is counted as a stop.
        ++m_drive->stops;
        Finish();
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        // A late tick plays every step that is due, each stamped with its own due time rather than
        // the present one. `Done` is tested again each round because a step can finish the run.
        while (!Done() && m_next <= nowUs) {
            if (m_plan.sweep) SweepStep(inst, m_next);
            else MoveStep(inst, m_next);
            m_next += InchwormDrive::kStepUs;
        }
    }
    uint64_t NextWakeUs() const override { return Done() ? UINT64_MAX : m_next; }

private:
    void End(Instrument& inst, int byte, uint64_t at)
    {
        inst.ReplyAt({uint8_t(byte)}, at);
        Finish();
    }
    // Moves the motor; false (after the limit byte) when it met a limit.
    bool Advance(Instrument& inst, double um, uint64_t at)
    {
        InchwormDrive::Axis& a = m_drive->axis[m_plan.axis];
        // The position is clamped at either limit, so it stays within 0 to `travelUm`. A false
        // return means the run has already ended and the caller must send nothing more.
        a.um += m_plan.direction ? um : -um;
        if (a.um <= 0) {
            a.um = 0;
            End(inst, 2, at);
            return false;
        }
        if (a.um >= a.travelUm) {
            a.um = a.travelUm;
            End(inst, 3, at);
            return false;
        }
        if (m_plan.axis == 2 && m_drive->FollowTip()) {
            End(inst, 3, at);
            return false;
        }
        return true;
    }
    void MoveStep(Instrument& inst, uint64_t at)
    {
        InchwormDrive::Axis& a = m_drive->axis[m_plan.axis];
        const int start = InchwormDrive::kStartAddr, s = m_plan.step, t = m_plan.turn;
        // The drive plays up to the turning address and back down to the start, as the host
        // follows it.
        if (m_plan.match) {
            // A step past the turning address is reflected: with t = 50000 and s = 470, address
            // 49800 would reach 50270 and becomes 49730. Landing exactly on t does not turn yet.
            // Each turn flips the phase.
            if (t < a.address + s) a.address = 2 * t - s - a.address, m_plan.match = 0, a.phase ^= 1;
            else a.address += s;
        } else {
            // The same reflection at the bottom: falling from 3000 by 470 would give 2530, so the
            // address becomes 3470 and rises from then on.
            if (a.address - s < start || a.address < s) a.address = s + 2 * start - a.address, m_plan.match = 1, a.phase ^= 1;
            else a.address -= s;
        }
        // With a turn of 50000 the span is 47000, so a step of 470 moves the motor 0.01 of
        // `umPerPeriod`. The floor of 1 prevents division by zero when the turn equals the start.
        const double span = std::max(1, t - start);
        if (!Advance(inst, a.umPerPeriod * double(s) / span, at)) return;
        inst.ReplyAt({0}, at);
        // The last step's 0 also ends the move; no closing byte follows, and readings due on that
        // step are not sent.
        if (--m_plan.count == 0) {
            Finish();
            return;
        }
        // Steps are counted only while an electrode is on, because the increment sits behind that
        // test. `readingEvery` must not be zero.
        if ((m_drive->probeOn || m_drive->substrateOn) && ++m_steps % m_drive->readingEvery == 0) {
            std::vector<uint8_t> out = {1};
            for (int ch = 1; ch <= 2; ++ch) {
                // Channels 1 and 2 are sent here whatever channel converter 1 is set up for,
                // making seven bytes with the leading 1.
                const std::vector<uint8_t> r = InchwormDrive::Reading(m_drive->ChannelVolts(ch));
                out.insert(out.end(), r.begin(), r.end());
            }
            inst.ReplyAt(out, at);
        }
    }
    void SweepStep(Instrument& inst, uint64_t at)
    {
        InchwormDrive::Axis& a = m_drive->axis[m_plan.axis];
        if (!Advance(inst, a.umPerPeriod, at)) return;
        a.phase ^= 1;
        inst.ReplyAt({uint8_t(a.phase)}, at);
        // A sweep that runs its full count answers one byte more than its steps: the phase for
        // each, then 4.
        if (--m_plan.count == 0) End(inst, 4, at);
    }

    std::shared_ptr<InchwormDrive> m_drive;
    Plan m_plan;
    uint64_t m_next = 0;
    uint32_t m_steps = 0;
};

}  // namespace

double InchwormDrive::Sensitivity(int electrode) const
{
    // Gain code 3 without an extra stage gives 1e-6 A/V; each further unit of either divides it by
    // ten.
    return std::pow(10.0, -(gainCode[electrode] + extraStage[electrode] + 3));
}

double InchwormDrive::Potential(int electrode) const
{
    // One count is 0.1 mV around mid-scale 32768, so code 62768 is 3 V.
    return (potentialCode[electrode] - 32768) / 32768.0 * 3.2768;
}

void InchwormDrive::Currents(double& probe, double& substrate) const
{
    if (tip) {
        probe = tip->TipCurrent(Potential(0));
        substrate = tip->SubstrateCurrent(Potential(0));
        return;
    }
    probe = probeAmps;
    substrate = substrateAmps;
}

double InchwormDrive::ChannelVolts(int channel) const
{
    double ip = 0, is = 0;
    Currents(ip, is);
    switch (channel) {
    // The probe current is read inverted: 2 nA at 1e-6 A/V gives -2 mV before scale and offset.
    // The substrate keeps its sign, and with its electrode off only the offset remains.
    case 1: return adcOffset[0] + adcScale[0] * (probeOn ? -ip / Sensitivity(0) : Potential(0));
    case 2: return adcOffset[1] + adcScale[1] * (substrateOn ? is / Sensitivity(1) : 0.0);
    default: return adcOffset[2] - adcScale[2] * Potential(0);
    }
}

std::vector<uint8_t> InchwormDrive::Reading(double volts)
{
    // 10 V becomes 12582912. Voltages outside the range stick at 0 or 16777215 instead of wrapping
    // in the three bytes.
    const double code = std::clamp(std::round(8388608.0 + volts * 8388608.0 / 20.0), 0.0, 16777215.0);
    const uint32_t c = uint32_t(code);
    return {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)};
}

void InchwormDrive::CarryTip(std::shared_ptr<ProbeTip> t, std::shared_ptr<ProbeStage> s)
{
    tip = std::move(t);
    stage = std::move(s);
    // Brings the stage's Z stepper into line with the motor at once; a tip already at the surface
    // moves the motor back to contact.
    FollowTip();
}

bool InchwormDrive::FollowTip()
{
    if (!tip || !stage) return false;
    // The stage must take the motor's position before the gap is asked for, or contact would be
    // judged at the old height.
    stage->SetStepperUm(2, axis[2].um);
    if (tip->Gap() > 0) return false;
    // The tip cannot pass the substrate: the motor stalls at contact.
    const double x = stage->StepperUm(0) + stage->piezo[0].um, y = stage->StepperUm(1) + stage->piezo[1].um;
    const double surface = tip->params.substrateZUm + tip->params.tiltX * x + tip->params.tiltY * y;
    // Places the motor so that motor plus piezo equals the tilted surface height under the tip:
    // surface 5010 with the piezo at 2 puts the motor at 5008.
    axis[2].um = surface - stage->piezo[2].um;
    stage->SetStepperUm(2, axis[2].um);
    return true;
}

std::shared_ptr<InchwormDrive> InchwormDrive::Attach(Instrument& inst)
{
    auto self = std::make_shared<InchwormDrive>();
    std::weak_ptr<InchwormDrive> weak = self;
    inst.Settings().positioner = true;
    // Each frame is the inchworm's only in its own shape after its model's handshake; the
    // potential and gain frames also keep their older effect on the front end.
    const auto over = [&inst, weak](int command, size_t words, bool handOn, auto mine) {
        const Instrument::Handler before = inst.HandlerFor(command);
        inst.RegisterHandler(command, [weak, before, words, handOn, mine](Instrument& i, const Instrument::Frame& f) {
            auto d = weak.lock();
            const bool ours = d && f.words.size() == words && i.LastModelCode() == kModelCode;
            // The earlier handler runs first when a frame is shared, so its effects come before
            // the drive's own. It also gets every frame once the drive is gone.
            if ((!ours || handOn) && before) before(i, f);
            if (ours) mine(i, *d, f);
        });
    };
    for (int a = 0; a < 3; ++a) {
        over(50 + a, 1, false, [a](Instrument&, InchwormDrive& d, const Instrument::Frame& f) {
            d.axis[a].address = W(f, 0);
        });
        over(73 + a, 1, false, [a](Instrument& i, InchwormDrive& d, const Instrument::Frame& f) {
            d.axis[a].phase = W(f, 0) ? 1 : 0;
            d.phaseAcks.push_back(a);
            i.Reply({1});
        });
        over(70 + a, 12, false, [a, weak](Instrument& i, InchwormDrive& d, const Instrument::Frame& f) {
            ++d.moves;
            InchwormRun::Plan p;
            p.axis = a;
            // A step of at least 1 keeps the address moving.
            p.step = std::max(1, W(f, 6));
            p.match = W(f, 7) ? 1 : 0;
            p.direction = W(f, 8) ? 1 : 0;
            // The count is split over two words, low first: 100, 0 is 100 steps and 0, 1 is 65536.
            p.count = uint32_t(W(f, 9)) | uint32_t(W(f, 10)) << 16;
            p.turn = W(f, 11);
            // The run takes shared ownership, so the drive outlives its last step even if the
            // caller lets go.
            i.StartActivity(std::make_unique<InchwormRun>(weak.lock(), p));
        });
        over(76 + a, 5, false, [a, weak](Instrument& i, InchwormDrive& d, const Instrument::Frame& f) {
            ++d.sweeps;
            InchwormRun::Plan p;
            p.axis = a;
            p.sweep = true;
            p.direction = W(f, 2) ? 1 : 0;
            p.count = uint32_t(W(f, 3));
            i.StartActivity(std::make_unique<InchwormRun>(weak.lock(), p));
        });
    }
    for (int e = 0; e < 2; ++e) {
        over(e ? 8 : 0, 1, true, [e](Instrument&, InchwormDrive& d, const Instrument::Frame& f) { d.gainCode[e] = W(f, 0); });
        over(3 + e, 1, true, [e](Instrument&, InchwormDrive& d, const Instrument::Frame& f) { d.potentialCode[e] = W(f, 0); });
        over(6 + e, 2, false, [e](Instrument& i, InchwormDrive& d, const Instrument::Frame& f) {
            // Only command 6 selects a channel. Command 7 comes through here too but is merely
            // acknowledged, as converter 2 is read on channel 2 below.
            if (e == 0) d.converterChannel = W(f, 0) == 57889 ? 3 : 1;
            i.Reply({1});
        });
        over(14 + e, 0, false, [e](Instrument& i, InchwormDrive& d, const Instrument::Frame&) {
            i.Reply(Reading(d.ChannelVolts(e ? 2 : d.converterChannel)));
        });
    }
    over(63, 2, false, [](Instrument&, InchwormDrive& d, const Instrument::Frame& f) {
        d.extraStage[0] = W(f, 0);
        d.extraStage[1] = W(f, 1);
    });
    // Turns both electrodes off but leaves the words in `switches` as they were.
    over(1, 0, true, [](Instrument&, InchwormDrive& d, const Instrument::Frame&) { d.probeOn = d.substrateOn = false; });
    for (int k = 0; k < 4; ++k) {
        over(91 + k, 1, true, [k](Instrument&, InchwormDrive& d, const Instrument::Frame& f) {
            d.switches[k] = W(f, 0);
            // The first two switches also turn the probe and substrate on, which changes what the
            // converters report.
            if (k == 0) d.probeOn = W(f, 0) != 0;
            if (k == 1) d.substrateOn = W(f, 0) != 0;
        });
    }
    over(49, 1, false, [](Instrument&, InchwormDrive& d, const Instrument::Frame& f) { d.offsetResult = W(f, 0); });
    over(99, 0, false, [](Instrument& i, InchwormDrive&, const Instrument::Frame&) { i.Reply({1}); });
    return self;
}

}  // namespace emu
