#pragma once
#include <string>
#include <vector>

#include "app/ToolBarQEL.h"
#include "platform/Commands.h"

class CEcDoc;


// What the frame's logic needs of the toolkit's main window.
class MainWindowPort {
public:
    virtual ~MainWindowPort() = default;
    virtual RECT GetWindowRect() = 0;
    // Same top-left corner, new size, brought to the top.
    virtual void SetWindowRect(const RECT& rc) = 0;
    virtual void ShowToolbars(bool mainVisible, bool simVisible) = 0;
    virtual void ShowStatusBar(bool) {}
    virtual void EnableQuickCustomize(bool on) = 0;
    virtual void MaximizeActiveChild() = 0;
    virtual void RecalcLayout() = 0;
    // Sends a command to every window of the frame (each view's route).
    virtual void SendCommandToAllWindows(int id) = 0;
    // Closes every document, each through its own close check; 1 when none is left.
    virtual int CloseAllDocuments() = 0;
    // Reads the bars' positions into the models (before a save) and lays the bars out from
    // the models (after a load or a rule change).
    virtual void CaptureBarLayout() = 0;
    virtual void ApplyBarLayout() = 0;
    // Evaluates the state handlers of the visible bars' buttons.
    virtual void RefreshBars() = 0;
    virtual void RedrawButton(int id) = 0;
    virtual void OpenCustomizeDialog() = 0;
    virtual void RunWindowsDialog() = 0;
    virtual void ActivateNextChild(bool previous) = 0;
    // F6 / Shift+F6: the keyboard goes to the next / previous pane of the active window.
    virtual void ActivateNextPane(bool previous) = 0;
    // File/Exit and the other requests the frame serves for the views.
    virtual void RequestClose() = 0;
    virtual void CloseActiveChild() = 0;
    virtual void NewWindow() = 0;
    virtual void PrintSetup() = 0;
    virtual void PrintActiveView(bool preview) = 0;
    // Help mode: a help cursor until a command or a window is chosen, or Escape.
    virtual void EnterContextHelpMode() = 0;
    virtual void LeaveContextHelpMode() = 0;
    // The help context of the active window (resource-derived).
    virtual int ActiveHelpContext() = 0;
};

// A menu of the menu bar: "Title" and its items (id 0 = separator). Items with an empty
// text take their text from the command's state (the recent files).
struct MenuItemDef {
    std::string menu, text;
    int id = 0;
};

// The main frame's logic: creation of its bars, close rules, simulation mode, window aspect,
// help routing, the bar layout in the profile and the frame's commands.
class CMainFrame {
public:
    static constexpr int kHelpContext = 1;   // the old help's commands
    static constexpr int kHelpFinder = 11;
    static constexpr int kHhDisplayToc = 1;  // the HTML help's commands
    static constexpr int kHhHelpContext = 15;
    static constexpr int kHidBaseCommand = 0x10000;  // a command's help context: base + id

    explicit CMainFrame(MainWindowPort& port);
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // Builds the bar models and sets the start state; answers 0 (created).
    int OnCreate();
    void ApplyWindowAspect(int enlargeWidth);

    // The close request: true when the frame may go.
    bool OnClose();

    void OnSimulationStart();
    void OnSimulationExit();
    void OnSimulationToolbar();
    int OnToolbarCustomize(int wParam);
    void OnViewCustomize();
    void OnUpdateViewCustomize(CommandState& s);
    void RefreshCommandUI() { m_port.RefreshBars(); }
    void RedrawPauseButton() { m_port.RedrawButton(32794); }

    // Help. ShowHelpContext picks the help system the user chose; HelpRequest is the road of
    // F1, Help Topics and help mode, by the application's help type; HtmlHelp and WinHelp
    // serve a request made in the other system after saying so. A missing help file is
    // reported and nothing opens.
    void ShowHelpContext(int id);
    void HelpRequest(int data, int command);
    void HtmlHelp(int data, int command);
    void WinHelp(int data, int command);

    // Shift+F1: the next command chosen asks for its help instead of running; a click on a
    // window asks for the window's help.
    void OnContextHelp();
    bool InHelpMode() const { return m_bHelpMode; }
    void CommandHelp(int id);
    void WindowHelp();
    void CancelHelpMode();

    void SaveBarState();
    void LoadBarState();
    void RestoreBarState() { LoadBarState(); }

    // The frame's command table (second in the route after the active document).
    const CommandTable& Commands() const { return m_commands; }
    // Routes a command: active document, frame, application; counts its use.
    static int Dispatch(int id, const CommandRoute& route);

    // Menus: the data-set windows' menu and the frame's own.
    static std::vector<MenuItemDef> DocumentMenu();
    static std::vector<MenuItemDef> DefaultMenu();
    static std::vector<std::string> MenuTitles(const std::vector<MenuItemDef>& items);
    static bool IsKnownCommand(int id);

    ToolBarModel m_wndSimToolBar;
    MenuBarModel m_wndMenuBar;
    ToolBarModel m_wndToolBar;

private:
    void BuildCommands();
    void OpenHelpFile(int context);
    MainWindowPort& m_port;
    CommandTable m_commands;
    bool m_bHelpMode = false;
    // View > Toolbar and View > Status Bar: what the user chose to see.
    bool m_bToolbarShown = true;
    bool m_bStatusBarShown = true;
};

inline constexpr const char* kNoWindowText =
    "No data window is open.\nOpen a file or choose File > New first.";
inline constexpr const char* kFrameBusyText =
    "Please terminate the present experiment or simulation before closing the application.";
inline constexpr const char* kHtmlHelpRedirected =
    "Error - CMainFrame::HtmlHelp redirected to WinHelp";
inline constexpr const char* kWinHelpRedirected =
    "Error - CMainFrame::WinHelp redirected to htmlhelp\n";
inline constexpr const char* kHelpMissingBefore = "Cannot find the ";
inline constexpr const char* kHelpMissingAfter =
    " Help file. Check to see that the file exists on your disk. If it doesn't, you need to "
    "reinstall it.";
