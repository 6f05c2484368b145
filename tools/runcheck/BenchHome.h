#pragma once
// What every bench of qel-runcheck starts from: a private program folder, the virtual clock,
// the engine's, link's and calibration globals as a fresh program has them, and a scripted
// user; on its end the link is closed and the folder removed.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <system_error>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "app/Globals.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "run/RunBuffers.h"
#include "run/RunFlags.h"

namespace runcheck {

class BenchHome {
public:
    BenchHome()
    {
        char tmpl[] = "/tmp/qel_runcheck_XXXXXX";
        if (mkdtemp(tmpl)) m_home = tmpl;
        setenv("QEL_HOME", m_home.c_str(), 1);
        Locations::ResetForTests();
        SetClock(&m_clock);
        ResetGlobalsForTests();
        g_nDataLength = RunBuffers::kMinDataLength;
        ResetLinkGlobals();
        ResetCalibrationGlobals();
        ResetRunFlags();
        m_ui = std::make_unique<ScriptedUi>();
    }
    ~BenchHome()
    {
        ResetLinkGlobals();
        SetSerialPortFactory({});
        SetClock(nullptr);
        m_ui.reset();
        std::error_code ec;
        if (!m_home.empty()) std::filesystem::remove_all(m_home, ec);
    }
    BenchHome(const BenchHome&) = delete;
    BenchHome& operator=(const BenchHome&) = delete;

    // The link opened at 115200 baud on an in-process port to `inst`.
    static void ServeInProcess(const std::shared_ptr<emu::Instrument>& inst)
    {
        SetSerialPortFactory([keep = inst] { return std::make_unique<emu::EmulatorPort>(keep); });
        if (SerialPort* port = ReplaceLinkPort()) port->Open(1, 115200);
    }
    // The message boxes the runs have shown so far.
    int Boxes() const { return int(m_ui->boxes.size()); }

private:
    VirtualClock m_clock{1000};
    std::unique_ptr<ScriptedUi> m_ui;
    std::string m_home;
};

}  // namespace runcheck
