#pragma once
// Test bench of the service routines: the software instrument in process on virtual time,
// the link open on it, a scripted Ui and the calibration values at their start.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "AnalogFrontEnd.h"
#include "EmulatorPort.h"
#include "Instrument.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "positioners/PanelOpeners.h"

class ServiceBench : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegisterPanelOpeners();  // as the program does at start
        Start(emu::Config());
    }
    void TearDown() override
    {
        ui.reset();
        ResetLinkGlobals();
        SetSerialPortFactory({});
        SetClock(nullptr);
        ResetCalibrationGlobals();
    }
    // A fresh instrument of this configuration on the link.
    void Start(const emu::Config& cfg)
    {
        SetClock(&clock);
        ResetLinkGlobals();
        ResetCalibrationGlobals();
        ui.reset();
        ui = std::make_unique<ScriptedUi>();
        inst = std::make_shared<emu::Instrument>(cfg);
        fe = emu::AnalogFrontEnd::Attach(*inst);
        SetSerialPortFactory([i = inst] { return std::make_unique<emu::EmulatorPort>(i); });
        SerialPort* port = ReplaceLinkPort();
        ASSERT_TRUE(port && port->Open(1, 115200));
    }
    // The frames the instrument saw, one "command:w1,w2,..." per frame.
    std::vector<std::string> FrameTexts() const
    {
        std::vector<std::string> out;
        for (const emu::LogEntry& e : inst->Log().Frames()) {
            std::string s = std::to_string(e.command) + ":";
            for (size_t k = 0; k < e.words.size(); ++k) s += (k ? "," : "") + std::to_string(e.words[k]);
            out.push_back(s);
        }
        return out;
    }

    VirtualClock clock{5000};
    std::unique_ptr<ScriptedUi> ui;
    std::shared_ptr<emu::Instrument> inst;
    std::shared_ptr<emu::AnalogFrontEnd> fe;
};
