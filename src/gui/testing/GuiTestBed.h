#pragma once
// Shared pieces of the GUI tests: evidence files, Qt warnings, and a program folder with the
// application, the Qt main window and the scripted Ui.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QImage>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "cvsim/CvFitEngine.h"
#include "gui/EventPump.h"
#include "gui/ImageSurface.h"
#include "gui/MFCMenuBarQEL.h"
#include "gui/QtMainWindow.h"
#include "impsim/ImpCircuit.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"
#include "platform/Locations.h"
#include "platform/Profile.h"
#include "platform/ScriptedUi.h"
#include "platform/SerialPort.h"
#include "plot/EcView.h"
#include "testing/ProgramParts.h"

std::vector<std::string> TakeQtWarnings();
// <build>/evidence/<name>, the folder made when missing.
std::string EvidencePath(const std::string& name);

// Processes events (deferred deletes included) until nothing is left.
inline void Settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

// The pump and the queued calls as the program installs them.
inline void InstallQtPump() {
    SetPumpHook(PumpProgramEvents);
    SetPostHook([](std::function<void()> fn) {
        QMetaObject::invokeMethod(qApp, std::move(fn), Qt::QueuedConnection);
    });
}

class MainWindowBed : public ::testing::Test {
protected:
    void SetUp() override {
        char tmpl[] = "/tmp/qel_gui_XXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        home = tmpl;
        setenv("QEL_HOME", home.c_str(), 1);
        Locations::ResetForTests();
        ResetGlobalsForTests();
        CEcDoc::ResetProcessStateForTests();
        ResetViewGlobalsForTests();
        g_nCvFitDepth = 0;
        g_bImpFitRunning = g_bImpFitStop = 0;
        g_bRefreshOnIdle = 0;  // a previous test's editor exit would replot an empty window
        ResetLinkGlobals();
        SetSerialPortFactory([] { return std::make_unique<FakeSerialPort>(); });
        BarParameters() = ToolBarParameters{};
        CToolBarQEL::NonEditableCommands().clear();
        ui = std::make_unique<ScriptedUi>();
        InstallQtPump();
    }
    void TearDown() override {
        Stop();
        EXPECT_EQ(ui->UnansweredCount(), 0);
        ui.reset();
        SetPumpHook({});
        SetPostHook({});
        SetSerialPortFactory({});
        ResetLinkGlobals();
        ResetGlobalsForTests();
        unsetenv("QEL_HOME");
        Locations::ResetForTests();
        std::error_code ec;
        std::filesystem::remove_all(home, ec);
    }
    // Starts the program: application, main window, first document.
    void Start() {
        app = std::make_unique<CEcApp>();
        win = std::make_unique<QtMainWindow>(*app);
        win->resize(1024, 640);
        app->SetFrameLink(win.get());
        ASSERT_EQ(app->InitInstance({}), 1);
        Settle();
    }
    // Ends it as the program does after its event loop.
    void Stop() {
        if (!app) return;
        app->ExitInstance();
        // As the program ends: the window goes before the application and its documents.
        app->SetFrameLink(nullptr);
        win.reset();
        app.reset();
        Settle();
    }

    // The menu bar's action of command `id`, or null.
    QAction* MenuAction(int id) {
        for (QAction* a : win->MenuBar()->findChildren<QAction*>())
            if (a->data().toInt() == id) return a;
        return nullptr;
    }

    // Triggers command `id` from the menu bar as a user would, after the menu's enable rules
    // ran; false when it has no action or stays disabled.
    bool TriggerMenuCommand(int id) {
        QAction* a = MenuAction(id);
        if (!a) return false;
        if (!a->isEnabled())
            if (auto* menu = qobject_cast<QMenu*>(a->parent())) emit menu->aboutToShow();
        if (!a->isEnabled()) return false;
        a->trigger();
        return true;
    }
    // Runs the event loop while `busy` holds, for at most `ms` milliseconds.
    template <class Busy>
    static void ProcessEventsWhile(Busy busy, int ms) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && busy()) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        Settle();
    }

    std::string home;
    std::unique_ptr<ScriptedUi> ui;
    std::unique_ptr<CEcApp> app;
    std::unique_ptr<QtMainWindow> win;
};
