#include "PulsedDetectionStream.h"

#include <algorithm>
#include <cmath>

#include "CycleStream.h"
#include "EngineLayouts.h"

namespace emu {

namespace {

int W(const std::vector<uint16_t>& w, size_t k) { return k < w.size() ? int(w[k]) : 0; }

constexpr double kTick = 1.5259e-05;

// The six steps of command 85 on the emulated cell, repeated until the host stops them. The
// detection window (the last edge ticks of step 1, both scans, the first edge ticks of step 4)
// is integrated on the cell; per cycle the highest and lowest conversion of the window (2
// bytes each) and the sum of its W conversions (4 bytes) go out at the cycle's end.
class PulsedDetectionStream : public CycleStream {
public:
    PulsedDetectionStream(std::shared_ptr<EmulatedCell> cell, PulsedDetectionProgramme p)
        : CycleStream(cell->maxReadings), m_cell(std::move(cell)), m_p(p)
    {
        m_offset = m_cell->frontEnd ? m_cell->frontEnd->Decode().secondVolts : 0;
    }
    const char* Name() const override { return "pulsed-detection"; }

private:
    double Volts(int code) const { return (code - 32768) * m_cell->Resolution() + m_offset; }
    double Period() const override
    {
        double p = 0;
        for (double s : m_p.seconds) p += s > 0 ? s : 0;
        return p;
    }
    // Holds `volts` (or ramps from `from` to `volts`) to `end`; inside the window the charge
    // and the extreme currents are kept.
    void Piece(double end, double from, double volts, bool window)
    {
        Cell& cell = m_cell->Model();
        const double start = cell.Time();
        const int pieces = window ? std::max(1, int(std::ceil((end - start) / 0.0005))) : 1;
        for (int k = 1; k <= pieces; ++k) {
            const double at = start + (end - start) * k / pieces;
            const double e = from + (volts - from) * double(k) / pieces;
            const double q0 = cell.PassedCharge(), t0 = cell.Time();
            cell.AdvanceTo(at, e, 1e-4);
            if (!window || !(cell.Time() > t0)) continue;
            const double i = (cell.PassedCharge() - q0) / (cell.Time() - t0);
            m_charge += cell.PassedCharge() - q0;
            m_hi = std::max(m_hi, i);
            m_lo = std::min(m_lo, i);
        }
        m_cell->Record(end, volts, cell.Current());
    }
    std::vector<uint8_t> RunCycle(double& clock) override
    {
        const double* s = m_p.seconds;
        double e[6];
        for (int k = 0; k < 6; ++k) e[k] = Volts(m_p.codes[k]);
        const double edge = m_p.edgeTicks * kTick;
        m_charge = 0;
        m_hi = -1e300;
        m_lo = 1e300;
        double at = clock;
        Piece(at += s[0], e[0], e[0], false);
        Piece(at += edge, e[0], e[0], true);
        Piece(at += m_p.forwardTicks * kTick, e[0], e[1], true);
        Piece(at += m_p.reverseTicks * kTick, e[1], e[2], true);
        Piece(at += edge, e[3], e[3], true);
        Piece(at += s[3], e[3], e[3], false);
        Piece(at += s[4], e[4], e[4], false);
        Piece(at += s[5], e[5], e[5], false);
        clock = at;
        const double window = (2 * m_p.edgeTicks + m_p.forwardTicks + m_p.reverseTicks) * kTick;
        const double n = std::max(1, m_p.window);
        const double scale = m_cell->RangeScale();
        const auto code = [&](double i) { return std::min<uint64_t>(m_cell->Encode(0, i / scale, 1), 65535); };
        // The converter reads the current with the sign of the other runs' single channel.
        const uint64_t hi = code(m_hi), lo = code(m_lo);
        const uint64_t sum = std::min<uint64_t>(m_cell->Encode(0, m_charge / window / scale, n), 0xFFFFFFFFu);
        std::vector<uint8_t> bytes;
        for (uint64_t v : {std::max(hi, lo), std::min(hi, lo)}) {
            bytes.push_back(uint8_t(v));
            bytes.push_back(uint8_t(v >> 8));
        }
        for (int k = 0; k < 4; ++k) bytes.push_back(uint8_t(sum >> (8 * k)));
        return bytes;
    }

    std::shared_ptr<EmulatedCell> m_cell;
    PulsedDetectionProgramme m_p;
    double m_offset = 0, m_charge = 0, m_hi = 0, m_lo = 0;
};

double EntrySeconds(const std::vector<uint16_t>& w, int j)
{
    const size_t k = 4 * size_t(j);
    return TimerPeriodSeconds(W(w, k), W(w, k + 1), uint32_t(W(w, k + 2)) | uint32_t(W(w, k + 3)) << 16);
}

}  // namespace

PulsedDetectionProgramme DecodePulsedDetection(const std::vector<uint16_t>& w)
{
    PulsedDetectionProgramme p;
    // Rows after the 48 timer words: 342 at 48, 354 at 60, 366 at 72, 378 at 84.
    for (int k = 0; k < 6; ++k) p.codes[k] = W(w, 84 + size_t(k));
    p.edgeTicks = W(w, 72);
    p.forwardTicks = W(w, 73);
    p.reverseTicks = W(w, 74);
    p.seconds[0] = EntrySeconds(w, 0);
    p.seconds[3] = EntrySeconds(w, 3);
    p.seconds[4] = EntrySeconds(w, 4);
    p.seconds[5] = EntrySeconds(w, 5);
    p.window = RunBlock::Decode(w, 115).averagingCount;
    return p;
}

void AttachPulsedDetectionStream(Instrument& inst, std::weak_ptr<EmulatedCell> weak)
{
    inst.RegisterHandler(85, [weak](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[85] = f.words;
        auto self = weak.lock();
        if (!self) return;
        self->Model().AdvanceTo(double(i.Now()) / 1e6, self->AppliedPotential(), 0.01);
        i.StartActivity(std::make_unique<PulsedDetectionStream>(self, DecodePulsedDetection(f.words)));
    });
}

}  // namespace emu
