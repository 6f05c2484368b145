#pragma once
// The line to the instrument in process, one time base for all its openings: a program that
// opens it after another finds the instrument as far on as the time that passed, as on a real
// line.
#include <memory>

#include "EmulatorPort.h"
#include "platform/SerialPort.h"

class OneLine : public SerialPort {
public:
    explicit OneLine(std::shared_ptr<emu::EmulatorPort> line) : m_line(std::move(line)) {}
    int Open(int com, int baud) override {
        m_open = m_line->Open(com, baud) == 1;
        return m_open ? 1 : 0;
    }
    void Close() override {
        if (m_open) m_line->Close();
        m_open = false;
    }
    bool IsOpen() const override { return m_open; }
    void Purge() override {
        if (m_open) m_line->Purge();
    }
    size_t BytesQueued() override { return m_open ? m_line->BytesQueued() : 0; }
    int ReadByte() override { return m_open ? m_line->ReadByte() : -1; }
    int Write(const uint8_t* data, size_t n) override {
        return m_open ? m_line->Write(data, n) : 0;
    }
    int SetBaud(int baud) override { return m_open ? m_line->SetBaud(baud) : 0; }

private:
    std::shared_ptr<emu::EmulatorPort> m_line;
    bool m_open = false;
};
