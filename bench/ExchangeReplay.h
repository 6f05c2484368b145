#pragma once
// Splits a run against the in-process instrument into its two sides. A run is made once with
// the program's link going through a recording port; then the program's side is timed alone,
// reading the recorded bytes as fast as its loop takes them, and the instrument's side alone,
// answering the recorded writes at their recorded times with nobody reading.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/SerialPort.h"

namespace benchreplay {

// One write of the program and the bytes it read before its next write, with the ticks of
// the write and of the last byte read.
struct Exchange {
    std::vector<uint8_t> wrote, read;
    uint32_t wroteTick = 0, doneTick = 0;
};

struct Recording {
    std::vector<Exchange> exchanges;
    int baud = 0;
    uint32_t openTick = 0;

    bool Empty() const { return exchanges.empty(); }
    size_t ReadBytes() const
    {
        size_t n = 0;
        for (const Exchange& e : exchanges) n += e.read.size();
        return n;
    }
    // The instrument's time at `tick`, as its in-process port counts it from the open.
    uint64_t InstrumentUs(uint32_t tick) const { return 1000 + uint64_t(uint32_t(tick - openTick)) * 1000; }
};

// Passes everything to the instrument's port and keeps the exchange.
class RecordingPort : public SerialPort {
public:
    RecordingPort(std::unique_ptr<SerialPort> inner, Recording& log) : m_inner(std::move(inner)), m_log(log) {}
    int Open(int com, int baud) override
    {
        m_log.baud = baud;
        m_log.openTick = GetTickCount();
        return m_inner->Open(com, baud);
    }
    void Close() override { m_inner->Close(); }
    bool IsOpen() const override { return m_inner->IsOpen(); }
    void Purge() override { m_inner->Purge(); }
    size_t BytesQueued() override { return m_inner->BytesQueued(); }
    int ReadByte() override
    {
        const int b = m_inner->ReadByte();
        if (b >= 0) {
            if (m_log.exchanges.empty()) m_log.exchanges.emplace_back();
            m_log.exchanges.back().read.push_back(uint8_t(b));
            m_log.exchanges.back().doneTick = GetTickCount();
        }
        return b;
    }
    int Write(const uint8_t* data, size_t n) override
    {
        const uint32_t now = GetTickCount();
        m_log.exchanges.push_back(Exchange{std::vector<uint8_t>(data, data + n), {}, now, now});
        return m_inner->Write(data, n);
    }
    int SetBaud(int baud) override { return m_inner->SetBaud(baud); }

private:
    std::unique_ptr<SerialPort> m_inner;
    Recording& m_log;
};

// Answers each write with the bytes the program read after it when recorded, at once. A
// write that differs from the recording is counted (the replay then no longer fits the run).
class ReplayPort : public SerialPort {
public:
    ReplayPort(const Recording& log, long& mismatches) : m_log(log.exchanges), m_mismatches(mismatches) {}
    int Open(int, int) override
    {
        m_open = true;
        if (m_next == 0 && !m_log.empty() && m_log[0].wrote.empty()) Queue(m_log[m_next++]);
        return 1;
    }
    void Close() override { m_open = false; }
    bool IsOpen() const override { return m_open; }
    void Purge() override {}  // the recording holds only the bytes the program took
    size_t BytesQueued() override { return m_in.size() - m_pos; }
    int ReadByte() override { return m_pos < m_in.size() ? m_in[m_pos++] : -1; }
    int Write(const uint8_t* data, size_t n) override
    {
        if (m_next < m_log.size() && m_log[m_next].wrote.size() == n &&
            std::equal(data, data + n, m_log[m_next].wrote.begin()))
            Queue(m_log[m_next++]);
        else
            ++m_mismatches;
        return 1;
    }
    int SetBaud(int) override { return 1; }
    // Exchanges the program did not come to.
    size_t Unplayed() const { return m_log.size() - m_next; }

private:
    void Queue(const Exchange& e)
    {
        if (m_pos == m_in.size()) m_in.clear(), m_pos = 0;
        m_in.insert(m_in.end(), e.read.begin(), e.read.end());
    }
    const std::vector<Exchange>& m_log;
    long& m_mismatches;
    std::vector<uint8_t> m_in;
    size_t m_pos = 0, m_next = 0;
    bool m_open = false;
};

// An instrument with its front end and a cell, served on no port.
struct CellRig {
    explicit CellRig(const emu::CellParams& params)
        : inst(std::make_shared<emu::Instrument>()),
          fe(emu::AnalogFrontEnd::Attach(*inst)),
          signals(emu::AttachCellSignals(*inst, fe)),
          cell(emu::EmulatedCell::Attach(*inst, fe, params))
    {
    }
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> signals;
    std::shared_ptr<emu::EmulatedCell> cell;
};

// The link opened at `baud` on a recording port around the in-process instrument `inst`.
inline bool RecordLink(const std::shared_ptr<emu::Instrument>& inst, Recording& log, int baud)
{
    log = Recording{};
    SetSerialPortFactory([inst, &log] {
        return std::make_unique<RecordingPort>(std::make_unique<emu::EmulatorPort>(inst), log);
    });
    SerialPort* port = ReplaceLinkPort();
    return port && port->Open(1, baud);
}

// The link opened on a port replaying `log`; its writes that leave the recording are counted
// in `mismatches`.
inline bool ReplayLink(const Recording& log, long& mismatches)
{
    SetSerialPortFactory([&log, &mismatches] { return std::make_unique<ReplayPort>(log, mismatches); });
    SerialPort* port = ReplaceLinkPort();
    return port && port->Open(1, log.baud);
}

// The instrument's side of a recorded run: each write handed to `inst` at its recorded time,
// the instrument brought to the time the program took its last reply byte, and what came due
// taken. The bytes the instrument sent.
inline size_t AnswerRecordedWrites(emu::Instrument& inst, const Recording& log)
{
    size_t sent = 0;
    inst.SetLineSpeed(log.baud, log.InstrumentUs(log.openTick));
    for (const Exchange& e : log.exchanges) {
        if (!e.wrote.empty()) inst.Receive(e.wrote.data(), e.wrote.size(), log.InstrumentUs(e.wroteTick));
        const uint64_t done = log.InstrumentUs(std::max(e.doneTick, e.wroteTick));
        inst.Advance(done);
        sent += inst.TakeDue(done).size();
    }
    return sent;
}

}  // namespace benchreplay
