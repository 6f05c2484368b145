#include "WaveformStreams.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Cell.h"
#include "EngineLayouts.h"

namespace emu {

namespace {

int W(const std::vector<uint16_t>& w, size_t k) { return k < w.size() ? w[k] : 0; }

double TimerAt(const std::vector<uint16_t>& w, size_t k)
{
    return std::max(TimerPeriodSeconds(W(w, k), W(w, k + 1), uint32_t(W(w, k + 2)) | uint32_t(W(w, k + 3)) << 16),
                    1e-6);
}

// One phase of a point: the electrode held at `volts` for `seconds`; `window` > 0 samples the
// mean current over the phase's last `window` seconds. A sample goes out in the point's
// reply at `slot` (0 first), or in turn when no phase of the point names one.
struct Phase {
    double seconds = 0;
    double volts = 0;
    double window = 0;
    int slot = -1;
};

// A point-by-point stream over a potential programme. Channel 2 is a second electrode of the
// same couple in the same solution (its own diffusion layer) at the same potential. The
// samples of a point go out window by window, channel 1 before channel 2.
class WaveformStream : public Activity {
public:
    WaveformStream(std::shared_ptr<EmulatedCell> cell, int channels, int width, double conversions, int trigger)
        : m_cell(std::move(cell)), m_channels(channels), m_width(width), m_n(std::max(conversions, 1.0)),
          m_triggerHeld(trigger == 2)
    {
        // The second electrode has been held where the first was: it starts as its copy.
        if (m_channels == 2) m_second = std::make_unique<Cell>(m_cell->Model());
    }
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_nextUs = nowUs;
        if (!m_triggerHeld) Tick(inst, nowUs);
    }
    void Control(Instrument& inst, int byte, uint64_t nowUs) override
    {
        if (byte == 27) Finish();
        else if (byte == 19 && !m_paused) m_paused = true, m_pausedAt = nowUs;
        else if (byte == 17 && m_triggerHeld) m_triggerHeld = false, m_nextUs = nowUs, Tick(inst, nowUs);
        else if (byte == 17 && m_paused) m_paused = false, m_nextUs += nowUs - m_pausedAt;
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        while (!Done() && !m_paused && !m_triggerHeld && nowUs >= m_nextUs) {
            std::vector<Phase> phases;
            if (m_count >= m_cell->maxReadings || !Programme(m_count, phases)) {
                Finish();
                break;
            }
            std::vector<uint8_t> bytes;
            double t = double(m_nextUs) / 1e6;
            Run(phases, t, bytes);
            ++m_count;
            m_nextUs = uint64_t(std::llround(t * 1e6));
            inst.ReplyAt(std::move(bytes), m_nextUs);
        }
    }
    uint64_t NextWakeUs() const override { return (Done() || m_paused || m_triggerHeld) ? UINT64_MAX : m_nextUs; }

protected:
    // The phases of point i; false ends the stream.
    virtual bool Programme(long i, std::vector<Phase>& phases) = 0;
    double Resolution() const { return m_cell->Resolution(); }
    // The potential of an output code with the second output's offset.
    double VoltsOfCode(double code) const
    {
        const double offset = m_cell->frontEnd ? m_cell->frontEnd->Decode().secondVolts : 0;
        return (code - 32768) * Resolution() + offset;
    }
    // Volts of a 16.16 step code.
    double VoltsOfStep(int32_t step) const { return double(step) / 65536 * Resolution(); }

    std::shared_ptr<EmulatedCell> m_cell;

private:
    // The mean current of one electrode over [from, to] at `volts`, advanced in sub-steps.
    static double Mean(Cell& cell, double from, double to, double volts, double maxStep)
    {
        cell.AdvanceTo(from, volts, maxStep);
        const double q0 = cell.PassedCharge(), t0 = cell.Time();
        cell.AdvanceTo(to, volts, maxStep);
        return cell.Time() > t0 ? (cell.PassedCharge() - q0) / (cell.Time() - t0) : cell.Current();
    }
    void Run(const std::vector<Phase>& phases, double& t, std::vector<uint8_t>& bytes)
    {
        // Sub-steps of a tenth of the shortest phase, and fine enough to resolve each window.
        double shortest = 1e9;
        for (const Phase& p : phases) shortest = std::min({shortest, p.seconds, p.window > 0 ? 2 * p.window : 1e9});
        const double maxStep = std::max(shortest / 10, 1e-6);
        Cell* cells[2] = {&m_cell->Model(), m_second.get()};
        const bool dummy = m_cell->DummyInCircuit();
        std::vector<std::pair<int, std::vector<uint8_t>>> samples;  // slot, codes
        for (const Phase& p : phases) {
            const double end = t + p.seconds;
            const double from = end - std::min(p.window, p.seconds);
            for (int c = 0; c < m_channels; ++c) {
                double i = 0;
                if (dummy) {
                    cells[c]->IdleTo(std::max(end, cells[c]->Time()));
                    i = EmulatedCell::DummyCurrent(p.volts);
                } else {
                    i = Mean(*cells[c], from, end, p.volts, maxStep);
                }
                if (c == 0) m_cell->Record(end, p.volts, i);
                // The second electrode's converter reads its current with the opposite sign,
                // as in the two-channel sweeps.
                if (p.window > 0) m_sums[c] = m_cell->Encode(c, (c == 0 ? i : -i) / m_cell->RangeScale(), m_n);
            }
            if (p.window > 0) {
                std::vector<uint8_t> sample;
                for (int c = 0; c < m_channels; ++c)
                    for (int k = 0; k < m_width; ++k) sample.push_back(uint8_t(m_sums[c] >> (8 * k)));
                samples.emplace_back(p.slot < 0 ? int(samples.size()) : p.slot, std::move(sample));
            }
            t = end;
        }
        std::stable_sort(samples.begin(), samples.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (const auto& sample : samples) bytes.insert(bytes.end(), sample.second.begin(), sample.second.end());
    }

    int m_channels = 1, m_width = 2;
    double m_n = 1;
    std::unique_ptr<Cell> m_second;
    uint64_t m_sums[2] = {};
    long m_count = 0;
    uint64_t m_nextUs = 0, m_pausedAt = 0;
    bool m_paused = false, m_triggerHeld = false;
};

// The conversions summed per sample by a run block's averaging words.
double Conversions(const RunBlock& b)
{
    return std::max(1.0, double(b.averagingShift) * 65536 + double(b.averagingCount));
}

// Differential pulse: the base steps by first + second step codes per point, the pulse adds
// the first; one sample at the end of each phase. Normal pulse: the pulse grows by the step
// from the start potential, back at the start between pulses; one sample at the pulse's end.
class PulseStream : public WaveformStream {
public:
    PulseStream(std::shared_ptr<EmulatedCell> cell, const PulseBlock& b)
        : WaveformStream(std::move(cell), b.mode >= 20 ? 2 : 1, ReadingWidth(b.mode), b.mode % 10 >= 3 ? b.conversions : 1,
                         b.trigger),
          m_b(b)
    {
        m_window = m_b.conversions * kConversionSeconds;
    }
    const char* Name() const override { return m_b.normalPulse ? "normal-pulse" : "differential-pulse"; }

protected:
    bool Programme(long i, std::vector<Phase>& phases) override
    {
        if (i >= m_b.points) return false;
        const double start = VoltsOfCode(m_b.startCode);
        const double first = VoltsOfStep(m_b.firstStep), second = VoltsOfStep(m_b.secondStep);
        if (m_b.normalPulse) {
            phases.push_back({m_b.phaseSeconds[0], start, 0});
            phases.push_back({m_b.phaseSeconds[1], start + double(i + 1) * first, m_window});
        } else {
            const double base = start + double(i) * (first + second);
            phases.push_back({m_b.phaseSeconds[0], base, m_window});
            phases.push_back({m_b.phaseSeconds[1], base + first, m_window});
        }
        return true;
    }

private:
    PulseBlock m_b;
    double m_window = 0;
};

// The staircase of command 20: n reported points per segment, each k steps of the step code
// (words 4, 5) long, sampled at the end of the first; the direction turns after each segment
// and starts upward when the block's Init P/N word is set.
class StaircaseStream : public WaveformStream {
public:
    StaircaseStream(std::shared_ptr<EmulatedCell> cell, const RunBlock& b)
        : WaveformStream(std::move(cell), b.transferMode >= 20 ? 2 : 1, ReadingWidth(b.transferMode),
                         b.transferMode % 10 >= 3 ? Conversions(b) : 1, b.trigger),
          m_b(b)
    {
        const int mode = b.transferMode % 10;
        // Mode 1 averages 2^k conversions in the instrument; the summing modes N of them.
        m_window = (mode == 1 ? std::max(b.averagingCount, 1) : Conversions(b)) * kConversionSeconds;
        m_period = std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-6);
        m_e = VoltsOfCode(b.initialCode);
        m_dir = b.initPN ? 1 : -1;
        m_perSegment = std::max<long>(long(b.runWordA), 1);
        m_total = std::min<long>(long(m_perSegment) * std::max(b.segments, 0), long(b.runWordC));
    }
    const char* Name() const override { return "staircase"; }

protected:
    bool Programme(long i, std::vector<Phase>& phases) override
    {
        if (i >= m_total) return false;
        const double step = m_dir * VoltsOfStep(int32_t(m_b.stepA));
        const int k = std::max(m_b.runWordB, 1);
        for (int m = 0; m < k; ++m) phases.push_back({m_period, m_e + m * step, m == 0 ? m_window : 0});
        m_e += k * step;
        if ((i + 1) % m_perSegment == 0) m_dir = -m_dir;
        return true;
    }

private:
    RunBlock m_b;
    double m_window = 0, m_period = 0.1, m_e = 0;
    int m_dir = 1;
    long m_perSegment = 1, m_total = 0;
};

// The square wave of command 22: the start code (word 1) holds for the first half period;
// each half period is sampled over the sampling mode's window at its end before the next
// step code is added: the first (words 6, 7), then the second (words 4, 5), alternately. The
// host puts the start on a step's reverse level, so the first code rises to the same step's
// forward level and the second moves on to the next step's reverse level: a point holds one
// step's reverse sample and then its forward sample, and reports the forward sample first.
class SquareWaveStream : public WaveformStream {
public:
    SquareWaveStream(std::shared_ptr<EmulatedCell> cell, const RunBlock& b, const std::vector<uint16_t>& words)
        : WaveformStream(std::move(cell), b.transferMode >= 20 ? 2 : 1, ReadingWidth(b.transferMode),
                         b.transferMode % 10 >= 3 ? Conversions(b) : 1, b.trigger),
          m_points(long(b.runWordA))
    {
        const int mode = b.transferMode % 10;
        const double n = mode == 0 ? 1 : mode == 1 ? std::max(b.averagingCount, 1) : Conversions(b);
        m_window = n * kConversionSeconds;
        m_half = std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-6);
        m_e = VoltsOfCode(b.initialCode);
        m_first = VoltsOfStep(int32_t(uint32_t(W(words, 5)) | uint32_t(W(words, 6)) << 16));
        m_second = VoltsOfStep(int32_t(b.stepA));
    }
    const char* Name() const override { return "square-wave"; }

protected:
    bool Programme(long i, std::vector<Phase>& phases) override
    {
        if (i >= m_points) return false;
        phases.push_back({m_half, m_e, m_window, 1});
        m_e += m_first;
        phases.push_back({m_half, m_e, m_window, 0});
        m_e += m_second;
        return true;
    }

private:
    long m_points = 0;
    double m_window = 0, m_half = 0, m_e = 0, m_first = 0, m_second = 0;
};

// Differential normal pulse: a rest at the base, then two pulses, the first to the base and
// the second to the pulse level, both moved by the step per point, each sampled over its
// last sample width. No count: the stream runs until the host stops it.
class DnpvStream : public WaveformStream {
public:
    DnpvStream(std::shared_ptr<EmulatedCell> cell, const DnpvBlock& b)
        : WaveformStream(std::move(cell), 1, ReadingWidth(b.mode), b.conversions, b.trigger), m_b(b)
    {
    }
    const char* Name() const override { return "differential-normal-pulse"; }

protected:
    bool Programme(long i, std::vector<Phase>& phases) override
    {
        const double moved = double(i + 1) * VoltsOfStep(m_b.step);
        const double base = VoltsOfCode(m_b.baseCode), pulse = VoltsOfCode(m_b.pulseCode);
        const double sample = m_b.phaseSeconds[3];
        phases.push_back({m_b.phaseSeconds[0], base, 0});
        phases.push_back({m_b.phaseSeconds[1], base + moved, 0});
        phases.push_back({sample, base + moved, sample});
        phases.push_back({m_b.phaseSeconds[2], pulse + moved, 0});
        phases.push_back({sample, pulse + moved, sample});
        return true;
    }

private:
    DnpvBlock m_b;
};

}  // namespace

PulseBlock PulseBlock::Decode(const std::vector<uint16_t>& w)
{
    PulseBlock b;
    b.startCode = W(w, 0);
    b.secondStep = int32_t(uint32_t(W(w, 2)) | uint32_t(W(w, 3)) << 16);
    b.firstStep = int32_t(uint32_t(W(w, 4)) | uint32_t(W(w, 5)) << 16);
    b.phaseSeconds[0] = TimerAt(w, 8);
    b.phaseSeconds[1] = TimerAt(w, 12);
    b.points = W(w, 16);
    b.mode = W(w, 19);
    b.normalPulse = W(w, 20);
    b.conversions = std::max(1.0, double(W(w, 21)) + double(W(w, 22)) * 65536);
    b.trigger = W(w, 27);
    return b;
}

DnpvBlock DnpvBlock::Decode(const std::vector<uint16_t>& w)
{
    DnpvBlock b;
    b.baseCode = W(w, 0);
    b.pulseCode = W(w, 2);
    b.step = int32_t(uint32_t(W(w, 3)) | uint32_t(W(w, 4)) << 16);
    b.mode = W(w, 5);
    for (int j = 0; j < 4; ++j) b.phaseSeconds[j] = TimerAt(w, size_t(8 + 4 * j));
    b.conversions = std::max(1.0, double(W(w, 24)) + double(W(w, 25)) * 65536);
    b.trigger = W(w, 27);
    return b;
}

void AttachWaveformStreams(Instrument& inst, std::weak_ptr<EmulatedCell> weak)
{
    StartOnCommand(inst, weak, 19, [](Instrument&, std::shared_ptr<EmulatedCell> c, const std::vector<uint16_t>& w) -> std::unique_ptr<Activity> {
        return std::make_unique<PulseStream>(c, PulseBlock::Decode(w));
    });
    StartOnCommand(inst, weak, 20, [](Instrument&, std::shared_ptr<EmulatedCell> c, const std::vector<uint16_t>& w) -> std::unique_ptr<Activity> {
        return std::make_unique<StaircaseStream>(c, RunBlock::Decode(w));
    });
    StartOnCommand(inst, weak, 22, [](Instrument&, std::shared_ptr<EmulatedCell> c, const std::vector<uint16_t>& w) -> std::unique_ptr<Activity> {
        return std::make_unique<SquareWaveStream>(c, RunBlock::Decode(w), w);
    });
    // The amplitude code of the sine table: what the last table frame (command 23, word 3)
    // announced; 0 before any.
    inst.RegisterHandler(67, [](Instrument& i, const Instrument::Frame&) {
        const auto& last = i.State().lastWords;
        const auto it = last.find(23);
        const int code = it != last.end() && it->second.size() > 2 ? it->second[2] : 0;
        i.Reply({uint8_t(code & 0xFF), uint8_t(code >> 8)});
    });
    StartOnCommand(inst, weak, 72, [](Instrument&, std::shared_ptr<EmulatedCell> c, const std::vector<uint16_t>& w) -> std::unique_ptr<Activity> {
        return std::make_unique<DnpvStream>(c, DnpvBlock::Decode(w));
    });
}

}  // namespace emu
