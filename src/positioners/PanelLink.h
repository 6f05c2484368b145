#pragma once
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "link/ComPort.h"

// A command a panel may send and the number of parameter words it takes (-1: any).
struct PanelCommandRow {
    int command;
    int words;
};

// One framed sender per panel: link handshake with the panel's model, then the command
// word, the parameter count and the parameter words, each word low byte first. The panel's
// command table is data; a command it lacks, or a word count that does not match its row, is
// a programming slip and sends nothing.
class PanelLink {
public:
    PanelLink() = default;
    template <size_t N>
    explicit PanelLink(const PanelCommandRow (&table)[N]) : m_table(table), m_tableSize(N) {}
    PanelLink(const PanelCommandRow* table, size_t size) : m_table(table), m_tableSize(size) {}

    CComPort m_port;
    int m_iModel = 2360;
    int m_bLinkOk = 0;  // the last handshake

    // Handshake only; sets m_bLinkOk.
    bool Handshake();
    // Handshake, then the frame. False when the handshake failed (nothing sent) or the
    // command is not the panel's.
    bool Send(int command, std::initializer_list<int> words = {});
    bool Send(int command, const std::vector<int>& words);
    // The frame without a handshake, for senders whose line needs none.
    bool SendFrame(int command, const std::vector<int>& words);

    void WriteWord(int value);
    void WriteByte(int value);
    // One byte within ms; 0xFFFF when none came (a time-out counts as a wrong byte).
    int ReadByteTimed(uint32_t ms);
    // Two bytes, low first, within ms each; -1 when either did not come.
    int ReadWordTimed(uint32_t ms);
    // n bytes within ms each; false (out partly filled) when one did not come.
    bool ReadBytes(uint8_t* out, size_t n, uint32_t ms);

    bool Knows(int command, size_t words) const;

private:
    const PanelCommandRow* m_table = nullptr;  // none: every command goes
    size_t m_tableSize = 0;
};
