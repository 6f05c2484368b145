/*
 * Runs the main window: it fills the command table, toolbars and menu titles, switches the frame
 * in and out of simulation mode, decides whether the window may close, and routes help requests.
 * Window work goes through the MainWindowPort, while the shared modes and global flags carry
 * requests to runs, fits and macros that are still executing. Handlers change the mode first and
 * then call OnSimulationToolbar, which derives the visible bars from it. Closing is a chain of
 * checks in which a refusal leaves the frame open, often after asking the work in progress to
 * stop.
 */
#include "app/MainFrame.h"

#include <algorithm>

#include "app/AppIds.h"
#include "app/EcApp.h"
#include "app/DocHost.h"
#include "app/FrameLink.h"
#include "app/Globals.h"
#include "app/ActivityFlags.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"

namespace {

using namespace AppIds;

// Help contexts of the frame's and the data-set windows' menus: asked for with the old help,
// they open the contents.
constexpr int kMenuContexts[] = {284, 285, 286, 287, 288, 421, 434, 473, 511, 539, 707, 737,
                                 738, 884};

// Order of the top-level menus in DocumentMenu. Titles are compared exactly, ampersand included,
// and an item whose menu is not listed here is left out of the result.
constexpr const char* kTopOrder[] = {"&File",     "&Setup",    "&Control", "&Graphics",
                                     "&DataProc", "&Analysis", "S&im",     "&View",
                                     "&Window",   "&Help"};

// The recent-file entries have no text yet and take consecutive ids from ID_FILE_MRU_FILE1, so
// kRecentFileCount ids must stay free from there on. A separator (empty text, id 0) goes on both
// sides.
void AddRecentFiles(std::vector<MenuItemDef>& menu) {
    menu.push_back({"&File", "", 0});
    for (int i = 0; i < CEcApp::kRecentFileCount; ++i)
        menu.push_back({"&File", "", ID_FILE_MRU_FILE1 + i});
    menu.push_back({"&File", "", 0});
}

}  // namespace

// The command handlers capture this, so the frame must stay at the same address for as long as its
// command table is used.
CMainFrame::CMainFrame(MainWindowPort& port) : m_port(port) { BuildCommands(); }

int CMainFrame::OnCreate() {
    ApplyWindowAspect(0);
    m_wndToolBar.id = BarIds::kMainToolbar;
    m_wndToolBar.name = BarTexts::kMainToolbar;
    m_wndToolBar.buttons = CToolBarQEL::MainToolbarContents();
    // The untouched contents are copied here, before customising can change the buttons.
    m_wndToolBar.original = m_wndToolBar.buttons;
    m_wndToolBar.pane.visible = 1;

    m_wndMenuBar.menus[0] = MenuTitles(DefaultMenu());
    m_wndMenuBar.menus[BarIds::kDocumentMenu] = MenuTitles(DocumentMenu());
    m_wndMenuBar.original = m_wndMenuBar.menus;

    m_wndSimToolBar.id = BarIds::kSimToolbar;
    m_wndSimToolBar.name = BarTexts::kSimToolbar;
    m_wndSimToolBar.buttons = CToolBarQEL::SimulationToolbarContents();
    m_wndSimToolBar.original = m_wndSimToolBar.buttons;
    m_wndSimToolBar.pane.visible = 0;

    // Starts outside simulation mode, to agree with the bars set above: main toolbar visible,
    // simulation toolbar hidden.
    Modes().Leave(Mode::Simulation);
    return 0;
}

// Keeps the top left corner and works towards 8:5. A window 600 wide and 1000 high is taller than
// wide, so its height becomes 600 * 5 / 8 = 375, whatever enlargeWidth says. With enlargeWidth,
// 800 by 800 grows to a width of 800 * 8 / 5 = 1280, while 1600 by 900 stays, as 1440 is below
// 1600.
void CMainFrame::ApplyWindowAspect(int enlargeWidth) {
    RECT rc = m_port.GetWindowRect();
    const int w = rc.right - rc.left, h = rc.bottom - rc.top;
    if (h > w) {
        rc.bottom = rc.top + w * 5 / 8;
    } else if (enlargeWidth) {
        // Room for the circuit editor: a window already wider than 8:5 (a wide screen's)
        // keeps its width rather than narrowing for the editor and staying so after it.
        if (h * 8 / 5 <= w) return;
        rc.right = rc.left + h * 8 / 5;
    } else {
        return;
    }
    m_port.SetWindowRect(rc);
}

// Returns true only when the frame may go. The macro check stands before the busy check, so a run
// started by a macro is stopped along with it instead of bringing up the busy warning.
bool CMainFrame::OnClose() {
    // The layout is written on every request outside simulation mode, refused or not.
    if (!Modes().Is(Mode::Simulation)) SaveBarState();
    // A macro still works on its document: it ends at its next line or inside its wait, a
    // run as Stop ends it, and the window is closed again once the macro has returned.
    if (Modes().Is(Mode::Macro)) {
        g_bMacroStopRequest = 1;
        g_bExitAfterMacro = 1;
        m_port.SendCommandToAllWindows(ID_CONTROL_STOPRUN);
        return false;
    }
    if (Modes().Is(Mode::Busy)) {
        // Terminating: nobody is there to read the warning; the run stops and the close is
        // requested again.
        if (g_bTerminateRequest) {
            g_bStopRun = 1;
            m_port.SendCommandToAllWindows(ID_CONTROL_STOPRUN);
            return false;
        }
        ShowMessage(kFrameBusyText, "Warning", MB_OK | MB_ICONWARNING);
        return false;
    }
    if (g_nCurrentTechnique == TechniqueId::Impedance && Modes().Is(Mode::Simulation) == 1) {
        // Must be read before OnSimulationExit, which leaves Mode::CircuitFit when a fit is
        // running; asked afterwards, the fit would look finished and its document could be closed
        // under it.
        const bool fitRunning = Modes().Is(Mode::CircuitFit) != 0 || Modes().Depth(Mode::CircuitFitCall) > 0;
        OnSimulationExit();
        // The fit still runs inside the view's render pass: its document must stay until it
        // has returned, so the frame stays and the user closes again.
        if (fitRunning) {
            g_bImpFitStop = 1;
            return false;
        }
    }
    // A CV fit in progress is told to stop through the stop command, and this close request ends
    // here.
    if (g_nCurrentTechnique == TechniqueId::Cv && Modes().Depth(Mode::CvFit) > 0) {
        m_port.SendCommandToAllWindows(ID_CONTROL_STOPRUN);
        return false;
    }
    // Both conditions count: a document may refuse to close, and a view still counted keeps the
    // frame even if all documents reported closed.
    const int allClosed = m_port.CloseAllDocuments();
    if (!allClosed || g_nViewCount > 0) return false;
    return true;
}

// For CV and LSV only a request flag is set and the frame's bars stay as they are. For impedance
// the mode is entered before the toolbar update, because that update reads the mode. Other
// techniques do nothing.
void CMainFrame::OnSimulationStart() {
    if (g_nCurrentTechnique == TechniqueId::Cv || g_nCurrentTechnique == TechniqueId::Lsv) {
        g_bEditMechanismPending = 1;
    } else if (g_nCurrentTechnique == TechniqueId::Impedance) {
        Modes().EnterCircuitEditor();  // the view hands its mouse to the editor
        OnSimulationToolbar();
    }
}

// During a circuit fit the first call only stops the fit and stays in the editor; a further call,
// with the fit mode gone, leaves the editor and restores the bars.
void CMainFrame::OnSimulationExit() {
    if (g_nCurrentTechnique == TechniqueId::Impedance && Modes().Is(Mode::CircuitFit)) {
        Modes().Leave(Mode::CircuitFit);
        g_bImpFitStop = 1;
        return;
    }
    Modes().LeaveCircuitEditor();
    OnSimulationToolbar();
    // The next idle pass then updates all views and presents the data plot again.
    g_bRefreshOnIdle = 1;
}

// Brings bars, customising and window size in line with the current mode, so it can be called
// again at any time after a change.
void CMainFrame::OnSimulationToolbar() {
    g_bSyncToolbarOnPaint = 0;
    const bool sim = Modes().Is(Mode::Simulation) != 0;
    m_wndToolBar.pane.visible = sim ? 0 : 1;
    m_wndSimToolBar.pane.visible = sim ? 1 : 0;
    // The user's choice in m_bToolbarShown is combined with the mode here but not changed, so a
    // main toolbar switched off before the simulation is still off after it.
    m_port.ShowToolbars(!sim && m_bToolbarShown, sim);
    m_port.EnableQuickCustomize(!sim);
    if (sim) {
        m_port.MaximizeActiveChild();
        ApplyWindowAspect(1);
    }
    m_port.RecalcLayout();
}

// Only a wParam of 0 applies the button rules and the layout; the return value is 1 either way.
int CMainFrame::OnToolbarCustomize(int wParam) {
    if (wParam == 0) {
        CToolBarQEL::ApplyButtonRules(m_wndToolBar);
        m_port.ApplyBarLayout();
    }
    return 1;
}

void CMainFrame::OnViewCustomize() { m_port.OpenCustomizeDialog(); }

void CMainFrame::OnUpdateViewCustomize(CommandState& s) {
    if (Modes().Is(Mode::Simulation)) s.Refuse(ModeReason(Mode::Simulation));
}

// Chooses by the old-help setting, whereas HelpRequest chooses by the help type. The two can
// disagree, and WinHelp and HtmlHelp then redirect to each other.
void CMainFrame::ShowHelpContext(int id) {
    if (AfxGetApp()->GetUseOldHelp())
        WinHelp(id, kHelpContext);
    else
        HtmlHelp(id, kHhHelpContext);
}

// Commands are given in WinHelp terms and translated for HTML help: kHelpFinder becomes the table
// of contents, anything else a context lookup.
void CMainFrame::HelpRequest(int data, int command) {
    if (AfxGetApp()->GetHelpType() == CEcApp::HelpWinHelp)
        WinHelp(data, command);
    else
        HtmlHelp(data, command == kHelpFinder ? kHhDisplayToc : kHhHelpContext);
}

void CMainFrame::HtmlHelp(int data, int command) {
    CEcApp* app = AfxGetApp();
    const std::string path = app->GetHelpFilePath();
    if (!FileExists(path)) {
        ShowMessage(kHelpMissingBefore + path + kHelpMissingAfter, "Help", MB_OK);
        return;
    }
    // Redirects only while old help is on, and WinHelp only while it is off, so one request is
    // passed across at most once.
    if (app->GetUseOldHelp()) {
        AfxMessageBox(kHtmlHelpRedirected, MB_OK);
        WinHelp(data, command);
        return;
    }
    OpenHelpFile(command == kHhHelpContext ? data : 0);
}

void CMainFrame::WinHelp(int data, int command) {
    CEcApp* app = AfxGetApp();
    if (!app->GetUseOldHelp()) {
        AfxMessageBox(kWinHelpRedirected, MB_OK);
        HtmlHelp(data, command);
        return;
    }
    // Only the low 16 bits are compared, so a context with higher bits set still matches: 65820 is
    // 65536 + 284 and counts as 284.
    if (command == kHelpContext &&
        std::find(std::begin(kMenuContexts), std::end(kMenuContexts), data & 0xFFFF) !=
            std::end(kMenuContexts)) {
        data = 0;
        command = kHelpFinder;
    }
    OpenHelpFile(command == kHelpContext ? data : 0);
}

// Checks for the file itself because WinHelp comes here without having done so. A context of 0
// asks for no particular topic.
void CMainFrame::OpenHelpFile(int context) {
    const std::string path = AfxGetApp()->GetHelpFilePath();
    if (!FileExists(path)) {
        ShowMessage(kHelpMissingBefore + path + kHelpMissingAfter, "Help", MB_OK);
        return;
    }
    CurrentUi().ShowHelp(path, context);
}

// The flag records that the port was put into help mode, so that CancelHelpMode knows there is
// something to leave.
void CMainFrame::OnContextHelp() {
    m_bHelpMode = true;
    m_port.EnterContextHelpMode();
}

// Help mode is left before the help opens. Command topics are numbered from kHidBaseCommand, which
// keeps them apart from plain context numbers.
void CMainFrame::CommandHelp(int id) {
    CancelHelpMode();
    HelpRequest(kHidBaseCommand + id, kHelpContext);
}

void CMainFrame::WindowHelp() {
    CancelHelpMode();
    HelpRequest(m_port.ActiveHelpContext(), kHelpContext);
}

// Can be called at any time: outside help mode it does nothing. The flag is cleared before the
// port is told, so a nested call returns at once.
void CMainFrame::CancelHelpMode() {
    if (!m_bHelpMode) return;
    m_bHelpMode = false;
    m_port.LeaveContextHelpMode();
}

// The port captures the present layout before anything is written. Only the main toolbar and the
// menu bar are stored; the simulation toolbar is not.
void CMainFrame::SaveBarState() {
    m_port.CaptureBarLayout();
    CToolBarQEL::SaveParameters(BarTexts::kProfileName);
    CToolBarQEL::SaveState(m_wndToolBar, BarTexts::kProfileName);
    CToolBarQEL::SaveMenuState(m_wndMenuBar, BarTexts::kProfileName);
}

// A bar reset skips the stored toolbar, and a version change skips the stored menus; what is
// skipped keeps its present contents. The layout is applied last, once both are settled.
void CMainFrame::LoadBarState() {
    CEcApp* app = AfxGetApp();
    CToolBarQEL::LoadParameters(BarTexts::kProfileName);
    // IsKnownCommand is handed over as the test for stored button ids.
    if (!app->m_bBarsReset)
        CToolBarQEL::LoadState(m_wndToolBar, BarTexts::kProfileName, &CMainFrame::IsKnownCommand);
    if (!app->m_bVersionChanged) CToolBarQEL::LoadMenuState(m_wndMenuBar, BarTexts::kProfileName);
    m_port.ApplyBarLayout();
}

// Counts a command's use only when a handler ran, so refused or unhandled commands leave the usage
// figures alone.
int CMainFrame::Dispatch(int id, const CommandRoute& route) {
    const int ran = route.Invoke(id);
    if (ran) ++BarParameters().usage[id];
    return ran;
}

void CMainFrame::BuildCommands() {
    m_commands.On(ID_FRAME_SIMULATION_START, [this] { OnSimulationStart(); });
    m_commands.On(ID_FRAME_SIMULATION_EXIT, [this] { OnSimulationExit(); });
    m_commands.On(ID_FRAME_SIMULATION_TOOLBAR, [this] { OnSimulationToolbar(); });
    m_commands.On(BarIds::kCustomize, [this] { OnViewCustomize(); },
                  [this](CommandState& s) { OnUpdateViewCustomize(s); });
    // Toggling goes through OnSimulationToolbar, which never shows the main toolbar in simulation
    // mode. A toggle made there is remembered and takes effect on leaving.
    m_commands.On(
        ID_VIEW_TOOLBAR,
        [this] {
            m_bToolbarShown = !m_bToolbarShown;
            OnSimulationToolbar();
        },
        [this](CommandState& s) { s.SetCheck(m_bToolbarShown ? 1 : 0); });
    m_commands.On(
        ID_VIEW_STATUS_BAR,
        [this] {
            m_bStatusBarShown = !m_bStatusBarShown;
            m_port.ShowStatusBar(m_bStatusBarShown);
        },
        [this](CommandState& s) { s.SetCheck(m_bStatusBarShown ? 1 : 0); });
    // Printing needs a window; a window's own rule answers while one is open.
    auto needsWindow = [](CommandState& s) {
        FrameLink* frame = CurrentDocHost().Frame();
        if (!frame || !frame->ActiveDocument()) s.Refuse(kNoWindowText);
    };
    m_commands.On(BarIds::kContextHelp, [this] { OnContextHelp(); });
    m_commands.On(BarIds::kHelp, [this] { HelpRequest(m_port.ActiveHelpContext(), kHelpContext); });
    m_commands.On(BarIds::kHelpFinder, [this] { HelpRequest(0, kHelpFinder); });
    m_commands.On(BarIds::kDefaultHelp, [this] { HelpRequest(0, kHelpFinder); });
    m_commands.On(BarIds::kNextWindow, [this] { m_port.ActivateNextChild(false); });
    m_commands.On(BarIds::kPrevWindow, [this] { m_port.ActivateNextChild(true); });
    m_commands.On(BarIds::kNextPane, [this] { m_port.ActivateNextPane(false); });
    m_commands.On(BarIds::kPrevPane, [this] { m_port.ActivateNextPane(true); });
    m_commands.On(BarIds::kWindowManager, [this] { m_port.RunWindowsDialog(); });
    m_commands.On(ID_APP_EXIT, [this] { m_port.RequestClose(); });
    m_commands.On(ID_FILE_CLOSE, [this] { m_port.CloseActiveChild(); });
    m_commands.On(ID_WINDOW_NEW, [this] { m_port.NewWindow(); });
    m_commands.On(ID_FILE_PRINT_SETUP, [this] { m_port.PrintSetup(); });
    m_commands.On(ID_FILE_PRINT, [this] { m_port.PrintActiveView(false); }, needsWindow);
    m_commands.On(ID_FILE_PRINT_PREVIEW, [this] { m_port.PrintActiveView(true); }, needsWindow);
}

// Builds the menu from the command table, splitting each path at its first "/": "&Control/Pause /
// Resume" would give the menu "&Control" and the item "Pause / Resume". Paths without a slash have
// no menu entry.
std::vector<MenuItemDef> CMainFrame::DocumentMenu() {
    std::vector<MenuItemDef> all;
    all.push_back({"&File", "&New\tCtrl+N", ID_FILE_NEW});
    for (const DocCommandInfo& c : kDocCommands) {
        const std::string path = c.menuPath;
        const size_t slash = path.find('/');
        if (slash == std::string::npos) continue;
        const std::string menu = path.substr(0, slash);
        // No menu of this build; the circuit editor's submenus are its toolbar's. The other
        // menus have no submenus: a further "/" is the item's own ("Pause / Resume").
        if (menu == "Circuit" || menu == "&Channel") continue;
        // Items keep their table order within a menu, so adding these on reaching Exit places
        // Print Setup and the recent files just above it.
        if (c.id == ID_APP_EXIT) {
            all.push_back({"&File", "P&rint Setup...", ID_FILE_PRINT_SETUP});
            AddRecentFiles(all);
        }
        all.push_back({menu, path.substr(slash + 1), c.id});
        if (c.id == ID_WINDOW_NEW) {
            all.push_back({"&Window", "", -1});  // the open windows
            all.push_back({"&Window", BarTexts::kWindowsItem, BarIds::kWindowManager});
        }
    }
    all.push_back({"&Help", "&Help Topics", BarIds::kHelpFinder});
    all.push_back({"&Help", "Use &Old Help", ID_HELP_OLDHELP});
    all.push_back({"&Help", "", 0});
    all.push_back({"&Help", "&About QEL...", ID_APP_ABOUT});
    // Regroups by kTopOrder. The inner loop runs over all items in order, so entries of one menu
    // keep their sequence even if the table mixes menus.
    std::vector<MenuItemDef> ordered;
    for (const char* title : kTopOrder)
        for (const MenuItemDef& d : all)
            if (d.menu == title) ordered.push_back(d);
    return ordered;
}

// The short menu, stored under key 0 in OnCreate. Its items are already written in display order,
// so it needs no regrouping.
std::vector<MenuItemDef> CMainFrame::DefaultMenu() {
    std::vector<MenuItemDef> m = {
        {"&File", "&New\tCtrl+N", ID_FILE_NEW},
        {"&File", "&Open...\tCtrl+O", ID_FILE_OPEN},
        {"&File", "P&rint Setup...", ID_FILE_PRINT_SETUP},
    };
    AddRecentFiles(m);
    m.push_back({"&File", "E&xit", ID_APP_EXIT});
    m.push_back({"&View", "&Toolbar", ID_VIEW_TOOLBAR});
    m.push_back({"&View", "&Status Bar", ID_VIEW_STATUS_BAR});
    m.push_back({"&Help", "&Help Topics", BarIds::kHelpFinder});
    m.push_back({"&Help", "", 0});
    m.push_back({"&Help", "&About QEL...", ID_APP_ABOUT});
    return m;
}

// Gives each title once, in order of first appearance; DefaultMenu yields "&File", "&View",
// "&Help".
std::vector<std::string> CMainFrame::MenuTitles(const std::vector<MenuItemDef>& items) {
    std::vector<std::string> titles;
    for (const MenuItemDef& d : items)
        if (std::find(titles.begin(), titles.end(), d.menu) == titles.end())
            titles.push_back(d.menu);
    return titles;
}

// An id is known if it has a command string, is in the document command table or is on the
// standard main toolbar. Zero and negative ids, which the menus use for separators and the window
// list, are refused first.
bool CMainFrame::IsKnownCommand(int id) {
    if (id <= 0) return false;
    if (!CToolBarQEL::CommandString(id).empty()) return true;
    for (const DocCommandInfo& c : kDocCommands)
        if (c.id == id) return true;
    for (const auto& b : CToolBarQEL::MainToolbarContents())
        if (b.id == id) return true;
    return false;
}
