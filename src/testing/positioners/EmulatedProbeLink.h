#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "ProbeStage.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "probe/ProbeGlobals.h"
#include "testing/positioners/EmulatedPanelLink.h"

// A piezo calibration record as the instrument keeps it: the two sensor readings, three
// bytes each, and the range in hundredths of a micrometre, all low byte first.
inline std::vector<uint8_t> PiezoRecordBytes(uint32_t low, uint32_t high, int hundredths) {
    return {uint8_t(low),       uint8_t(low >> 8),   uint8_t(low >> 16), uint8_t(high),
            uint8_t(high >> 8), uint8_t(high >> 16), uint8_t(hundredths), uint8_t(hundredths >> 8)};
}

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
        ReleaseBenchHooks();
    }
    EmulatedProbeLink(const EmulatedProbeLink&) = delete;
    EmulatedProbeLink& operator=(const EmulatedProbeLink&) = delete;

    // The program's link port, on the instrument.
    void OpenLink() {
        EXPECT_TRUE(OpenLinkOn(inst));
    }

    // Puts a record where command 112 finds it.
    void Store(int address, const std::vector<uint8_t>& rec) {
        for (size_t k = 0; k < rec.size(); ++k) inst->Memory()[inst->MemoryOffset(address) + k] = rec[k];
    }

    VirtualClock clock{5000};
    ScriptedUi ui;
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::ProbeStage> stage;
};
