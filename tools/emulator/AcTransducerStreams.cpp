#include "AcTransducerStreams.h"

#include <algorithm>
#include <cmath>

#include "AnalogFrontEnd.h"
#include "Cell.h"
#include "EngineLayouts.h"
#include "Synthesiser.h"

namespace emu {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kFaraday = 96485.33212;
constexpr double kGas = 8.314462618;
constexpr double kRail = 10.5;  // V: where the current converter's amplifiers saturate

int W(const std::vector<uint16_t>& w, size_t k) { return k < w.size() ? w[k] : 0; }

void Put(std::vector<uint8_t>& out, uint64_t v, int width)
{
    for (int k = 0; k < width; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

// Volts of a 16.16 step code in units of 10 V / 32768 through the output's gain (the A.C.,
// ramp and modulation runs step on the 10 V scale).
double VoltsOfWideStep(const Instrument& inst, uint32_t code, bool withGain)
{
    return double(int32_t(code)) / 65536 * (10.0 / 32768) * (withGain ? 1.02564 * inst.DacGain() : 1.0);
}

// Volts of a sine-table code: the output range command 74 chose (2 to 5: the attenuated
// ranges of the A.C. amplitudes, each with its true scale).
double SineResolution(Instrument& inst)
{
    static const double kSpan[4] = {0.65535, 0.1, 0.05, 0.01};
    const int range = std::clamp(inst.State().outputRange, 0, 5);
    if (range == 0) return 0.0002;
    if (range == 1) return 0.0001;
    return inst.Settings().truth.dacScale[range - 2] * kSpan[range - 2] / 32768;
}

// The output potential of a main-output code with the second output's offset.
double VoltsOfCode(const EmulatedCell& cell, int code)
{
    const double offset = cell.frontEnd ? cell.frontEnd->Decode().secondVolts : 0;
    return (code - 32768) * cell.Resolution() + offset;
}

// A table the host writes raw after a command, taken byte by byte; the instrument answers
// one byte once it is complete. An optional table (after command 1) opens with the code
// 32768 (bytes 00 80): any other first byte means there is none.
class TableReader : public Activity {
public:
    TableReader(size_t codes, bool optional, std::function<void(std::vector<uint16_t>)> done)
        : m_codes(codes), m_optional(optional), m_done(std::move(done))
    {
    }
    const char* Name() const override { return "table"; }
    bool TakeByte(Instrument& inst, uint8_t b, uint64_t) override
    {
        if (Done()) return false;
        if (m_optional && m_bytes.empty() && b != 0x00) {
            Finish();
            return false;
        }
        m_bytes.push_back(b);
        if (m_bytes.size() < 2 * m_codes) return true;
        std::vector<uint16_t> table;
        for (size_t k = 0; k + 1 < m_bytes.size(); k += 2) table.push_back(uint16_t(m_bytes[k] | (m_bytes[k + 1] << 8)));
        m_done(std::move(table));
        inst.Reply({1});
        Finish();
        return true;
    }

private:
    size_t m_codes;
    bool m_optional;
    std::function<void(std::vector<uint16_t>)> m_done;
    std::vector<uint8_t> m_bytes;
};

// A stream of points each `Point` computes from its start time, sent when its time is
// over; 27 ends it.
class PacedStream : public Activity {
public:
    explicit PacedStream(long limit) : m_limit(limit) {}
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_nextUs = nowUs;
        Tick(inst, nowUs);
    }
    void Control(Instrument&, int byte, uint64_t) override
    {
        if (byte == 27) Finish();
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        while (!Done() && nowUs >= m_nextUs) {
            std::vector<uint8_t> out;
            double seconds = 0;
            if (m_count >= m_limit || !Point(inst, m_count, double(m_nextUs) / 1e6, seconds, out)) {
                Finish();
                break;
            }
            ++m_count;
            m_nextUs += std::max<uint64_t>(1, uint64_t(std::llround(seconds * 1e6)));
            inst.ReplyAt(std::move(out), m_nextUs);
        }
    }
    uint64_t NextWakeUs() const override { return Done() ? UINT64_MAX : m_nextUs; }

protected:
    // Point i starting at instrument time `t` (s): its duration and bytes; false ends.
    virtual bool Point(Instrument& inst, long i, double t, double& seconds, std::vector<uint8_t>& out) = 0;

private:
    long m_limit;
    long m_count = 0;
    uint64_t m_nextUs = 0;
};

// ---- LVDT ----

// Two demodulated sums of 25000 conversions each per point (0.1 s at 2 us a conversion):
// their halves differ by V0, which follows the core's displacement in proportion to the
// drive's amplitude.
class LvdtStream : public PacedStream {
public:
    LvdtStream(std::shared_ptr<TransducerState> st, double start, int limit) : PacedStream(limit), m_st(std::move(st)), m_start(start)
    {
        const auto [lo, hi] = std::minmax_element(m_st->driveTable.begin(), m_st->driveTable.end());
        m_drive = m_st->driveTable.empty() ? 0 : (double(*hi) - double(*lo)) / 2 * (10.0 / 65536) / 4.9;
    }
    const char* Name() const override { return "lvdt"; }

protected:
    bool Point(Instrument&, long, double t, double& seconds, std::vector<uint8_t>& out) override
    {
        seconds = 0.1;
        const double v0 = m_drive * (m_st->referenceVolts + m_st->displacement(t + seconds - m_start) / kLvdtMicronsPerVolt);
        for (double v : {0.5 + v0, 0.5 - v0}) {
            const double code = std::clamp(32768 + v * 32768 / 2.5, 0.0, 65535.0);
            Put(out, uint64_t(std::llround(code * 25000)), 5);
        }
        return true;
    }

private:
    std::shared_ptr<TransducerState> m_st;
    double m_start = 0, m_drive = 0;
};

// ---- Hydrodynamic modulation ----

// The rotating disk at the table's speeds, quasi-steady: the Levich current of the
// instantaneous rate, shaped by the reversible wave. Sum a is the first half of each
// modulation period, b the second; the status byte tells a converter overload.
class HmvStream : public PacedStream {
public:
    HmvStream(std::shared_ptr<EmulatedCell> cell, std::shared_ptr<TransducerState> st, const RunBlock& b)
        : PacedStream(long(b.runWordA)), m_cell(std::move(cell)), m_st(std::move(st)), m_b(b)
    {
        m_start = VoltsOfCode(*m_cell, b.initialCode);
        m_step = VoltsOfWideStep(*m_cell->inst, b.stepA, true);
        m_t = std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-6);
    }
    const char* Name() const override { return "hydrodynamic-modulation"; }
    // The Levich current (A, cathodic positive) of a disk at `rpm` and potential `e`.
    static double Current(const CellParams& p, double nu, double rpm, double e)
    {
        const double w = 2 * kPi * std::max(rpm, 0.0) / 60;
        const double limiting = 0.620 * p.electrons * kFaraday * p.area * std::pow(p.diffusion, 2.0 / 3) * std::sqrt(w) *
                                std::pow(nu, -1.0 / 6) * p.oxidised;
        const double f = p.electrons * kFaraday / (kGas * (p.temperatureC + 273.15));
        return limiting / (1 + std::exp(f * (e - p.formalPotential)));
    }

protected:
    bool Point(Instrument&, long i, double, double& seconds, std::vector<uint8_t>& out) override
    {
        const int cycles = std::max(m_b.runWordB, 1);
        const double n = std::max(m_b.averagingCount, 1);
        const double e = m_start + double(i + 1) * m_step;
        const CellParams& p = m_cell->Model().Params();
        const std::vector<uint16_t>& table = m_st->speedTable;
        const size_t len = table.empty() ? 200 : table.size();
        uint64_t sums[2] = {0, 0};
        bool over = false;
        for (size_t j = 0; j < len; ++j) {
            const double rpm = table.empty() ? 0 : TransducerState::RpmOfCode(table[j]);
            const double volts = Current(p, m_st->kinematicViscosity, rpm, e) / m_cell->RangeScale();
            over = over || std::fabs(volts) > 9.8;
            sums[2 * j < len ? 0 : 1] += m_cell->Encode(0, volts, n) * uint64_t(cycles);
        }
        Put(out, sums[0], 5);
        Put(out, sums[1], 5);
        out.push_back(over ? 1 : 0);
        seconds = double(cycles) * double(len) * m_t;
        return true;
    }

private:
    std::shared_ptr<EmulatedCell> m_cell;
    std::shared_ptr<TransducerState> m_st;
    RunBlock m_b;
    double m_start = 0, m_step = 0, m_t = 1e-3;
};

// ---- A.C. voltammetry ----

// The table's sine (slot 0) on a staircase. Each step, and each measurement of it again at
// another gain, lets the step settle for 50 ms (what the host's Sample Period leaves beside
// its count of periods), then measures K periods of N table steps, each step R
// conversions into the sum of its quarter of the period (of the second harmonic's period for
// technique 10), the extremes of single conversions; then the host's bytes (ranging, offset,
// release). The sine keeps running while the host decides.
class AcvStream : public Activity {
public:
    AcvStream(std::shared_ptr<EmulatedCell> cell, const RunBlock& b, std::vector<uint16_t> table)
        : m_cell(std::move(cell)), m_b(b), m_table(std::move(table))
    {
        m_n = std::max(5 * b.runWordB, 4);
        m_cycles = std::max(b.segments, 1);
        m_conv = std::max(b.tail[1], 1);
        m_harmonic = b.runWordD == 1 ? 2 : 1;
        m_ranging = b.transferMode == 1;
        m_t = std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-7);
        m_start = VoltsOfCode(*m_cell, b.initialCode);
        m_step = VoltsOfWideStep(*m_cell->inst, b.stepA, true);
        m_sineRes = SineResolution(*m_cell->inst);
    }
    const char* Name() const override { return "ac-voltammetry"; }
    void Start(Instrument& inst, uint64_t nowUs) override { Measure(inst, nowUs); }
    void Control(Instrument&, int byte, uint64_t) override
    {
        if (byte == 27) Finish();
    }
    bool TakeByte(Instrument& inst, uint8_t b, uint64_t nowUs) override
    {
        if (Done() || m_stage == Stage::Measuring) return false;
        switch (m_stage) {
        case Stage::Ranging:
            if (b == 1) m_stage = Stage::Gain;
            else if (b == 0) m_stage = Stage::Bias;
            else return false;
            return true;
        case Stage::Gain:  // the step again, at the gain the byte names
            if (m_cell->frontEnd) m_cell->frontEnd->SetGainWord(b);
            RunTo(double(nowUs) / 1e6);
            Measure(inst, nowUs);
            return true;
        case Stage::Bias:
            if (b == 1) m_stage = Stage::Offset1;
            else if (b == 0) Release(inst, nowUs);
            else return false;
            return true;
        case Stage::Offset1:
            m_offsetLow = b;
            m_stage = Stage::Offset2;
            return true;
        case Stage::Offset2:  // the offset potential's code, least significant byte first
            if (m_cell->frontEnd) m_cell->frontEnd->SetOffsetCode(m_offsetLow | b << 8);
            m_stage = Stage::Release;
            return true;
        case Stage::Release:
            if (b != 0) return false;
            Release(inst, nowUs);
            return true;
        default:
            return false;
        }
    }

private:
    enum class Stage { Measuring, Ranging, Gain, Bias, Offset1, Offset2, Release };
    double Potential(double dcVolts, long index) const
    {
        if (m_table.empty()) return dcVolts;
        return dcVolts + (double(m_table[size_t(index % m_n) % m_table.size()]) - 32768) * m_sineRes;
    }
    // The sine runs on at the step's potential up to `t`.
    void RunTo(double t)
    {
        Cell& cell = m_cell->Model();
        const double dcVolts = m_start + double(m_point + 1) * m_step;
        while (cell.Time() + m_t <= t + 1e-12) {
            cell.AdvanceTo(cell.Time() + m_t, Potential(dcVolts, m_index), m_t);
            ++m_index;
        }
    }
    void Release(Instrument& inst, uint64_t nowUs)
    {
        RunTo(double(nowUs) / 1e6);
        ++m_point;
        if (m_point >= long(m_b.runWordA)) {
            m_stage = Stage::Measuring;  // nothing more to measure; the host stops
            return;
        }
        Measure(inst, nowUs);
    }
    void Measure(Instrument& inst, uint64_t nowUs)
    {
        (void)nowUs;
        m_stage = Stage::Measuring;
        Cell& cell = m_cell->Model();
        const double dcVolts = m_start + double(m_point + 1) * m_step;
        const bool dummy = m_cell->DummyInCircuit();
        // The current converter as the run's gain bytes and offset left it: the range's
        // conversion less the offset potential, amplified by the gain stages, clipped at the
        // amplifier's rails (a gain too high for the signal saturates it).
        double rangeScale = m_cell->RangeScale(), offset = 0, gain = 1;
        if (m_cell->frontEnd) {
            const AnalogFrontEnd::Physical p = m_cell->frontEnd->Decode();
            rangeScale = p.rangeSensitivity > 0 ? p.rangeSensitivity : rangeScale;
            offset = p.volts11;
            gain = std::pow(10.0, p.gainStages);
        }
        auto converter = [&](double amps) { return std::clamp((amps / rangeScale - offset) * gain, -kRail, kRail); };
        // One table step of the sine at the step's potential: the mean current over it.
        auto tableStep = [&]() {
            const double e = Potential(dcVolts, m_index);
            ++m_index;
            if (dummy) {
                cell.IdleTo(cell.Time() + m_t);
                return EmulatedCell::DummyCurrent(e);
            }
            const double q0 = cell.PassedCharge(), t0 = cell.Time();
            cell.AdvanceTo(t0 + m_t, e, m_t);
            return (cell.PassedCharge() - q0) / (cell.Time() - t0);
        };
        const long settle = long(std::ceil(kSettleSeconds / m_t - 1e-9));
        for (long k = 0; k < settle; ++k) tableStep();
        // The sums keep what the conversions' own noise lets a sum of many resolve: less than
        // a code, as the summing modes of the other runs do. The code of each conversion before
        // rounding, to 1/65536 of a code.
        double q[4] = {0, 0, 0, 0};
        double vmax = -1e9, vmin = 1e9;
        for (int c = 0; c < m_cycles; ++c) {
            for (int j = 0; j < m_n; ++j) {
                const long index = m_index;
                const double volts = converter(tableStep());
                vmax = std::max(vmax, volts);
                vmin = std::min(vmin, volts);
                const long phase = (index % m_n) * 4 * m_harmonic / m_n;
                q[phase % 4] += double(m_cell->Encode(0, volts, 65536)) / 65536;
            }
        }
        std::vector<uint8_t> out;
        for (double s : q) Put(out, uint64_t(std::llround(s * m_conv)), 5);
        Put(out, m_cell->Encode(0, vmax, 1), 2);
        Put(out, m_cell->Encode(0, vmin, 1), 2);
        inst.ReplyAt(std::move(out), uint64_t(std::llround(cell.Time() * 1e6)));
        m_stage = m_ranging ? Stage::Ranging : Stage::Bias;
    }

    static constexpr double kSettleSeconds = 0.05;
    std::shared_ptr<EmulatedCell> m_cell;
    RunBlock m_b;
    std::vector<uint16_t> m_table;
    int m_n = 500, m_cycles = 1, m_conv = 1, m_harmonic = 1;
    bool m_ranging = false;
    int m_offsetLow = 0;
    double m_t = 1e-5, m_start = 0, m_step = 0, m_sineRes = 0.0001;
    long m_point = 0, m_index = 0;
    Stage m_stage = Stage::Measuring;
};

// ---- Fourier-transform A.C. voltammetry ----

// The table's 512-step sine on a ramp that turns after half the points with two segments;
// each point the mean current over D table steps as one 16-bit code.
class FtacvStream : public PacedStream {
public:
    FtacvStream(std::shared_ptr<EmulatedCell> cell, const RunBlock& b, std::vector<uint16_t> table)
        : PacedStream(long(b.runWordA)), m_cell(std::move(cell)), m_b(b), m_table(std::move(table))
    {
        m_d = std::max(2 * b.tail[1], 1);
        m_t = std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-7);
        m_start = VoltsOfCode(*m_cell, b.initialCode);
        m_step = VoltsOfWideStep(*m_cell->inst, b.stepA, false);
        m_half = b.segments == 2 ? long(b.runWordA) / 2 : -1;
        m_sineRes = SineResolution(*m_cell->inst);
    }
    const char* Name() const override { return "ft-ac-voltammetry"; }

protected:
    bool Point(Instrument&, long i, double, double& seconds, std::vector<uint8_t>& out) override
    {
        Cell& cell = m_cell->Model();
        const double q0 = cell.PassedCharge(), t0 = cell.Time();
        const bool down = m_half >= 0 && i > m_half;
        for (int k = 0; k < m_d; ++k) {
            const double along = double(i) + double(k) / m_d;
            const double ramp = down ? m_start + double(m_half) * m_step - (along - double(m_half)) * m_step
                                     : m_start + along * m_step;
            const double sine =
                m_table.empty() ? 0 : (double(m_table[size_t(m_index % 512) % m_table.size()]) - 32768) * m_sineRes;
            cell.AdvanceTo(cell.Time() + m_t, ramp + sine, m_t);
            ++m_index;
        }
        const double current = (cell.PassedCharge() - q0) / std::max(cell.Time() - t0, 1e-12);
        Put(out, m_cell->Encode(0, current / m_cell->RangeScale(), 1), 2);
        seconds = double(m_d) * m_t;
        return true;
    }

private:
    std::shared_ptr<EmulatedCell> m_cell;
    RunBlock m_b;
    std::vector<uint16_t> m_table;
    int m_d = 8;
    double m_t = 1e-5, m_start = 0, m_step = 0, m_sineRes = 0.0001;
    long m_half = -1, m_index = 0;
};

// ---- Sampling scheme ----

// The synthesiser's sine through the internal dummy cell (the cell's impedance at the
// sine's frequency when it is on), one 3-byte sum of 256 conversions per sample period.
class SmplStream : public PacedStream {
public:
    SmplStream(std::shared_ptr<EmulatedCell> cell, const std::vector<uint16_t>& w, double now)
        : PacedStream(W(w, 7)), m_cell(std::move(cell))
    {
        m_synth.Start(std::vector<uint16_t>(w.begin(), w.begin() + std::min<size_t>(7, w.size())), now);
        m_period = std::max(256 - W(w, 9), 1) * 1e-8;
    }
    const char* Name() const override { return "sampling"; }

protected:
    bool Point(Instrument&, long, double t, double& seconds, std::vector<uint8_t>& out) override
    {
        seconds = m_period;
        double i = 0;
        if (m_cell->DummyInCircuit()) {
            i = EmulatedCell::DummyCurrent(m_synth.Peak() * std::sin(m_synth.PhaseAt(t)));
        } else {
            const std::complex<double> z = m_cell->Impedance(m_synth.Hz(), m_cell->CellPotential());
            i = -m_synth.Peak() / std::abs(z) * std::sin(m_synth.PhaseAt(t) - std::arg(z));
        }
        Put(out, m_cell->Encode(0, i / m_cell->RangeScale(), 256), 3);
        return true;
    }

private:
    std::shared_ptr<EmulatedCell> m_cell;
    Synthesiser m_synth;
    double m_period = 1e-6;
};

}  // namespace

std::shared_ptr<TransducerState> AttachAcTransducerStreams(Instrument& inst, std::weak_ptr<EmulatedCell> weak)
{
    auto st = std::make_shared<TransducerState>();
    // Command 1 switches the cell off; a drive table may follow it raw.
    Instrument::Handler cellOff = inst.HandlerFor(1);
    inst.RegisterHandler(1, [cellOff, st](Instrument& i, const Instrument::Frame& f) {
        if (cellOff) cellOff(i, f);
        if (i.CurrentActivity() && !i.CurrentActivity()->Done()) return;
        i.StartActivity(std::make_unique<TableReader>(400, true, [st](std::vector<uint16_t> t) {
            st->driveTable = std::move(t);
            st->driveArmed = true;
        }));
    });
    // Command 3 sets the first output; after a drive table it starts the displacement record.
    Instrument::Handler output = inst.HandlerFor(3);
    inst.RegisterHandler(3, [output, st, weak](Instrument& i, const Instrument::Frame& f) {
        if (output) output(i, f);
        if (!st->driveArmed) return;
        st->driveArmed = false;
        auto cell = weak.lock();
        i.StartActivity(std::make_unique<LvdtStream>(st, double(i.Now()) / 1e6, cell ? cell->maxReadings : 4000000));
    });
    inst.RegisterHandler(50, [st](Instrument& i, const Instrument::Frame&) {
        i.StartActivity(std::make_unique<TableReader>(200, false, [st](std::vector<uint16_t> t) {
            st->speedTable = std::move(t);
        }));
    });
    StartOnCommand(inst, weak, 51, [st](Instrument&, std::shared_ptr<EmulatedCell> c, const std::vector<uint16_t>& w) -> std::unique_ptr<Activity> {
        return std::make_unique<HmvStream>(c, st, RunBlock::Decode(w));
    });
    StartOnCommand(inst, weak, 24, [](Instrument& i, std::shared_ptr<EmulatedCell> c, const std::vector<uint16_t>& w) -> std::unique_ptr<Activity> {
        return std::make_unique<AcvStream>(c, RunBlock::Decode(w), i.SineTable(0));
    });
    StartOnCommand(inst, weak, 21, [](Instrument& i, std::shared_ptr<EmulatedCell> c, const std::vector<uint16_t>& w) -> std::unique_ptr<Activity> {
        return std::make_unique<FtacvStream>(c, RunBlock::Decode(w), i.SineTable(0));
    });
    // Command 99 with transfer mode 2 (its twelfth word) is the sampling scheme; the probe
    // records keep the acquisition attached before.
    Instrument::Handler probe = inst.HandlerFor(99);
    inst.RegisterHandler(99, [probe, weak](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        if (W(f.words, 11) != 2 || !self) {
            if (probe) probe(i, f);
            return;
        }
        i.State().lastWords[99] = f.words;
        i.StartActivity(std::make_unique<SmplStream>(self, f.words, double(i.Now()) / 1e6));
    });
    return st;
}

}  // namespace emu
