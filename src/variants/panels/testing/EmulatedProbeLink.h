#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "ProbeStage.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "variants/probe/ProbeGlobals.h"

// The software instrument with its probe stage, for the panels' tests: virtual time, a
// scripted user interface, and the link and probe globals reset on the way in and out. A
// bench attaches the further parts it needs and then calls OpenLink().
struct EmulatedProbeLink {
    EmulatedProbeLink() {
        SetClock(&clock);
        SetUi(&ui);
        ResetLinkGlobals();
        ResetProbeGlobalsForTests();
        emu::Config config;
        config.modelCodes = {0x26};
        inst = std::make_shared<emu::Instrument>(config);
        stage = emu::ProbeStage::Attach(*inst);
    }
    ~EmulatedProbeLink() {
        ResetLinkGlobals();
        ResetProbeGlobalsForTests();
        SetSerialPortFactory({});
        SetUi(nullptr);
        SetClock(nullptr);
    }
    EmulatedProbeLink(const EmulatedProbeLink&) = delete;
    EmulatedProbeLink& operator=(const EmulatedProbeLink&) = delete;

    // The program's link port, on the instrument.
    void OpenLink() {
        SetSerialPortFactory([i = inst] { return std::make_unique<emu::EmulatorPort>(i); });
        SerialPort* port = ReplaceLinkPort();
        EXPECT_TRUE(port && port->Open(1, 115200));
    }

    VirtualClock clock{5000};
    ScriptedUi ui;
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::ProbeStage> stage;
};
