/*
 * Adds the controller's presence answer and a contact search to an instrument whose motors sit on
 * the chain. Command 79 starts an activity that works out its end in advance, waits the matching
 * time, then places the motor and reports. Contact is judged from the chain's motor position and
 * the stage's piezo together. The rig holds both weakly, so their owners must keep them alive.
 */
#include "PositionerProbeRig.h"

#include <algorithm>

namespace emu {

namespace {
int W(const Instrument::Frame& f, size_t i) { return i < f.words.size() ? f.words[i] : 0; }

// The repeated instruction: each repeat moves the motor by `step` microsteps and is checked
// for contact; the answer comes when the tip touches or the repeats run out.
class ContactSearch : public Activity {
public:
    ContactSearch(std::shared_ptr<ProbeRig> rig, int motor, int32_t step, int limit)
        : m_rig(std::move(rig)), m_motor(motor), m_step(step), m_limit(limit) {}
    const char* Name() const override { return "contact-search"; }
    // Plans the whole search at once by trying positions on the chain, then leaves the motor at
    // its starting point until the time has passed. From 1000 with step -10 and first contact on
    // the seventh repeat, it stores 7 repeats and ends 14 ms later at 930. Contact is tested only
    // after a move, so a motor that already touches still moves once. A limit of 0 gives status 1
    // without delay.
    void Start(Instrument&, uint64_t nowUs) override {
        m_start = nowUs;
        auto chain = m_rig->chain.lock();
        if (!chain || chain->silent[m_motor]) {
            // A motor that does not answer costs one step's time and is never moved.
            m_status = 2;
            m_end = nowUs + ProbeRig::kStepUs;
            return;
        }
        m_from = chain->microsteps[m_motor];
        // Where the repeats end: the first that touches, else the last.
        int n = 0;
        m_status = 1;
        while (n < m_limit) {
            ++n;
            // The trial position must be written to the chain because `Touches` reads it from
            // there.
            chain->microsteps[m_motor] = Clamp(m_from + int64_t(n) * m_step, *chain);
            if (m_rig->Touches(m_motor)) {
                m_status = 3;
                break;
            }
        }
        // Undoes the trial moves, so nobody sees the final position early.
        chain->microsteps[m_motor] = m_from;
        m_repeats = n;
        m_end = nowUs + uint64_t(n) * ProbeRig::kStepUs;
    }
    void Control(Instrument&, int byte, uint64_t nowUs) override {
        if (byte != 27 || Done()) return;
        if (auto chain = m_rig->chain.lock(); chain && m_status != 2) {
            // Only whole repeats count: a stop after 5 ms leaves the motor two steps on. The cap
            // keeps a late stop from passing the planned end.
            const int64_t done = std::min<int64_t>(int64_t((nowUs - m_start) / ProbeRig::kStepUs), m_repeats);
            chain->microsteps[m_motor] = Clamp(m_from + done * m_step, *chain);
        }
        Finish();
    }
    void Tick(Instrument& inst, uint64_t nowUs) override {
        if (Done() || nowUs < m_end) return;
        if (auto chain = m_rig->chain.lock(); chain && m_status != 2)
            chain->microsteps[m_motor] = Clamp(m_from + int64_t(m_repeats) * m_step, *chain);
        inst.Reply({uint8_t(m_status)});
        Finish();
    }
    uint64_t NextWakeUs() const override { return m_end; }

private:
    // Takes 64 bits because start plus repeats times step can exceed 32 before clamping.
    static int32_t Clamp(int64_t v, const MotorChainModel& c) {
        return int32_t(std::clamp<int64_t>(v, 0, c.limitMicrosteps));
    }
    std::shared_ptr<ProbeRig> m_rig;
    int m_motor;
    int32_t m_step;
    int m_limit, m_repeats = 0, m_status = 1;
    int64_t m_from = 0;
    uint64_t m_start = 0, m_end = 0;
};
}  // namespace

double ProbeRig::TipUm(int axis) const {
    auto s = stage.lock();
    auto c = chain.lock();
    if (!s || !c) return 0;
    return c->PositionUm(axis) + kExtendSign[axis] * s->piezo[axis].um;
}

bool ProbeRig::Touches(int axis) const {
    // The sign turns the comparison round on Z: with the surface at 100, a tip at 99 touches
    // there, while on X or Y it would not.
    return (TipUm(axis) - surfaceUm[axis]) * kExtendSign[axis] >= 0;
}

std::shared_ptr<ProbeRig> ProbeRig::Attach(Instrument& inst, std::shared_ptr<ProbeStage> stage,
                                           std::shared_ptr<MotorChainModel> chain) {
    auto self = std::make_shared<ProbeRig>();
    self->stage = stage;
    self->chain = chain;
    std::weak_ptr<ProbeRig> weak = self;
    auto lock = inst.Lock();

    // This takes only sub-command 0, or an empty frame, and passes the rest on. It can therefore
    // be stacked with a handler that leaves 0 alone, in either order.
    const Instrument::Handler before90 = inst.HandlerFor(90);
    inst.RegisterHandler(90, [weak, before90](Instrument& i, const Instrument::Frame& f) {
        if (weak.expired() || W(f, 0) != 0) {
            if (before90) before90(i, f);
            return;
        }
        i.State().lastWords[90] = f.words;
        const FaultPlan& faults = i.Faults();
        if (!faults.controllerAbsent) i.Reply({90}, faults.controllerDelayUs);
    });

    // Four words: the repeat limit and a chain instruction; any other shape is the stage's
    // approach.
    const Instrument::Handler before79 = inst.HandlerFor(79);
    inst.RegisterHandler(79, [weak, before79](Instrument& i, const Instrument::Frame& f) {
        auto rig = weak.lock();
        if (!rig || f.words.size() != 4) {
            if (before79) before79(i, f);
            return;
        }
        i.State().lastWords[79] = f.words;
        ++rig->searches;
        const int device = W(f, 1) & 0xFF;
        const int32_t step = int32_t(uint32_t(W(f, 2) & 0xFFFF) | uint32_t(W(f, 3) & 0xFFFF) << 16);
        // The step is relative whatever instruction number the high byte carries; devices outside
        // 1 to 3 mean the first motor.
        const int motor = device >= 1 && device <= 3 ? device - 1 : 0;
        i.StartActivity(std::make_unique<ContactSearch>(rig, motor, step, W(f, 0)));
    });
    return self;
}

}  // namespace emu
