#pragma once
// A test bed for documents of the application layer alone: an empty program folder, the
// virtual clock, the scripted Ui, the headless application host and main window, and the
// application's process state back at its start. No folder above app takes part; tests of the
// whole program use DocFixture (DocTestFixture.h).
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/ActivityFlags.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"

class AppDocFixture : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qel_doc_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_home = tmpl;
        setenv("QEL_HOME", m_home.c_str(), 1);
        Locations::ResetForTests();
        SetClock(&m_clock);
        ResetGlobalsForTests();
        CEcDoc::ResetProcessStateForTests();
        g_nChannel = 1;
        g_bAllChannels = 0;
        g_bRefreshOnIdle = 0;
        g_nIdleMacroRuns = 0;
        g_bLinkExchangeActive = 0;
        g_bSkipNextPortOpen = 0;
        g_bProgramClosing = 0;
        Modes().LeaveAll();
        Modes().Leave(Mode::Macro);
        Modes().LeaveAll();
        g_bImpFitStop = 0;
        host = HeadlessDocHost{};
        host.frame = &frame;
        SetDocHost(&host);
        // Documents find a port that opens; tests that need another install their own.
        SetSerialPortFactory([] { return std::make_unique<FakeSerialPort>(); });
        ui = std::make_unique<ScriptedUi>();
    }
    void TearDown() override {
        m_docs.clear();
        EXPECT_EQ(ui->UnansweredCount(), 0);
        ui.reset();
        SetDocHost(nullptr);
        SetSerialPortFactory({});
        SetClock(nullptr);
        DrainPostedCalls();
        unsetenv("QEL_HOME");
        Locations::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    // A fully constructed document owned by the fixture.
    CEcDoc& NewDoc() {
        m_docs.push_back(std::make_unique<CEcDoc>());
        EXPECT_EQ(m_docs.back()->Initialize(), 1);
        return *m_docs.back();
    }
    std::string Home() const { return m_home; }

    VirtualClock m_clock{1000};
    HeadlessDocHost host;
    HeadlessFrameLink frame;
    std::unique_ptr<ScriptedUi> ui;

private:
    std::string m_home;
    std::vector<std::unique_ptr<CEcDoc>> m_docs;
};
