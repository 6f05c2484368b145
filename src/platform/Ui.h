#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class Dialog;
class DrawContext;
struct LogFont;

// Message box buttons, icons and answers (the values callers compare with).
inline constexpr int MB_OK = 0;
inline constexpr int MB_OKCANCEL = 1;
inline constexpr int MB_YESNOCANCEL = 3;
inline constexpr int MB_YESNO = 4;
inline constexpr int MB_ICONNONE = 0;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int MB_DEFBUTTON1 = 0;
inline constexpr int MB_DEFBUTTON2 = 0x100;
inline constexpr int MB_DEFBUTTON3 = 0x200;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

enum class CursorKind { Arrow, Wait, Cross, UpArrow, SizeNS, SizeWE };

struct FileChoice {
    std::string title;
    std::string filters;       // "Data Files (*.bin)|*.bin|All Files (*.*)|*.*||"
    std::string defaultExt;    // without the dot
    std::string initialPath;   // folder or file
    int filterIndex = 1;       // 1-based, as chosen
    bool multiple = false;
    // An optional check box under the file name (no box when the label is empty).
    std::string checkLabel;
    int checkState = 0;
};

struct FileAnswer {
    bool ok = false;
    std::vector<std::string> paths;
    int filterIndex = 1;
    int checkState = -1;  // the check box's final state; -1 left as the request had it
};

// One item of a pop-up menu: a command, a separator or a sub-menu, with the images shown
// beside it (0: none) when it carries no check mark and in place of the check mark.
struct MenuItem {
    int id = 0;
    std::string text;
    bool separator = false;
    int bitmap = 0, checkBitmap = 0;
    std::vector<MenuItem> submenu;
};

// The user interface the core talks to. The GUI implements it with Qt; tests with
// ScriptedUi; the console implementation prints boxes to standard error.
class Ui {
public:
    virtual ~Ui() = default;
    // type = buttons | icon | default button. Returns IDOK, IDCANCEL, IDYES or IDNO.
    virtual int MessageBox(const std::string& text, const std::string& caption, int type) = 0;
    // An OK-only box that nobody waits for: the work that asked for it (a run, a macro) goes
    // on while it is shown. A host without such boxes shows an ordinary one.
    virtual void ShowNotice(const std::string& text, const std::string& caption, int type) {
        MessageBox(text, caption, type);
    }
    virtual void MessageBeep(int type) = 0;
    virtual void SetCursor(CursorKind kind) = 0;
    virtual FileAnswer ChooseFileToOpen(const FileChoice& choice) = 0;
    virtual FileAnswer ChooseFileToSave(const FileChoice& choice) = 0;
    // Runs a modal dialog; returns IDOK, IDCANCEL or -1 when it cannot be shown.
    virtual int DoModal(Dialog& dialog) = 0;
    // Shows a modeless dialog; the caller keeps the object alive until it closes.
    virtual int ShowModeless(Dialog& dialog) = 0;
    virtual void CloseModeless(Dialog& dialog) = 0;
    virtual void SetClipboardText(const std::string& text) = 0;
    // The clipboard image is drawn by `paint` on a context of the given logical page size.
    virtual void SetClipboardImage(int width, int height,
                                   const std::function<void(DrawContext&)>& paint);
    // Copies the main window's working area (under the toolbars, the view busy with a run)
    // to the clipboard as an image: 1 copied, 0 nothing to copy (an empty area), -1 the
    // image could not be made.
    virtual int CopyMainWindowArea() { return 0; }
    // Prints one page drawn by `paint`; returns 1 when printed.
    virtual int Print(const std::string& jobName, bool landscape, bool showDialog,
                      const std::function<void(DrawContext&)>& paint);
    // Prints `pages` pages as one job, page i drawn by `paint(i, dc)`, which answers false to
    // end the job after that page. Returns the pages printed, 0 when the user cancelled, -1
    // when the printer or file could not take the job.
    virtual int PrintPages(const std::string& jobName, bool landscape, bool showDialog, int pages,
                           const std::function<bool(int, DrawContext&)>& paint);
    virtual void ShowHelp(const std::string& helpFile, int context) = 0;  // context 0: contents
    // A help window at a context that stays open beside the program. `besideDialog` asks
    // the host to place it right of that dialog the first time it shows. Returns a handle
    // (> 0) while the window exists; IsHelpWindowOpen tells whether the user has closed it.
    virtual int OpenHelpWindow(const std::string& helpFile, int context,
                               const Dialog* besideDialog) {
        (void)besideDialog;
        ShowHelp(helpFile, context);
        return 0;
    }
    virtual bool IsHelpWindowOpen(int handle) { return handle > 0; }
    virtual void CloseHelpWindows() {}
    virtual void SetDefaultPrinterLandscape() = 0;
    // Shows a pop-up menu at a screen point (pixels); returns the chosen command id, 0 when
    // the menu was dismissed.
    virtual int TrackPopupMenu(const std::vector<MenuItem>& menu, int screenX, int screenY) {
        (void)menu;
        (void)screenX;
        (void)screenY;
        return 0;
    }
    // The colour picker: opens fully expanded with `color` preselected and the 16 custom
    // colours (0x00BBGGRR); on OK both come back changed. False on Cancel (nothing changed).
    virtual bool ChooseColor(uint32_t& color, uint32_t custom[16]) {
        (void)color;
        (void)custom;
        return false;
    }
    // The font chooser (screen and printer fonts, effects, scalable fonts only), started from
    // `font` and `color`; on OK the chosen record and colour come back with the point size
    // in tenths. False on Cancel (nothing changed).
    virtual bool ChooseFont(LogFont& font, uint32_t& color, int& pointTenths) {
        (void)font;
        (void)color;
        (void)pointTenths;
        return false;
    }
};

Ui& CurrentUi();
void SetUi(Ui* ui);  // nullptr restores the console implementation

// The answer of a box's default button (what a box answers when nobody chooses).
int DefaultAnswer(int type);

// Marks core drawing. An OK-only box requested inside it (through AfxMessageBox or
// ShowMessage) is queued and shown when the outermost scope ends, and answers IDOK; a
// question is shown at once.
class PaintScope {
public:
    PaintScope();
    ~PaintScope();
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;
    static bool Active();
};

// The calls the core makes: they go through PaintScope's rule, then to the current Ui.
int AfxMessageBox(const std::string& text, int type = MB_OK | MB_ICONWARNING,
                  const std::string& caption = "QEL");
int ShowMessage(const std::string& text, const std::string& caption, int type);
void MessageBeep(int type);
// The box of Ui::ShowNotice; while a message sink is set, the sink takes it.
void ShowNoticeBox(const std::string& text, const std::string& caption, int type);

// Unattended work (a macro started with the program): while a sink is set, an OK-only box
// requested through AfxMessageBox or ShowMessage goes to the sink instead of waiting for a
// click, and answers IDOK; questions are still asked.
using MessageSink = std::function<void(const std::string& text, const std::string& caption)>;
void SetMessageSink(MessageSink sink);  // empty: boxes again

// A warning ("Warning") given once in the life of the process for each key: a log that
// cannot be written is told once, not at every line or run. Its box does not hold up the
// caller (a run or a macro goes on). True when it was given now.
bool ShowWarningOnce(const std::string& key, const std::string& text);
void ResetWarningsOnceForTests();

// Console implementation: boxes to standard error, default answers.
class ConsoleUi : public Ui {
public:
    int MessageBox(const std::string& text, const std::string& caption, int type) override;
    void MessageBeep(int) override {}
    void SetCursor(CursorKind) override {}
    FileAnswer ChooseFileToOpen(const FileChoice&) override { return {}; }
    FileAnswer ChooseFileToSave(const FileChoice&) override { return {}; }
    int DoModal(Dialog&) override { return IDCANCEL; }
    int ShowModeless(Dialog&) override { return 0; }
    void CloseModeless(Dialog&) override {}
    void SetClipboardText(const std::string&) override {}
    void ShowHelp(const std::string&, int) override {}
    void SetDefaultPrinterLandscape() override {}
};
