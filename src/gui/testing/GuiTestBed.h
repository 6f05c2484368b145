#pragma once
// Shared pieces of the GUI tests: evidence files, Qt warnings, and a program folder with the
// application, the Qt main window and the scripted Ui.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QImage>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/DisplayFields.h"
#include "app/EcApp.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "cvsim/CvFitEngine.h"
#include "gui/DialogHost.h"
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
#include "techniques/TechniqueName.h"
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

// A short cyclic voltammogram in the setup: e -> -e -> e V from the positive end at 1 V/s,
// 1 mV a point, no quiet time, 100 uA full scale.
inline void SetShortCv(EcParamBlock& s, float e) {
    s.InitE = s.HighE = e, s.LowE = -e, s.InitPN = 0;
    s.ScanRate = 1.0f, Disp::Segments(s) = 2, s.SampleInterval = 0.001f, s.QuietTime = 0;
    s.Sensitivity = 1e-4f, s.SensitivityIndex = 3;
}

// The stored data of a whole SetShortCv run of `e` V: its 1,200 points (give or take the
// ends), one sample interval apart, the last at e.
inline void ExpectWholeShortCv(CEcDoc& doc, float e) {
    const int n = doc.m_data.PointCount;
    EXPECT_GE(n, 1190);
    EXPECT_LE(n, 1210);
    for (int k = 1; k < n; ++k)
        ASSERT_LE(std::fabs(doc.AcqX()[k] - doc.AcqX()[k - 1]), 0.0013f) << k;
    EXPECT_NEAR(doc.AcqX()[n - 1], e, 0.0011f);
}

// The technique as Setup/Technique leaves it, without its dialog.
inline void SelectTechnique(CEcDoc& doc, int id) {
    doc.NextRunParams(SetupWriter::TestBed).TechniqueId = id;
    g_nCurrentTechnique = id;
    CTechniqueName names;
    names.m_nTechnique = id;
    names.LoadNames();
    doc.m_strTechShortName = names.m_strShortName;
    doc.m_strTechLongName = names.m_strLongName;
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
        Modes().LeaveAll();
        Modes().LeaveAll();
        g_bImpFitStop = 0;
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
    // As a user opens the menu first, so its enable rules run: triggers command `id` and lets
    // the events settle; false when it has no action or stays disabled.
    bool OpenMenuAndTrigger(int id) {
        QAction* a = MenuAction(id);
        if (!a) return false;
        if (auto* menu = qobject_cast<QMenu*>(a->parent())) emit menu->aboutToShow();
        if (!a->isEnabled()) return false;
        a->trigger();
        Settle();
        return true;
    }
    // The dialog as the program's host lays it out, filled (init) or refreshed, saved as
    // evidence; it must fit a 1366 x 768 screen.
    void DialogEvidence(Dialog& dlg, const std::string& file, bool init = true) {
        DialogHost host(dlg, win.get());
        if (init) host.Init();
        else host.Refresh();
        host.show();
        Settle();
        EXPECT_LE(host.width(), 1366) << file;
        EXPECT_LE(host.height(), 768) << file;
        ASSERT_TRUE(host.grab().save(QString::fromStdString(EvidencePath(file))));
        host.hide();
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
