/*
 * Isolates each test by giving it a new temporary folder and putting the shared globals back
 * before and after it. SetUp points the platform layer at that folder first, then resets the
 * globals, and last installs the host and creates the scripted Ui. TearDown checks the Ui, takes
 * the host away and deletes the folder.
 */
#pragma once
// A program folder with its INI file, the scripted Ui, the headless main window and the
// frame flags at their start values, for the frame, toolbar and settings-store tests.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/ActivityFlags.h"
#include "app/DocHost.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "app/MainFrame.h"
#include "platform/Locations.h"
#include "platform/Profile.h"
#include "platform/ScriptedUi.h"

class FrameTestBed : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name into this buffer, so it must be a writable array.
        char tmpl[] = "/tmp/qel_frame_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        m_home = tmpl;
        setenv("QEL_HOME", m_home.c_str(), 1);
        Locations::ResetForTests();
        ASSERT_EQ(Profile::SetFile(m_home + "/qel.ini"), 1);
        ResetGlobalsForTests();
        Modes().LeaveAll();
        Modes().LeaveAll();
        g_bImpFitStop = 0;
        g_bRefreshOnIdle = 0;
        g_bEditMechanismPending = g_bSyncToolbarOnPaint = 0;
        g_strCvFitTitle.clear();
        BarParameters() = ToolBarParameters{};
        CToolBarQEL::NonEditableCommands().clear();
        host = HeadlessDocHost{};
        // Set after the assignment above, which would otherwise overwrite the pointer.
        host.frame = &frame;
        SetDocHost(&host);
        ui = std::make_unique<ScriptedUi>();
    }
    void TearDown() override {
        EXPECT_EQ(ui->UnansweredCount(), 0);
        ui.reset();
        // The host dies with the fixture, so the global pointer must go first.
        SetDocHost(nullptr);
        ResetGlobalsForTests();
        unsetenv("QEL_HOME");
        Locations::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(m_home, ec);
    }
    std::string Home() const { return m_home; }
    std::string Ini() const { return m_home + "/qel.ini"; }

    HeadlessDocHost host;
    HeadlessFrameLink frame;
    std::unique_ptr<ScriptedUi> ui;

private:
    std::string m_home;
};
