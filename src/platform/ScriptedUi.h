#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/DrawContext.h"
#include "platform/Ui.h"

class HeadlessDialogHost;
class RecordingDrawContext;

// A Ui for tests: records every box, beep, cursor and dialog in order; answers boxes from a
// queue and dialogs from scripts keyed by caption. Anything asked without a queued answer
// gets its default and is counted as unanswered (UnansweredCount()), which a fixture
// checks at teardown. An OK-only box has nothing to choose: it answers IDOK without
// consuming the queue (a queued IDOK at the front is taken) and is never unanswered.
// A modal dialog runs through HeadlessDialogHost: OnInitDialog, then the first script queued
// for its caption; without one it is not shown and answers IDCANCEL (unanswered).
class ScriptedUi : public Ui {
public:
    struct Box {
        std::string text, caption;
        int type = 0;
        int answer = 0;
    };
    // A dialog script drives the dialog through the host and must end it (press OK/Cancel);
    // a dialog the script leaves open is cancelled.
    using DialogScript = std::function<void(HeadlessDialogHost&)>;

    ScriptedUi();   // installs itself as the current Ui
    ~ScriptedUi() override;  // restores the previous Ui

    void QueueAnswer(int answer);
    void QueueDialog(const std::string& caption, DialogScript script);
    void QueueDialogResult(const std::string& caption, int result);  // IDOK presses OK
    void QueueFileOpen(FileAnswer answer);
    void QueueFileSave(FileAnswer answer);
    // Answers of the colour and font choosers, in order; ok = false answers Cancel.
    struct ColorAnswer {
        bool ok = false;
        uint32_t color = 0;
    };
    struct FontAnswer {
        bool ok = false;
        LogFont font;
        uint32_t color = 0;
        int pointTenths = 100;
    };
    void QueueColor(ColorAnswer answer) { m_colors.push_back(answer); }
    void QueueFont(FontAnswer answer) { m_fonts.push_back(std::move(answer)); }
    bool ChooseColor(uint32_t& color, uint32_t custom[16]) override;
    bool ChooseFont(LogFont& font, uint32_t& color, int& pointTenths) override;

    int MessageBox(const std::string& text, const std::string& caption, int type) override;
    // A box nobody waits for: among the boxes (answered IDOK) and in notices as well.
    void ShowNotice(const std::string& text, const std::string& caption, int type) override {
        notices.push_back(text);
        MessageBox(text, caption, type);
    }
    void MessageBeep(int type) override { beeps.push_back(type); events.push_back("beep"); }
    void SetCursor(CursorKind kind) override { cursors.push_back(kind); }
    FileAnswer ChooseFileToOpen(const FileChoice& choice) override;
    FileAnswer ChooseFileToSave(const FileChoice& choice) override;
    int DoModal(Dialog& dialog) override;
    int ShowModeless(Dialog& dialog) override;
    void CloseModeless(Dialog& dialog) override;
    void SetClipboardText(const std::string& text) override { clipboardText = text; }
    void SetClipboardImage(int w, int h, const std::function<void(DrawContext&)>& paint) override;
    // Counted in mainWindowCopies; answers mainWindowCopyResult.
    int CopyMainWindowArea() override {
        ++mainWindowCopies;
        events.push_back("mainwindowcopy");
        return mainWindowCopyResult;
    }
    int Print(const std::string& jobName, bool landscape, bool showDialog,
              const std::function<void(DrawContext&)>& paint) override;
    int PrintPages(const std::string& jobName, bool landscape, bool showDialog, int pages,
                   const std::function<bool(int, DrawContext&)>& paint) override;
    void ShowHelp(const std::string& file, int context) override;
    // Help windows: recorded in helpCalls; each gets the next handle; a test closes one by
    // clearing helpWindowOpen.
    int OpenHelpWindow(const std::string& file, int context, const Dialog* beside) override {
        ShowHelp(file, context);
        helpBeside.push_back(beside != nullptr);
        helpWindowOpen = true;
        return ++helpWindowHandles;
    }
    bool IsHelpWindowOpen(int handle) override { return handle > 0 && helpWindowOpen; }
    void CloseHelpWindows() override {
        helpWindowOpen = false;
        ++helpWindowsClosed;
    }
    void SetDefaultPrinterLandscape() override { landscapeSet = true; }
    // Pop-up menus: recorded with their point; each answers the next queued id (0 without
    // one: dismissed, which is no unanswered question).
    struct Popup {
        std::vector<MenuItem> items;
        int x = 0, y = 0;
    };
    void QueueMenuChoice(int id) { m_menuChoices.push_back(id); }
    int TrackPopupMenu(const std::vector<MenuItem>& menu, int x, int y) override {
        popups.push_back({menu, x, y});
        events.push_back("menu");
        if (m_menuChoices.empty()) return 0;
        const int id = m_menuChoices.front();
        m_menuChoices.pop_front();
        return id;
    }
    std::vector<Popup> popups;

    // Texts of the boxes shown, in order.
    std::vector<std::string> Texts() const;
    int UnansweredCount() const { return m_unanswered; }
    int PendingAnswers() const { return int(m_answers.size() + m_dialogs.size()); }

    std::vector<Box> boxes;
    std::vector<std::string> notices;  // texts of the boxes shown without waiting
    std::vector<int> beeps;
    std::vector<CursorKind> cursors;
    std::vector<std::string> dialogs;    // captions of the modal dialogs run
    std::vector<std::string> events;     // "box:<text>", "beep", "dialog:<caption>", ...
    std::vector<FileChoice> fileChoices;
    // What the choosers were started with: the preselected colour; the font and its colour.
    std::vector<uint32_t> colorRequests;
    std::vector<std::pair<LogFont, uint32_t>> fontRequests;
    std::vector<std::pair<std::string, int>> helpCalls;
    std::vector<bool> helpBeside;
    bool helpWindowOpen = false;
    int helpWindowHandles = 0, helpWindowsClosed = 0;
    std::vector<std::string> printJobs;
    std::string clipboardText;
    int clipboardImages = 0;
    int mainWindowCopies = 0, mainWindowCopyResult = 1;
    bool landscapeSet = false;
    int printResult = 1;
    std::vector<Dialog*> modeless;  // open modeless dialogs
    // The last clipboard image and printed page, drawn on recording contexts.
    std::shared_ptr<RecordingDrawContext> clipboardImage, printedPage;
    // The pages of the last job printed through PrintPages.
    std::vector<std::shared_ptr<RecordingDrawContext>> printedPages;

private:
    Ui* m_previous = nullptr;
    std::deque<int> m_answers;
    std::deque<int> m_menuChoices;
    std::deque<std::pair<std::string, DialogScript>> m_dialogs;
    std::deque<FileAnswer> m_opens, m_saves;
    std::deque<ColorAnswer> m_colors;
    std::deque<FontAnswer> m_fonts;
    int m_unanswered = 0;
};
