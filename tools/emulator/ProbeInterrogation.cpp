/*
 * Takes over commands 13 and 16 when they address the probe and streams the tip's current in place
 * of the cell's. The installed handlers check the channel word of the last command 10 and the run
 * block's mark, then either pass the frame to the handler found before them or start a TipRun. The
 * run decodes the block into a sweep or a two-level step series, keeps its own clock in seconds
 * and, when ticked, sends the readings that have come due. Attach it after the cell's handlers are
 * registered, since they are looked up once.
 */
#include "ProbeInterrogation.h"

#include <algorithm>
#include <cmath>

#include "EngineLayouts.h"

namespace emu {

namespace {

constexpr int kSubstrateMark = 99;  // word 35 of the substrate's run block

int ReadingBytes(int mode)
{
    switch (mode) {
    case 3: return 3;
    case 4: return 4;
    case 5: return 5;
    default: return 2;
    }
}

// One run of the tip: readings paced by the block's timer until the host's 27 (or, for the
// steps, the block's point count).
class TipRun : public Activity {
public:
    TipRun(std::shared_ptr<ProbeTip> tip, const RunBlock& b, bool steps) : m_tip(std::move(tip)), m_steps(steps)
    {
        m_mode = b.transferMode;
        // The floor keeps the clock moving: Tick loops until the next reading lies in the future,
        // so a zero period would never leave it.
        m_period = std::max(TimerPeriodSeconds(b.timerReload, b.timerMode, b.timerDivider), 1e-7);
        const AnalogFrontEnd::Physical p = m_tip->fe->Decode();
        m_offset = p.secondVolts;
        const double c = double(b.averagingShift) * 65536 + double(b.averagingCount);
        if (steps) {
            m_res = m_tip->fe->OutputResolution();
            m_codes[0] = int(b.stepB >> 16);
            m_codes[1] = int(b.stepB & 0xFFFF);
            m_perStep = std::max(b.runWordB, 1);
            m_total = long(b.runWordA);
            // In modes 3 to 5 a reading is a sum over c conversions. Tick makes one conversion and
            // multiplies it by this factor; the other modes send the single conversion.
            m_n = m_mode == 3 || m_mode == 4 || m_mode == 5 ? std::max(c, 1.0) : 1.0;
            m_ticks = 1;
        } else {
            // One output step of 1 mV / word 21 per tick, a reading per millivolt, reflected
            // at the ends of the window (words 18, 19 in mV) as the cell's sweep is.
            m_ticks = std::max(b.runWordD, 1);
            m_res = 0.001 / m_ticks;
            m_start = p.mainVolts + p.secondVolts;
            m_dir = b.initPN ? 1 : -1;
            const long first = long(b.runWordB) * m_ticks, span = long(b.runWordC) * m_ticks;
            // The first leg covers word B in the starting direction, whichever that is. With B
            // 300, C 500 and 2 ticks per mV, an upward run moves between -400 and 600, a downward
            // one between -600 and 400.
            m_high = m_dir > 0 ? first : span - first;
            m_low = m_high - span;
            m_n = m_mode == 4 || m_mode == 5 ? std::max(c * m_ticks, 1.0) : 1.0;
            m_total = -1;
        }
        // A held run has no wake time and sends nothing until byte 17, which also restarts the
        // clock, so the first reading comes one interval after the trigger.
        m_held = b.trigger == 2;
    }
    const char* Name() const override { return m_steps ? "probe-steps" : "probe-sweep"; }
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_clock = double(nowUs) / 1e6;
        if (!m_held) Tick(inst, nowUs);
    }
    void Control(Instrument& inst, int byte, uint64_t nowUs) override
    {
        if (byte == 27) Finish();
        if (byte == 17 && m_held) {
            m_held = false;
            m_clock = double(nowUs) / 1e6;
            Tick(inst, nowUs);
        }
    }
    uint64_t NextWakeUs() const override
    {
        // Must stay the same expression as the loop condition in Tick, rounding included, or a
        // wake could arrive just before its reading counts as due.
        return Done() || m_held ? UINT64_MAX : uint64_t(std::llround((m_clock + m_period * m_ticks) * 1e6));
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        while (!Done() && !m_held && uint64_t(std::llround((m_clock + m_period * m_ticks) * 1e6)) <= nowUs) {
            // Tested only when a further reading would be due, so a series of 3 points ends one
            // interval after its third reading.
            if (m_total >= 0 && m_count >= m_total) {
                Finish();
                return;
            }
            double sum = 0;
            // Each Potential call moves the sweep on by one tick, so it must be called exactly
            // once per tick; the reading is the mean current over them.
            for (int k = 0; k < m_ticks; ++k) sum += m_tip->TipCurrent(Potential());
            m_clock += m_period * m_ticks;
            const double s = m_tip->params.sensitivity > 0 ? m_tip->params.sensitivity
                                                           : m_tip->fe->Decode().rangeSensitivity;
            const double volts = s > 0 ? sum / m_ticks / s : 0.0;
            const uint64_t code = uint64_t(inst.ConversionSum(0, volts, 1));
            const uint64_t total = uint64_t(std::llround(double(code) * m_n));
            std::vector<uint8_t> out;
            for (int b = 0; b < ReadingBytes(m_mode); ++b) out.push_back(uint8_t(total >> (8 * b)));
            inst.ReplyAt(std::move(out), uint64_t(std::llround(m_clock * 1e6)));
            ++m_count;
        }
    }

private:
    // The potential of the present tick, then the next tick's.
    double Potential()
    {
        if (m_steps) {
            // The level changes every m_perStep readings: with 5, readings 0 to 4 use the first
            // code, 5 to 9 the second, then the first again. Code 32768 is zero volts before the
            // offset.
            const int code = m_codes[(m_count / m_perStep) % 2];
            return (code - 32768) * m_res + m_offset;
        }
        const double e = m_start + double(m_idx) * m_res;
        m_idx += m_dir;
        ReflectIntoWindow(m_idx, m_dir, m_low, m_high);
        return e;
    }

    std::shared_ptr<ProbeTip> m_tip;
    bool m_steps = false, m_held = false;
    int m_mode = 2, m_ticks = 1, m_perStep = 1, m_dir = 1;
    int m_codes[2] = {32768, 32768};
    long m_count = 0, m_total = -1, m_idx = 0, m_high = 0, m_low = 0;
    double m_period = 0.001, m_res = 0.0001, m_offset = 0, m_start = 0, m_n = 1, m_clock = 0;
};

}  // namespace

void AttachProbeInterrogation(Instrument& inst, std::shared_ptr<ProbeTip> tip)
{
    // The handlers don't keep the tip alive, but a running TipRun does. Once the tip is gone,
    // frames go to the earlier handler.
    std::weak_ptr<ProbeTip> weak = tip;
    for (int command : {13, 16}) {
        const Instrument::Handler before = inst.HandlerFor(command);
        inst.RegisterHandler(command, [weak, before, command](Instrument& i, const Instrument::Frame& f) {
            auto self = weak.lock();
            const RunBlock b = RunBlock::Decode(f.words);
            const auto channel = i.State().lastWords.find(10);
            const bool probeChannel =
                channel != i.State().lastWords.end() && !channel->second.empty() && channel->second[0] == 1;
            if (!self || !probeChannel || b.tail[6] == kSubstrateMark) {
                if (before) before(i, f);
                return;
            }
            i.State().lastWords[command] = f.words;
            i.StartActivity(std::make_unique<TipRun>(self, b, command == 16));
        });
    }
}

}  // namespace emu
