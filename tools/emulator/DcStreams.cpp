#include "DcStreams.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "EngineLayouts.h"
#include "GalvanostaticStreams.h"
#include "ImpedanceAcquisition.h"
#include "IrTestResponses.h"
#include "PulseCycleStreams.h"
#include "TimeBaseStreams.h"
#include "AcTransducerStreams.h"
#include "WaveformStreams.h"

namespace emu {

namespace {

void Put(std::vector<uint8_t>& out, uint64_t v, int width)
{
    for (int k = 0; k < width; ++k) out.push_back(uint8_t(v >> (8 * k)));
}

// Seconds of one timer period by the run block's timer words (10 reload, 11 mode, 12/13
// divider).
double TimerSeconds(const RunBlock& b)
{
    return std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-7);
}

// The common control of a paced stream: pause (19/17), a trigger hold released by 17 (word
// 28 = 2), stop (27), reverse (18).
class PacedStream : public Activity {
public:
    PacedStream(std::shared_ptr<EmulatedCell> cell, RunBlock block) : m_cell(std::move(cell)), m_block(block) {}
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_nextUs = nowUs;
        m_clock = double(nowUs) / 1e6;
        if (m_block.trigger == 2) {
            m_triggerHeld = true;
            return;
        }
        Tick(inst, nowUs);
    }
    void Control(Instrument& inst, int byte, uint64_t nowUs) override
    {
        switch (byte) {
        case 19:
            if (!m_paused && !m_triggerHeld) {
                m_paused = true;
                m_pausedAt = nowUs;
            }
            break;
        case 17:
            if (m_triggerHeld) {
                m_triggerHeld = false;
                m_nextUs = nowUs;
                m_clock = double(nowUs) / 1e6;
                Tick(inst, nowUs);
            } else if (m_paused) {
                m_paused = false;
                m_nextUs += nowUs - m_pausedAt;
                m_clock += double(nowUs - m_pausedAt) / 1e6;
            }
            break;
        case 27:
            // The reading in progress is aborted: a slow sweep's next point, queued for the
            // end of its interval, must not hold back the replies after the stop.
            if (!m_buffered) inst.Withdraw(m_nextUs);
            // Nor did the cell live through the rest of it: the next run starts from the cell
            // as it stood at the stop, not a period ahead of the instrument's clock.
            if (m_beforeReading && m_cell->Model().Time() > double(nowUs) / 1e6) m_cell->Model() = *m_beforeReading;
            Finish();
            break;
        case 18: Reverse(); break;
        default: break;
        }
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        while (!Done() && !m_paused && !m_triggerHeld && nowUs >= m_nextUs) {
            if (m_count >= m_cell->maxReadings) {
                Finish();
                break;
            }
            if (inst.Faults().StallsAt(m_count)) {
                m_stalled = true;
                break;
            }
            std::vector<uint8_t> bytes;
            double seconds = 0;
            // A reading is worked out when it begins and sent when it ends.
            m_beforeReading = m_cell->Model();
            if (!Next(inst, bytes, seconds)) {
                Flush(inst);
                Finish();
                break;
            }
            m_clock += seconds;
            m_nextUs = uint64_t(std::llround(m_clock * 1e6));
            ++m_count;
            if (m_buffered) m_buffer.insert(m_buffer.end(), bytes.begin(), bytes.end());
            else inst.ReplyAt(std::move(bytes), m_nextUs);
        }
    }
    uint64_t NextWakeUs() const override
    {
        return (Done() || m_paused || m_triggerHeld || m_stalled) ? UINT64_MAX : m_nextUs;
    }

protected:
    // The bytes of the next reading and the seconds it takes; false ends the stream.
    virtual bool Next(Instrument& inst, std::vector<uint8_t>& bytes, double& seconds) = 0;
    virtual void Reverse() {}
    void Flush(Instrument& inst)
    {
        if (m_buffered && !m_buffer.empty()) inst.ReplyAt(std::move(m_buffer), m_nextUs);
        m_buffer.clear();
    }
    double Clock() const { return m_clock; }

    std::shared_ptr<EmulatedCell> m_cell;
    RunBlock m_block;
    bool m_buffered = false;
    std::vector<uint8_t> m_buffer;
    int m_count = 0;

private:
    uint64_t m_nextUs = 0, m_pausedAt = 0;
    double m_clock = 0;
    std::optional<Cell> m_beforeReading;  // the cell as the reading in progress found it
    bool m_paused = false, m_triggerHeld = false;
    bool m_stalled = false;  // the stall-after fault froze the stream
};

// The sweep: the instrument steps its ramp one resolution step (p steps in the fast mode)
// at the start of each tick and reflects it at the window's vertices; every reading averages the cell current
// over the ticks it spans.
class SweepStream : public PacedStream {
public:
    SweepStream(std::shared_ptr<EmulatedCell> cell, RunBlock block) : PacedStream(std::move(cell), block)
    {
        const RunBlock& b = m_block;
        // The two-channel sweeps pace like their single-channel counterparts and read a
        // second channel after the first.
        m_wire = b.transferMode;
        m_two = m_wire >= 40 && m_wire < 80;
        switch (m_wire) {
        case 40: case 60: m_mode = 0; break;
        case 41: case 61: m_mode = 1; break;
        case 42: case 62: m_mode = 3; break;
        case 44: case 64: m_mode = 4; break;
        case 45: case 65: m_mode = 5; break;
        case 46: m_mode = 6; break;
        case 54: case 74: m_mode = 14; break;
        default: m_mode = m_wire; break;
        }
        m_channel2 = b.tail[6];
        m_res = m_cell->Resolution();
        // The ramp starts from the outputs; on the internal dummy cell nothing holds the
        // working electrode at the cell's own potential.
        m_start = m_cell->DummyInCircuit() ? m_cell->AppliedPotential() : m_cell->CellPotential();
        m_dir = b.initPN ? 1 : -1;
        m_period = TimerSeconds(b);
        int first = b.runWordB, full = b.runWordC;
        int unit = 1;  // resolution steps per segment-word step
        int perReading = std::max(b.runWordD, 1);
        if (m_mode == 0) {
            const auto& w = m_cell->fastSetup;
            unit = w.size() > 1 ? std::max<int>(w[1], 1) : 1;
            int clockWord = std::max(b.tail[0], 1);
            m_period = double(clockWord) / 5e7;  // one ramp tick
            double sample = TimerSeconds(b);
            perReading = std::max(1, int(std::lround(sample / m_period)));
            m_stepPerTick = unit;
        } else if (m_mode == 6) {
            perReading = 1;
        } else if (m_mode == 1 && b.averagingShift == 0) {
            // Fast mode 1 counts its segments in resolution steps.
        } else {
            unit = std::max(1, int(std::lround(0.001 / m_res)));
            if (m_mode == 1) perReading *= std::max(b.averagingCount, 1);
        }
        m_ticksPerReading = perReading;
        long firstSteps = long(first) * (m_mode == 0 ? 1 : unit);
        long spanSteps = long(full) * (m_mode == 0 ? 1 : unit);
        if (m_mode == 0) {
            firstSteps *= unit;
            spanSteps *= unit;
        }
        if (m_wire >= 60 && m_wire < 80) {
            // Dual electrode: the ramp moves a millivolt per tick, a reading pair every
            // word-30 ticks, the segment words in samples.
            const int mv = std::max(1, int(std::lround(0.001 / m_res)));
            const int perSample = std::max(b.tail[1], 1);
            m_period = TimerSeconds(b);
            m_stepPerTick = mv;
            m_ticksPerReading = perSample;
            firstSteps = long(first) * perSample * mv;
            spanSteps = long(full) * perSample * mv;
            // With the electrodes swapped, electrode 1 sweeps from the bias path's potential.
            if (m_cell->frontEnd) {
                AnalogFrontEnd::Physical p = m_cell->frontEnd->Decode();
                m_start = p.biasSign ? p.biasVolts : -p.biasVolts;
            }
        }
        m_swapped = b.tail[7] != 0;
        if (m_dir > 0) {
            m_high = firstSteps;
            m_low = firstSteps - spanSteps;
        } else {
            m_low = -firstSteps;
            m_high = m_low + spanSteps;
        }
        m_buffered = m_mode == 0 || m_mode == 1;
        m_limit = m_buffered ? long(b.runWordA) : long(m_cell->maxReadings);
        if (m_wire == 40) m_limit /= 2;  // the count is sent doubled
        m_iR = b.tail[5] != 0 && (m_mode == 4 || m_mode == 5 || m_mode == 6 || m_mode == 14);
        double c = double(b.averagingShift) * 65536 + double(b.averagingCount);
        if (m_mode == 4 || m_mode == 5) m_n = c * std::max(b.runWordD, 1);
        else if (m_mode == 6) m_n = c;
        else m_n = 1;
        if (m_mode == 14 && m_n <= 0) m_n = 1;
        // Two channels share the sample: 8 (or 4) conversions each where one took 10 (or 5).
        const double shared = m_res < 0.000101 ? 8 : 4;
        if (m_wire == 44 || m_wire == 45 || m_wire == 54) m_n = c * shared;
        if (m_wire == 64 || m_wire == 65 || m_wire == 74) m_n = c;
        if (m_two) m_iR = false;
    }
    const char* Name() const override { return "sweep"; }

protected:
    void Reverse() override { m_dir = -m_dir; }
    bool Next(Instrument&, std::vector<uint8_t>& bytes, double& seconds) override
    {
        if (m_count >= m_limit) return false;
        Cell& cell = m_cell->Model();
        const bool dummy = m_cell->DummyInCircuit();
        double t = Clock();
        double sum = 0;
        double e0 = m_start + double(m_idx) * m_res;
        for (int k = 0; k < m_ticksPerReading; ++k) {
            // Each tick steps, then holds: a reading of n ticks moves the ramp n steps, the
            // first of a sweep and the one that turns at a vertex too.
            m_idx += m_dir * m_stepPerTick;
            ReflectIntoWindow(m_idx, m_dir, m_low, m_high);
            double e = m_start + double(m_idx) * m_res;
            t += m_period;
            if (dummy) {
                sum += EmulatedCell::DummyCurrent(e);
            } else {
                // The converter integrates over the tick: the charge each ramp step puts on the
                // double layer counts, however fast it flows.
                const double before = cell.PassedCharge(), from = cell.Time();
                cell.AdvanceTo(t, e, m_period);
                sum += t > from ? (cell.PassedCharge() - before) / (t - from) : cell.Current();
            }
        }
        if (dummy) cell.IdleTo(std::max(t, cell.Time()));
        double i = sum / m_ticksPerReading;
        m_cell->Record(t, e0, i);
        seconds = m_period * m_ticksPerReading;
        double scale = m_cell->RangeScale();
        if (m_two) {
            // The second channel: an auxiliary input wired to the cell potential, or a second
            // working electrode in the same solution (it carries the same current).
            const int width = (m_mode == 4 || m_mode == 14) ? 4 : (m_mode == 5 || m_mode == 6) ? 5 : 2;
            const double n = width == 2 ? 1 : m_n;
            if (m_mode == 14) {
                const int k = m_cell->AutoRange(i);
                bytes.push_back(uint8_t(k));
                Put(bytes, m_cell->Encode(0, i / std::pow(10.0, -k), n), width);
                bytes.push_back(uint8_t(k - 1));  // the second channel's byte is on the index scale
                Put(bytes, m_cell->Encode(1, -i / std::pow(10.0, -k), n), width);
            } else {
                std::vector<uint8_t> first, second;
                Put(first, m_cell->Encode(0, i / scale, n), width);
                Put(second, m_cell->Encode(1, m_channel2 == 2 ? -e0 : -i / scale, n), width);
                // Swapped electrodes report the second electrode's converter first.
                if (m_swapped) std::swap(first, second);
                bytes.insert(bytes.end(), first.begin(), first.end());
                bytes.insert(bytes.end(), second.begin(), second.end());
            }
            return true;
        }
        if (m_iR) Put(bytes, m_cell->Encode(0, i * cell.Params().resistance * 16 / 10.256 * 10, 1), 2);
        switch (m_mode) {
        case 14: {
            int k = m_cell->AutoRange(i);
            bytes.insert(bytes.begin(), uint8_t(k));
            Put(bytes, m_cell->Encode(0, i / std::pow(10.0, -k), 1), 2);
            break;
        }
        case 4: Put(bytes, m_cell->Encode(0, i / scale, m_n), 4); break;
        case 5:
        case 6: Put(bytes, m_cell->Encode(0, i / scale, m_n), 5); break;
        default: Put(bytes, m_cell->Encode(0, i / scale, 1), 2); break;
        }
        return true;
    }

private:
    int m_mode = 0, m_wire = 0, m_channel2 = 0;
    bool m_two = false, m_swapped = false;
    double m_res = 0.0001, m_start = 0, m_period = 0.001, m_n = 1;
    long m_idx = 0, m_high = 0, m_low = 0, m_limit = 0;
    int m_dir = 1, m_stepPerTick = 1, m_ticksPerReading = 1;
    bool m_iR = false;
};

// Width in bytes of one reading of a sampling mode of the time-based streams, and the
// conversions it sums.
int ReadingWidth(int mode)
{
    switch (mode % 10) {
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    default: return 2;
    }
}

double SummedConversions(const RunBlock& b)
{
    const int m = b.transferMode % 10;
    if (m == 3) return std::max(b.averagingCount, 1);
    if (m == 4 || m == 5) return std::max(double(b.averagingShift) * 65536 + double(b.averagingCount), 1.0);
    return 1;
}

// The steps of chronoamperometry and chronocoulometry (16, 17): the output alternates
// between the codes of words 6 and 7 every word-18 samples, one reading per timer period,
// and the stream ends by itself after the word-16/17 count. Modes 20 to 25 read a second
// channel after the first; command 17 reads the charge integrator (modes 10 to 12), after
// two baseline readings.
class StepStream : public PacedStream {
public:
    StepStream(std::shared_ptr<EmulatedCell> cell, RunBlock block, bool integrator)
        : PacedStream(std::move(cell), block), m_integrator(integrator)
    {
        const RunBlock& b = m_block;
        m_mode = b.transferMode;
        m_period = TimerSeconds(b);
        m_total = long(b.runWordA);
        m_perStep = std::max(b.runWordB, 1);
        m_codes[0] = int(b.stepB >> 16);
        m_codes[1] = int(b.stepB & 0xFFFF);
        m_offset = m_cell->frontEnd ? m_cell->frontEnd->Decode().secondVolts : 0;
        m_width = ReadingWidth(m_mode);
        m_n = SummedConversions(b);
        m_two = m_mode >= 20 && m_mode <= 25;
        m_channel2 = b.tail[6];
        m_iR = b.tail[5] != 0 && (m_mode == 4 || m_mode == 5);
        if (m_integrator) {
            m_width = 2;
            m_n = 1;
            int word = m_cell->frontEnd ? m_cell->frontEnd->Raw().mode120 : 10;
            int bits = ((word >> 4) & 1) + ((word >> 5) & 1) + ((word >> 6) & 1);
            m_chargeScale = 1e-6 * std::pow(10.0, -bits);
            m_marks = b.tail[1] != 0;
            m_chargeAtStart = m_cell->Model().PassedCharge();
        }
    }
    const char* Name() const override { return m_integrator ? "charge-steps" : "steps"; }

    static constexpr double kBaselineVolts = 0.012;  // the integrator's offset at rest
    static constexpr double kIntegratorLimit = 9.0;  // V before the integrator resets

protected:
    bool Next(Instrument&, std::vector<uint8_t>& bytes, double& seconds) override
    {
        if (m_integrator && m_baselines < 2) {
            ++m_baselines;
            Put(bytes, m_cell->Encode(0, kBaselineVolts, 1), 2);
            seconds = 0;
            --m_count;  // the baselines are not samples
            return true;
        }
        if (m_count >= m_total) return false;
        const long i = m_count;
        const int code = m_codes[(i / m_perStep) % 2];
        const double applied = (code - 32768) * m_cell->Resolution() + m_offset;
        Cell& cell = m_cell->Model();
        const double t = Clock() + m_period;
        double current = 0;
        if (m_cell->DummyInCircuit()) {
            cell.IdleTo(std::max(t, cell.Time()));
            current = EmulatedCell::DummyCurrent(applied);
            m_dummyCharge += current * m_period;
        } else {
            // The mean current over the sample, as the converters integrate it.
            const double before = cell.PassedCharge(), from = cell.Time();
            cell.AdvanceTo(t, applied, std::min(m_period, 0.001));
            current = t > from ? (cell.PassedCharge() - before) / (t - from) : cell.Current();
        }
        m_cell->Record(t, applied, current);
        seconds = m_period;
        const double scale = m_cell->RangeScale();
        if (m_integrator) {
            m_charge = cell.PassedCharge() - m_chargeAtStart + m_dummyCharge;
            double v = (m_charge - m_reference) * m_cell->IntegratorGain() / m_chargeScale;
            bool reset = false;
            // Only the most sensitive range resets (and marks it); the others saturate.
            if (m_marks && std::fabs(v) > kIntegratorLimit) {
                // The reset also clears the integrator's rest offset.
                m_reference = m_charge;
                m_baselineVolts = 0;
                v = 0;
                reset = true;
            }
            uint64_t c = m_cell->Encode(0, v + m_baselineVolts, 1);
            // On the most sensitive range an odd code marks a reset; every other code is even.
            if (m_marks) c = reset ? (c | 1u) : (c & ~uint64_t(1));
            Put(bytes, c, 2);
            return true;
        }
        if (m_iR) Put(bytes, m_cell->Encode(0, current * cell.Params().resistance * 16 / 10.256 * 10, 1), 2);
        Put(bytes, m_cell->Encode(0, current / scale, m_n), m_width);
        if (m_two) {
            // The second channel: an auxiliary input wired to the cell potential, or a second
            // working electrode in the same solution (it carries the same current).
            double volts = m_channel2 == 2 ? -applied : -current / scale;
            Put(bytes, m_cell->Encode(1, volts, m_n), m_width);
        }
        return true;
    }

private:
    bool m_integrator = false, m_two = false, m_iR = false, m_marks = false;
    int m_mode = 0, m_width = 2, m_perStep = 1, m_channel2 = 0, m_baselines = 0;
    int m_codes[2] = {32768, 32768};
    long m_total = 0;
    double m_period = 0.001, m_offset = 0, m_n = 1;
    double m_chargeAtStart = 0;
    double m_dummyCharge = 0;  // C through the internal dummy cell
    double m_chargeScale = 1e-6, m_charge = 0, m_reference = 0, m_baselineVolts = kBaselineVolts;
};

// The open-circuit record (26): the rest potential, one reading per timer period; modes 0 and
// 1 send the word-16/17 count of samples, the others stream until the stop byte.
class OcptStream : public PacedStream {
public:
    OcptStream(std::shared_ptr<EmulatedCell> cell, RunBlock block) : PacedStream(std::move(cell), block)
    {
        m_period = TimerSeconds(m_block);
        m_total = long(m_block.runWordA);
        m_width = ReadingWidth(m_block.transferMode);
        m_n = SummedConversions(m_block);
    }
    const char* Name() const override { return "open-circuit"; }

protected:
    bool Next(Instrument&, std::vector<uint8_t>& bytes, double& seconds) override
    {
        // The fast modes send their count and end; the others go on until the stop byte.
        if (m_block.transferMode <= 1 && m_count >= m_total) return false;
        const double t = Clock() + m_period;
        m_cell->Model().IdleTo(std::max(t, m_cell->Model().Time()));
        const double e = m_cell->CellPotential();
        m_cell->Record(t, e, 0);
        seconds = m_period;
        Put(bytes, m_cell->Encode(0, e, m_n), m_width);
        return true;
    }

private:
    long m_total = 0;
    int m_width = 2;
    double m_period = 0.1, m_n = 1;
};

// Bulk electrolysis (27), one phase: the potential held, a reading per sample (mode 3 sums
// ten 1 ms conversions into a 10 ms sample; modes 4 and 5 one timer period), led by the range
// byte with Auto Sens (word 31), on the internal dummy cell with word 30, until the stop byte.
class BeStream : public PacedStream {
public:
    BeStream(std::shared_ptr<EmulatedCell> cell, RunBlock block) : PacedStream(std::move(cell), block)
    {
        const RunBlock& b = m_block;
        m_period = TimerSeconds(b);
        if (b.transferMode == 3) m_period *= std::max(b.averagingCount, 1);
        m_width = ReadingWidth(b.transferMode);
        m_n = SummedConversions(b);
        m_autoSens = b.tail[2] != 0;
        m_dummy = b.tail[1] != 0;
    }
    const char* Name() const override { return "electrolysis"; }

protected:
    bool Next(Instrument&, std::vector<uint8_t>& bytes, double& seconds) override
    {
        const double t = Clock() + m_period;
        // The run command connects the cell at the outputs' potential.
        double e = m_cell->CellPotential();
        if (m_cell->frontEnd) {
            AnalogFrontEnd::Physical p = m_cell->frontEnd->Decode();
            e = p.mainVolts + p.secondVolts;
        }
        Cell& cell = m_cell->Model();
        double current = 0;
        if (m_dummy) {
            cell.IdleTo(std::max(t, cell.Time()));
            current = EmulatedCell::DummyCurrent(e);
        } else {
            const double before = cell.PassedCharge(), from = cell.Time();
            cell.AdvanceTo(t, e, std::min(m_period, 0.01));
            current = t > from ? (cell.PassedCharge() - before) / (t - from) : cell.Current();
        }
        m_cell->Record(t, e, current);
        seconds = m_period;
        double scale = m_cell->RangeScale();
        if (m_autoSens) {
            const int k = m_cell->AutoRange(current);
            bytes.push_back(uint8_t(k));
            scale = std::pow(10.0, -k);
        }
        Put(bytes, m_cell->Encode(0, current / scale, m_n), m_width);
        return true;
    }

private:
    int m_width = 4;
    double m_period = 0.01, m_n = 1;
    bool m_autoSens = false;
    bool m_dummy = false;  // word 30: the internal dummy cell instead of the cell
};

}  // namespace

std::shared_ptr<EmulatedCell> EmulatedCell::Attach(Instrument& inst, std::shared_ptr<AnalogFrontEnd> fe,
                                                   const CellParams& params)
{
    auto cell = std::make_shared<EmulatedCell>();
    cell->inst = &inst;
    cell->frontEnd = fe;
    cell->m_cell = std::make_unique<Cell>(params);
    auto lock = inst.Lock();
    std::weak_ptr<EmulatedCell> weak = cell;
    auto model = inst.State().analog;
    inst.State().analog = [weak, model](int channel) -> double {
        auto self = weak.lock();
        if (!self) return model ? model(channel) : 0.0;
        // Cell off and no open-circuit reading: the converters see the internal test path.
        if (self->frontEnd && self->frontEnd->TestPathActive()) return model ? model(channel) : 0.0;
        if (channel == 1) {
            double scale = self->RangeScale();
            return scale > 0 ? self->CurrentNow() / scale : 0.0;
        }
        if (channel == 2) {
            // With the cell off the reading is the relaxing electrode's own potential.
            if (!self->frontEnd || !self->frontEnd->Decode().cellOn) self->CurrentNow();
            return self->CellPotential();
        }
        return model ? model(channel) : 0.0;
    };
    inst.RegisterHandler(14, [weak](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[14] = f.words;
        if (auto self = weak.lock()) self->fastSetup = f.words;
        i.Reply({0x0E});
    });
    inst.RegisterHandler(13, [weak](Instrument& i, const Instrument::Frame& f) {
        i.State().lastWords[13] = f.words;
        auto self = weak.lock();
        if (!self) return;
        const double now = double(i.Now()) / 1e6;
        if (self->DummyInCircuit()) self->Model().IdleTo(std::max(now, self->Model().Time()));
        else self->Model().AdvanceTo(now, self->CellPotential(), 0.01);
        i.StartActivity(std::make_unique<SweepStream>(self, RunBlock::Decode(f.words)));
    });
    auto startWith = [weak](int command, auto make) {
        return [weak, command, make](Instrument& i, const Instrument::Frame& f) {
            i.State().lastWords[command] = f.words;
            auto self = weak.lock();
            if (!self) return;
            const double now = double(i.Now()) / 1e6;
            if (self->frontEnd && self->frontEnd->Decode().cellOn) self->Model().AdvanceTo(now, self->CellPotential(), 0.01);
            else self->Model().IdleTo(std::max(now, self->Model().Time()));
            i.StartActivity(make(self, RunBlock::Decode(f.words)));
        };
    };
    inst.RegisterHandler(16, startWith(16, [](std::shared_ptr<EmulatedCell> c, RunBlock b) -> std::unique_ptr<Activity> {
        return std::make_unique<StepStream>(c, b, false);
    }));
    inst.RegisterHandler(17, startWith(17, [](std::shared_ptr<EmulatedCell> c, RunBlock b) -> std::unique_ptr<Activity> {
        return std::make_unique<StepStream>(c, b, true);
    }));
    inst.RegisterHandler(26, startWith(26, [](std::shared_ptr<EmulatedCell> c, RunBlock b) -> std::unique_ptr<Activity> {
        return std::make_unique<OcptStream>(c, b);
    }));
    inst.RegisterHandler(27, startWith(27, [](std::shared_ptr<EmulatedCell> c, RunBlock b) -> std::unique_ptr<Activity> {
        return std::make_unique<BeStream>(c, b);
    }));
    // Switching the cell or moving its potential ends a hold: the cell goes through it when it
    // is next advanced, so a hold between two readings is still a hold and an open circuit
    // still relaxes, at no cost to the frame.
    for (int command : {1, 2, 3, 4}) {
        Instrument::Handler next = inst.HandlerFor(command);
        inst.RegisterHandler(command, [weak, next](Instrument& i, const Instrument::Frame& f) {
            if (auto self = weak.lock()) self->NoteHeld(double(i.Now()) / 1e6);
            if (next) next(i, f);
        });
    }
    inst.OnReset([weak] {
        if (auto self = weak.lock()) self->Refresh(double(self->inst->Now()) / 1e6);
    });
    cell->ac = AttachImpedance(inst, fe, weak);
    AttachIrTest(inst, fe, weak);
    AttachTimeBaseStreams(inst, weak);
    AttachWaveformStreams(inst, weak);
    cell->transducer = AttachAcTransducerStreams(inst, weak);
    AttachPulseCycleStreams(inst, weak);
    AttachGalvanostaticStreams(inst, weak);
    return cell;
}

Cell& EmulatedCell::Model()
{
    m_cell->SetCompensation(frontEnd ? frontEnd->CompensatedOhms() : 0);
    Replay();
    return *m_cell;
}

void EmulatedCell::NoteHeld(double until)
{
    if (!(until > (m_held.empty() ? m_cell->Time() : m_held.back().until))) return;
    Held h;
    h.until = until;
    h.on = frontEnd && frontEnd->Decode().cellOn;
    h.volts = h.on ? CellPotential() : 0;
    if (!m_held.empty() && m_held.back().on == h.on && m_held.back().volts == h.volts) m_held.back().until = until;
    else m_held.push_back(h);
}

void EmulatedCell::Replay()
{
    for (const Held& h : m_held) {
        if (h.on) m_cell->AdvanceTo(h.until, h.volts, 0.01);
        else m_cell->IdleTo(std::max(h.until, m_cell->Time()));
    }
    m_held.clear();
}

void EmulatedCell::SelectModel(int key, const CellParams& params, double now)
{
    if (key == m_modelKey) return;
    Replay();
    std::unique_ptr<Cell>& parked = m_parked[key];
    std::unique_ptr<Cell> next = parked ? std::move(parked) : std::make_unique<Cell>(params);
    m_parked.erase(key);
    m_parked[m_modelKey] = std::move(m_cell);
    m_cell = std::move(next);
    m_modelKey = key;
    m_cell->IdleTo(std::max(now, m_cell->Time()));
}

void EmulatedCell::Refresh(double now)
{
    m_held.clear();
    m_cell = std::make_unique<Cell>(m_cell->Params());
    m_parked.clear();
    m_cell->IdleTo(now);
}

double EmulatedCell::IntegratorGain() const
{
    // Calibration word 9, as the host loads it (a value far from 1 is not used).
    const std::vector<uint8_t>& m = inst->Memory();
    const int w = m[18] | (m[19] << 8);
    if (m[18] == 0xFF && m[19] == 0xFF) return 1.0;
    const double g = w / 32768.0;
    return (g > 0.85 && g < 1.15) ? g : 1.0;
}

double EmulatedCell::Resolution() const
{
    return inst->State().outputRange == 0 ? 0.0002 : 0.0001;
}

double EmulatedCell::CellPotential() const
{
    if (!frontEnd) return 0;
    AnalogFrontEnd::Physical p = frontEnd->Decode();
    if (p.cellOn) return p.mainVolts + p.secondVolts;
    return m_randles ? m_randles->RestPotential() : m_cell->OpenCircuitPotential();
}

double EmulatedCell::AppliedPotential() const
{
    if (!frontEnd) return 0;
    AnalogFrontEnd::Physical p = frontEnd->Decode();
    return p.mainVolts + p.secondVolts;
}

bool EmulatedCell::DummyInCircuit() const
{
    // Relay 94 is how the swapped electrodes switch the cell in.
    return frontEnd && !frontEnd->Decode().cellOn && !frontEnd->Raw().relay[3];
}

double EmulatedCell::RestPotential() const
{
    return m_randles ? m_randles->RestPotential() : m_cell->Params().restPotential;
}

std::complex<double> EmulatedCell::Impedance(double hz, double dcVolts) const
{
    if (m_impedance) return m_impedance(hz);
    return m_randles ? m_randles->Impedance(hz, dcVolts) : m_cell->SmallSignalImpedance(hz, dcVolts);
}

double EmulatedCell::ConversionNoise()
{
    return m_randles ? m_randles->ConversionNoise() : m_cell->NoiseDraw();
}

double EmulatedCell::ConversionNoiseAmps() const
{
    return m_randles ? m_randles->Params().noiseAmps : m_cell->Params().noiseAmps;
}

double EmulatedCell::RangeScale() const
{
    return frontEnd ? frontEnd->Decode().sensitivity : 1e-6;
}

double EmulatedCell::CurrentNow()
{
    Replay();
    double t = double(inst->Now()) / 1e6;
    if (!frontEnd || !frontEnd->Decode().cellOn) {
        m_cell->IdleTo(std::max(t, m_cell->Time()));
        return 0;
    }
    // The circuit's current is anodic positive; the converters read cathodic positive.
    if (m_randles) return -m_randles->DcCurrent(CellPotential());
    return m_cell->AdvanceTo(t, CellPotential(), 0.001);
}

uint64_t EmulatedCell::Encode(int adc, double volts, double n) const
{
    bool ten = inst->State().adcRangeFlag[adc] != 0;
    double range = ten ? 10.0 : 3.0;
    double code = (volts * inst->AdcFullScale(adc, ten) + inst->AdcOffset(adc, ten)) * 32768.0 / range + 32768.0;
    if (!std::isfinite(code)) code = 32768;
    code = std::clamp(code, 0.0, 65535.0);
    double sum = std::round(code * std::max(n, 1.0));
    return uint64_t(std::min(sum, 1.0e12));
}

int EmulatedCell::AutoRange(double amps) const
{
    for (int k = 12; k > 2; --k)
        if (std::fabs(amps) <= 8.0 * std::pow(10.0, -k)) return k;
    return 2;
}

void BringToNow(Instrument& inst, EmulatedCell& cell)
{
    const double now = double(inst.Now()) / 1e6;
    if (cell.frontEnd && cell.frontEnd->Decode().cellOn) cell.Model().AdvanceTo(now, cell.CellPotential(), 0.01);
    else cell.Model().IdleTo(std::max(now, cell.Model().Time()));
}

void EmulatedCell::Record(double time, double applied, double current)
{
    if (m_samples.size() >= sampleCap) {
        ++samplesDropped;
        return;
    }
    m_samples.push_back({time, applied, m_cell->Interface(), current});
}

}  // namespace emu
