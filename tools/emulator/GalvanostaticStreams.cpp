#include "GalvanostaticStreams.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "RunActivity.h"

namespace emu {

namespace {

uint16_t W(const std::vector<uint16_t>& w, size_t k) { return k < w.size() ? w[k] : 0; }

void Put(std::vector<uint8_t>& out, uint64_t v, int width)
{
    for (int k = 0; k < width; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

// The potential the bias code of a hold stands for (16-bit, 10 V over 32767 codes at the
// outputs' nominal scale).
double HoldVolts(int code) { return (code - 32768) * 10.0 * 1.02564 / 32767.0; }

// After the last segment a stream sends the end marker 99 once, then ends.
std::optional<std::vector<uint8_t>> EndMarkerOnce(bool& sent)
{
    if (sent) return std::nullopt;
    sent = true;
    return std::vector<uint8_t>{99};
}

// The potential limits in output codes, 32 bits over words 32-33 (low) and 34-35 (high).
double LowLimit(const std::vector<uint16_t>& w) { return double(uint32_t(W(w, 32)) | uint32_t(W(w, 33)) << 16); }
double HighLimit(const std::vector<uint16_t>& w) { return double(uint32_t(W(w, 34)) | uint32_t(W(w, 35)) << 16); }

// One decade of gain per stage switched in.
double DecadeGain(const int (&stages)[3])
{
    int on = 0;
    for (int k = 0; k < 3; ++k) on += stages[k] != 0;
    return std::pow(10.0, on);
}

// The gain the potential reading passes through: the stages of command 8.
double PotentialGain(const AnalogFrontEnd* fe) { return fe ? DecadeGain(fe->Raw().range8) : 1; }

// The gain the two-channel and current-ramp reads pass through: the stages of command 123.
double SecondChannelGain(const AnalogFrontEnd* fe) { return fe ? DecadeGain(fe->Raw().range123) : 1; }

// Conversions summed into a reading in sampling modes 3 and above (one below).
double ConversionsOf(const RunBlock& b, int mode)
{
    return mode >= 3 ? std::max(1.0, double(b.averagingCount) + 65536.0 * b.averagingShift) : 1;
}

class CpStream : public RunActivity {
public:
    CpStream(std::shared_ptr<EmulatedCell> cell, const std::vector<uint16_t>& w, double now)
        : RunActivity(RunBlock::Decode(w)), m_cell(std::move(cell)), m_time(now)
    {
        const RunBlock& b = Block();
        m_period = std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-6);
        // Modes 11 to 19 add the second channel: 11-14 an auxiliary input wired to the cell
        // potential, 16-19 the current-control signal (1 V per ampere, cathodic positive).
        m_two = b.transferMode > 10;
        m_currentSignal = b.transferMode >= 16;
        m_mode = m_two ? b.transferMode - (m_currentSignal ? 15 : 10) : b.transferMode;
        m_width = m_mode == 4 ? 4 : m_mode == 3 ? 3 : 2;
        m_n = ConversionsOf(b, m_mode);
        const double resolution = m_cell->Resolution();
        m_amps[0] = (int(W(w, 5)) - 32768) * resolution * GalvanostatScale(W(w, 29));  // cathodic
        m_amps[1] = (int(W(w, 6)) - 32768) * resolution * GalvanostatScale(W(w, 30));  // anodic, sent negated
        m_holdVolts[1] = HoldVolts(W(w, 0));                       // after an anodic segment
        m_holdVolts[0] = HoldVolts(W(w, 1));                       // after a cathodic one
        m_holdPoints[1] = W(w, 13);
        m_holdPoints[0] = W(w, 14);
        m_segmentPoints[0] = std::max<int>(W(w, 17), 1);
        m_segmentPoints[1] = std::max<int>(W(w, 18), 1);
        m_byTime = W(w, 20) == 1;
        m_segments = std::max<int>(W(w, 24), 1);
        m_polarity = W(w, 25) ? 1 : 0;
        m_holdScale[1] = GalvanostatScale(W(w, 30));
        m_holdScale[0] = GalvanostatScale(W(w, 29));
        m_low = LowLimit(w);
        m_high = HighLimit(w);
        // The two-channel record reads the potential through the gain of command 123.
        m_gain = m_two ? SecondChannelGain(m_cell->frontEnd.get()) : PotentialGain(m_cell->frontEnd.get());
    }
    const char* Name() const override { return "chronopotentiometry"; }

protected:
    uint64_t IntervalUs(int) const override { return uint64_t(std::llround(m_period * 1e6)); }

    std::optional<std::vector<uint8_t>> Sample(Instrument&, int) override
    {
        if (m_ended || m_segment >= m_segments) return EndMarkerOnce(m_ended);
        std::vector<uint8_t> bytes;
        Cell& cell = m_cell->Model();
        m_time += m_period;
        const double step = std::min(m_period, 0.002);
        if (m_holding) {
            const double e = m_holdVolts[m_polarity];
            const double before = cell.PassedCharge(), from = cell.Time();
            cell.AdvanceTo(m_time, e, step);
            const double i = m_time > from ? (cell.PassedCharge() - before) / (m_time - from) : cell.Current();
            m_cell->Record(m_time, e, i);
            bytes.push_back(uint8_t(m_polarity == 1 ? 2 : 3));
            if (m_mode == 1) bytes.push_back(0);
            Put(bytes, m_cell->Encode(0, i / m_holdScale[m_polarity], m_n), m_width);
            if (++m_count >= m_holdPoints[m_polarity]) NextSegment();
            return bytes;
        }
        const double amps = m_amps[m_polarity];
        const double e = cell.AdvanceCurrentTo(m_time, amps, step);
        m_cell->Record(m_time, e, amps);
        bytes.push_back(uint8_t(m_polarity));
        if (m_mode == 1) bytes.push_back(0);
        const uint64_t code = m_cell->Encode(0, e * m_gain, m_n);
        Put(bytes, code, m_width);
        if (m_two) Put(bytes, m_cell->Encode(1, m_currentSignal ? -amps : -e, m_n), m_width);
        ++m_count;
        const bool atLimit = m_polarity == 0 ? double(code) <= m_low : double(code) >= m_high;
        const bool timeUp = m_count >= m_segmentPoints[m_polarity];
        if (m_byTime ? timeUp : atLimit) {
            m_count = 0;
            if (m_holdPoints[m_polarity] > 0) m_holding = true;
            else NextSegment();
        }
        return bytes;
    }

private:
    void NextSegment()
    {
        m_holding = false;
        m_count = 0;
        ++m_segment;
        m_polarity = 1 - m_polarity;
    }

    std::shared_ptr<EmulatedCell> m_cell;
    double m_time = 0, m_period = 0.01, m_n = 1, m_gain = 1;
    int m_mode = 3, m_width = 3;
    bool m_two = false, m_currentSignal = false;
    double m_amps[2] = {0, 0}, m_holdVolts[2] = {0, 0}, m_holdScale[2] = {1, 1};
    int m_holdPoints[2] = {0, 0}, m_segmentPoints[2] = {1, 1};
    double m_low = 0, m_high = 0;
    bool m_byTime = false;
    int m_segments = 1, m_segment = 0, m_polarity = 0, m_count = 0;
    bool m_holding = false, m_ended = false;
};

// Galvanostatic intermittent titration (18): pulses of one polarity, each followed by a rest
// at no current, until a pulse drives the potential past the segment's limit; the polarity
// then changes with a new segment. Each point is its status byte and word 23 sums of 0.1 s
// blocks (word 22 conversions each).
class GittStream : public RunActivity {
public:
    GittStream(std::shared_ptr<EmulatedCell> cell, const std::vector<uint16_t>& w, double now)
        : RunActivity(RunBlock::Decode(w)), m_cell(std::move(cell)), m_time(now)
    {
        const double resolution = m_cell->Resolution();
        m_amps[0] = (int(W(w, 5)) - 32768) * resolution * GalvanostatScale(W(w, 29));  // cathodic
        m_amps[1] = (int(W(w, 6)) - 32768) * resolution * GalvanostatScale(W(w, 30));  // anodic
        m_pulse[1] = W(w, 17);
        m_pulse[0] = W(w, 18);
        m_rest[1] = W(w, 13);
        m_rest[0] = W(w, 14);
        m_n = std::max<double>(W(w, 21), 1);
        m_blocks = std::max<int>(W(w, 22), 1);
        m_segments = std::max<int>(W(w, 24), 1);
        m_polarity = W(w, 25) ? 1 : 0;
        m_low = LowLimit(w);
        m_high = HighLimit(w);
        m_gain = PotentialGain(m_cell->frontEnd.get());
        m_block = std::max(TimerPeriodSeconds(Block().timerReload, Block().timerMode, Block().timerDivider), 1e-3);
    }
    const char* Name() const override { return "intermittent-titration"; }

protected:
    uint64_t IntervalUs(int) const override { return uint64_t(std::llround(m_block * m_blocks * 1e6)); }

    std::optional<std::vector<uint8_t>> Sample(Instrument&, int) override
    {
        if (m_ended || m_segment >= m_segments) return EndMarkerOnce(m_ended);
        std::vector<uint8_t> bytes;
        bytes.push_back(uint8_t(m_polarity));
        Cell& cell = m_cell->Model();
        bool switched = false;
        for (int b = 0; b < m_blocks; ++b) {
            const bool pulse = m_inPulse < m_pulse[m_polarity] * m_blocks;
            const double amps = pulse ? m_amps[m_polarity] : 0.0;
            // The block's reading: the mean of the potential over its conversions.
            double sum = 0;
            constexpr int kSub = 10;
            for (int k = 1; k <= kSub; ++k) {
                m_time += m_block / kSub;
                sum += cell.AdvanceCurrentTo(m_time, amps, m_block / kSub);
            }
            const double e = sum / kSub;
            m_cell->Record(m_time, e, amps);
            const uint64_t code = m_cell->Encode(0, e * m_gain, m_n);
            Put(bytes, code, 4);
            if (switched) continue;
            if (pulse) ++m_inPulse;
            else if (++m_inRest >= m_rest[m_polarity] * m_blocks) m_inPulse = m_inRest = 0;
            const bool atLimit = m_polarity == 0 ? double(code) <= m_low : double(code) >= m_high;
            if (pulse && atLimit) switched = true;
        }
        if (switched) {
            m_inPulse = m_inRest = 0;
            m_polarity = 1 - m_polarity;
            ++m_segment;
        }
        return bytes;
    }

private:
    std::shared_ptr<EmulatedCell> m_cell;
    double m_time = 0, m_block = 0.1, m_n = 1, m_gain = 1;
    double m_amps[2] = {0, 0};
    int m_pulse[2] = {0, 0}, m_rest[2] = {0, 0};
    int m_blocks = 1, m_segments = 1, m_segment = 0, m_polarity = 0;
    long m_inPulse = 0, m_inRest = 0;  // blocks into the present pulse and rest
    double m_low = 0, m_high = 0;
    bool m_ended = false;
};

// Potentiostatic intermittent titration (15): the potential steps by word 35 output codes,
// word 29 steps from the outputs' potential in the direction of word 26, then word 30 steps
// each way for the further segments (word 25 in all); each step is held for its pulse and
// rest points (words 18, 19). A point is word 23 blocks of 0.1 s, each the current's range,
// the current sum and the potential sum; the titration's converters read both inverted.
// After the last step the potential stays; the host stops the run.
class PittStream : public RunActivity {
public:
    PittStream(std::shared_ptr<EmulatedCell> cell, const std::vector<uint16_t>& w, double now)
        : RunActivity(RunBlock::Decode(w)), m_cell(std::move(cell)), m_time(now)
    {
        m_perStep = std::max(1, int(W(w, 17)) + int(W(w, 18)));
        m_n = std::max<double>(W(w, 21), 1);
        m_blocks = std::max<int>(W(w, 22), 1);
        m_segments = std::max<int>(W(w, 24), 1);
        m_direction = W(w, 25) ? 1 : -1;
        m_stepsLeft = W(w, 28);
        m_windowSteps = W(w, 29);
        m_step = W(w, 34) * m_cell->Resolution();
        m_volts = m_cell->AppliedPotential();
        m_block = std::max(TimerPeriodSeconds(Block().timerReload, Block().timerMode, Block().timerDivider), 1e-3);
    }
    const char* Name() const override { return "potentiostatic-titration"; }

protected:
    uint64_t IntervalUs(int) const override { return uint64_t(std::llround(m_block * m_blocks * 1e6)); }

    std::optional<std::vector<uint8_t>> Sample(Instrument&, int) override
    {
        std::vector<uint8_t> bytes;
        Cell& cell = m_cell->Model();
        for (int b = 0; b < m_blocks; ++b) {
            const double before = cell.PassedCharge(), from = cell.Time();
            m_time += m_block;
            cell.AdvanceTo(m_time, m_volts, 0.01);
            const double i = m_time > from ? (cell.PassedCharge() - before) / (m_time - from) : cell.Current();
            m_cell->Record(m_time, m_volts, i);
            const int range = m_cell->AutoRange(i);
            bytes.push_back(uint8_t(range));
            Put(bytes, m_cell->Encode(0, -i / std::pow(10.0, -range), m_n), 4);
            Put(bytes, m_cell->Encode(1, -m_volts, m_n), 4);
            if (++m_inStep >= int64_t(m_perStep) * m_blocks) NextStep();
        }
        return bytes;
    }

private:
    void NextStep()
    {
        m_inStep = 0;
        if (m_segment >= m_segments) return;  // the last potential stays
        if (--m_stepsLeft <= 0) {
            if (++m_segment >= m_segments) return;
            m_direction = -m_direction;
            m_stepsLeft = m_windowSteps;
        }
        m_volts += m_direction * m_step;
    }

    std::shared_ptr<EmulatedCell> m_cell;
    double m_time = 0, m_block = 0.1, m_n = 1, m_step = 0, m_volts = 0;
    int m_perStep = 1, m_blocks = 1, m_segments = 1, m_segment = 0, m_direction = 1;
    int m_stepsLeft = 0, m_windowSteps = 0;
    int64_t m_inStep = 0;
};

// Chronopotentiometry with a current ramp (68): the current starts at the output code of
// word 1 (a negative code drives a cathodic current) and moves by the 16.16 increment of
// words 4 and 5 each point, in the range of word 8; the potential is read through the gain
// of command 123. The ramp runs on until the host stops it.
class CpcrStream : public RunActivity {
public:
    CpcrStream(std::shared_ptr<EmulatedCell> cell, const std::vector<uint16_t>& w, double now)
        : RunActivity(RunBlock::Decode(w)), m_cell(std::move(cell)), m_time(now)
    {
        const RunBlock& b = Block();
        m_period = std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-6);
        m_mode = b.transferMode;
        m_width = m_mode == 4 ? 4 : m_mode == 3 ? 3 : 2;
        m_n = ConversionsOf(b, m_mode);
        const double perCode = m_cell->Resolution() * GalvanostatScale(W(w, 7));
        m_start = -(int(W(w, 0)) - 32768) * perCode;
        m_increment = -double(int32_t(b.stepA)) / 65536.0 * perCode;
        m_gain = SecondChannelGain(m_cell->frontEnd.get());
    }
    const char* Name() const override { return "current-ramp"; }

protected:
    uint64_t IntervalUs(int) const override { return uint64_t(std::llround(m_period * 1e6)); }

    std::optional<std::vector<uint8_t>> Sample(Instrument&, int index) override
    {
        Cell& cell = m_cell->Model();
        constexpr int kSub = 4;
        double e = 0;
        for (int k = 0; k < kSub; ++k) {
            m_time += m_period / kSub;
            const double amps = m_start + m_increment * (index + (k + 0.5) / kSub);
            e = cell.AdvanceCurrentTo(m_time, amps, std::min(m_period / kSub, 0.002));
        }
        m_cell->Record(m_time, e, m_start + m_increment * (index + 1));
        std::vector<uint8_t> bytes;
        Put(bytes, m_cell->Encode(0, e * m_gain, m_n), m_width);
        return bytes;
    }

private:
    std::shared_ptr<EmulatedCell> m_cell;
    double m_time = 0, m_period = 0.01, m_n = 1, m_gain = 1, m_start = 0, m_increment = 0;
    int m_mode = 3, m_width = 3;
};

// Multi-current steps (88): the segment table ahead of the run block gives each step its
// current (an output code in the range of the step's range row), its points and whether it
// runs; the steps repeat until the block's total of samples is sent. Each sample is the cell
// potential in the block's sampling mode; a host stop ends it early.
class IstepStream : public RunActivity {
public:
    static constexpr size_t kBlockAfterTable = 114 + 1;
    IstepStream(std::shared_ptr<EmulatedCell> cell, const std::vector<uint16_t>& w, double now)
        : RunActivity(RunBlock::Decode(w, kBlockAfterTable)), m_cell(std::move(cell)), m_time(now)
    {
        const RunBlock& b = Block();
        m_period = std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-7);
        const int mode = b.transferMode;
        m_width = mode == 5 ? 5 : mode == 4 ? 4 : mode == 3 ? 3 : 2;
        m_n = ConversionsOf(b, mode);
        m_total = int64_t(b.runWordA);
        const double resolution = m_cell->Resolution();
        for (int i = 0; i < 12; ++i) {
            m_amps[i] = (int(W(w, 84 + size_t(i))) - 32768) * resolution * GalvanostatScale(W(w, 48 + size_t(i)));
            m_points[i] = W(w, 72 + size_t(i));
            m_enabled[i] = W(w, 96 + size_t(i)) != 0;
        }
        m_gain = PotentialGain(m_cell->frontEnd.get());
        Advance();
    }
    const char* Name() const override { return "current-steps"; }

protected:
    uint64_t IntervalUs(int) const override { return uint64_t(std::llround(m_period * 1e6)); }

    std::optional<std::vector<uint8_t>> Sample(Instrument&, int index) override
    {
        if (index >= m_total || m_step < 0 || index >= m_cell->maxReadings) return std::nullopt;
        Cell& cell = m_cell->Model();
        m_time += m_period;
        const double amps = m_amps[m_step];
        // The converter averages over the sample: the mean of the potential across it.
        // The unaveraged modes read the potential at the sample's end.
        const int sub = m_width == 2 ? 1 : 4;
        double sum = 0;
        const double from = m_time - m_period;
        for (int k = 1; k <= sub; ++k)
            sum += cell.AdvanceCurrentTo(from + m_period * k / sub, amps, std::min(m_period / sub, 0.002));
        const double e = sum / sub;
        m_cell->Record(m_time, e, amps);
        std::vector<uint8_t> bytes;
        Put(bytes, m_cell->Encode(0, e * m_gain, m_n), m_width);
        if (--m_left <= 0) Advance();
        return bytes;
    }

private:
    // On to the next enabled step with points, wrapping into the next cycle.
    void Advance()
    {
        for (int n = 0; n < 12; ++n) {
            m_step = (m_step + 1) % 12;
            if (m_enabled[m_step] && m_points[m_step] > 0) {
                m_left = m_points[m_step];
                return;
            }
        }
        m_step = -1;
    }

    std::shared_ptr<EmulatedCell> m_cell;
    double m_time = 0, m_period = 0.001, m_n = 1, m_gain = 1;
    double m_amps[12] = {};
    int m_points[12] = {};
    bool m_enabled[12] = {};
    int m_width = 2, m_step = -1;
    long m_left = 0;
    int64_t m_total = 0;
};

}  // namespace

double GalvanostatScale(int index)
{
    if (index == 0) return 2.0;
    if (index == 1) return 1.0 / 10.1;
    return std::pow(10.0, -std::clamp(index, 2, 12));
}

namespace {

// Each galvanostatic run starts the same way: the frame's words are kept, the cell idles up to
// the instrument's clock and the run's stream takes over from there.
template <class Stream>
void RegisterStream(Instrument& inst, int command, std::weak_ptr<EmulatedCell> weak)
{
    inst.RegisterHandler(command, [weak, command](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[command] = f.words;
        auto self = weak.lock();
        if (!self) return;
        const double now = double(i.Now()) / 1e6;
        self->Model().IdleTo(std::max(now, self->Model().Time()));
        i.StartActivity(std::make_unique<Stream>(self, f.words, self->Model().Time()));
    });
}

}  // namespace

void AttachGalvanostaticStreams(Instrument& inst, std::weak_ptr<EmulatedCell> weak)
{
    RegisterStream<CpStream>(inst, 28, weak);
    RegisterStream<GittStream>(inst, 18, weak);
    // The outputs hold the first step; the cell is switched in for the run.
    RegisterStream<PittStream>(inst, 15, weak);
    RegisterStream<IstepStream>(inst, 88, weak);
    RegisterStream<CpcrStream>(inst, 68, weak);
}

}  // namespace emu
