// What the user sets survives File/Exit and a new start: the configuration file and the INI
// file come back byte for byte, and the toolbar's buttons keep their kind.
#include <QAction>
#include <QToolButton>

#include "app/AppIds.h"
#include "app/ConfigFile.h"
#include "gui/testing/GuiTestBed.h"
#include "gui/MFCToolBarQEL.h"
#include "platform/HeadlessDialogHost.h"
#include "testing/FileBytes.h"

namespace {

using namespace AppIds;

class SettingsRestartTest : public MainWindowBed {
protected:
    // File/Exit as the user chooses it, then the end of the program.
    void Exit() {
        win->Dispatch(ID_APP_EXIT);
        Settle();
        Stop();
    }
    std::string Ini() { return FileText(Profile::File()); }
    std::string Cfg() { return FileText(ConfigFilePath()); }
    // Each button's command and whether it shows an image or text.
    std::vector<std::pair<int, Qt::ToolButtonStyle>> Kinds() {
        std::vector<std::pair<int, Qt::ToolButtonStyle>> out;
        for (QAction* a : win->MainToolBar()->actions()) {
            if (a->isSeparator()) continue;
            auto* b = qobject_cast<QToolButton*>(win->MainToolBar()->widgetForAction(a));
            out.push_back({a->data().toInt(), b ? b->toolButtonStyle() : Qt::ToolButtonIconOnly});
        }
        return out;
    }
};

TEST_F(SettingsRestartTest, EverySystemSetupValueSurvivesExitAndStart) {
    Start();
    // Every value away from its default.
    ui->QueueDialog("System Setup", [](HeadlessDialogHost& h) {
        h.SelectRadio(1222, 3);  // Com 4
        h.SelectRadio(211, 1);   // Fast
        h.SelectRadio(209, 1);   // 50 Hz
        h.Select(1248, 2);       // 512K
        h.SelectRadio(201, 1);   // Oriental
        h.SelectRadio(203, 1);   // Anodic Positive
        h.SelectRadio(205, 1);   // Positive Right
        h.SelectRadio(207, 1);   // Positive Down
        for (int id : {450, 452, 1262, 1630, 1724, 1761}) h.SetCheck(id, !h.dialog().Ctl(id).check);
        h.Press(IDOK);
    });
    ui->QueueAnswer(IDOK);  // the data length takes effect at the next start
    win->Dispatch(ID_SETUP_SYSTEM);
    Settle();
    ASSERT_EQ(g_bPotentialAxisLeft, 0);
    const int port = g_nComPort, baud = g_iBaud, line = g_nLineFrequency,
              length = g_nDataLengthSetting, lang = g_nWindowsLanguage;
    const int polarity = g_bCathodicPositive, curr = g_bCurrentAxisUp, warn = g_bOverrideWarning,
              retrieve = g_bSaveRetrieve, text = g_bSaveTextToo, autosave = g_bAutoSave,
              idleCheck = g_bCheckComIdle, autoscan = app->IsAutoscanOnStartup();
    Exit();
    const std::string cfg = Cfg(), ini = Ini();

    ui->boxes.clear();
    Start();
    EXPECT_EQ(g_bPotentialAxisLeft, 0);
    EXPECT_EQ(g_nComPort, port);
    EXPECT_EQ(g_iBaud, baud);
    EXPECT_EQ(g_nLineFrequency, line);
    EXPECT_EQ(g_nDataLengthSetting, length);
    EXPECT_EQ(g_nWindowsLanguage, lang);
    EXPECT_EQ(g_bCathodicPositive, polarity);
    EXPECT_EQ(g_bCurrentAxisUp, curr);
    EXPECT_EQ(g_bOverrideWarning, warn);
    EXPECT_EQ(g_bSaveRetrieve, retrieve);
    EXPECT_EQ(g_bSaveTextToo, text);
    EXPECT_EQ(g_bAutoSave, autosave);
    EXPECT_EQ(g_bCheckComIdle, idleCheck);
    EXPECT_EQ(app->IsAutoscanOnStartup(), autoscan);
    Exit();
    EXPECT_EQ(Cfg(), cfg);
    EXPECT_EQ(Ini(), ini);
}

TEST_F(SettingsRestartTest, ToolbarButtonsKeepTheirKind) {
    Start();
    const auto kinds = Kinds();
    Exit();
    const std::string ini = Ini();

    Start();
    EXPECT_EQ(Kinds(), kinds);
    Exit();
    EXPECT_EQ(Ini(), ini);
}

}  // namespace

namespace {

// A floating main toolbar comes back where it floated; a docked one in its row.
TEST_F(SettingsRestartTest, ToolbarFloatingPlaceAndRowComeBack) {
    Start();
    win->show();
    CMFCToolBarQEL* bar = win->MainToolBar();
    bar->Model().pane.floating = 1;
    bar->Model().pane.recentFloat = RECT{100, 120, 900, 160};
    bar->ApplyPane(win.get());
    Settle();
    ASSERT_TRUE(bar->isFloating());
    const QRect floated = bar->geometry();
    Exit();

    Start();
    win->show();
    Settle();
    bar = win->MainToolBar();
    EXPECT_TRUE(bar->isFloating());
    EXPECT_EQ(bar->geometry(), floated);
    // Docked again, below a row of its own: the row is kept.
    bar->Model().pane.floating = 0;
    bar->Model().pane.rowIndex = 1;
    bar->ApplyPane(win.get());
    Settle();
    EXPECT_FALSE(bar->isFloating());
    EXPECT_TRUE(win->toolBarBreak(bar));
    Exit();
    EXPECT_NE(Ini().find("RecentRowIndex=1"), std::string::npos);
    Start();
    EXPECT_FALSE(win->MainToolBar()->isFloating());
    EXPECT_TRUE(win->toolBarBreak(win->MainToolBar()));
}

}  // namespace
