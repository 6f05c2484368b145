#pragma once
// A settings folder of its own for a benchmark, removed with everything in it when it ends;
// the program's services as a test bed installs them: a scripted Ui, a port that opens, a
// virtual clock.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"

class ScratchHome {
public:
    ScratchHome() {
        char tmpl[] = "/tmp/qel_bench_XXXXXX";
        if (mkdtemp(tmpl)) m_path = tmpl;
        if (Ok()) setenv("QEL_HOME", m_path.c_str(), 1);
        Locations::ResetForTests();
        SetUi(&m_ui);
        SetSerialPortFactory([] { return std::make_unique<FakeSerialPort>(); });
        SetClock(&m_clock);
    }
    ~ScratchHome() {
        SetClock(nullptr);
        SetSerialPortFactory({});
        SetUi(nullptr);
        unsetenv("QEL_HOME");
        Locations::ResetForTests();
        std::error_code ec;
        if (!m_path.empty()) std::filesystem::remove_all(m_path, ec);
    }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;
    bool Ok() const { return !m_path.empty(); }
    const std::string& Path() const { return m_path; }
    ScriptedUi& Ui() { return m_ui; }
    // Milliseconds the program has slept on its clock so far.
    uint32_t Slept() { return m_clock.TickCount(); }

private:
    std::string m_path;
    ScriptedUi m_ui;
    // The start sleeps 60 ms after opening the port, for the line to settle: on the wall
    // clock that wait was nine tenths of a start, the same at every data length. The
    // program's sleeps pass on a virtual clock and are counted apart (slept_ms).
    VirtualClock m_clock;
};
