/*
 * Takes over sub-commands 1 to 14 of command 90 and passes the rest to the handler registered
 * before it. Targets and drive words set the stage position, and converter readings are computed
 * from that position on request. The caller must keep the returned pointer, since the handler
 * holds it weakly.
 */
#include "PositionerCloseLoop.h"

#include <algorithm>

namespace emu {

namespace {
int W(const Instrument::Frame& f, size_t i) { return i < f.words.size() ? f.words[i] : 0; }
}  // namespace

uint32_t ClosedLoopPanelController::ConverterCode(int axis) const {
    const double fraction = std::clamp(um[axis] / kTravelUm, 0.0, 1.0);
    // At 50 um this gives 8388608 + 4194304 = 12582912. Full travel would give 16777216, which
    // needs a 25th bit, hence the cap.
    return std::min<uint32_t>(8388608u + uint32_t(fraction * 8388608.0), 16777215u);
}

std::shared_ptr<ClosedLoopPanelController> ClosedLoopPanelController::Attach(Instrument& inst) {
    auto self = std::make_shared<ClosedLoopPanelController>();
    inst.Settings().positioner = true;
    std::weak_ptr<ClosedLoopPanelController> weak = self;
    const Instrument::Handler before = inst.HandlerFor(90);
    inst.RegisterHandler(90, [weak, before](Instrument& i, const Instrument::Frame& f) {
        auto c = weak.lock();
        const int sub = W(f, 0), value = W(f, 2);
        if (!c || sub == 0 || sub > 14) {
            if (before) before(i, f);
            return;
        }
        i.State().lastWords[90] = f.words;
        if (sub <= 3) {
            // A count of 500 is 1 um. The stage does not move yet; targets are applied by
            // sub-command 10.
            c->targetUm[sub - 1] = value * 2.0 / 1000.0;
        } else if (sub <= 6) {
            // Open loop: the stage stands where the drive voltage puts it.
            c->dac[sub - 4] = value;
            // Word 65535 means 10 V and so 100 um. While tracking, the word is stored but the
            // stage stays put.
            if (!c->tracking) c->um[sub - 4] = value * 10.0 / 65535.0 / 10.0 * kTravelUm;
        } else if (sub <= 9) {
            const uint32_t code = c->ConverterCode(sub - 7);
            i.Reply({uint8_t(code), uint8_t(code >> 8), uint8_t(code >> 16)});
        } else if (sub == 10) {
            c->tracking = true;
            std::copy(std::begin(c->targetUm), std::end(c->targetUm), std::begin(c->um));
        } else if (sub == 11) {
            c->tracking = false;
        } else if (sub == 12) {
            c->rateCode = value;
        } else if (sub == 13) {
            c->gain = value;
        } else {
            c->hvFilter = value;
        }
    });
    return self;
}

}  // namespace emu
