#include "PulseCycleStreams.h"

#include <algorithm>
#include <cmath>

#include "CycleStream.h"
#include "EngineLayouts.h"
#include "PulsedDetectionStream.h"

namespace emu {

namespace {

int W(const std::vector<uint16_t>& w, size_t k) { return k < w.size() ? int(w[k]) : 0; }

// Timer entry j of the 56-word list (words 10 to 33 of the frame).
double EntrySeconds(const std::vector<uint16_t>& w, int j)
{
    const size_t k = 9 + 4 * size_t(j);
    return TimerPeriodSeconds(W(w, k), W(w, k + 1), uint32_t(W(w, k + 2)) | uint32_t(W(w, k + 3)) << 16);
}

double Count(const std::vector<uint16_t>& w, size_t low)
{
    return std::max(1.0, double(W(w, low)) + 65536.0 * W(w, low + 1));
}

// One step of a cycle: the output code held for `seconds`; a sampled step sums `n`
// conversions over its last third and sends the sum (5 bytes) per channel at its end.
struct CycleStep {
    int code = 32768;
    double seconds = 0;
    bool sampled = false;
    double n = 1;
    bool moves = false;  // the staircase step: moved by the increment every cycle
};

// The pulse cycles of commands 69 (two-channel form), 70 and 71: the steps in turn, repeated
// until the host stops them. Channel 2 is a second electrode of the same couple in the same
// solution (its own diffusion layer) at the same potentials; its converter reads its current
// with the opposite sign, as in the other two-channel streams.
class PulseCycleStream : public CycleStream {
public:
    PulseCycleStream(std::shared_ptr<EmulatedCell> cell, std::vector<CycleStep> steps, int channels, double step)
        : CycleStream(cell->maxReadings), m_cell(std::move(cell)), m_steps(std::move(steps)), m_channels(channels), m_step(step)
    {
        m_offset = m_cell->frontEnd ? m_cell->frontEnd->Decode().secondVolts : 0;
        if (m_channels == 2) m_second = std::make_unique<Cell>(m_cell->Model());
    }
    const char* Name() const override { return "pulse-cycles"; }

private:
    double Period() const override
    {
        double period = 0;
        for (const CycleStep& s : m_steps) period += s.seconds > 0 ? s.seconds : 0;
        return period;
    }
    std::vector<uint8_t> RunCycle(double& clock) override
    {
        Cell* cells[2] = {&m_cell->Model(), m_second.get()};
        std::vector<uint8_t> bytes;
        for (const CycleStep& s : m_steps) {
            if (!(s.seconds > 0)) continue;
            double volts = (s.code - 32768) * m_cell->Resolution() + m_offset;
            if (s.moves) volts += m_step * double(CyclesSent());
            const double from = clock + s.seconds * 2 / 3, end = clock + s.seconds;
            const double maxStep = std::max(s.seconds / 30, 1e-5);
            for (int c = 0; c < m_channels; ++c) {
                Cell& cell = *cells[c];
                cell.AdvanceTo(from, volts, maxStep);
                const double q0 = cell.PassedCharge(), t0 = cell.Time();
                cell.AdvanceTo(end, volts, maxStep);
                const double i = cell.Time() > t0 ? (cell.PassedCharge() - q0) / (cell.Time() - t0) : cell.Current();
                if (c == 0) m_cell->Record(end, volts, i);
                if (!s.sampled) continue;
                const uint64_t sum = m_cell->Encode(c, (c == 0 ? i : -i) / m_cell->RangeScale(), s.n);
                for (int k = 0; k < 5; ++k) bytes.push_back(uint8_t(sum >> (8 * k)));
            }
            clock = end;
        }
        return bytes;
    }

    std::shared_ptr<EmulatedCell> m_cell;
    std::vector<CycleStep> m_steps;
    int m_channels = 1;
    double m_step = 0;  // volts per cycle of the staircase step
    std::unique_ptr<Cell> m_second;
    double m_offset = 0;
};

// A held step: its whole timer, or nothing when its "on" word is 0.
CycleStep Held(const std::vector<uint16_t>& w, int entry, size_t onWord)
{
    CycleStep s;
    s.code = W(w, size_t(entry));
    s.seconds = W(w, onWord) ? EntrySeconds(w, entry) : 0;
    return s;
}

// A sampled pulse: its timer counts thirds.
CycleStep Sampled(const std::vector<uint16_t>& w, int entry, size_t countWord)
{
    CycleStep s;
    s.code = W(w, size_t(entry));
    s.seconds = 3 * EntrySeconds(w, entry);
    s.sampled = true;
    s.n = Count(w, countWord);
    return s;
}

}  // namespace

PulseCycleProgramme DecodePulseCycles(int command, const std::vector<uint16_t>& w)
{
    PulseCycleProgramme p;
    if (command == 69) {
        p.steps = 3;
        p.sampled = 2;
        p.channels = W(w, 7) ? 2 : 1;
    } else if (command == 70) {
        p.steps = 6;
        p.sampled = 4;
    } else if (command == 71) {
        p.steps = 3;
        p.sampled = 1;
        p.channels = W(w, 7) ? 2 : 1;
        // Words 178, 179: the staircase step in 16.16 output codes.
        p.stepCode = int32_t(uint32_t(W(w, 3)) | uint32_t(W(w, 4)) << 16);
    }
    return p;
}

void AttachPulseCycleStreams(Instrument& inst, std::weak_ptr<EmulatedCell> weak)
{
    // Command 69 keeps its single-channel stream; its two-channel form and 70 and 71 come here.
    Instrument::Handler single = inst.HandlerFor(69);
    for (int command : {69, 70, 71}) {
        inst.RegisterHandler(command, [weak, single, command](Instrument& i, const Instrument::Frame& f) {
            const std::vector<uint16_t>& w = f.words;
            const PulseCycleProgramme p = DecodePulseCycles(command, w);
            if (command == 69 && p.channels == 1) {
                if (single) single(i, f);
                return;
            }
            i.State().lastWords[command] = w;
            auto self = weak.lock();
            if (!self) return;
            std::vector<CycleStep> steps;
            if (command == 69) {
                steps = {Held(w, 0, 33), Sampled(w, 1, 35), Sampled(w, 2, 37)};
            } else if (command == 70) {
                steps = {Held(w, 0, 33), Sampled(w, 1, 35), Sampled(w, 2, 37),
                         Held(w, 3, 39), Sampled(w, 4, 41), Sampled(w, 5, 43)};
            } else {
                steps = {Held(w, 0, 33), Held(w, 1, 35), Sampled(w, 2, 37)};
                steps[2].moves = true;
            }
            self->Model().AdvanceTo(double(i.Now()) / 1e6, self->AppliedPotential(), 0.01);
            const double step = double(p.stepCode) / 65536 * self->Resolution();
            i.StartActivity(std::make_unique<PulseCycleStream>(self, std::move(steps), p.channels, step));
        });
    }
    AttachPulsedDetectionStream(inst, weak);
}

}  // namespace emu
