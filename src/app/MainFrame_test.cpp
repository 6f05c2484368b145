/*
 * Drives CMainFrame without a real window: FakeMainWindow plays the toolkit, counts or stores the
 * requests that matter and gives back answers the tests choose. The fixture builds the application
 * object and then the frame; the tests call the frame's handlers and check the fake's records, the
 * message boxes, the profile file and the program modes. The modes, the g_ variables and the bar
 * parameters live outside the frame, so tests set them before a call and clear them between steps
 * where a leftover value would decide the next check.
 */
#include "app/MainFrame.h"

#include <fstream>
#include <sstream>

#include "app/AppIds.h"
#include "app/EcApp.h"
#include "app/FrameTestBed.h"
#include "app/SettingsStore_QEL.h"

namespace {

// The toolkit's main window as the frame sees it: records what it is asked.
class FakeMainWindow : public MainWindowPort {
public:
    RECT GetWindowRect() override { return rect; }
    void SetWindowRect(const RECT& rc) override { rect = rc; }
    void ShowToolbars(bool m, bool s) override {
        mainVisible = m;
        simVisible = s;
    }
    void ShowStatusBar(bool visible) override { statusBarVisible = visible; }
    void EnableQuickCustomize(bool on) override { quickCustomize = on; }
    void MaximizeActiveChild() override { ++maximized; }
    void RecalcLayout() override {}
    void SendCommandToAllWindows(int id) override { broadcast.push_back(id); }
    // A test sets closeAllAnswer to 0 to play a document that refuses to close; the count shows
    // whether a close request got as far as the documents at all.
    int CloseAllDocuments() override {
        ++closeAllCalls;
        return closeAllAnswer;
    }
    void CaptureBarLayout() override { ++captures; }
    void ApplyBarLayout() override { ++layouts; }
    void RefreshBars() override { ++refreshes; }
    void RedrawButton(int id) override { redrawn.push_back(id); }
    void OpenCustomizeDialog() override { ++customizeDialogs; }
    void RunWindowsDialog() override {}
    void ActivateNextChild(bool) override {}
    void RequestClose() override { ++closeRequests; }
    void CloseActiveChild() override {}
    void NewWindow() override {}
    void PrintSetup() override {}
    void PrintActiveView(bool) override {}
    void EnterContextHelpMode() override {}
    void LeaveContextHelpMode() override {}
    void ActivateNextPane(bool) override {}
    int ActiveHelpContext() override { return 0x20000 + 738; }

    RECT rect{0, 0, 1024, 640};
    bool mainVisible = true, simVisible = false, quickCustomize = true, statusBarVisible = true;
    int maximized = 0, closeAllCalls = 0, closeAllAnswer = 1, captures = 0, layouts = 0;
    int refreshes = 0, customizeDialogs = 0, closeRequests = 0;
    std::vector<int> broadcast, redrawn;
};

class MainFrameTest : public FrameTestBed {
protected:
    // The two version flags are cleared before the frame exists, so a layout load counts the
    // version as unchanged unless a test sets them. A failed ASSERT here makes the test framework
    // skip the test body, so no test runs on a half-built frame.
    void SetUp() override {
        FrameTestBed::SetUp();
        app = std::make_unique<CEcApp>();
        app->m_bBarsReset = 0;
        app->m_bVersionChanged = 0;
        mainFrame = std::make_unique<CMainFrame>(port);
        ASSERT_EQ(mainFrame->OnCreate(), 0);
    }
    // The frame goes before the application object, the reverse of the order in SetUp, and both go
    // before the base class takes its own set-up down.
    void TearDown() override {
        mainFrame.reset();
        app.reset();
        FrameTestBed::TearDown();
    }
    // Reads the file afresh on each call, so it shows what the last save wrote. A file that does
    // not exist gives an empty text, and HasSection then answers false.
    std::string IniText() {
        std::ifstream in(Ini());
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    // The brackets make the search match a whole section name: without them a name ending in 59398
    // would also be found inside one ending in 593980.
    bool HasSection(const std::string& name) {
        return IniText().find("[" + name + "]") != std::string::npos;
    }

    // Declared before the frame because the frame keeps a reference to it: members are destroyed
    // in reverse order, so the port is still there when the frame goes.
    FakeMainWindow port;
    std::unique_ptr<CEcApp> app;
    std::unique_ptr<CMainFrame> mainFrame;
};

TEST_F(MainFrameTest, WindowAspect) {
    // Expected sizes follow an 8:5 shape. A window taller than wide gets its height from its
    // width, 800 * 5 / 8 = 500. With enlarge set the width grows to the height's share, 800 * 8 /
    // 5 = 1280, but does not shrink: 740 gives 1184, so 1366 stays.
    struct Case {
        int w, h, enlarge, wantW, wantH;
    } cases[] = {
        {800, 1000, 0, 800, 500}, {1000, 800, 0, 1000, 800}, {1000, 800, 1, 1280, 800},
        {800, 800, 0, 800, 800},  {800, 800, 1, 1280, 800}, {1366, 740, 1, 1366, 740},
    };
    for (const Case& c : cases) {
        // The corner is off zero so that a mix-up of right with width, or of bottom with height,
        // shows in the results.
        port.rect = {10, 20, 10 + c.w, 20 + c.h};
        mainFrame->ApplyWindowAspect(c.enlarge);
        EXPECT_EQ(port.rect.left, 10);
        EXPECT_EQ(port.rect.top, 20);
        EXPECT_EQ(port.rect.right - port.rect.left, c.wantW) << c.w << "x" << c.h;
        EXPECT_EQ(port.rect.bottom - port.rect.top, c.wantH) << c.w << "x" << c.h;
    }
}

TEST_F(MainFrameTest, BusyRefusesTheCloseAfterWritingTheBarLayout) {
    Modes().Enter(Mode::Busy);
    // The answer is a refusal, yet the layout sections checked below must already be in the
    // profile, so the save has to come before the busy check returns.
    EXPECT_FALSE(mainFrame->OnClose());
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, kFrameBusyText);
    EXPECT_EQ(ui->boxes[0].caption, "Warning");
    EXPECT_EQ(port.closeAllCalls, 0);
    for (const char* s : {"MFCToolBar_MFCToolBarParameters", "MFCToolBar_MFCToolBar-59392",
                          "MFCToolBar_MFCToolBar-593982e2", "MFCToolBar_MFCToolBar-593980"})
        EXPECT_TRUE(HasSection(s)) << s;
    EXPECT_EQ(IniText().find("CSettingsStore_QEL::CreateKey"), std::string::npos);
    EXPECT_EQ(Profile::GetProfileString("MFCToolBar_MFCToolBar-59392", "Name", ""),
              "Main Toolbar");
    EXPECT_EQ(Profile::GetProfileString("MFCToolBar_MFCToolBar-59392", "RecentFrameAlignment", ""),
              "AAACAAAA");
}

TEST_F(MainFrameTest, CloseRules) {
    // Impedance simulation mode without a fit: leaves the mode, closes, writes nothing.
    g_nCurrentTechnique = 14;
    mainFrame->OnSimulationStart();
    ASSERT_EQ(Modes().Is(Mode::Simulation), 1);
    EXPECT_TRUE(mainFrame->OnClose());
    EXPECT_EQ(Modes().Is(Mode::Simulation), 0);
    EXPECT_TRUE(port.mainVisible);
    EXPECT_FALSE(HasSection("MFCToolBar_MFCToolBar-59392"));

    // A circuit fit running: the stop is asked and the frame stays.
    mainFrame->OnSimulationStart();
    Modes().Enter(Mode::CircuitFit);
    // This one call asks the fit to stop and takes CircuitFit off, but leaves Simulation on. The
    // second close below therefore meets simulation mode without a fit and succeeds.
    EXPECT_FALSE(mainFrame->OnClose());
    EXPECT_EQ(g_bImpFitStop, 1);
    EXPECT_EQ(Modes().Is(Mode::CircuitFit), 0);
    EXPECT_EQ(Modes().Is(Mode::Simulation), 1);
    // The user closes again once the fit has stopped.
    EXPECT_TRUE(mainFrame->OnClose());

    // A CV fit: Stop Run to every window, the frame stays.
    g_nCurrentTechnique = 0;
    Modes().Enter(Mode::CvFit);
    // Earlier closes in this test may have raised the counter, so the check compares with its
    // value here and not with 0.
    const int before = port.closeAllCalls;
    EXPECT_FALSE(mainFrame->OnClose());
    EXPECT_EQ(port.broadcast, std::vector<int>{AppIds::ID_CONTROL_STOPRUN});
    EXPECT_EQ(port.closeAllCalls, before);
    // CvFit would otherwise still hold the frame, and the next refusal would prove nothing about
    // the view count.
    Modes().LeaveAll();

    // A view still alive after the documents closed keeps the frame.
    g_nViewCount = 1;
    EXPECT_FALSE(mainFrame->OnClose());
    // With the view count back at 0, the last refusal can only come from the documents' answer.
    g_nViewCount = 0;
    port.closeAllAnswer = 0;
    EXPECT_FALSE(mainFrame->OnClose());
}

TEST_F(MainFrameTest, SimulationMode) {
    port.rect = {0, 0, 1000, 700};
    g_nCurrentTechnique = 14;
    // Starting technique 14 swaps the bars, turns quick customizing off, maximizes the child and
    // widens the window: 700 * 8 / 5 = 1120, more than the 1000 it had.
    mainFrame->OnSimulationStart();
    EXPECT_FALSE(port.mainVisible);
    EXPECT_TRUE(port.simVisible);
    EXPECT_FALSE(port.quickCustomize);
    EXPECT_EQ(port.maximized, 1);
    EXPECT_EQ(port.rect.right, 1120);  // 8:5 by its height
    EXPECT_EQ(Modes().Is(Mode::CircuitEditor), 1);
    CommandState s;
    CommandRoute route;
    route.Push(&mainFrame->Commands());
    route.QueryState(BarIds::kCustomize, s);
    EXPECT_FALSE(s.enabled);
    // The command is known but disabled, and Dispatch answers 0 for it just as it does for an
    // unknown id.
    EXPECT_EQ(CMainFrame::Dispatch(BarIds::kCustomize, route), 0);

    // Leaving during a fit only asks the fit to stop.
    Modes().Enter(Mode::CircuitFit);
    // The test does not leave CircuitFit itself, so the second exit works only because this first
    // one took the fit's mode off while keeping Simulation.
    mainFrame->OnSimulationExit();
    EXPECT_EQ(Modes().Is(Mode::Simulation), 1);
    EXPECT_EQ(g_bImpFitStop, 1);
    mainFrame->OnSimulationExit();
    EXPECT_EQ(Modes().Is(Mode::Simulation), 0);
    EXPECT_TRUE(port.mainVisible);
    EXPECT_FALSE(port.simVisible);
    EXPECT_TRUE(port.quickCustomize);
    EXPECT_EQ(g_bRefreshOnIdle, 1);
    EXPECT_EQ(Modes().Is(Mode::CircuitEditor), 0);
    route.QueryState(BarIds::kCustomize, s);
    EXPECT_TRUE(s.enabled);

    // CV and LSV: the mechanism editor opens at the next paint; the bars stay.
    for (int t : {0, 1}) {
        // Cleared inside the loop, so the pass for technique 1 cannot succeed on the flag that
        // technique 0 set.
        g_bEditMechanismPending = 0;
        g_nCurrentTechnique = t;
        mainFrame->OnSimulationStart();
        EXPECT_EQ(g_bEditMechanismPending, 1);
        EXPECT_EQ(Modes().Is(Mode::Simulation), 0);
        EXPECT_TRUE(port.mainVisible);
    }
    // A technique that is neither 14 nor one of the two above must not ask for the mechanism
    // editor.
    g_nCurrentTechnique = 3;
    g_bEditMechanismPending = 0;
    mainFrame->OnSimulationStart();
    EXPECT_EQ(g_bEditMechanismPending, 0);
}

// View > Toolbar and View > Status Bar show and hide their bars, checked while shown; the
// simulation bar keeps its place while the main bar is hidden.
TEST_F(MainFrameTest, ViewBarsShowAndHideTheirBars) {
    CommandRoute route;
    route.Push(&mainFrame->Commands());
    // Uses a new CommandState for each query, so a check mark or a disabled state from an earlier
    // query cannot carry over.
    auto checked = [&](int id) {
        CommandState s;
        route.QueryState(id, s);
        EXPECT_TRUE(s.enabled) << id;
        return s.checked;
    };
    for (int id : {AppIds::ID_VIEW_TOOLBAR, AppIds::ID_VIEW_STATUS_BAR}) EXPECT_EQ(checked(id), 1);
    EXPECT_EQ(route.Invoke(AppIds::ID_VIEW_TOOLBAR), 1);
    EXPECT_FALSE(port.mainVisible);
    EXPECT_EQ(checked(AppIds::ID_VIEW_TOOLBAR), 0);
    EXPECT_EQ(route.Invoke(AppIds::ID_VIEW_STATUS_BAR), 1);
    EXPECT_FALSE(port.statusBarVisible);
    EXPECT_EQ(checked(AppIds::ID_VIEW_STATUS_BAR), 0);
    // The same commands toggle, so a second call has to bring both bars back.
    route.Invoke(AppIds::ID_VIEW_TOOLBAR);
    route.Invoke(AppIds::ID_VIEW_STATUS_BAR);
    EXPECT_TRUE(port.mainVisible);
    EXPECT_TRUE(port.statusBarVisible);
}

// Print and Print Preview need a window: with none open they are greyed and say so.
TEST_F(MainFrameTest, PrintWithoutAWindowIsGreyedWithAReason) {
    CommandRoute route;
    route.Push(&mainFrame->Commands());
    for (int id : {AppIds::ID_FILE_PRINT, AppIds::ID_FILE_PRINT_PREVIEW}) {
        CommandState s;
        route.QueryState(id, s);
        EXPECT_FALSE(s.enabled) << id;
        EXPECT_EQ(s.reason, kNoWindowText);
    }
}

TEST_F(MainFrameTest, HelpRouting) {
    const std::string path = Locations::ProgramStem() + ".hlp";
    // The temporary stream closes at the end of the statement, so the file is on disk when the
    // next line looks for it. It is removed again below, after the old help has been chosen, to
    // reach the missing-file message.
    std::ofstream(path) << "help";
    app->OnHelpOldHelp();  // the old help, whose file exists now
    ASSERT_EQ(app->GetHelpFilePath(), path);
    std::filesystem::remove(path);
    mainFrame->ShowHelpContext(0x20000 + 738);
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, "Cannot find the " + path +
                                     " Help file. Check to see that the file exists on your "
                                     "disk. If it doesn't, you need to reinstall it.");
    EXPECT_EQ(ui->boxes[0].caption, "Help");
    EXPECT_TRUE(ui->helpCalls.empty());

    // With the file back, three requests give three calls. Under the old help 0x20000 + 738 turns
    // into context 0, while 0x20000 + 128 passes unchanged; with the old help off, 0x20000 + 738
    // passes unchanged too.
    std::ofstream(path) << "help";
    mainFrame->ShowHelpContext(0x20000 + 738);  // a data-set window: the contents
    mainFrame->ShowHelpContext(0x20000 + 128);  // the main window's own context
    app->m_bUseOldHelp = 0;
    mainFrame->ShowHelpContext(0x20000 + 738);
    ASSERT_EQ(ui->helpCalls.size(), 3u);
    EXPECT_EQ(ui->helpCalls[0], std::make_pair(path, 0));
    EXPECT_EQ(ui->helpCalls[1], std::make_pair(path, 0x20000 + 128));
    EXPECT_EQ(ui->helpCalls[2], std::make_pair(path, 0x20000 + 738));
}

TEST_F(MainFrameTest, BarLayoutComesBackOnlyWhenTheVersionIsUnchanged) {
    mainFrame->m_wndToolBar.pane.alignment = kAlignLeft;
    mainFrame->m_wndToolBar.buttons.erase(mainFrame->m_wndToolBar.buttons.begin());  // no New
    // Usage counts belong to the shared bar parameters, not to a frame. They are replaced by empty
    // ones before each later load, so a 5 found afterwards must have come from the profile.
    BarParameters().usage[AppIds::ID_CONTROL_RUNEXPERIMENT] = 5;
    mainFrame->SaveBarState();

    // Next start, same version.
    BarParameters() = ToolBarParameters{};
    CMainFrame next(port);
    next.OnCreate();
    next.LoadBarState();
    EXPECT_EQ(next.m_wndToolBar.pane.alignment, kAlignLeft);
    EXPECT_EQ(next.m_wndToolBar.IndexOf(AppIds::ID_FILE_NEW), -1);
    EXPECT_EQ(BarParameters().usage[AppIds::ID_CONTROL_RUNEXPERIMENT], 5u);

    // A program update: the parameters load, the toolbar stays as built.
    BarParameters() = ToolBarParameters{};
    // The flags are set before the frame is built and loads, because they decide whether the saved
    // toolbar is taken. The saved left alignment and the missing New button must then not appear,
    // though the usage count does.
    app->m_bBarsReset = app->m_bVersionChanged = 1;
    CMainFrame updated(port);
    updated.OnCreate();
    updated.LoadBarState();
    EXPECT_EQ(updated.m_wndToolBar.pane.alignment, kAlignTop);
    EXPECT_EQ(updated.m_wndToolBar.IndexOf(AppIds::ID_FILE_NEW), 0);
    EXPECT_EQ(BarParameters().usage[AppIds::ID_CONTROL_RUNEXPERIMENT], 5u);
}

TEST_F(MainFrameTest, FirstStartLoadsNothing) {
    CMainFrame next(port);
    next.OnCreate();
    // Moved away from the top, where OnCreate puts it, so that a load which reset or replaced the
    // pane would be seen.
    next.m_wndToolBar.pane.alignment = kAlignBottom;
    next.LoadBarState();
    EXPECT_EQ(next.m_wndToolBar.pane.alignment, kAlignBottom);
    EXPECT_EQ(next.m_wndToolBar.buttons, next.m_wndToolBar.original);
}

TEST_F(MainFrameTest, MenusInTheirOrderWithoutTheChannelMenu) {
    EXPECT_EQ(CMainFrame::MenuTitles(CMainFrame::DocumentMenu()),
              (std::vector<std::string>{"&File", "&Setup", "&Control", "&Graphics", "&DataProc",
                                        "&Analysis", "S&im", "&View", "&Window", "&Help"}));
    EXPECT_EQ(CMainFrame::MenuTitles(CMainFrame::DefaultMenu()),
              (std::vector<std::string>{"&File", "&View", "&Help"}));
    std::vector<int> window;
    for (const MenuItemDef& d : CMainFrame::DocumentMenu())
        if (d.menu == "&Window") window.push_back(d.id);
    EXPECT_EQ(window, (std::vector<int>{AppIds::ID_WINDOW_NEW, -1, BarIds::kWindowManager}));
    // Every command of the table on a menu of this build stands on the menu, with its whole
    // text ("Pause / Resume" holds a slash).
    for (const DocCommandInfo& c : kDocCommands) {
        const std::string path = c.menuPath;
        const size_t slash = path.find('/');
        // Rows without a slash have no menu and item to split, and the Circuit and Channel menus
        // are not part of this menu bar, so these rows are passed over.
        if (slash == std::string::npos || path.rfind("Circuit/", 0) == 0 ||
            path.rfind("&Channel/", 0) == 0)
            continue;
        // Counting the matches, instead of stopping at the first, also catches a command listed
        // twice.
        int found = 0;
        for (const MenuItemDef& d : CMainFrame::DocumentMenu())
            if (d.id == c.id) {
                ++found;
                EXPECT_EQ(d.menu, path.substr(0, slash)) << path;
                EXPECT_EQ(d.text, path.substr(slash + 1)) << path;
            }
        EXPECT_EQ(found, 1) << path;
    }
}

TEST_F(MainFrameTest, DispatchCountsUseAndRefreshGoesToTheBars) {
    CommandRoute route;
    route.Push(&mainFrame->Commands());
    EXPECT_EQ(CMainFrame::Dispatch(AppIds::ID_APP_EXIT, route), 1);
    EXPECT_EQ(port.closeRequests, 1);
    EXPECT_EQ(BarParameters().usage[AppIds::ID_APP_EXIT], 1u);
    EXPECT_EQ(CMainFrame::Dispatch(12345, route), 0);
    mainFrame->RefreshCommandUI();
    // The frame sends the plain number 32794; the check below ties it to ID_CONTROL_PAUSERESUME,
    // so changing that id alone fails here.
    mainFrame->RedrawPauseButton();
    EXPECT_EQ(port.refreshes, 1);
    EXPECT_EQ(port.redrawn, std::vector<int>{AppIds::ID_CONTROL_PAUSERESUME});
}

}  // namespace
