/*
 * Decodes three-word frames of command 73 into motor instructions, updates the addressed motor's
 * position and replies in six bytes. Frames of other lengths go to the handler registered before.
 * The handler holds the model weakly, so the caller must keep it alive.
 */
#include "PositionerMotorChain.h"

#include <algorithm>

namespace emu {

namespace {
int W(const Instrument::Frame& f, size_t i) { return i < f.words.size() ? f.words[i] : 0; }
}  // namespace

std::shared_ptr<MotorChainModel> MotorChainModel::Attach(Instrument& inst) {
    auto self = std::make_shared<MotorChainModel>();
    inst.Settings().positioner = true;
    std::weak_ptr<MotorChainModel> weak = self;
    const Instrument::Handler before = inst.HandlerFor(73);
    inst.RegisterHandler(73, [weak, before](Instrument& i, const Instrument::Frame& f) {
        auto c = weak.lock();
        // Only a three-word instruction frame is the chain's; anything else keeps its meaning.
        if (!c || f.words.size() != 3) {
            if (before) before(i, f);
            return;
        }
        i.State().lastWords[73] = f.words;
        // Word 0x1401 is instruction 20 for device 1.
        const int device = W(f, 0) & 0xFF, number = (W(f, 0) >> 8) & 0xFF;
        const uint32_t raw = uint32_t(W(f, 1) & 0xFFFF) | uint32_t(W(f, 2) & 0xFFFF) << 16;
        // The words 0xFF9C and 0xFFFF join to 0xFFFFFF9C, which is -100.
        const int32_t data = int32_t(raw);
        // Instructions to device 0 are answered by the first motor.
        const int motor = device >= 1 && device <= 3 ? device - 1 : 0;
        if (number == 0) {
            ++c->resets;
            return;
        }
        // Checked after the reset, so resets are counted for silent motors as well.
        if (c->silent[motor]) return;
        int32_t& at = c->microsteps[motor];
        // Instructions without a case below echo their data back.
        int32_t answer = data;
        switch (number) {
        case 1: at = 0, answer = 0, ++c->homes; break;
        case 2: ++c->renumbers; answer = 1; break;
        case 20: at = std::clamp(data, 0, c->limitMicrosteps), answer = at; break;
        // The sum is made in 64 bits so that a large step cannot overflow before it is clamped to
        // the travel.
        case 21: at = int32_t(std::clamp<int64_t>(int64_t(at) + data, 0, c->limitMicrosteps)), answer = at; break;
        case 23: case 36: case 60: answer = at; break;
        default: break;
        }
        const uint32_t a = uint32_t(answer);
        i.Reply({uint8_t(device ? device : 1), uint8_t(number), uint8_t(a), uint8_t(a >> 8), uint8_t(a >> 16),
                 uint8_t(a >> 24)});
    });
    return self;
}

}  // namespace emu
