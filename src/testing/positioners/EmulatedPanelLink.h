#pragma once
// The program's link port on a software instrument, as the panels' benches open and close it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "platform/Ui.h"
#include "series/SeriesCalibration.h"

// The link port opened on `inst`; false when it would not open.
inline bool OpenLinkOn(const std::shared_ptr<emu::Instrument>& inst) {
    SetSerialPortFactory([i = inst] { return std::make_unique<emu::EmulatorPort>(i); });
    SerialPort* port = ReplaceLinkPort();
    return port && port->Open(1, 115200);
}

// The port factory, the user interface and the clock back to the program's own.
inline void ReleaseBenchHooks() {
    SetSerialPortFactory({});
    SetUi(nullptr);
    SetClock(nullptr);
}

// The frames the instrument got, each "command:word,word,...".
inline std::vector<std::string> FrameTexts(emu::Instrument& inst) {
    std::vector<std::string> out;
    for (const emu::LogEntry& e : inst.Log().Frames()) {
        std::string s = std::to_string(e.command) + ":";
        for (size_t k = 0; k < e.words.size(); ++k) s += (k ? "," : "") + std::to_string(e.words[k]);
        out.push_back(s);
    }
    return out;
}

// A panel's bench on the software instrument, on virtual time: the link globals (with
// `seriesCalibration`, the series calibration too) reset around each test. The bench makes
// `inst` and opens the link on it.
class InstrumentBench : public ::testing::Test {
protected:
    explicit InstrumentBench(bool seriesCalibration = false) : m_seriesCalibration(seriesCalibration) {}
    void SetUp() override {
        SetClock(&clock);
        ResetLinkGlobals();
        if (m_seriesCalibration) ResetSeriesCalibration();
    }
    void TearDown() override {
        ResetLinkGlobals();
        if (m_seriesCalibration) ResetSeriesCalibration();
        SetSerialPortFactory({});
        SetClock(nullptr);
    }
    // The models of the series benches announce the code the link gives a model outside its table.
    static emu::Config SeriesConfig() {
        emu::Config config;
        config.modelCodes = {0x23, 0x00};
        return config;
    }
    VirtualClock clock{5000};
    std::shared_ptr<emu::Instrument> inst;

private:
    bool m_seriesCalibration;
};

// The same with a scripted user interface that the panel's messages and dialogs go to.
class UiInstrumentBench : public InstrumentBench {
protected:
    void SetUp() override {
        InstrumentBench::SetUp();
        SetUi(&ui);
    }
    void TearDown() override {
        InstrumentBench::TearDown();
        SetUi(nullptr);
    }
    ScriptedUi ui;
};
