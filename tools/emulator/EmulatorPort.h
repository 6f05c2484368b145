#pragma once
#include <cstdint>
#include <deque>
#include <memory>

#include "Instrument.h"
#include "platform/SerialPort.h"

namespace emu {

// The instrument in-process, behind the SerialPort interface, on the installed Clock: a
// reply becomes readable when (virtual) time reaches its due time, so timings are exact.
class EmulatorPort : public SerialPort {
public:
    explicit EmulatorPort(std::shared_ptr<Instrument> instrument);

    int Open(int comNumber, int baud) override;
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    void Purge() override;
    size_t BytesQueued() override;
    int ReadByte() override;
    int Write(const uint8_t* data, size_t n) override;
    int SetBaud(int baud) override;

    Instrument& Inst() { return *m_inst; }
    std::shared_ptr<Instrument> Shared() { return m_inst; }
    int Baud() const { return m_baud; }
    int OpenCount() const { return m_opens; }
    bool failOpen = false;

private:
    uint64_t NowUs();
    void Pull();

    std::shared_ptr<Instrument> m_inst;
    std::deque<uint8_t> m_in;
    bool m_open = false;
    int m_baud = 0;
    int m_opens = 0;
    bool m_haveTick = false;
    uint32_t m_lastTick = 0;
    uint64_t m_elapsedUs = 0;
};

}  // namespace emu
