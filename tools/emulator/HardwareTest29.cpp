/*
 * Keeps the board as codes and switch words that the command handlers write, and computes a
 * converter reading from them when a sum is requested. A reading passes through the output's gain
 * and offset, then the range factor, then the converter's own gain and offset. Nothing is cached,
 * so a sum reflects the settings at the moment its command arrives. The cell switch is kept in the
 * instrument's state and not on the board.
 */
#include "HardwareTest29.h"

#include <algorithm>
#include <cmath>

namespace emu {

namespace {
constexpr double kDacVoltsPerCount = 5.0 / 32768;
// A word missing from a short frame reads as 0.
int W(const Instrument::Frame& f, size_t i) {
    return i < f.words.size() ? f.words[i] : 0;
}
}  // namespace

// The handlers hold the board weakly, so the caller must keep the returned pointer. Once it is
// released, these commands go to the handlers registered earlier.
std::shared_ptr<HardwareTest29> HardwareTest29::Attach(Instrument& inst) {
    std::shared_ptr<HardwareTest29> self(new HardwareTest29(inst));
    std::weak_ptr<HardwareTest29> weak = self;
    // Each handler works on the board while it lives and hands on to the one before after.
    const auto hook = [&inst, weak](int command, auto body) {
        Instrument::Handler before = inst.HandlerFor(command);
        inst.RegisterHandler(command, [weak, before, body](Instrument& i, const Instrument::Frame& f) {
            if (auto board = weak.lock())
                body(*board, i, f);
            else if (before)
                before(i, f);
        });
    };
    using F = Instrument::Frame;
    // The clamp keeps the index inside the eight-entry range tables that InputVolts reads.
    hook(0, [](HardwareTest29& b, Instrument&, const F& f) { b.sens1 = std::clamp(W(f, 0), 0, 7); });
    hook(5, [](HardwareTest29& b, Instrument&, const F& f) { b.sens2 = std::clamp(W(f, 0), 0, 7); });
    hook(1, [](HardwareTest29&, Instrument& i, const F&) { i.State().cellOn = false; });
    hook(2, [](HardwareTest29&, Instrument& i, const F&) { i.State().cellOn = true; });
    hook(3, [](HardwareTest29& b, Instrument&, const F& f) { b.code[0] = W(f, 0); });
    hook(4, [](HardwareTest29& b, Instrument&, const F& f) { b.code[1] = W(f, 0); });
    hook(8, [](HardwareTest29& b, Instrument&, const F& f) { b.code[2] = W(f, 0); });
    hook(6, [](HardwareTest29& b, Instrument&, const F& f) {
        b.filter[0] = W(f, 0);
        b.filter[1] = W(f, 1);
    });
    hook(80, [](HardwareTest29& b, Instrument&, const F& f) {
        b.trimOutput = W(f, 0);
        b.trimValue = W(f, 1);
        // The trim code lands in the same slot as commands 3, 4 and 8, so the latest write wins.
        // An output number above 2 is stored but moves nothing.
        if (b.trimOutput >= 0 && b.trimOutput <= 2) b.code[b.trimOutput] = b.trimValue;
    });
    for (int k = 0; k < 4; ++k)
        hook(91 + k, [k](HardwareTest29& b, Instrument&, const F& f) { b.word[k] = W(f, 0); });
    const auto reply = [](Instrument& i, uint32_t v) {
        i.Reply({uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)});
    };
    hook(7, [reply](HardwareTest29& b, Instrument& i, const F& f) { reply(i, b.Sum(0, W(f, 0))); });
    hook(9, [reply](HardwareTest29& b, Instrument& i, const F& f) {
        // Selector 0 sums current channel 2, any other value the potential input.
        reply(i, b.Sum(W(f, 0) == 0 ? 1 : 2, W(f, 1)));
    });
    return self;
}

// DAC1 at code 16384 is ideally 2.5 V; with gain 1.002 and offset 0.003 V it gives 2.508 V.
double HardwareTest29::OutputVolts(int k) const {
    if (k < 0 || k > 2) return 0;
    // The potential outputs invert their code; the rotating-disk output counts up from 0.
    const double ideal = k == 2 ? code[2] * kDacVoltsPerCount * 2.5 / 2 : (32768 - code[k]) * kDacVoltsPerCount;
    return ideal * truth.dacGain[k] + truth.dacOff[k];
}

double HardwareTest29::InputVolts(int c) const {
    const bool cellOn = m_inst.State().cellOn;
    const auto current = [&](int out, int index, bool dummy, const double* range) {
        // The dummy cell is tested first, so it wins over the cell switch. With the cell on and no
        // dummy, the input is 0 V.
        if (dummy) return OutputVolts(out) * std::pow(10.0, index - 1) * range[index];
        if (!cellOn) return -OutputVolts(out) * std::pow(10.0, index - 4) * range[index];
        return 0.0;
    };
    switch (c) {
    case 0: return current(0, sens1, word[0] != 0, truth.range1);
    case 1: return current(1, sens2, word[3] != 0, truth.range2);
    default: return OutputVolts(0) / 2;
    }
}

uint32_t HardwareTest29::Sum(int c, int samples) const {
    const double v = InputVolts(c) * truth.adcFs[c] + truth.adcOff[c];
    // The converter's noise dithers its steps: a long sum resolves a fraction of one.
    const double per = std::clamp(32768 + v * 32768 / 2.5, 0.0, 65535.0);
    // Rounding comes after the multiplication, so the fraction of a step survives: 49447.44 per
    // sample over 100 samples gives 4944744. A count of 0 gives 0.
    return uint32_t(std::floor(per * std::max(samples, 0) + 0.5));
}

}  // namespace emu
