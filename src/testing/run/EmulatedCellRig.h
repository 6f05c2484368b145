#pragma once
// Test support: the software instrument with its front end and electrochemical cell, served
// in process or behind a real pseudo-terminal that the program opens as COM1.
#include <stdlib.h>

#include <memory>

#include "AnalogFrontEnd.h"
#include "CellSignals.h"
#include "DcStreams.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "PtyTransport.h"
#include "link/LinkGlobals.h"
#include "platform/SerialPort.h"
#include "platform/TermiosSerialPort.h"

struct EmulatedCellRig {
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
    std::shared_ptr<emu::CellSignals> cellSignals;
    std::shared_ptr<emu::EmulatedCell> cell;
    std::unique_ptr<emu::PtyTransport> pty;

    void MakeInstrument(emu::Config config = emu::Config()) {
        inst = std::make_shared<emu::Instrument>(std::move(config));
        fe = emu::AnalogFrontEnd::Attach(*inst);
        cellSignals = emu::AttachCellSignals(*inst, fe);
        cell = emu::EmulatedCell::Attach(*inst, fe, emu::CellParams());
    }
    // Ports the program opens answer from the instrument in process, on the host's clock.
    void ServeInProcess() {
        SetSerialPortFactory([i = inst] { return std::make_unique<emu::EmulatorPort>(i); });
    }
    // Serves the instrument on a pseudo-terminal named as COM1; 0 when none can be opened.
    int ServeOnPty() {
        pty = std::make_unique<emu::PtyTransport>(inst);
        if (pty->Start() != 1) return 0;
        setenv("QEL_COM1", pty->SlavePath().c_str(), 1);
        SetSerialPortFactory([] { return std::make_unique<TermiosSerialPort>(); });
        return 1;
    }
    void StopServing() {
        if (pty) pty->Stop();
        pty.reset();
        unsetenv("QEL_COM1");
    }
    // Serves on a pseudo-terminal and opens the program's link port on it; false when either fails.
    bool LinkOverPty() { return ServeOnPty() == 1 && OpenLinkPort(); }
    // Serves in process and opens the program's link port; false when it would not open.
    bool LinkInProcess() {
        ServeInProcess();
        return OpenLinkPort();
    }
    static bool OpenLinkPort() {
        SerialPort* port = ReplaceLinkPort();
        return port && port->Open(1, 115200);
    }
    // The link port closed and the instrument no longer served.
    void Unlink() {
        CloseLinkPort();
        StopServing();
    }
    ~EmulatedCellRig() { StopServing(); }
};
