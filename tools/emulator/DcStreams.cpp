#include "DcStreams.h"

#include <algorithm>
#include <cmath>

#include "EngineLayouts.h"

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
    double ticks = 65536.0 - double(b.timerPrescaler & 0xFFFF);
    double d = b.timerDivider ? double(b.timerDivider) : 1.0;
    switch (b.timerCount) {
    case 0: break;
    case 1: ticks *= 12; break;
    case 2: ticks *= d; break;
    default: ticks *= 12 * d; break;
    }
    return std::max(ticks * 1e-8, 1e-7);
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
        case 27: Finish(); break;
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
            std::vector<uint8_t> bytes;
            double seconds = 0;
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
        return (Done() || m_paused || m_triggerHeld) ? UINT64_MAX : m_nextUs;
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
    bool m_paused = false, m_triggerHeld = false;
};

// The sweep: the instrument steps its ramp one resolution step (p steps in the fast mode)
// per tick and reflects it at the window's vertices; every reading averages the cell current
// over the ticks it spans.
class SweepStream : public PacedStream {
public:
    SweepStream(std::shared_ptr<EmulatedCell> cell, RunBlock block) : PacedStream(std::move(cell), block)
    {
        const RunBlock& b = m_block;
        m_mode = b.transferMode;
        m_res = m_cell->Resolution();
        m_start = m_cell->CellPotential();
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
        if (m_dir > 0) {
            m_high = firstSteps;
            m_low = firstSteps - spanSteps;
        } else {
            m_low = -firstSteps;
            m_high = m_low + spanSteps;
        }
        m_buffered = m_mode == 0 || m_mode == 1 || m_mode == 40 || m_mode == 41 || m_mode == 60 || m_mode == 61;
        m_limit = m_buffered ? long(b.runWordA) : long(m_cell->maxReadings);
        m_iR = b.tail[5] != 0 && (m_mode == 4 || m_mode == 5 || m_mode == 6 || m_mode == 14);
        double c = double(b.averagingShift) * 65536 + double(b.averagingCount);
        if (m_mode == 4 || m_mode == 5) m_n = c * std::max(b.runWordD, 1);
        else if (m_mode == 6) m_n = c;
        else m_n = 1;
        if (m_mode == 14 && m_n <= 0) m_n = 1;
    }
    const char* Name() const override { return "sweep"; }

protected:
    void Reverse() override { m_dir = -m_dir; }
    bool Next(Instrument&, std::vector<uint8_t>& bytes, double& seconds) override
    {
        if (m_count >= m_limit) return false;
        Cell& cell = m_cell->Model();
        double t = Clock();
        double sum = 0;
        double e0 = m_start + double(m_idx) * m_res;
        for (int k = 0; k < m_ticksPerReading; ++k) {
            double e = m_start + double(m_idx) * m_res;
            t += m_period;
            sum += cell.AdvanceTo(t, e, m_period);
            m_idx += m_dir * m_stepPerTick;
            if (m_idx > m_high) {
                m_idx = 2 * m_high - m_idx;
                m_dir = -1;
            } else if (m_idx < m_low) {
                m_idx = 2 * m_low - m_idx;
                m_dir = 1;
            }
        }
        double i = sum / m_ticksPerReading;
        m_cell->Record(t, e0, i);
        seconds = m_period * m_ticksPerReading;
        double scale = m_cell->RangeScale();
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
    int m_mode = 0;
    double m_res = 0.0001, m_start = 0, m_period = 0.001, m_n = 1;
    long m_idx = 0, m_high = 0, m_low = 0, m_limit = 0;
    int m_dir = 1, m_stepPerTick = 1, m_ticksPerReading = 1;
    bool m_iR = false;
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
        if (channel == 1) {
            double scale = self->RangeScale();
            return scale > 0 ? self->CurrentNow() / scale : 0.0;
        }
        if (channel == 2) return self->CellPotential();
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
        self->Model().AdvanceTo(double(i.Now()) / 1e6, self->CellPotential(), 0.01);
        i.StartActivity(std::make_unique<SweepStream>(self, RunBlock::Decode(f.words)));
    });
    return cell;
}

double EmulatedCell::Resolution() const
{
    return inst->State().outputRange == 0 ? 0.0002 : 0.0001;
}

double EmulatedCell::CellPotential() const
{
    if (!frontEnd) return 0;
    AnalogFrontEnd::Physical p = frontEnd->Decode();
    return p.cellOn ? p.mainVolts + p.secondVolts : m_cell->Params().restPotential;
}

double EmulatedCell::RangeScale() const
{
    return frontEnd ? frontEnd->Decode().sensitivity : 1e-6;
}

double EmulatedCell::CurrentNow()
{
    double t = double(inst->Now()) / 1e6;
    if (!frontEnd || !frontEnd->Decode().cellOn) {
        m_cell->IdleTo(std::max(t, m_cell->Time()));
        return 0;
    }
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

void EmulatedCell::Record(double time, double applied, double current)
{
    if (m_samples.size() >= sampleCap) {
        ++samplesDropped;
        return;
    }
    m_samples.push_back({time, applied, m_cell->Interface(), current});
}

}  // namespace emu
