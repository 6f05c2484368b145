/*
 * Turns commands into low-byte-first words on the serial port and reads timed replies. Send checks
 * the table, shakes hands and writes the frame; SendFrame omits the handshake. The readers judge a
 * time-out by the port's flag, not by the byte returned.
 */
#include "positioners/PanelLink.h"

bool PanelLink::Handshake() {
    // Copied on each handshake, so a model changed between sends takes effect.
    m_port.m_nModel = m_iModel;
    m_bLinkOk = m_port.Handshake();
    return m_bLinkOk != 0;
}

bool PanelLink::Knows(int command, size_t words) const {
    if (!m_table) return true;
    for (size_t i = 0; i < m_tableSize; ++i)
        if (m_table[i].command == command)
            return m_table[i].words < 0 || size_t(m_table[i].words) == words;
    return false;
}

bool PanelLink::Send(int command, std::initializer_list<int> words) {
    return Send(command, std::vector<int>(words));
}

bool PanelLink::Send(int command, const std::vector<int>& words) {
    // Checked before the handshake, so a refused command puts no byte on the line and leaves
    // m_bLinkOk unchanged.
    if (!Knows(command, words.size())) return false;
    if (!Handshake()) return false;
    return SendFrame(command, words);
}

bool PanelLink::SendFrame(int command, const std::vector<int>& words) {
    if (!Knows(command, words.size())) return false;
    WriteWord(command);
    WriteWord(int(words.size()));
    for (int w : words) WriteWord(w);
    return true;
}

void PanelLink::WriteWord(int value) {
    m_port.WriteByte(value & 0xFF);
    // 5121 is 0x1401 and goes out as 0x01, 0x14.
    m_port.WriteByte((value >> 8) & 0xFF);
}

void PanelLink::WriteByte(int value) { m_port.WriteByte(value & 0xFF); }

int PanelLink::ReadByteTimed(uint32_t ms) { return m_port.ReadByteTimed(ms); }

int PanelLink::ReadWordTimed(uint32_t ms) {
    const int lo = m_port.ReadByteTimed(ms);
    if (m_port.m_bTimedOut) return -1;
    const int hi = m_port.ReadByteTimed(ms);
    if (m_port.m_bTimedOut) return -1;
    return (hi << 8) | lo;
}

bool PanelLink::ReadBytes(uint8_t* out, size_t n, uint32_t ms) {
    for (size_t k = 0; k < n; ++k) {
        const int b = m_port.ReadByteTimed(ms);
        if (m_port.m_bTimedOut) return false;
        out[k] = uint8_t(b);
    }
    return true;
}
