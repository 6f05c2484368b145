/*
 * Carries bytes between a host and an emulated instrument in the same process. Writes go straight
 * to the instrument, while replies stay there until the clock reaches their due time and Pull
 * moves them into m_in. No thread runs here: BytesQueued, Purge and a ReadByte that finds m_in
 * empty do the pulling.
 */
#include "EmulatorPort.h"

#include "platform/Clock.h"

namespace emu {

EmulatorPort::EmulatorPort(std::shared_ptr<Instrument> instrument) : m_inst(std::move(instrument)) {}

uint64_t EmulatorPort::NowUs()
{
    // Widen the wrapping millisecond tick into a monotonic instrument time.
    uint32_t t = GetTickCount();
    if (!m_haveTick) {
        m_haveTick = true;
        m_lastTick = t;
        m_elapsedUs = 1000;
    }
    // Unsigned subtraction survives the tick's wrap: from 0xFFFFFFF0 to 0x10 is 32 ms, so 32000 us
    // are added.
    m_elapsedUs += uint64_t(uint32_t(t - m_lastTick)) * 1000;
    m_lastTick = t;
    return m_elapsedUs;
}

void EmulatorPort::Pull()
{
    uint64_t now = NowUs();
    m_inst->Advance(now);
    for (uint8_t b : m_inst->TakeDue(now)) m_in.push_back(b);
}

int EmulatorPort::Open(int, int baud)
{
    ++m_opens;
    if (failOpen) return 0;
    m_open = true;
    m_baud = baud;
    m_in.clear();
    m_inst->SetLineSpeed(baud, NowUs());
    return 1;
}

void EmulatorPort::Purge()
{
    // Replies already due are fetched first so that they are dropped too.
    Pull();
    m_in.clear();
}

size_t EmulatorPort::BytesQueued()
{
    if (!m_open) return 0;
    Pull();
    return m_in.size();
}

int EmulatorPort::ReadByte()
{
    if (!m_open) return -1;
    if (m_in.empty()) Pull();
    if (m_in.empty()) return -1;
    int b = m_in.front();
    m_in.pop_front();
    return b;
}

int EmulatorPort::Write(const uint8_t* data, size_t n)
{
    if (!m_open) return 0;
    m_inst->Receive(data, n, NowUs());
    return 1;
}

int EmulatorPort::SetBaud(int baud)
{
    if (!m_open || m_inst->Faults().refuseSpeedChange) return 0;
    m_baud = baud;
    m_inst->SetLineSpeed(baud, NowUs());
    return 1;
}

}  // namespace emu
