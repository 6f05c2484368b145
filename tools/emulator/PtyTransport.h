#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Instrument.h"

namespace emu {

// The instrument behind a pseudo-terminal, served by a thread in real time. The pair is set
// raw before any host opens it, and a descriptor of the slave side stays open, so the pair
// survives the host's close, reopen and purge. Hangup() closes the master: the host sees
// its line drop.
class PtyTransport {
public:
    explicit PtyTransport(std::shared_ptr<Instrument> instrument);
    ~PtyTransport();
    PtyTransport(const PtyTransport&) = delete;
    PtyTransport& operator=(const PtyTransport&) = delete;

    int Start();  // 1 when the pair is open and served
    void Stop();
    void Hangup();
    const std::string& SlavePath() const { return m_slavePath; }
    Instrument& Inst() { return *m_inst; }
    std::shared_ptr<Instrument> Shared() { return m_inst; }
    bool HungUp() const { return m_hungUp; }

    // True when the system offers pseudo-terminals at all.
    static bool Available();

private:
    void Serve();
    uint64_t NowUs() const;

    std::shared_ptr<Instrument> m_inst;
    int m_master = -1;
    int m_slave = -1;
    int m_wake[2] = {-1, -1};
    std::string m_slavePath;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hangupRequest{false};
    std::atomic<bool> m_hungUp{false};
    int64_t m_startNs = 0;
    uint64_t m_advancedUs = 0;  // the instrument's time the serving thread has reached
};

}  // namespace emu
