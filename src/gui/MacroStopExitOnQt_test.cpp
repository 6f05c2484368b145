// A macro in the main window, started from Control/Macro Command and with "-runmacro:",
// against the software instrument on a pseudo-terminal: Stop from the menu, the toolbar and
// Escape ends a looping wait at once while the window keeps repainting; Exit ends the macro
// (a run as Stop does) and then the program; a save after a run of a technique the macro
// chose holds that run.
#include <QAction>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <atomic>
#include <filesystem>
#include <fstream>

#include "app/AppIds.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/MFCToolBarQEL.h"
#include "gui/MacroStopKey.h"
#include "gui/QtChildWindow.h"
#include "gui/ViewWidget.h"
#include "macro/Macro.h"
#include "testing/macro/MacroTestFixture.h"
#include "macro/MacroTexts.h"
#include "platform/HeadlessDialogHost.h"
#include "run/RunFlags.h"
#include "testing/run/EmulatedCellRig.h"

namespace {

// Counts the paints of one widget.
class PaintCount : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* e) override {
        paints += e->type() == QEvent::Paint;
        return false;
    }
};

// The program's clock with its sleeps counted: a wait that Stop cut short sleeps no further
// slice, where one left to run out would sleep hundreds.
class SleepCountingClock : public Clock {
public:
    explicit SleepCountingClock(Clock& real) : m_real(real) {}
    uint32_t TickCount() override { return m_real.TickCount(); }
    void Sleep(uint32_t ms) override {
        ++sleeps;
        m_real.Sleep(ms);
    }
    void PreciseDelay(uint32_t us) override { m_real.PreciseDelay(us); }
    LocalDateTime Now() override { return m_real.Now(); }
    std::atomic<int> sleeps{0};

private:
    Clock& m_real;
};

// A line the macro's "disp: pass" wrote ("pass_1", "pass_2"... in the loop).
bool IsPass(const std::string& line) { return line.rfind("pass", 0) == 0; }

// The macro's "pass" lines in the debug log, read without taking it.
size_t PassCount(const std::string& path) {
    std::ifstream in(path);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) n += IsPass(line);
    return n;
}

// Reads the debug log without taking it.
size_t LineCount(const std::string& path) {
    std::ifstream in(path);
    size_t n = 0;
    for (std::string line; std::getline(in, line);) ++n;
    return n;
}

class MacroStopExitOnQt : public MainWindowBed, protected EmulatedCellRig {
protected:
    void SetUp() override {
        MainWindowBed::SetUp();
        if (!emu::PtyTransport::Available()) GTEST_SKIP() << "no pseudo-terminals here";
        ResetRunFlags();
        emu::Config config;
        config.speedFactor = 20;
        MakeInstrument(config);
        ASSERT_EQ(ServeOnPty(), 1);
        log = home + "/debug.log";
        setenv("QEL_DEBUG_LOG", log.c_str(), 1);
        TakeQtWarnings();
    }
    void TearDown() override {
        unsetenv("QEL_DEBUG_LOG");
        MainWindowBed::TearDown();
        StopServing();
        ResetRunFlags();
    }
    // Types `text` into the macro dialog and runs it from Control/Macro Command; returns when
    // the macro has ended.
    void RunFromDialog(const std::string& text) {
        ui->QueueDialog(MacroTexts::kDialogCaption, [text](HeadlessDialogHost& h) {
            h.dialog().SetDlgItemText(MacroIds::kEditor, text);
            h.Press(MacroIds::kRunMacro);
        });
        ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_MACROCOMMAND));
    }
    // The program started with "-runmacro:" and a file holding `text`.
    void StartWithMacro(const std::string& text) {
        const std::string path = home + "/start.txt";
        std::ofstream(path, std::ios::binary) << text;
        app = std::make_unique<CEcApp>();
        win = std::make_unique<QtMainWindow>(*app);
        win->resize(1024, 640);
        app->SetFrameLink(win.get());
        ASSERT_EQ(app->InitInstance({"-runmacro:" + path}), 1);
    }
    std::vector<std::string> LogLines() { return TakeLogLines(log); }
    // Stop bytes the instrument received after the last run command.
    int StopBytesAfterTheRun() const {
        int n = -1;
        for (const emu::LogEntry& e : inst->Log().Entries()) {
            if (e.kind == emu::LogEntry::Kind::Frame && e.command == 13) n = 0;
            if (n >= 0 && e.kind == emu::LogEntry::Kind::Control && e.byte == 27) ++n;
        }
        return n;
    }
    std::string log;
};

const char kLoopingWait[] = "disp: looping\nfor: 99999\nwait: 10000\nnext\ndisp: not reached";

TEST_F(MacroStopExitOnQt, StopEndsALoopingWaitAtOnceAndTheWindowRepaintsMeanwhile) {
    Start();
    win->show();
    InstallMacroStopKey(*win);
    Settle();
    PaintCount count;
    win->installEventFilter(&count);
    ViewWidget& view = win->Children()[0]->View();
    struct Road {
        const char* name;
        std::function<void()> stop;
    };
    const Road roads[] = {
        {"menu", [&] { ASSERT_TRUE(TriggerMenuCommand(AppIds::ID_CONTROL_STOPRUN)); }},
        {"toolbar",
         [&] {
             QAction* a = win->MainToolBar()->ActionFor(AppIds::ID_CONTROL_STOPRUN);
             ASSERT_NE(a, nullptr);
             a->setEnabled(true);
             a->trigger();
         }},
        {"Escape",
         [&] {
             view.setFocus();
             QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&view, &press);
         }},
    };
    SleepCountingClock clock(CurrentClock());
    SetClock(&clock);
    struct Restore {
        ~Restore() { SetClock(nullptr); }
    } restore;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        // Once the wait runs, a repaint is asked for; once it has been painted, Stop. A minute
        // without the paint only guards against a hang.
        int paintsAsked = -1, sleepsAtStop = -1;
        bool stopped = false;
        QElapsedTimer sinceStart;
        sinceStart.start();
        QTimer watch;
        watch.setInterval(20);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (stopped || !Modes().Is(Mode::Macro)) return;
            if (paintsAsked < 0) {
                paintsAsked = count.paints;
                win->update();
                return;
            }
            if (count.paints <= paintsAsked && sinceStart.elapsed() < 60000) return;
            stopped = true;
            sleepsAtStop = clock.sleeps;
            road.stop();
        });
        watch.start();
        RunFromDialog(kLoopingWait);
        watch.stop();
        ASSERT_TRUE(stopped) << "the macro ended before Stop";
        EXPECT_GT(count.paints, paintsAsked) << "no repaint inside the wait";
        // The wait's slices of 20 ms ended with the Stop: the 10 s wait did not run out.
        EXPECT_LE(clock.sleeps - sleepsAtStop, 1);
        EXPECT_EQ(LogLines(), std::vector<std::string>{"looping"});
        EXPECT_EQ(Modes().Is(Mode::Macro), 0);
        EXPECT_EQ(g_bMacroStopRequest, 0);
        Settle();
    }
    // Escape without a macro is the view's again: nothing is stopped or started.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(&view, &press);
    EXPECT_EQ(g_bMacroStopRequest, 0);
    EXPECT_TRUE(TakeQtWarnings().empty());
}

TEST_F(MacroStopExitOnQt, ExitDuringAMacroFromTheDialogEndsItThenTheProgram) {
    Start();
    win->show();
    Settle();
    size_t passesAtExit = 0;
    bool exited = false;
    QTimer::singleShot(500, win.get(), [&] {
        passesAtExit = LineCount(log);
        exited = true;
        EXPECT_TRUE(TriggerMenuCommand(AppIds::ID_APP_EXIT));
        // The macro still holds its document: the window waits for it.
        EXPECT_TRUE(win->isVisible());
    });
    RunFromDialog("for: 99999\ndisp: pass\nwait: 100\nnext\n");
    ASSERT_TRUE(exited);
    // The loop would run for hours: the window closing at all shows that Exit ended it.
    ProcessEventsWhile([&] { return win->isVisible(); }, 60000);
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(app->GetDocumentCount(), 0);
    const std::vector<std::string> lines = LogLines();
    EXPECT_GE(lines.size(), 1u);
    EXPECT_EQ(lines.size(), passesAtExit);  // no pass after Exit
    EXPECT_EQ(g_bExitAfterMacro, 0);
}

TEST_F(MacroStopExitOnQt, FileExitDuringAStartUpMacroEndsItThenTheProgram) {
    int polls = 0;
    size_t passesAtExit = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!win || !win->isVisible() || !Modes().Is(Mode::Macro) || ++polls < 25) return;
        poll.stop();
        passesAtExit = PassCount(log);
        EXPECT_TRUE(TriggerMenuCommand(AppIds::ID_APP_EXIT));
    });
    poll.start();
    StartWithMacro("for: 99999\ndisp: pass\nwait: 200\nnext\n");
    poll.stop();
    Settle();
    EXPECT_GE(polls, 25);
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(app->GetDocumentCount(), 0);
    EXPECT_EQ(Modes().Is(Mode::Macro), 0);
    const std::vector<std::string> lines = LogLines();
    const auto passes = std::count_if(lines.begin(), lines.end(), IsPass);
    EXPECT_GE(passes, 1);
    EXPECT_EQ(size_t(passes), passesAtExit);  // no pass after Exit
}

TEST_F(MacroStopExitOnQt, ClosingDuringARunOfAStartUpMacroStopsTheRunThenEnds) {
    int pollsInRun = 0;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        CEcDoc* doc = win && win->isVisible() ? win->ActiveDocument() : nullptr;
        if (!doc || !doc->m_bRunStarted || !doc->m_bRunning || ++pollsInRun < 25) return;
        poll.stop();
        win->close();
    });
    poll.start();
    // A CV of some minutes.
    StartWithMacro(
        "tech: cv\nei: 0\neh: 0.5\nel: -0.5\nv: 0.001\nqt: 0\nrun\n"
        "disp: not reached\n");
    poll.stop();
    Settle();
    EXPECT_GE(pollsInRun, 25);
    EXPECT_FALSE(win->isVisible());
    EXPECT_EQ(app->GetDocumentCount(), 0);
    EXPECT_EQ(Modes().Is(Mode::Macro), 0);
    EXPECT_GE(StopBytesAfterTheRun(), 1);  // the run ended as Stop ends it
    // Nothing of the macro ran past the run; the log says only that the macro ended there.
    for (const std::string& line : LogLines())
        EXPECT_NE(line.find("Macro command is terminated at \"run\""), std::string::npos) << line;
}

TEST_F(MacroStopExitOnQt, ASaveAfterARunOfTheTechniqueTheMacroChoseHoldsThatRun) {
    Start();
    win->show();
    Settle();
    std::filesystem::create_directory(home + "/runs");
    // A new document, laid out for a CV: the run's pass lays the views out anew first.
    RunFromDialog("folder: " + home +
                  "/runs\ntech: lsv\nei: 0\nef: -0.2\nv: 0.1\nqt: 0\nrun\nsave: lsv_c1\n");
    for (const std::string& text : ui->Texts()) ADD_FAILURE() << "box: " << text;
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    const std::string path = home + "/runs/lsv_c1.bin";
    ASSERT_TRUE(std::filesystem::exists(path));
    // The plot's header and the tab name the file as Save As names it.
    EXPECT_EQ(doc->m_strDataName, "lsv_c1");
    EXPECT_EQ(doc->GetTitle(), "lsv_c1.bin");
    win->RefreshCommandUI();  // the idle pass that titles the tabs
    EXPECT_TRUE(win->windowTitle().endsWith(" - [lsv_c1.bin]")) << win->windowTitle().toStdString();
    EXPECT_EQ(doc->m_data.TechniqueId, 1);
    EXPECT_GT(doc->m_data.PointCount, 10);
}

}  // namespace
