/*
 * Keeps a time-stamped list of what the instrument received and did, which other threads can read
 * or wait on. Add stores each entry, writes it to the sink if one is set and wakes the waiters,
 * which test their condition again. One mutex guards both the list and the sink, and readers get
 * copies, so a returned list does not change as logging goes on.
 */
#include "FrameLog.h"

#include <chrono>
#include <cinttypes>

namespace emu {

std::string LogEntry::ToText() const
{
    // Times are kept in microseconds and printed in milliseconds: 1500 becomes 1.500 ms.
    char head[64];
    std::snprintf(head, sizeof head, "%12.3f ms ", double(timeUs) / 1000.0);
    std::string s = head;
    char buf[128];
    switch (kind) {
    case Kind::Handshake:
        std::snprintf(buf, sizeof buf, "handshake code=0x%02X %s", code, accepted ? "accepted" : "refused");
        s += buf;
        break;
    case Kind::Frame:
        std::snprintf(buf, sizeof buf, "frame %d %s", command, counted ? "counted" : "bare");
        s += buf;
        // The brackets set a counted frame without words, shown as "[]", apart from a bare
        // command.
        if (counted) {
            s += " [";
            for (size_t i = 0; i < words.size(); ++i) {
                std::snprintf(buf, sizeof buf, "%s%u", i ? " " : "", unsigned(words[i]));
                s += buf;
            }
            s += "]";
        }
        break;
    case Kind::Control:
        std::snprintf(buf, sizeof buf, "control %d", byte);
        s += buf;
        // The text is appended as a string because its length is not bounded by buf.
        if (!text.empty()) s += " (" + text + ")";
        break;
    case Kind::Stray:
        std::snprintf(buf, sizeof buf, "stray 0x%02X", byte);
        s += buf;
        break;
    case Kind::Reply:
        std::snprintf(buf, sizeof buf, "reply %zu bytes:", bytes.size());
        s += buf;
        // Only the first 32 bytes are printed; the total ahead of them still shows the full
        // length.
        for (size_t i = 0; i < bytes.size() && i < 32; ++i) {
            std::snprintf(buf, sizeof buf, " %02X", bytes[i]);
            s += buf;
        }
        if (bytes.size() > 32) s += " ...";
        break;
    case Kind::Speed:
        std::snprintf(buf, sizeof buf, "speed %d", value);
        s += buf;
        break;
    case Kind::MemoryWrite:
        std::snprintf(buf, sizeof buf, "memory write at %d, %zu bytes", value, bytes.size());
        s += buf;
        break;
    case Kind::Upload:
        std::snprintf(buf, sizeof buf, "upload records=%d data=%d checksum-errors=%d end=%s", records,
                      dataBytes, checksumErrors, endRecord ? "yes" : "no");
        s += buf;
        break;
    case Kind::Abandoned:
        s += "abandoned: " + text;
        break;
    case Kind::Event:
        s += "event: " + text;
        break;
    }
    return s;
}

void FrameLog::Add(LogEntry entry)
{
    {
        std::lock_guard<std::mutex> lock(m_mu);
        if (m_sink) {
            // The line must be made before the entry is moved into the list below. Writing under
            // the lock keeps the sink's lines in the same order as the list.
            std::fprintf(m_sink, "%s\n", entry.ToText().c_str());
            std::fflush(m_sink);
        }
        m_entries.push_back(std::move(entry));
    }
    // Notifying after the lock is released lets a woken waiter take the mutex at once.
    m_cv.notify_all();
}

std::vector<LogEntry> FrameLog::Entries() const
{
    std::lock_guard<std::mutex> lock(m_mu);
    return m_entries;
}

size_t FrameLog::Size() const
{
    std::lock_guard<std::mutex> lock(m_mu);
    return m_entries.size();
}

void FrameLog::Clear()
{
    std::lock_guard<std::mutex> lock(m_mu);
    m_entries.clear();
}

std::vector<LogEntry> FrameLog::Frames() const
{
    std::vector<LogEntry> out;
    std::lock_guard<std::mutex> lock(m_mu);
    for (const auto& e : m_entries)
        if (e.kind == LogEntry::Kind::Frame) out.push_back(e);
    return out;
}

bool FrameLog::WaitFor(const std::function<bool(const std::vector<LogEntry>&)>& pred, int timeoutMs) const
{
    std::unique_lock<std::mutex> lock(m_mu);
    // The condition is tested before any waiting, so entries already logged count, and once more
    // at the timeout. It runs with the mutex held, so pred must use the list it is given and not
    // call back into this log.
    return m_cv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return pred(m_entries); });
}

void FrameLog::SetSink(FILE* file)
{
    // The file is not closed here, so the caller must keep it open while it is set. A null pointer
    // stops the writing.
    std::lock_guard<std::mutex> lock(m_mu);
    m_sink = file;
}

}  // namespace emu
