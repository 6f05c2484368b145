/*
 * Gives an instrument the stepper driver's commands: setting DAC words, reading and writing a
 * coefficient block, and loading a table into memory. Each handler acts only on its own word count
 * and otherwise defers to the one registered before. The bytes live in the instrument's memory,
 * while the model keeps the DAC words and the last table's size and line speed. The caller must
 * keep the model alive for the commands to work.
 */
#include "PositionerStepperDriver.h"

namespace emu {

namespace {
int W(const Instrument::Frame& f, size_t i) { return i < f.words.size() ? f.words[i] : 0; }
}  // namespace

std::vector<uint16_t> StepperDriverModel::Words(const Instrument& inst, int at, int count) {
    auto& mem = const_cast<Instrument&>(inst).Memory();
    std::vector<uint16_t> out;
    for (int k = 0; k < count; ++k) {
        const size_t a = size_t(at + 2 * k);
        // Stops at the end of memory, so the result may be shorter than `count`.
        if (a + 1 >= mem.size()) break;
        // Low byte first: 0x34, 0x12 reads as 0x1234.
        out.push_back(uint16_t(mem[a] | mem[a + 1] << 8));
    }
    return out;
}

std::shared_ptr<StepperDriverModel> StepperDriverModel::Attach(Instrument& inst) {
    auto self = std::make_shared<StepperDriverModel>();
    std::weak_ptr<StepperDriverModel> weak = self;
    inst.Settings().positioner = true;
    // Each is the driver's only in its own shape; any other frame keeps the older meaning.
    const auto over = [&inst, weak](int command, size_t words, Instrument::Handler mine) {
        inst.CountCommandAfter(command, kModelCode);
        const Instrument::Handler before = inst.HandlerFor(command);
        inst.RegisterHandler(command, [weak, before, words, mine](Instrument& i, const Instrument::Frame& f) {
            if (weak.expired() || f.words.size() != words) {
                if (before) before(i, f);
                return;
            }
            mine(i, f);
        });
    };
    over(140, 8, [weak](Instrument&, const Instrument::Frame& f) {
        if (auto s = weak.lock())
            for (size_t k = 0; k < 8; ++k) s->dacs[k] = W(f, k);
    });
    over(135, 1, [](Instrument& i, const Instrument::Frame& f) {
        const int n = W(f, 0);
        std::vector<uint8_t> out;
        for (int k = 0; k < n; ++k) {
            const size_t a = size_t(kCoefficientsAt + k);
            // Addresses beyond the memory read as 0xFF, so the reply still has the n bytes asked
            // for.
            out.push_back(a < i.Memory().size() ? i.Memory()[a] : 0xFF);
        }
        i.Reply(out);
    });
    over(136, 1, [](Instrument& i, const Instrument::Frame& f) { i.BeginMemoryExchange(kCoefficientsAt, W(f, 0)); });
    over(130, 1, [weak](Instrument& i, const Instrument::Frame& f) {
        if (auto s = weak.lock()) {
            s->tableBytes = W(f, 0);
            // Size and speed are noted before the exchange begins, so they describe the request
            // even if the transfer is never completed.
            s->tableLineSpeed = i.LineSpeed();
        }
        i.BeginMemoryExchange(kTableAt, W(f, 0));
    });
    return self;
}

}  // namespace emu
