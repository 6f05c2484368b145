#pragma once
// A stream of whole cycles of a waveform, repeated until the host's stop byte (27), the
// cell's reading limit or a cycle of no length ends it. A cycle is worked out when it has
// ended, so a stop byte before then leaves nothing in flight.
#include <cmath>
#include <cstdint>
#include <vector>

#include "Instrument.h"

namespace emu {

class CycleStream : public Activity {
public:
    void Start(Instrument& inst, uint64_t nowUs) override
    {
        m_clock = double(nowUs) / 1e6;
        m_nextUs = uint64_t(std::llround((m_clock + Period()) * 1e6));
        Tick(inst, nowUs);
    }
    void Control(Instrument&, int byte, uint64_t) override
    {
        if (byte == 27) Finish();
    }
    void Tick(Instrument& inst, uint64_t nowUs) override
    {
        const double period = Period();
        while (!Done() && nowUs >= m_nextUs) {
            if (m_sent >= m_maxCycles || !(period > 0)) {
                Finish();
                break;
            }
            ++m_sent;
            inst.ReplyAt(RunCycle(m_clock), m_nextUs);
            m_nextUs = uint64_t(std::llround((m_clock + period) * 1e6));
        }
    }
    uint64_t NextWakeUs() const override { return Done() ? UINT64_MAX : m_nextUs; }

protected:
    explicit CycleStream(long maxCycles) : m_maxCycles(maxCycles) {}
    // Seconds of one cycle.
    virtual double Period() const = 0;
    // Runs the cell through the cycle that begins at `clock`, moves `clock` to its end and
    // returns the cycle's bytes.
    virtual std::vector<uint8_t> RunCycle(double& clock) = 0;
    // The cycles begun, the one being worked out included.
    long CyclesSent() const { return m_sent; }

private:
    long m_maxCycles;
    double m_clock = 0;
    uint64_t m_nextUs = 0;
    long m_sent = 0;
};

}  // namespace emu
