#pragma once
// A test bed for the run engine: an empty program folder, the virtual clock, the scripted
// Ui, the run and link globals at their start values, and a port: the in-process software
// instrument or an answering fake that records the frames.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "EmulatorPort.h"
#include "Instrument.h"
#include "app/Globals.h"
#include "control/ControlHooks.h"
#include "impedance/ImpRunLoops.h"
#include "link/CalibrationGlobals.h"
#include "link/LinkGlobals.h"
#include "app/ActivityFlags.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "run/EcRun.h"
#include "run/RunFlags.h"

class RunFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/qel_run_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        home = tmpl;
        setenv("QEL_HOME", home.c_str(), 1);
        Locations::ResetForTests();
        SetClock(&clock);
        ResetGlobalsForTests();
        g_nDataLength = CEcRun::kMinDataLength;
        ResetLinkGlobals();
        ResetCalibrationGlobals();
        ResetRunFlags();
        Modes().Leave(Mode::Macro);
        CEcRun::s_testFailBuffers = 0;
        ResetWarningsOnceForTests();
        // What the program registers at start: the loops and services of the folders above.
        RegisterImpedanceRunLoops();
        RegisterControlEngineHooks();
        ui = std::make_unique<ScriptedUi>();
    }
    void TearDown() override
    {
        SetPumpHook({});
        EXPECT_EQ(ui->UnansweredCount(), 0);
        ui.reset();
        ResetLinkGlobals();
        SetSerialPortFactory({});
        SetClock(nullptr);
        ResetGlobalsForTests();
        ResetCalibrationGlobals();
        ResetRunFlags();
        CEcRun::s_testFailBuffers = 0;
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
        unsetenv("QEL_HOME");
        Locations::ResetForTests();
    }

    std::shared_ptr<emu::Instrument> AttachEmulator(emu::Config config = emu::Config())
    {
        auto inst = std::make_shared<emu::Instrument>(std::move(config));
        SetSerialPortFactory([inst] { return std::make_unique<emu::EmulatorPort>(inst); });
        SerialPort* port = ReplaceLinkPort();
        EXPECT_TRUE(port && port->Open(1, 115200));
        return inst;
    }

    // A port that answers every handshake and records the word writes (the frames) and the
    // single control bytes apart.
    FakeSerialPort* AttachAnsweringFake()
    {
        SetSerialPortFactory([] { return std::make_unique<FakeSerialPort>(); });
        auto* port = static_cast<FakeSerialPort*>(ReplaceLinkPort());
        EXPECT_TRUE(port && port->Open(1, 115200));
        handshakeStep = 0;
        port->onWrite = [this](FakeSerialPort& p, const uint8_t* d, size_t n) {
            if (n == 2) {
                frameBytes.insert(frameBytes.end(), d, d + 2);
                return;
            }
            if (n != 1) return;
            if (handshakeStep == 0 && d[0] == 0x55) {
                p.Feed({0x55});
                handshakeStep = 1;
            } else if (handshakeStep == 1) {
                p.Feed({0xAA});
                handshakeStep = 0;
            } else {
                controlBytes.push_back(d[0]);
            }
        };
        return port;
    }

    std::unique_ptr<CEcRun> NewEngine() { return std::make_unique<CEcRun>(); }

    std::string RunLogFile() const { return Locations::ProgramStem() + ".tmp"; }

    VirtualClock clock{1000};
    std::unique_ptr<ScriptedUi> ui;
    RecordingDrawContext dc;
    std::string home;
    std::vector<uint8_t> frameBytes;
    std::vector<uint8_t> controlBytes;
    int handshakeStep = 0;
};

// Little-endian bytes of words.
inline std::vector<uint8_t> WordBytes(std::initializer_list<int> words)
{
    std::vector<uint8_t> out;
    for (int w : words) {
        out.push_back(uint8_t(w & 0xFF));
        out.push_back(uint8_t((w >> 8) & 0xFF));
    }
    return out;
}
