/*
 * Takes over command 5 for eight-word frames, storing the codes that Volts later converts, and
 * passes other frames to the earlier handler.
 */
#include "SeriesDacs.h"

namespace emu {

std::shared_ptr<SeriesDacs> SeriesDacs::Attach(Instrument& inst) {
    std::shared_ptr<SeriesDacs> self(new SeriesDacs(inst));
    // Weak, so the registered handler does not keep the board alive after its owners let go.
    std::weak_ptr<SeriesDacs> weak = self;
    Instrument::Handler before = inst.HandlerFor(5);
    inst.RegisterHandler(5, [weak, before](Instrument& i, const Instrument::Frame& f) {
        auto dacs = weak.lock();
        if (!dacs || f.words.size() != 8) {
            if (before) before(i, f);
            return;
        }
        for (int k = 0; k < 8; ++k) dacs->m_code[k] = f.words[size_t(k)];
    });
    return self;
}

double SeriesDacs::Volts(int k) const {
    if (k < 0 || k > 7) return 0;
    auto lock = m_inst.Lock();
    const TrueConstants& t = m_inst.Settings().truth;
    // Code 32768 gives 0 V and 65535 gives 10 V before gain and offset.
    return (m_code[k] - 32768) / 32767.0 * 10 * t.dac8Gain[k] + t.dac8Off[k];
}

}  // namespace emu
