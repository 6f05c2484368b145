/*
 * Adds two command replies to an instrument and wraps its analog model, so that a current profile
 * can stand in for what the earlier model gives on channel 1. The handlers and the wrapper are
 * installed under the instrument's lock. The identity handler co-owns the returned settings and
 * reads them at each command, so later changes take effect.
 */
#include "CellSignals.h"

#include <cmath>

namespace emu {

namespace {

void PutSum(std::vector<uint8_t>& out, uint32_t v) {
    // Least significant byte first: 0x00320000 goes out as 00 00 32 00.
    for (int k = 0; k < 4; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

}  // namespace

std::shared_ptr<CellSignals> AttachCellSignals(Instrument& inst,
                                               std::shared_ptr<AnalogFrontEnd> fe) {
    auto signals = std::make_shared<CellSignals>();
    auto lock = inst.Lock();
    inst.RegisterHandler(62, [signals](Instrument& i, const Instrument::Frame&) {
        if (signals->identity == CellSignals::Identity::Silent) return;
        const Config& c = i.Settings();
        // An empty text is 16 NUL bytes; a set text is padded with spaces.
        std::vector<uint8_t> out(16, signals->identity == CellSignals::Identity::Empty ? 0 : ' ');
        if (signals->identity == CellSignals::Identity::Normal)
            for (size_t k = 0; k < 16 && k < c.identity.size(); ++k)
                out[k] = uint8_t(c.identity[k]);
        const std::vector<uint8_t> tail = c.IdentityTail();
        out.insert(out.end(), tail.begin(), tail.end());
        i.Reply(out);
    });
    inst.RegisterHandler(12, [fe](Instrument& i, const Instrument::Frame& f) {
        if (f.counted) i.State().lastWords[12] = f.words;
        const int n = f.words.empty() ? 0 : f.words[0];
        double volts = fe->AppliedVolts() + (i.Faults().electrodeDisconnected ? 0.5 : 0.0);
        std::vector<uint8_t> out;
        // The potential through ADC 1, as command 7 reads channel 2.
        PutSum(out, i.ConversionSum(0, volts, n));
        // The delay grows with the count: 1000 conversions at speed factor 1 give 2000. The floor
        // of 1e-6 keeps a zero factor from dividing.
        i.Reply(out, uint64_t(2.0 * n / std::max(i.Settings().speedFactor, 1e-6)));
    });
    auto model = inst.State().analog;
    std::weak_ptr<CellSignals> weak = signals;
    // Amperes over sensitivity give volts: 3e-6 A at 1e-6 A/V reads 3 V.
    inst.State().analog = [model, weak, fe, &inst](int channel) -> double {
        auto s = weak.lock();
        if (s && s->current && channel == 1) {
            double scale = fe->Decode().sensitivity;
            double i = s->current(double(inst.Now()) / 1e6);
            return scale > 0 && std::isfinite(i) ? i / scale : 0.0;
        }
        return model ? model(channel) : 0.0;
    };
    return signals;
}

}  // namespace emu
