/*
 * Answers commands 108 and 109 for an instrument and switches the attached cell to the model of
 * the selected channel. The handlers hold the multiplexer weakly, and it holds the cell weakly, so
 * callers must keep both alive. Once either is gone the commands still reply, but no model is
 * selected.
 */
#include "Multiplexer.h"

#include "DcStreams.h"
#include "Instrument.h"

namespace emu {

namespace {
bool Present(Instrument& i) { return i.Settings().muxPresent && !i.Faults().noMux; }
int Word(const Instrument::Frame& f) { return f.words.empty() ? 0 : f.words[0]; }
}  // namespace

std::shared_ptr<Multiplexer> Multiplexer::Attach(Instrument& inst, std::shared_ptr<EmulatedCell> cell,
                                                 std::function<CellParams(int channel)> paramsOf)
{
    auto mux = std::make_shared<Multiplexer>();
    mux->m_cell = cell;
    mux->m_paramsOf = std::move(paramsOf);
    auto lock = inst.Lock();
    std::weak_ptr<Multiplexer> weak = mux;
    inst.RegisterHandler(108, [weak](Instrument& i, const Instrument::Frame& f) {
        // The raw word goes into the instrument's state before the presence check, so it is
        // recorded even when the answer is 0.
        i.State().muxOn = Word(f);
        const bool present = Present(i);
        if (auto self = weak.lock(); self && present) self->m_reference = Word(f);
        i.Reply({uint8_t(present ? 1 : 0)});
    });
    inst.RegisterHandler(109, [weak](Instrument& i, const Instrument::Frame& f) {
        i.State().muxChannel = Word(f);
        const bool present = Present(i);
        auto self = weak.lock();
        if (self && present) {
            // A word of 0x0500 selects channel 5; the low byte is ignored here.
            const int channel = (Word(f) >> 8) & 0xFF;
            self->m_channel = channel;
            if (auto c = self->m_cell.lock())
                c->SelectModel(channel, self->m_paramsOf ? self->m_paramsOf(channel) : c->Model().Params(),
                               double(i.Now()) / 1e6);
        }
        i.Reply({uint8_t(present ? 1 : 0)});
    });
    return mux;
}

}  // namespace emu
