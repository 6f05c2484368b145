#pragma once
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace emu {

// What the instrument saw and said, with its time. Tests read it as a list and wait on
// it; qel-emu writes it as text lines.
struct LogEntry {
    enum class Kind {
        Handshake,    // code, accepted
        Frame,        // command, counted, words
        Control,      // byte (27, 19, 17, 18), text: the activity it reached
        Stray,        // byte that belongs to nothing (or arrived while the line was silent)
        Reply,        // bytes sent back
        Speed,        // value = new line speed
        MemoryWrite,  // value = address, bytes
        Upload,       // records, dataBytes, checksumErrors, endRecord
        Abandoned,    // a frame given up (stall, absurd count, bad exchange byte); text says why
        Event,        // text (trigger, reset, hang-up ...)
    };
    Kind kind = Kind::Event;
    uint64_t timeUs = 0;
    int command = -1;
    bool counted = false;
    std::vector<uint16_t> words;
    int code = -1;
    bool accepted = false;
    int byte = -1;
    int value = 0;
    std::vector<uint8_t> bytes;
    int records = 0, dataBytes = 0, checksumErrors = 0;
    bool endRecord = false;
    std::string text;

    std::string ToText() const;
};

class FrameLog {
public:
    void Add(LogEntry entry);
    std::vector<LogEntry> Entries() const;
    size_t Size() const;
    void Clear();
    // Frames only (the command numbers in order), a common assertion.
    std::vector<LogEntry> Frames() const;
    // Waits (real time) until `pred` holds for the entries; true when it did in time.
    bool WaitFor(const std::function<bool(const std::vector<LogEntry>&)>& pred, int timeoutMs) const;
    // Every entry from now on is also written to `file` as a text line (flushed).
    void SetSink(FILE* file);

private:
    mutable std::mutex m_mu;
    mutable std::condition_variable m_cv;
    std::vector<LogEntry> m_entries;
    FILE* m_sink = nullptr;
};

}  // namespace emu
