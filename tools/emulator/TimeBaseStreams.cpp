#include "TimeBaseStreams.h"

#include <algorithm>
#include <cmath>

#include "EngineLayouts.h"
#include "ImpedanceAcquisition.h"
#include "Synthesiser.h"

namespace emu {

namespace {

void Put(std::vector<uint8_t>& out, uint64_t v, int width)
{
    for (int k = 0; k < width; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

double ConversionsOf(const RunBlock& b)
{
    const int m = b.transferMode % 10;
    if (m == 3) return std::max(b.averagingCount, 1);
    if (m == 4 || m == 5) return std::max(double(b.averagingShift) * 65536 + double(b.averagingCount), 1.0);
    return 1;
}

class ItStream : public Activity {
public:
    ItStream(std::shared_ptr<EmulatedCell> cell, const RunBlock& b) : m_cell(std::move(cell)), m_block(b)
    {
        m_period = std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-7);
        m_width = ReadingWidth(b.transferMode);
        m_n = ConversionsOf(b);
        m_counted = b.transferMode % 10 <= 1;
        m_total = long(b.runWordA);
        m_iR = b.tail[5] != 0 && (b.transferMode == 4 || b.transferMode == 5);
        m_two = b.transferMode >= 20 && b.transferMode <= 25;
        m_channel2 = b.tail[6];
    }
    const char* Name() const override { return "amperometric"; }

    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_clock = double(nowUs) / 1e6;
        m_nextUs = nowUs;
        if (m_block.trigger == 2) {
            m_held = true;
            return;
        }
        Tick(inst, nowUs);
    }
    void Control(Instrument& inst, int byte, uint64_t nowUs) override
    {
        switch (byte) {
        case 27: Finish(); break;
        case 19:
            if (!m_paused) {
                m_paused = true;
                m_pausedAt = nowUs;
            }
            break;
        case 17:
            if (m_held) {
                m_held = false;
                m_clock = double(nowUs) / 1e6;
                m_nextUs = nowUs;
                Tick(inst, nowUs);
            } else if (m_paused) {
                m_paused = false;
                m_clock += double(nowUs - m_pausedAt) / 1e6;
                m_nextUs = uint64_t(std::llround(m_clock * 1e6));
            }
            break;
        default: break;
        }
    }
    bool TakeByte(Instrument& inst, uint8_t byte, uint64_t) override
    {
        if (m_offsetBytes >= 0) {
            // The bare offset word, low byte first.
            if (m_offsetBytes == 0) {
                m_offsetLow = byte;
                m_offsetBytes = 1;
                return true;
            }
            m_offsetBytes = -1;
            const int code = m_offsetLow | (int(byte) << 8);
            if (Instrument::Handler h = inst.HandlerFor(11)) {
                Instrument::Frame f;
                f.command = 11;
                f.words = {uint16_t(code)};
                h(inst, f);
            }
            ++zeroCurrents;
            return true;
        }
        if (byte != 2) return false;
        inst.Reply({254, 254});
        m_offsetBytes = 0;
        return true;
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        while (!Done() && !m_paused && !m_held && nowUs >= m_nextUs) {
            if ((m_counted && m_count >= m_total) || m_count >= m_cell->maxReadings) {
                Finish();
                break;
            }
            std::vector<uint8_t> bytes;
            Reading(bytes);
            ++m_count;
            m_clock += m_period;
            m_nextUs = uint64_t(std::llround(m_clock * 1e6));
            inst.ReplyAt(std::move(bytes), m_nextUs);
        }
    }
    uint64_t NextWakeUs() const override { return (Done() || m_paused || m_held) ? UINT64_MAX : m_nextUs; }

    int zeroCurrents = 0;

private:
    // One reading: the cell's mean current over the period, through the range and the
    // current channel's offset (command 11), as the sum of the mode's conversions.
    void Reading(std::vector<uint8_t>& bytes)
    {
        Cell& cell = m_cell->Model();
        const double t = m_clock + m_period;
        const double applied = m_cell->AppliedPotential();
        const double before = cell.PassedCharge(), from = cell.Time();
        const Synthesiser* sine = m_cell->ac && m_cell->ac->sine.On() ? &m_cell->ac->sine : nullptr;
        if (sine) {
            // The synthesiser's sine added to the held potential, in twentieths of its period.
            const double dt = std::min(1 / (20 * sine->Hz()), 0.01);
            for (double at = from; at < t;) {
                const double next = std::min(at + dt, t);
                const double e = applied + sine->Peak() * std::sin(sine->PhaseAt((at + next) / 2));
                cell.AdvanceTo(next, e, dt);
                at = next;
            }
        } else {
            cell.AdvanceTo(t, applied, std::min(m_period, 0.01));
        }
        const double current = t > from ? (cell.PassedCharge() - before) / (t - from) : cell.Current();
        m_cell->Record(t, applied, current);
        const double offset = m_cell->frontEnd ? m_cell->frontEnd->Decode().volts11 : 0;
        const double scale = m_cell->RangeScale();
        if (m_iR) Put(bytes, m_cell->Encode(0, current * cell.Params().resistance * 16 / 10.256 * 10, 1), 2);
        Put(bytes, m_cell->Encode(0, current / scale + offset, m_n), m_width);
        if (m_two) {
            // Channel 2: an auxiliary input wired to the cell potential, or a second working
            // electrode in the same solution (it carries the same current).
            const double volts = m_channel2 == 2 ? -applied : -current / scale;
            Put(bytes, m_cell->Encode(1, volts, m_n), m_width);
        }
    }

    std::shared_ptr<EmulatedCell> m_cell;
    RunBlock m_block;
    double m_period = 0.001, m_n = 1, m_clock = 0;
    uint64_t m_nextUs = 0, m_pausedAt = 0;
    int m_width = 2;
    bool m_counted = false, m_iR = false, m_paused = false, m_held = false, m_two = false;
    int m_channel2 = 0;
    long m_total = 0, m_count = 0;
    int m_offsetBytes = -1, m_offsetLow = 0;
};

// The square wave (73): the cell switched between the two level codes every timer period,
// for the 48-bit count of cycles (words 3, 4, 5: high, low, middle), sending nothing. Every
// switch is recorded as a cell sample, so the half periods can be counted.
class SquareWave : public Activity {
public:
    SquareWave(std::shared_ptr<EmulatedCell> cell, const std::vector<uint16_t>& w) : m_cell(std::move(cell))
    {
        auto word = [&](size_t k) { return k < w.size() ? uint64_t(w[k]) : 0; };
        m_codes[0] = int(word(0));
        m_codes[1] = int(word(1));
        m_halfPeriods = 2 * ((word(2) << 32) | (word(4) << 16) | word(3));
        m_period = std::max(TimerPeriodSeconds(int(word(5)), int(word(6)), uint32_t(word(7) | word(8) << 16)), 1e-7);
    }
    const char* Name() const override { return "square-wave"; }
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_clock = double(nowUs) / 1e6;
        Tick(inst, nowUs);
    }
    void Control(Instrument&, int byte, uint64_t) override
    {
        if (byte == 27) Finish();
    }
    void Tick(Instrument&, uint64_t nowUs) override
    {
        while (!Done() && double(nowUs) / 1e6 >= m_clock) {
            if (m_done >= m_halfPeriods || m_done >= uint64_t(m_cell->maxReadings)) {
                m_clock = 1e300;  // the wave has ended; the host's stop bytes find it idle
                return;
            }
            // The level held until now, then the switch.
            if (m_done == 0) m_level = m_cell->AppliedPotential();
            m_cell->Model().AdvanceTo(m_clock, m_level, std::min(m_period, 0.01));
            m_level = (m_codes[m_done % 2] - 32768) * m_cell->Resolution();
            m_cell->Record(m_clock, m_level, m_cell->Model().Current());
            ++m_done;
            m_clock += m_period;
        }
    }
    uint64_t NextWakeUs() const override
    {
        return Done() || m_clock > 1e12 ? UINT64_MAX : uint64_t(std::llround(m_clock * 1e6));
    }

private:
    std::shared_ptr<EmulatedCell> m_cell;
    int m_codes[2] = {32768, 32768};
    uint64_t m_halfPeriods = 0, m_done = 0;
    double m_period = 0.5, m_clock = 0, m_level = 0;
};

// The segment table ahead of the run block of 81, 82, 85 and 88: twelve entries of timer,
// mode, count, points, potential code and enabled flag, then six sweep directions.
struct SegmentTable {
    int points[12] = {}, code[12] = {}, enabled[12] = {}, mode[12] = {}, count[12] = {};
    static SegmentTable Decode(const std::vector<uint16_t>& w)
    {
        SegmentTable t;
        auto word = [&](size_t k) { return k < w.size() ? int(w[k]) : 0; };
        for (int i = 0; i < 12; ++i) {
            t.mode[i] = word(48 + size_t(i));
            t.count[i] = word(60 + size_t(i));
            t.points[i] = word(72 + size_t(i));
            t.code[i] = word(84 + size_t(i));
            t.enabled[i] = word(96 + size_t(i));
        }
        return t;
    }
};
constexpr size_t kBlockAfterTable = 114 + 1;  // the table, then the block's own count word

// A stream that sends each reading when its time has come, from the run command's time on;
// 27 ends it.
class ReadingStream : public Activity {
public:
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_clock = double(nowUs) / 1e6;
        m_nextUs = nowUs;
        Tick(inst, nowUs);
    }
    void Control(Instrument&, int byte, uint64_t) override
    {
        if (byte == 27) Finish();
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        while (!Done() && nowUs >= m_nextUs) NextReading(inst);
    }
    uint64_t NextWakeUs() const override { return Done() ? UINT64_MAX : m_nextUs; }

protected:
    // Runs the cell on to the next reading and sends it (SendAt), or finishes the stream.
    virtual void NextReading(Instrument& inst) = 0;
    // Sends a reading's bytes at `seconds`, where the next reading begins.
    void SendAt(Instrument& inst, std::vector<uint8_t> bytes, double seconds)
    {
        m_clock = seconds;
        m_nextUs = uint64_t(std::llround(m_clock * 1e6));
        inst.ReplyAt(std::move(bytes), m_nextUs);
    }
    double Clock() const { return m_clock; }

private:
    double m_clock = 0;
    uint64_t m_nextUs = 0;
};

// The multi-potential steps (82): every enabled step held at its code (plus the second
// output) for its points, one sample per timer period in the block's sampling mode, for the
// block's cycles (word 29, 291); the stream ends by itself after the block's total. Mode 14
// sends each sample as two 4-byte sums, the current and then the auxiliary input.
class StepSequence : public ReadingStream {
public:
    StepSequence(std::shared_ptr<EmulatedCell> cell, const std::vector<uint16_t>& words)
        : m_cell(std::move(cell)), m_table(SegmentTable::Decode(words)), m_block(RunBlock::Decode(words, kBlockAfterTable))
    {
        m_period = std::max(TimerPeriodSeconds(m_block.timerReload, m_block.timerMode, m_block.timerDivider), 1e-7);
        m_width = ReadingWidth(m_block.transferMode);
        m_n = ConversionsOf(m_block);
        m_total = long(m_block.runWordA);
        m_offset = m_cell->frontEnd ? m_cell->frontEnd->Decode().secondVolts : 0;
        Advance();
    }
    const char* Name() const override { return "potential-steps"; }

private:
    void NextReading(Instrument& inst) override
    {
        if (m_sent >= m_total || m_step < 0 || m_sent >= m_cell->maxReadings) {
            Finish();
            return;
        }
        const double applied = (m_table.code[m_step] - 32768) * m_cell->Resolution() + m_offset;
        Cell& cell = m_cell->Model();
        const double t = Clock() + m_period;
        const double before = cell.PassedCharge(), from = cell.Time();
        cell.AdvanceTo(t, applied, std::min(m_period, 0.001));
        const double current = t > from ? (cell.PassedCharge() - before) / (t - from) : cell.Current();
        m_cell->Record(t, applied, current);
        std::vector<uint8_t> bytes;
        Put(bytes, m_cell->Encode(0, current / m_cell->RangeScale(), m_n), m_width);
        // Mode 14 pairs each current with the auxiliary input, wired to the cell potential.
        if (m_block.transferMode == 14) Put(bytes, m_cell->Encode(1, -applied, m_n), m_width);
        ++m_sent;
        if (--m_left <= 0) Advance();
        SendAt(inst, std::move(bytes), t);
    }

    // On to the next enabled step with points, wrapping into the next cycle.
    void Advance()
    {
        for (int n = 0; n < 12; ++n) {
            m_step = (m_step + 1) % 12;
            if (m_table.enabled[m_step] && m_table.points[m_step] > 0) {
                m_left = m_table.points[m_step];
                return;
            }
        }
        m_step = -1;
    }

    std::shared_ptr<EmulatedCell> m_cell;
    SegmentTable m_table;
    RunBlock m_block;
    double m_period = 0.001, m_n = 1, m_offset = 0;
    int m_width = 2, m_step = -1;
    long m_left = 0, m_total = 0, m_sent = 0;
};

// The sweep-step functions (81): the twelve segments in turn, sweeps on even entries, steps
// on odd ones. A sweep moves one output code per timer period from its start code in its
// direction for its length in millivolts (the entry's points while the command is sent),
// word 21 (270) codes to a millivolt; a step holds its code for its points, one reading per
// timer period. Live segments send each reading as it completes: a sweep one code per
// millivolt (mode 2) or the sum of count x word-21 conversions (mode 4); a step in its
// mode's width, the mode-5 count's high 16 bits from the block's word 23 (263). Mode-1
// segments keep one 2-byte mean per point (a sweep's point spans word 18 (267) millivolts),
// and every kept point goes out, in segment order, straight after the last segment or a stop.
// Mode 14 (auxiliary recording) sends each millivolt or reading as two 4-byte sums, the
// current and then the auxiliary input (wired to the cell potential): count x 10 conversions
// each for a sweep's millivolt, count for a step's reading.
class SweepStepSequence : public Activity {
public:
    SweepStepSequence(std::shared_ptr<EmulatedCell> cell, const std::vector<uint16_t>& words)
        : m_cell(std::move(cell)), m_table(SegmentTable::Decode(words)), m_block(RunBlock::Decode(words, kBlockAfterTable))
    {
        auto word = [&](size_t k) { return k < words.size() ? uint32_t(words[k]) : 0u; };
        for (size_t i = 0; i < 12; ++i)
            m_period[i] = std::max(TimerPeriodSeconds(int(word(4 * i)), int(word(4 * i + 1)),
                                                      word(4 * i + 2) | word(4 * i + 3) << 16), 1e-7);
        for (size_t k = 0; k < 6; ++k) m_rising[k] = word(108 + k) != 0;
        m_offset = m_cell->frontEnd ? m_cell->frontEnd->Decode().secondVolts : 0;
        m_codesPerMv = std::max(m_block.runWordD, 1);
        m_mvPerPoint = std::max(m_block.runWordB, 1);
    }
    const char* Name() const override { return "sweep-step"; }
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_clock = double(nowUs) / 1e6;
        NextSegment();
        Tick(inst, nowUs);
    }
    void Control(Instrument& inst, int byte, uint64_t) override
    {
        if (byte != 27) return;
        SendKept(inst);
        Finish();
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        while (!Done() && nowUs >= m_nextUs) {
            if (m_seg >= 12 || m_readings >= m_cell->maxReadings) {
                SendKept(inst);
                Finish();
                break;
            }
            const int mode = m_table.mode[m_seg];
            if (mode == 1) {
                for (long n = 0; n < m_left; ++n) {
                    const double i = Unit(Sweep() ? m_mvPerPoint : 1);
                    m_kept.push_back(uint16_t(std::min<uint64_t>(m_cell->Encode(0, Volts(i), 1), 65535)));
                }
                m_left = 0;
            } else {
                const double i = Unit(1);
                std::vector<uint8_t> bytes;
                Put(bytes, m_cell->Encode(0, Volts(i), Conversions(mode)), ReadingWidth(mode));
                if (mode == 14) Put(bytes, m_cell->Encode(1, -m_meanE, Conversions(mode)), 4);
                inst.Reply(bytes);
                --m_left;
            }
            ++m_readings;
            if (m_left <= 0) NextSegment();
            else m_nextUs = uint64_t(std::llround((m_clock + UnitSeconds()) * 1e6));
        }
    }
    uint64_t NextWakeUs() const override { return Done() ? UINT64_MAX : m_nextUs; }

private:
    bool Sweep() const { return m_seg % 2 == 0; }
    // Seconds of the next unit: a millivolt of a sweep, a reading of a step, a whole kept
    // segment (which is computed when it has passed).
    double UnitSeconds() const
    {
        if (m_seg >= 12) return 0;
        const double unit = Sweep() ? m_codesPerMv * m_period[m_seg] : m_period[m_seg];
        if (m_table.mode[m_seg] == 1) return unit * double(m_left) * (Sweep() ? m_mvPerPoint : 1);
        return unit;
    }
    double Conversions(int mode) const
    {
        const double count = std::max(m_table.count[m_seg], 1);
        if (mode == 14) return Sweep() ? count * 10 : count;
        if (Sweep()) return mode == 4 ? count * m_codesPerMv : 1;
        if (mode == 5) return std::max(1.0, double(m_table.count[m_seg]) + 65536.0 * m_block.averagingShift);
        return mode >= 3 ? count : 1;
    }
    double Volts(double amps) const
    {
        const double offset = m_cell->frontEnd ? m_cell->frontEnd->Decode().volts11 : 0;
        return amps / m_cell->RangeScale() + offset;
    }
    // The cell through `spans` millivolts of the sweep, or one reading period of the step,
    // from m_clock on; the mean current (and the mean applied potential in m_meanE).
    double Unit(int spans)
    {
        Cell& cell = m_cell->Model();
        const double q0 = cell.PassedCharge(), t0 = cell.Time();
        const double res = m_cell->Resolution();
        if (Sweep()) {
            const int steps = spans * m_codesPerMv;
            double sumE = 0;
            for (int k = 0; k < steps; ++k) {
                const double e = (m_table.code[m_seg] - 32768) * res + m_offset + m_dir * double(m_step) * res;
                m_clock += m_period[m_seg];
                cell.AdvanceTo(m_clock, e, m_period[m_seg]);
                sumE += e;
                ++m_step;
            }
            m_meanE = steps > 0 ? sumE / steps : 0;
        } else {
            const double e = (m_table.code[m_seg] - 32768) * res + m_offset;
            m_clock += m_period[m_seg];
            cell.AdvanceTo(m_clock, e, std::min(m_period[m_seg], 0.001));
            m_meanE = e;
        }
        const double dt = cell.Time() - t0;
        const double i = dt > 0 ? (cell.PassedCharge() - q0) / dt : cell.Current();
        m_cell->Record(cell.Time(), m_cell->AppliedPotential(), i);
        return i;
    }
    void NextSegment()
    {
        for (++m_seg; m_seg < 12; ++m_seg) {
            const int mode = m_table.mode[m_seg];
            if (!m_table.enabled[m_seg] || mode == 0 || m_table.points[m_seg] <= 0) continue;
            m_step = 0;
            m_dir = Sweep() ? (m_rising[m_seg / 2] ? 1 : -1) : 0;
            const long mv = m_table.points[m_seg];
            m_left = !Sweep() ? mv : mode == 1 ? mv / m_mvPerPoint : mv;
            if (m_left > 0) break;
        }
        m_nextUs = uint64_t(std::llround((m_clock + UnitSeconds()) * 1e6));
    }
    void SendKept(Instrument& inst)
    {
        std::vector<uint8_t> bytes;
        for (uint16_t c : m_kept) Put(bytes, c, 2);
        m_kept.clear();
        if (!bytes.empty()) inst.Reply(bytes);
    }

    std::shared_ptr<EmulatedCell> m_cell;
    SegmentTable m_table;
    RunBlock m_block;
    double m_period[12] = {};
    bool m_rising[6] = {};
    double m_offset = 0, m_clock = 0, m_meanE = 0;
    int m_codesPerMv = 10, m_mvPerPoint = 1, m_seg = -1, m_dir = 0;
    long m_left = 0, m_step = 0, m_readings = 0;
    uint64_t m_nextUs = 0;
    std::vector<uint16_t> m_kept;
};

// Differential pulse amperometry (69): a cleaning step (when word 34 is set), then two
// pulses, repeated until the host stops it. Each pulse's conversions are taken in its last
// third (the pulse timers count thirds) and their sum is sent, 5 bytes, at the pulse's end.
class PulseAmperometry : public ReadingStream {
public:
    PulseAmperometry(std::shared_ptr<EmulatedCell> cell, const std::vector<uint16_t>& w) : m_cell(std::move(cell))
    {
        auto word = [&](size_t i) { return i < w.size() ? int(w[i]) : 0; };
        for (int j = 0; j < 3; ++j) {
            m_code[j] = word(size_t(j));
            const size_t k = 9 + 4 * size_t(j);
            const uint32_t divider = uint32_t(word(k + 2)) | uint32_t(word(k + 3)) << 16;
            m_time[j] = TimerPeriodSeconds(word(k), word(k + 1), divider) * (j == 0 ? 1 : 3);
        }
        if (word(33) == 0) m_time[0] = 0;
        m_n[0] = std::max(1.0, double(word(35)) + 65536.0 * word(36));
        m_n[1] = std::max(1.0, double(word(37)) + 65536.0 * word(38));
        m_offset = m_cell->frontEnd ? m_cell->frontEnd->Decode().secondVolts : 0;
    }
    const char* Name() const override { return "pulse-amperometry"; }

private:
    void NextReading(Instrument& inst) override
    {
        if (m_sent >= m_cell->maxReadings) {
            Finish();
            return;
        }
        Cell& cell = m_cell->Model();
        auto hold = [&](int j, double until) {
            const double applied = (m_code[j] - 32768) * m_cell->Resolution() + m_offset;
            cell.AdvanceTo(until, applied, 0.001);
            m_cell->Record(until, applied, cell.Current());
        };
        if (m_time[0] > 0) hold(0, Clock() + m_time[0]);
        double at = Clock() + m_time[0];
        std::vector<uint8_t> bytes;
        for (int p = 1; p <= 2; ++p) {
            const double width = m_time[p];
            hold(p, at + width * 2 / 3);
            const double q0 = cell.PassedCharge(), t0 = cell.Time();
            hold(p, at + width);
            const double current = cell.Time() > t0 ? (cell.PassedCharge() - q0) / (cell.Time() - t0) : cell.Current();
            Put(bytes, m_cell->Encode(0, current / m_cell->RangeScale(), m_n[p - 1]), 5);
            at += width;
        }
        ++m_sent;
        SendAt(inst, std::move(bytes), at);
        if (!(m_time[0] + m_time[1] + m_time[2] > 0)) Finish();
    }

    std::shared_ptr<EmulatedCell> m_cell;
    int m_code[3] = {32768, 32768, 32768};
    double m_time[3] = {0, 0, 0};
    double m_n[2] = {1, 1};
    double m_offset = 0;
    long m_sent = 0;
};

// Electrochemical noise (30): the freely corroding cell read every timer period as 5-byte sums
// of the block's conversions (words 22, 23). Each conversion carries the cell's seeded current
// noise (and its potential noise), so a reading's mean carries 1/sqrt(N) of it. Word 21 (270)
// picks what is read: 0 the current, 1 the potential's deviation from the bias through the
// gain stages (g (E - bias)), 2 both, the current and then the potential's deviation on the
// second converter (a tenth of the bias at the highest gain).
class NoiseStream : public Activity {
public:
    NoiseStream(std::shared_ptr<EmulatedCell> cell, const RunBlock& b) : m_cell(std::move(cell))
    {
        m_period = std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-7);
        m_mode = b.runWordD;
        m_n = std::max(1.0, double(b.averagingShift) * 65536 + double(b.averagingCount));
    }
    const char* Name() const override { return "noise"; }
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_clock = double(nowUs) / 1e6;
        m_nextUs = uint64_t(std::llround((m_clock + m_period) * 1e6));
        Tick(inst, nowUs);
    }
    void Control(Instrument&, int byte, uint64_t) override
    {
        if (byte == 27) Finish();
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        while (!Done() && nowUs >= m_nextUs) {
            if (m_sent >= m_cell->maxReadings) {
                Finish();
                break;
            }
            m_clock += m_period;
            Cell& cell = m_cell->Model();
            cell.IdleTo(std::max(m_clock, cell.Time()));
            const double root = std::sqrt(m_n);
            const double amps = cell.NoiseDraw() / root;
            const double e = m_cell->CellPotential() + cell.PotentialNoiseDraw() / root;
            m_cell->Record(m_clock, e, amps);
            const AnalogFrontEnd::Physical p = m_cell->frontEnd ? m_cell->frontEnd->Decode() : AnalogFrontEnd::Physical();
            const double g = std::pow(10.0, p.gainStages);
            const double scale = m_cell->RangeScale();
            std::vector<uint8_t> bytes;
            // The converters read inverted (a code above mid-scale is a negative input).
            if (m_mode == 1) {
                Put(bytes, m_cell->Encode(0, g * (e - p.biasVolts), m_n), 5);
            } else if (m_mode == 2) {
                Put(bytes, m_cell->Encode(0, amps / scale, m_n), 5);
                const double bias = p.gainStages >= 3 ? p.biasVolts / 10 : p.biasVolts;
                Put(bytes, m_cell->Encode(1, g * (e - bias), m_n), 5);
            } else {
                Put(bytes, m_cell->Encode(0, -amps / scale, m_n), 5);
            }
            inst.Reply(bytes);
            ++m_sent;
            m_nextUs = uint64_t(std::llround((m_clock + m_period) * 1e6));
        }
    }
    uint64_t NextWakeUs() const override { return Done() ? UINT64_MAX : m_nextUs; }

private:
    std::shared_ptr<EmulatedCell> m_cell;
    double m_period = 0.1, m_n = 1, m_clock = 0;
    int m_mode = 0;
    long m_sent = 0;
    uint64_t m_nextUs = 0;
};

}  // namespace

void AttachTimeBaseStreams(Instrument& inst, std::weak_ptr<EmulatedCell> weak)
{
    // One handler for command 26: the amperometric record by its word 21, the open-circuit
    // record otherwise.
    Instrument::Handler next = inst.HandlerFor(26);
    inst.RegisterHandler(26, [weak, next](Instrument& i, const Instrument::Frame& f) {
        const RunBlock b = RunBlock::Decode(f.words);
        auto self = weak.lock();
        // Word 270 = 2 is the amperometric record, word 292 = 1 the same with the sine on.
        if (!self || (b.runWordD != 2 && b.tail[1] != 1)) {
            if (next) next(i, f);
            return;
        }
        i.State().lastWords[26] = f.words;
        const double now = double(i.Now()) / 1e6;
        self->Model().AdvanceTo(now, self->AppliedPotential(), 0.01);
        i.StartActivity(std::make_unique<ItStream>(self, b));
    });
    inst.RegisterHandler(82, [weak](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[82] = f.words;
        auto self = weak.lock();
        if (!self) return;
        self->Model().AdvanceTo(double(i.Now()) / 1e6, self->AppliedPotential(), 0.01);
        i.StartActivity(std::make_unique<StepSequence>(self, f.words));
    });
    inst.RegisterHandler(81, [weak](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[81] = f.words;
        auto self = weak.lock();
        if (!self) return;
        self->Model().AdvanceTo(double(i.Now()) / 1e6, self->AppliedPotential(), 0.01);
        i.StartActivity(std::make_unique<SweepStepSequence>(self, f.words));
    });
    inst.RegisterHandler(30, [weak](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[30] = f.words;
        if (auto self = weak.lock()) i.StartActivity(std::make_unique<NoiseStream>(self, RunBlock::Decode(f.words)));
    });
    // The noise set-up's open-circuit readings (relays 91 and 92 on, 93 off; channel 2): the
    // electrode's potential with its noise, averaged over the reading's conversions.
    Instrument::Handler before7 = inst.HandlerFor(7);
    inst.RegisterHandler(7, [weak, before7](Instrument& i, const Instrument::Frame& f) {
        auto self = weak.lock();
        const int channel = f.words.empty() ? 0 : f.words[0];
        const int n = f.words.size() > 1 ? std::max<int>(f.words[1], 1) : 1;
        if (!self || !self->frontEnd || channel != 2) {
            if (before7) before7(i, f);
            return;
        }
        const AnalogFrontEnd::Words w = self->frontEnd->Raw();
        if (!(w.relay[0] == 1 && w.relay[1] == 1 && w.relay[2] == 0) || self->frontEnd->Decode().cellOn) {
            if (before7) before7(i, f);
            return;
        }
        Cell& cell = self->Model();
        cell.IdleTo(std::max(double(i.Now()) / 1e6, cell.Time()));
        const double e = cell.OpenCircuitPotential() + cell.PotentialNoiseDraw() / std::sqrt(double(n));
        // Through the open-circuit path (48) the reading comes inverted, as the host expects.
        const double volts = self->frontEnd->TestPathActive() ? -e : e;
        std::vector<uint8_t> out;
        Put(out, i.ConversionSum(0, volts, n), 4);
        i.Reply(out, uint64_t(2.0 * n / std::max(i.Settings().speedFactor, 1e-6)));
    });
    inst.RegisterHandler(69, [weak](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[69] = f.words;
        auto self = weak.lock();
        if (!self) return;
        self->Model().AdvanceTo(double(i.Now()) / 1e6, self->AppliedPotential(), 0.01);
        i.StartActivity(std::make_unique<PulseAmperometry>(self, f.words));
    });
    inst.RegisterHandler(73, [weak](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[73] = f.words;
        if (auto self = weak.lock()) i.StartActivity(std::make_unique<SquareWave>(self, f.words));
    });
}

}  // namespace emu
