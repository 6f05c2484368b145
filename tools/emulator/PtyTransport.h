#pragma once
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Instrument.h"

namespace emu {

// The instrument behind a pseudo-terminal, served by a thread in real time. The pair is set
// raw before any host opens it, and a descriptor of the slave side stays open, so the pair
// survives the host's close, reopen and purge. Hangup() closes the master: the host sees
// its line drop. With line-returns set, the line comes back that long after (a new pair, as a
// serial adapter plugged in again is a new device): a link path set before Start stands for
// the line as a device name does, gone while the line is down and then naming the new pair.
class PtyTransport {
public:
    explicit PtyTransport(std::shared_ptr<Instrument> instrument);
    ~PtyTransport();
    PtyTransport(const PtyTransport&) = delete;
    PtyTransport& operator=(const PtyTransport&) = delete;

    // Before Start: a symbolic link kept to the pair's slave side while the line is up.
    void SetLinkPath(std::string path) { m_linkPath = std::move(path); }
    int Start();  // 1 when the pair is open and served
    void Stop();
    void Hangup();
    std::string SlavePath() const;
    // The link path when one is set, else the slave side's.
    std::string LinePath() const;
    // Times the line came back after a hang-up.
    int LineReturns() const { return m_returns; }
    Instrument& Inst() { return *m_inst; }
    std::shared_ptr<Instrument> Shared() { return m_inst; }
    bool HungUp() const { return m_hungUp; }

    // True when the system offers pseudo-terminals at all.
    static bool Available();

private:
    void Serve();
    uint64_t NowUs() const;
    // A new pair (and the link to it); 1 when open.
    int OpenPair();
    void ClosePair();

    std::shared_ptr<Instrument> m_inst;
    int m_master = -1;
    int m_slave = -1;
    int m_wake[2] = {-1, -1};
    mutable std::mutex m_pathMu;
    std::string m_slavePath;
    std::string m_linkPath;
    std::atomic<int> m_returns{0};
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_hangupRequest{false};
    std::atomic<bool> m_hungUp{false};
    int64_t m_startNs = 0;
    uint64_t m_advancedUs = 0;  // the instrument's time the serving thread has reached
};

}  // namespace emu
