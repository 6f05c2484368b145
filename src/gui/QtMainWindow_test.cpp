/*
 * Drives a live main window with commands, synthetic mouse events and close requests, then checks
 * what a user would see: bars, child windows, titles, status texts, message boxes and the settings
 * kept in the ini file. Start() comes first in each test and leaves one document in one maximised
 * window, reached through win, app and ui. Commands go in by Dispatch, and Settle() stands between
 * an action and the checks that depend on its later effects. Message boxes are read back from
 * ui->boxes, so a refusal is checked by its text. The run mode, the current technique, the clock
 * and the list of locked commands are global, and tests that enter Busy or set a clock put them
 * back at the end.
 */
#include "gui/QtMainWindow.h"

#include <QLabel>
#include <QMdiArea>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QEventLoop>
#include <QTimer>
#include <fstream>
#include <sstream>

#include "app/AppIds.h"
#include "app/ClockDlg.h"
#include "app/MFCWindowsManagerDialogQEL.h"
#include "app/SettingsStore_QEL.h"
#include "gui/DialogHost.h"
#include "gui/IdlePass.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/MFCMenuBarQEL.h"
#include "gui/MFCToolBarQEL.h"
#include "gui/QtChildWindow.h"
#include "gui/ToolBarCustomizeDialog.h"
#include "gui/ViewWidget.h"

namespace {

using namespace AppIds;

class MainWindowTest : public MainWindowBed {
protected:
    // Reads the file afresh on each call, so a caller sees what has been written up to now. If the
    // file can't be opened the result is an empty string, and the searches for section names then
    // fail.
    std::string IniText() {
        std::ifstream in(Profile::File());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // A separator is reported as 0, so comparing two lists checks the grouping of the buttons as
    // well as their order.
    std::vector<int> ToolbarIds(CMFCToolBarQEL* bar) {
        std::vector<int> ids;
        for (QAction* a : bar->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
        return ids;
    }
};

TEST_F(MainWindowTest, MainWindowWithItsBarsAndOneDocument) {
    Start();
    win->RunIdlePass();
    Settle();
    // ADD_FAILURE doesn't stop the test, so with several unexpected boxes the text of each one is
    // reported.
    for (const std::string& t : ui->Texts()) ADD_FAILURE() << "box at start-up: " << t;
    EXPECT_EQ(win->size(), QSize(1024, 640));
    // The expected ids are taken from the toolbar's own contents list, so a button added there
    // needs no change here.
    std::vector<int> want;
    for (const ToolButton& b : CToolBarQEL::MainToolbarContents()) want.push_back(b.id);
    EXPECT_EQ(ToolbarIds(win->MainToolBar()), want);
    EXPECT_EQ(win->MainToolBar()->windowTitle(), "Main Toolbar");
    EXPECT_FALSE(win->SimToolBar()->isVisible());
    QStringList menus;
    for (QAction* a : win->MenuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&Setup", "&Control", "&Graphics", "&DataProc",
                                  "&Analysis", "S&im", "&View", "&Window", "&Help"}));
    // simplified() turns line breaks and runs of blanks into single spaces, so the check doesn't
    // depend on how the label has laid out its text.
    EXPECT_EQ(win->StatusText()->text().simplified(), "For Help, press F1");
    EXPECT_EQ(win->StatusPane()->text(), "CV       3-Electrode");
    // This has to be an ASSERT: the next line indexes the first child, which must not happen with
    // an empty list.
    ASSERT_EQ(win->Children().size(), 1u);
    EXPECT_TRUE(win->Children()[0]->isMaximized());
    EXPECT_EQ(g_nViewCount, 1);
    // The picture is evidence for a person to look at. Only a failed save fails the test; its
    // content isn't compared.
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("main-window.png"))));
}

TEST_F(MainWindowTest, SimulationModeSwapsTheToolbarsAndReshapesTheWindow) {
    Start();
    CEcDoc* doc = win->ActiveDocument();
    ASSERT_NE(doc, nullptr);
    // The document's next-run parameters and the global technique are both set to the same value
    // before the command goes out, so whichever of them is consulted gives the same answer.
    doc->NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    g_nCurrentTechnique = 14;
    win->Dispatch(ID_SIM_MECHANISM);
    Settle();
    EXPECT_EQ(Modes().Is(Mode::Simulation), 1);
    EXPECT_TRUE(win->SimToolBar()->isVisible());
    EXPECT_FALSE(win->MainToolBar()->isVisible());
    // Integer arithmetic, multiplied before it is divided: a height of 640 gives 5120 / 5 = 1024,
    // and 641 gives 5128 / 5 = 1025 with the remainder dropped. A different order of the
    // operations could be off by some pixels.
    EXPECT_EQ(win->width(), win->height() * 8 / 5);
    // The customise command is greyed, and quick customisation is off.
    CommandState s;
    // The state is asked along the command route (document, frame, application), so this checks
    // the command itself and not how some menu happens to draw it.
    win->Route().QueryState(BarIds::kCustomize, s);
    EXPECT_FALSE(s.enabled);
    EXPECT_FALSE(win->MainToolBar()->QuickCustomize());
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("simulation-mode.png"))));

    // Leaving the mode has to undo the swap completely: the mode flag is cleared, the main toolbar
    // is back and the Simulation toolbar is gone.
    win->Dispatch(ID_CIRCUIT_EXIT);
    Settle();
    EXPECT_EQ(Modes().Is(Mode::Simulation), 0);
    EXPECT_TRUE(win->MainToolBar()->isVisible());
    EXPECT_FALSE(win->SimToolBar()->isVisible());
}

TEST_F(MainWindowTest, IdlePassesFollowTheVisibleToolbar) {
    Start();
    // Runs a nested event loop for the given time. The timer with the empty slot wakes that loop
    // every 20 ms, about 22 times in 450 ms, so the idle code gets its chances to run without real
    // input. Both timers and the loop are released on return, and the ticking ends with them.
    auto idleFor = [](int ms) {
        QEventLoop wait;
        QTimer::singleShot(ms, &wait, &QEventLoop::quit);
        // Something happens now and then, as input would.
        QTimer tick;
        QObject::connect(&tick, &QTimer::timeout, [] {});
        tick.start(20);
        wait.exec();
    };
    const int before = win->Idle()->Count();
    idleFor(450);
    // Only the difference counts, since passes may already have run during Start(). At ten a
    // second 450 ms has room for four or five passes, so 6 leaves a margin of one while 22
    // wake-ups with a pass each would fail.
    const int passes = win->Idle()->Count() - before;
    EXPECT_GE(passes, 1);
    EXPECT_LE(passes, 6);  // at most ten a second
    // The idle status hook belongs to Present Data Plot on the main toolbar: with the
    // Simulation toolbar shown it does not run.
    win->ActiveDocument()->NextRunParams(SetupWriter::TestBed).TechniqueId = 14;
    g_nCurrentTechnique = 14;
    win->Dispatch(ID_SIM_MECHANISM);
    // A marker text: if the idle status hook ran it would replace this, so finding it unchanged
    // after 300 ms shows that the hook stayed quiet.
    win->StatusPane()->setText("untouched");
    idleFor(300);
    EXPECT_EQ(win->StatusPane()->text(), "untouched");
    win->Dispatch(ID_CIRCUIT_EXIT);
    idleFor(300);
    // The counterpart of the marker check: with the main toolbar shown again the hook runs and
    // overwrites the text. Without this the check above would also pass if the hook never ran at
    // all.
    EXPECT_NE(win->StatusPane()->text(), "untouched");
}

TEST_F(MainWindowTest, BusyCloseIsRefusedAfterTheLayoutIsWritten) {
    Start();
    // Emptied so that the count of one below covers just the box that the refused close brings up.
    ui->boxes.clear();
    Modes().Enter(Mode::Busy);
    // QWidget::close() returns false when the close event is ignored, which is how the refusal
    // shows here.
    EXPECT_FALSE(win->close());
    EXPECT_TRUE(win->isVisible());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text,
              "Please terminate the present experiment or simulation before closing the "
              "application.");
    EXPECT_EQ(ui->boxes[0].caption, "Warning");
    // The close was refused, yet the toolbar sections must be in the file: the layout is written
    // before the busy check turns the close down. Moving the check ahead of the writing would
    // break this.
    const std::string ini = IniText();
    for (const char* s : {"[MFCToolBar_MFCToolBarParameters]", "[MFCToolBar_MFCToolBar-59392]",
                          "[MFCToolBar_MFCToolBar-593982e2]", "[MFCToolBar_MFCToolBar-593980]"})
        EXPECT_NE(ini.find(s), std::string::npos) << s;
    EXPECT_EQ(ini.find("CSettingsStore_QEL::CreateKey"), std::string::npos);
    // A child window refuses too, with its own text.
    win->Children()[0]->close();
    Settle();
    EXPECT_EQ(win->Children().size(), 1u);
    // back() is the newest box. The warning from the main window's close is still in the list
    // ahead of it.
    EXPECT_EQ(ui->boxes.back().text,
              "Please terminate experiment or simulation before close this window.");
    Modes().Leave(Mode::Busy);
}

TEST_F(MainWindowTest, ToolbarDockSideComesBackUnlessTheVersionChanged) {
    Start();
    // The toolbar already belongs to the window, so Qt moves it to the left area and doesn't add a
    // second one.
    win->addToolBar(Qt::LeftToolBarArea, win->MainToolBar());
    EXPECT_TRUE(win->close());
    Stop();

    // Stop() and Start() stand for ending the program and opening it again, so the left side can
    // only come from what the close has stored.
    Start();  // same model, same version
    EXPECT_EQ(win->toolBarArea(win->MainToolBar()), Qt::LeftToolBarArea);
    EXPECT_TRUE(win->close());
    Stop();

    // Written between Stop() and Start(): the earlier close has already stored its settings, and
    // the next start finds a version that isn't its own. The stored dock side is then dropped and
    // the toolbar is at the top again.
    Profile::WriteProfileInt("CEcApp", "ProgramVersion", 1999);
    Start();
    EXPECT_EQ(win->toolBarArea(win->MainToolBar()), Qt::TopToolBarArea);
    EXPECT_TRUE(win->close());
}

TEST_F(MainWindowTest, SecondWindowAndClosingTheLastWindowClosesTheDocument) {
    Start();
    // A new window is a second view of the same document, so the view count goes to 2 while the
    // document count stays at 1.
    win->Dispatch(ID_WINDOW_NEW);
    Settle();
    ASSERT_EQ(win->Children().size(), 2u);
    EXPECT_EQ(app->GetDocumentCount(), 1);
    EXPECT_EQ(g_nViewCount, 2);
    win->Children()[1]->close();
    Settle();
    EXPECT_EQ(win->Children().size(), 1u);
    EXPECT_EQ(app->GetDocumentCount(), 1);
    // The last window takes the document with it: the counts of windows, documents and views all
    // reach 0. Closing the second window above had to leave the document open.
    win->Children()[0]->close();
    Settle();
    EXPECT_EQ(win->Children().size(), 0u);
    EXPECT_EQ(app->GetDocumentCount(), 0);
    EXPECT_EQ(g_nViewCount, 0);
    // Without a document the frame's own menu.
    QStringList menus;
    for (QAction* a : win->MenuBar()->actions()) menus << a->text();
    EXPECT_EQ(menus, (QStringList{"&File", "&View", "&Help"}));
}

// File/Close of one document, or a document refused by File/Open, leaves the other window as
// it was: maximised, with its plot.
TEST_F(MainWindowTest, ClosingADocumentKeepsTheOtherWindowMaximised) {
    Start();
    win->resize(1024, 640);
    Settle();
    // The size of a maximised window before anything is closed; the surviving window is compared
    // with it exactly.
    const QSize full = win->Children()[0]->size();
    win->Dispatch(ID_FILE_NEW);
    Settle();
    ASSERT_EQ(win->Children().size(), 2u);
    win->Dispatch(ID_FILE_CLOSE);
    Settle();
    ASSERT_EQ(win->Children().size(), 1u);
    QtChildWindow* rest = win->Children()[0];
    EXPECT_TRUE(rest->isMaximized());
    EXPECT_EQ(rest->size(), full);
    // The right outer size isn't enough, as the plot inside could still be squashed. More than
    // half the window's height shows that it was laid out again.
    EXPECT_GT(rest->View().height(), full.height() / 2);

    const std::string junk = EvidencePath("not-a-data-file.bin");
    {
        // The inner scope closes the stream, so all 3000 bytes are on disk before the document is
        // opened.
        std::ofstream out(junk, std::ios::binary);
        out << std::string(3000, 'x');
    }
    EXPECT_EQ(app->OpenDocumentFile(junk), nullptr);
    Settle();
    ASSERT_EQ(win->Children().size(), 1u);
    EXPECT_TRUE(win->Children()[0]->isMaximized());
    EXPECT_EQ(win->Children()[0]->size(), full);
    // The whole list is compared, so one box with this text is expected and a second one from any
    // step would fail the test.
    EXPECT_EQ(ui->Texts(), std::vector<std::string>{"Not a proper data file.\n" + junk});
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("close-keeps-maximised.png"))));
}

// File/Close of one of a document's windows, while it has others: the window that comes to
// the front stays maximised, with its plot, as when a document closes.
TEST_F(MainWindowTest, ClosingOneOfADocumentsWindowsKeepsTheNextMaximised) {
    Start();
    win->resize(1024, 640);
    Settle();
    const QSize full = win->Children()[0]->size();
    win->Dispatch(ID_FILE_NEW);
    win->Dispatch(ID_WINDOW_NEW);
    win->Dispatch(ID_WINDOW_NEW);
    Settle();
    // One window from the start, one for the new document and two more views of that new document.
    ASSERT_EQ(win->Children().size(), 4u);
    // Kept for its address only. It is compared on the first pass, when two windows of that
    // document are still open, and not used after that.
    const CEcDoc* shown = &win->ActiveChild()->Document();  // in three of the four windows
    // Each pass closes the window at the front and names the number that must be left: 4 goes to
    // 3, 2 and 1. The checks are repeated every time because each close brings another window to
    // the front.
    for (size_t left : {size_t(3), size_t(2), size_t(1)}) {
        win->Dispatch(ID_FILE_CLOSE);
        Settle();
        ASSERT_EQ(win->Children().size(), left);
        QtChildWindow* front = win->ActiveChild();
        ASSERT_NE(front, nullptr);
        EXPECT_TRUE(front->isMaximized()) << left;
        EXPECT_EQ(front->size(), full) << left;
        EXPECT_GT(front->View().height(), full.height() / 2) << left;
        EXPECT_EQ(win->MdiArea()->viewMode(), QMdiArea::TabbedView) << left;
        // Three windows of the document less one makes two, which shows that File/Close took one
        // window and not the whole document. The sum works because a true comparison counts as 1.
        if (left == 3) {  // the first closed one of three windows of its document
            int views = 0;
            for (QtChildWindow* c : win->Children()) views += &c->Document() == shown;
            EXPECT_EQ(views, 2);
        }
    }
}

TEST_F(MainWindowTest, MiddleClickOnATabClosesItsWindowUnlessARunIsOn) {
    Start();
    win->Dispatch(ID_WINDOW_NEW);
    Settle();
    // QMdiArea makes this tab bar itself in tabbed view and has no accessor for it, so it is
    // looked up among the area's child objects.
    auto* tabs = win->MdiArea()->findChild<QTabBar*>();
    ASSERT_NE(tabs, nullptr);
    ASSERT_EQ(tabs->count(), 2);
    // Sends only the press, with no release, so the closing has to hang on the press. The tab's
    // centre is worked out on each call, and sendEvent delivers the event before it returns.
    auto middleClick = [&] {
        const QPoint at = tabs->tabRect(1).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, tabs->mapToGlobal(at), Qt::MiddleButton,
                          Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(tabs, &press);
        Settle();
    };
    // The same click is made twice, first with a run on and then without. The first must leave
    // both windows and give the child window's refusal text, the second must close one.
    Modes().Enter(Mode::Busy);
    middleClick();
    EXPECT_EQ(win->Children().size(), 2u);
    EXPECT_EQ(ui->boxes.back().text,
              "Please terminate experiment or simulation before close this window.");
    Modes().Leave(Mode::Busy);
    middleClick();
    EXPECT_EQ(win->Children().size(), 1u);
}

TEST_F(MainWindowTest, CustomisationResetAndItsEnd) {
    Start();
    win->Dispatch(BarIds::kCustomize);
    Settle();
    ToolBarCustomizeDialog* dlg = win->CustomizeDialog();
    ASSERT_NE(dlg, nullptr);
    // A reference to the toolbar's live model, not a copy: buttons pushed here are what the
    // dialog's reset and its closing work on.
    ToolBarModel& bar = win->MainToolBar()->Model();
    bar.buttons.push_back(CToolBarQEL::MakeButton(ID_SETUP_HARDWARETEST));
    // The reset throws out the button added just before, and the layout it leaves has neither the
    // macro command nor Customize. IndexOf gives -1 for an id that isn't there. The list of locked
    // commands then holds Present Data Plot alone.
    dlg->Reset();
    EXPECT_EQ(bar.IndexOf(ID_CONTROL_MACROCOMMAND), -1);
    EXPECT_EQ(bar.IndexOf(BarIds::kCustomize), -1);
    EXPECT_EQ(bar.IndexOf(ID_SETUP_HARDWARETEST), -1);
    EXPECT_EQ(CToolBarQEL::NonEditableCommands(), std::vector<int>{ID_GRAPHICS_PRESENTDATAPLOT});
    // A text command added during customisation shows its label when customisation ends.
    bar.buttons.push_back(CToolBarQEL::MakeButton(ID_SETUP_HARDWARETEST));
    // Don't use dlg after this point; the window is expected to report no customise dialog once
    // events have settled.
    dlg->close();
    Settle();
    EXPECT_EQ(win->CustomizeDialog(), nullptr);
    QAction* hw = win->MainToolBar()->ActionFor(ID_SETUP_HARDWARETEST);
    ASSERT_NE(hw, nullptr);
    EXPECT_EQ(hw->text(), "Hardware Test");
    // The command is shown by its label, so its action must have the text and no icon.
    EXPECT_TRUE(hw->icon().isNull());
}

TEST_F(MainWindowTest, AltDragMovesOrRemovesButtonsButNeverLockedOnes) {
    Start();
    CMFCToolBarQEL* bar = win->MainToolBar();
    // Imitates an Alt-drag by a press in the middle of the button and a release at the drop point.
    // Both events go to the button pressed, as Qt delivers a release to the widget that has the
    // mouse, so the drop point is also mapped into that button's coordinates and may lie far
    // outside it. The button is looked up by id on each call, as an earlier drag may have changed
    // the bar.
    auto drag = [&](int id, QPoint dropGlobal) {
        QWidget* button = bar->widgetForAction(bar->ActionFor(id));
        const QPoint at = button->rect().center();
        QMouseEvent press(QEvent::MouseButtonPress, at, button->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::AltModifier);
        QApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, button->mapFromGlobal(dropGlobal),
                            dropGlobal, Qt::LeftButton, Qt::NoButton, Qt::AltModifier);
        QApplication::sendEvent(button, &release);
        Settle();
    };
    // Half-way along the bar and 200 pixels below its lower edge, so a drop here lands on no
    // button and means removal.
    const QPoint outside = bar->mapToGlobal(QPoint(bar->width() / 2, bar->height() + 200));
    drag(ID_CONTROL_MACROCOMMAND, outside);
    EXPECT_EQ(bar->Model().IndexOf(ID_CONTROL_MACROCOMMAND), -1);
    // Dropped on the New button: moves in front of it.
    QWidget* newButton = bar->widgetForAction(bar->ActionFor(ID_FILE_NEW));
    drag(ID_FILE_PRINT, newButton->mapToGlobal(newButton->rect().center()));
    // The New button was the first, so moving in front of it gives index 0.
    EXPECT_EQ(bar->Model().IndexOf(ID_FILE_PRINT), 0);
    // The lock is set here by assigning through the returned reference. The drop point is the same
    // one that removed the macro command, so the lock is what keeps this button.
    CToolBarQEL::NonEditableCommands() = {ID_GRAPHICS_PRESENTDATAPLOT};
    drag(ID_GRAPHICS_PRESENTDATAPLOT, outside);
    EXPECT_NE(bar->Model().IndexOf(ID_GRAPHICS_PRESENTDATAPLOT), -1);
}

TEST_F(MainWindowTest, WindowsAndClockDialogsThroughTheHost) {
    Start();
    win->Dispatch(ID_WINDOW_NEW);
    Settle();
    {
        // The main window is passed as the dialog's MdiPort, so the list shows its real windows.
        // The host turns the dialog's controls into widgets.
        CMFCWindowsManagerDialogQEL dlg(*win, false);
        DialogHost host(dlg, win.get());
        host.Init();
        host.show();
        Settle();
        auto* list = host.ControlWidget(CMFCWindowsManagerDialogQEL::kList);
        ASSERT_NE(list, nullptr);
        EXPECT_FALSE(host.ControlWidget(CMFCWindowsManagerDialogQEL::kHelp)->isVisible());
        // The state as the dialog opens, before the test selects anything: activating is possible,
        // tiling isn't.
        EXPECT_TRUE(host.ControlWidget(CMFCWindowsManagerDialogQEL::kActivate)->isEnabled());
        EXPECT_FALSE(host.ControlWidget(CMFCWindowsManagerDialogQEL::kTileHorz)->isEnabled());
        ASSERT_TRUE(host.grab().save(QString::fromStdString(EvidencePath("windows-dialog.png"))));
        host.hide();
    }
    VirtualClock clock;
    // Single-digit values show the two formats apart: the day is written without a leading zero,
    // while hour, minute and second are padded to two digits.
    clock.SetNow({2025, 1, 1, 9, 5, 3});
    SetClock(&clock);
    {
        CClock dlg;
        DialogHost host(dlg, win.get());
        host.Init();
        host.show();
        Settle();
        EXPECT_EQ(dlg.GetDlgItemText(CClock::kDateId), "1-Jan-2025");
        EXPECT_EQ(dlg.GetDlgItemText(CClock::kTimeId), "09 : 05 : 03");
        ASSERT_TRUE(host.grab().save(QString::fromStdString(EvidencePath("clock-dialog.png"))));
        host.hide();
    }
    // The clock is a local of this test and was handed over by pointer, so it has to be taken back
    // before it goes out of scope.
    SetClock(nullptr);
}

}  // namespace

namespace {

// The windows dialog's arrangements on the real window area: the chosen windows are shown
// side by side or one above the other, the others minimised.
TEST_F(MainWindowTest, WindowsDialogCascadesAndTilesTheChosenWindows) {
    Start();
    win->show();
    win->Dispatch(ID_WINDOW_NEW);
    win->Dispatch(ID_WINDOW_NEW);
    Settle();
    ASSERT_EQ(win->Children().size(), 3u);
    QMdiArea* area = win->MdiArea();
    using Dlg = CMFCWindowsManagerDialogQEL;
    Dlg dlg(*win, false);
    DialogHost host(dlg, win.get());
    host.Init();
    // Rows 0 and 1 of the three are selected by writing to the control's data. That raises no
    // event by itself, so OnSelChange has to be called for the dialog to take notice.
    dlg.Ctl(Dlg::kList).multiSel = {0, 1};
    dlg.OnSelChange(Dlg::kList);
    std::vector<QMdiSubWindow*> chosen, other;
    // Each row's item data is the window's handle, a QMdiSubWindow pointer stored as an integer.
    // Going by rows keeps the split right even if the list's order differs from that of
    // Children().
    for (size_t i = 0; i < dlg.Ctl(Dlg::kList).itemData.size(); ++i)
        (i < 2 ? chosen : other).push_back(reinterpret_cast<QMdiSubWindow*>(dlg.Ctl(Dlg::kList).itemData[i]));
    QRect space;  // the area the windows are arranged in (without tabs, when they are windows)
    // Presses one of the dialog's buttons and checks what the arrangements have in common: chosen
    // windows visible and wholly inside the area, the rest minimised or hidden. The space is
    // measured after the command because the viewport changes size when the tab bar goes. The two
    // geometries are returned as copies, so later presses don't alter them.
    auto press = [&](int id) {
        dlg.OnCommand(id);
        Settle();
        space = area->viewport()->rect();
        for (QMdiSubWindow* w : chosen) {
            EXPECT_FALSE(w->isMinimized()) << id;
            EXPECT_TRUE(w->isVisible()) << id;
            EXPECT_TRUE(area->viewport()->rect().contains(w->geometry())) << id;
        }
        for (QMdiSubWindow* w : other) EXPECT_TRUE(w->isMinimized() || !w->isVisible()) << id;
        return std::pair{chosen[0]->geometry(), chosen[1]->geometry()};
    };
    // Cascade: overlapping, each offset from the other, each more than half the area.
    auto [c0, c1] = press(Dlg::kCascade);
    EXPECT_NE(c0.topLeft(), c1.topLeft());
    EXPECT_TRUE(c0.intersects(c1));
    for (const QRect& r : {c0, c1}) {
        EXPECT_GE(r.width(), space.width() / 2);
        EXPECT_GE(r.height(), space.height() / 2);
    }
    // Tile Horizontally: one above the other, each the full width.
    auto [h0, h1] = press(Dlg::kTileHorz);
    EXPECT_FALSE(h0.intersects(h1));
    EXPECT_EQ(h0.width(), space.width());
    EXPECT_EQ(h1.width(), space.width());
    EXPECT_NE(h0.top(), h1.top());
    // Tile Vertically: side by side, each the full height.
    auto [v0, v1] = press(Dlg::kTileVert);
    EXPECT_FALSE(v0.intersects(v1));
    EXPECT_EQ(v0.height(), space.height());
    EXPECT_EQ(v1.height(), space.height());
    EXPECT_NE(v0.left(), v1.left());
    // A window maximised again: the windows are tabs again.
    chosen[0]->showMaximized();
    Settle();
    EXPECT_EQ(area->viewMode(), QMdiArea::TabbedView);
    EXPECT_TRUE(chosen[0]->isMaximized());
}

}  // namespace

namespace {

// Two windows of one document are told apart by their number; one window keeps the name.
TEST_F(MainWindowTest, WindowsOfOneDocumentAreNumbered) {
    Start();
    QMdiArea* area = win->MdiArea();
    auto titles = [&] {
        std::vector<std::string> out;
        for (QtChildWindow* c : win->Children()) out.push_back(c->windowTitle().toStdString());
        return out;
    };
    // Without a tab bar the list is empty, so the comparison fails in a readable way and nothing
    // is dereferenced.
    auto tabs = [&] {
        std::vector<std::string> out;
        if (auto* bar = area->findChild<QTabBar*>())
            for (int i = 0; i < bar->count(); ++i) out.push_back(bar->tabText(i).toStdString());
        return out;
    };
    // Taken while the document has one window, so this is the bare name without a number.
    const std::string name = titles().at(0);
    win->Dispatch(ID_WINDOW_NEW);
    Settle();
    win->RunIdlePass();
    const std::vector<std::string> two = {name + ":1", name + ":2"};
    EXPECT_EQ(titles(), two);
    EXPECT_EQ(tabs(), two);
    // The new window is the active one, so the frame's title carries its numbered name: the
    // frame's own text, then " - [name:2]".
    EXPECT_EQ(win->windowTitle().toStdString(), win->GetWindowText() + " - [" + name + ":2]");
    // A second document's window is not numbered; closing one of the two unnumbers the other.
    win->Dispatch(ID_FILE_NEW);
    Settle();
    win->RunIdlePass();
    EXPECT_EQ(titles().size(), 3u);
    EXPECT_EQ(titles()[2].find(':'), std::string::npos) << titles()[2];
    // This leaves one window for the first document, whose title must lose its ":1" again.
    win->Children()[1]->close();
    Settle();
    win->RunIdlePass();
    EXPECT_EQ(titles().at(0), name);
}

}  // namespace

namespace {

// A long status text in the window the program opens on a small screen: every word shown.
// A menu item's or a button's hint stands while the pointer is on it: the command it gives
// ends it, and the message pane shows what it showed before (or what the command says).
TEST_F(MainWindowTest, ACommandEndsTheHintOfItsItem) {
    Start();
    win->show();
    Settle();
    struct Case {
        int id;
        bool fromToolbar;
    };
    const Case cases[] = {{ID_GRAPHICS_PRESENTDATAPLOT, false}, {ID_FILE_NEW, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << (c.fromToolbar ? " by the toolbar" : " by the menu"));
        const QString hint = QStringLiteral("Shows the data set alone");
        QStatusTipEvent tip(hint);
        // Qt sends this event when the pointer rests on an item with a status tip. Sending it
        // directly puts the hint in the status bar as a temporary message without moving a
        // pointer.
        QApplication::sendEvent(win.get(), &tip);
        ASSERT_EQ(win->statusBar()->currentMessage(), hint);
        if (c.fromToolbar) {
            QAction* a = win->MainToolBar()->ActionFor(c.id);
            ASSERT_NE(a, nullptr);
            a->trigger();
        } else {
            win->Dispatch(c.id);
        }
        Settle();
        // A temporary message covers the status bar's ordinary labels, so it has to be gone before
        // the message pane can be seen again.
        EXPECT_TRUE(win->statusBar()->currentMessage().isEmpty());
        EXPECT_EQ(win->StatusText()->text().simplified(), "For Help, press F1");
        // Boxes that the command may have raised are dropped, so the next case starts with none.
        ui->boxes.clear();
    }
}

TEST_F(MainWindowTest, LongStatusTextsAreShownWhole) {
    Start();
    win->resize(910, 512);
    win->show();
    Settle();
    const std::string text =
        "The run log /home/a-user/Documents/measurements/2026-12-15/electrode-7/run-log.txt could "
        "not be opened: Permission denied. The run goes on without it; its points are kept in the "
        "window and saved with the data file.";
    win->SetStatusPaneText(0, text);
    Settle();
    // The long text must not push the window wider or taller; it has to fit by being broken into
    // lines.
    EXPECT_EQ(win->size(), QSize(910, 512));
    QLabel* label = win->StatusText();
    // Every word, on more lines than one, each within the label, the label within the window.
    EXPECT_EQ(label->text().simplified().toStdString(), text);
    const QStringList lines = label->text().split(QLatin1Char('\n'));
    EXPECT_GT(lines.size(), 1);
    // The widths come from the label's own font, so the check holds with whatever font the
    // platform supplies.
    for (const QString& line : lines)
        EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width()) << line.toStdString();
    // Room for all the lines: three lines at a spacing of 15 pixels, for example, need at least 45
    // pixels of height.
    EXPECT_GE(label->contentsRect().height(), int(lines.size()) * label->fontMetrics().lineSpacing());
    // The label's position is relative to its parent, so it is mapped into the window's
    // coordinates before it is compared with the window's rectangle.
    const QRect shown(label->mapTo(win.get(), QPoint(0, 0)), label->size());
    EXPECT_TRUE(win->rect().contains(shown));
    EXPECT_GT(shown.left() + shown.width(), 0);
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("status-long-text.png"))));
}

}  // namespace

namespace {

// Window > Windows... > Minimize of some of the windows shown as tabs: those minimise, the
// others stay as large as the area, the active one on top with its plot in full view.
TEST_F(MainWindowTest, MinimizingSomeWindowsLeavesTheOthersFillingTheArea) {
    Start();
    win->show();
    for (int k = 0; k < 4; ++k) win->Dispatch(ID_WINDOW_NEW);
    Settle();
    ASSERT_EQ(win->Children().size(), 5u);
    QMdiArea* area = win->MdiArea();
    ASSERT_EQ(area->viewMode(), QMdiArea::TabbedView);
    using Dlg = CMFCWindowsManagerDialogQEL;
    // The selections differ in what stays: two windows, then four, then only the last. They also
    // include and leave out the first and last rows.
    for (const std::vector<int>& chosen : {std::vector<int>{0, 2, 4}, std::vector<int>{1},
                                           std::vector<int>{0, 1, 2, 3}}) {
        // Back to tabs, every window maximised, as the program shows them.
        for (QtChildWindow* c : win->Children()) c->showMaximized();
        Settle();
        ASSERT_EQ(area->viewMode(), QMdiArea::TabbedView);
        Dlg dlg(*win, false);
        DialogHost host(dlg, win.get());
        host.Init();
        dlg.Ctl(Dlg::kList).multiSel = chosen;
        dlg.OnSelChange(Dlg::kList);
        std::vector<QMdiSubWindow*> minimised, kept;
        for (size_t i = 0; i < dlg.Ctl(Dlg::kList).itemData.size(); ++i)
            (std::find(chosen.begin(), chosen.end(), int(i)) != chosen.end() ? minimised : kept)
                .push_back(reinterpret_cast<QMdiSubWindow*>(dlg.Ctl(Dlg::kList).itemData[i]));
        dlg.OnCommand(Dlg::kMinimize);
        Settle();
        const QRect space = area->viewport()->rect();
        for (QMdiSubWindow* w : minimised) EXPECT_TRUE(w->isMinimized());
        for (QMdiSubWindow* w : kept) {
            EXPECT_FALSE(w->isMinimized());
            EXPECT_TRUE(w->isVisible());
            // Exactly the viewport's rectangle, position included, so a window that was merely
            // left large but shifted fails as well.
            EXPECT_EQ(w->geometry(), space) << "a window shrank";
        }
        // The active window is one of those kept, its plot as large as the area allows.
        QMdiSubWindow* active = area->activeSubWindow();
        // An ASSERT, because the cast below needs a real window: a null pointer or a minimised
        // window isn't among those kept.
        ASSERT_NE(std::find(kept.begin(), kept.end(), active), kept.end());
        const ViewWidget& view = static_cast<QtChildWindow*>(active)->View();
        EXPECT_TRUE(view.isVisible());
        // The plot may lose a little to the window's frame and its other parts. In an area of 1000
        // by 600 it must be wider than 900 and higher than 450.
        EXPECT_GT(view.width(), space.width() * 9 / 10);
        EXPECT_GT(view.height(), space.height() * 3 / 4);
    }
    ASSERT_TRUE(win->grab().save(QString::fromStdString(EvidencePath("windows-minimized.png"))));
}

}  // namespace
