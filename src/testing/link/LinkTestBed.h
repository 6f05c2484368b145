#pragma once
// Test bed of the link: emulators placed on chosen COM numbers, the rest absent; virtual
// time; the scripted Ui.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "app/Globals.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"

class EmuBank;

// A port that routes "COM n" to the emulator placed on n, and records its write calls.
class RoutedPort : public SerialPort {
public:
    explicit RoutedPort(EmuBank* bank) : m_bank(bank) {}
    int Open(int comNumber, int baud) override;
    void Close() override { if (m_port) m_port->Close(); }
    bool IsOpen() const override { return m_port && m_port->IsOpen(); }
    void Purge() override { if (m_port) m_port->Purge(); }
    size_t BytesQueued() override { return m_port ? m_port->BytesQueued() : 0; }
    int ReadByte() override { return m_port ? m_port->ReadByte() : -1; }
    int Write(const uint8_t* data, size_t n) override;
    int SetBaud(int baud) override { return m_port ? m_port->SetBaud(baud) : 0; }
    int OpenError() const override { return m_error; }

private:
    EmuBank* m_bank;
    std::shared_ptr<emu::EmulatorPort> m_port;
    int m_com = 0;
    int m_error = 0;
};

class EmuBank {
public:
    EmuBank()
    {
        SetSerialPortFactory([this] { return std::make_unique<RoutedPort>(this); });
        Refresh();
    }
    ~EmuBank()
    {
        SetSerialPortFactory({});
        for (int n = 1; n <= 12; ++n) unsetenv(("QEL_COM" + std::to_string(n)).c_str());
    }
    emu::Instrument& Place(int com, emu::Config cfg = emu::Config())
    {
        insts[com] = std::make_shared<emu::Instrument>(std::move(cfg));
        ports.erase(com);
        Refresh();
        return *insts[com];
    }
    emu::Instrument& At(int com) { return *insts.at(com); }
    // Present numbers map to a device that exists, absent ones to a path that does not.
    void Refresh()
    {
        for (int n = 1; n <= 12; ++n) {
            std::string var = "QEL_COM" + std::to_string(n);
            setenv(var.c_str(), insts.count(n) ? "/dev/null" : ("/nonexistent/qel-test-com" + std::to_string(n)).c_str(), 1);
        }
    }
    std::map<int, std::shared_ptr<emu::Instrument>> insts;
    std::map<int, std::vector<size_t>> writes;  // sizes of the write calls per number
    std::map<int, int> opens;
    std::set<int> inUse;  // present, but held by another program
    std::map<int, std::shared_ptr<emu::EmulatorPort>> ports;
    std::map<int, int> bauds;
};

inline int RoutedPort::Open(int comNumber, int baud)
{
    m_com = comNumber;
    ++m_bank->opens[comNumber];
    auto it = m_bank->insts.find(comNumber);
    if (it == m_bank->insts.end() || m_bank->inUse.count(comNumber)) {
        m_error = it == m_bank->insts.end() ? kPortCannotOpen : kPortInUse;
        return 0;
    }
    m_error = kPortOpened;
    // One port object per number, so the instrument's time runs on across reopenings.
    std::shared_ptr<emu::EmulatorPort>& port = m_bank->ports[comNumber];
    if (!port) port = std::make_shared<emu::EmulatorPort>(it->second);
    m_port = port;
    m_bank->bauds[comNumber] = baud;
    return m_port->Open(comNumber, baud);
}

inline int RoutedPort::Write(const uint8_t* data, size_t n)
{
    if (!m_port) return 0;
    m_bank->writes[m_com].push_back(n);
    return m_port->Write(data, n);
}

// Virtual time, scripted Ui, link state at its start.
class LinkBed : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetClock(&clock);
        ResetLinkGlobals();
        ResetCalibrationGlobals();
        ui = std::make_unique<ScriptedUi>();
        bank = std::make_unique<EmuBank>();
    }
    void TearDown() override
    {
        ResetLinkGlobals();
        bank.reset();
        ui.reset();
        SetClock(nullptr);
    }
    uint32_t Now() { return clock.TickCount(); }
    std::vector<emu::LogEntry> Frames(int com) { return bank->At(com).Log().Frames(); }

    VirtualClock clock{5000};
    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<EmuBank> bank;
};
