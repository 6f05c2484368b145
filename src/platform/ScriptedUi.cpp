/*
 * Plays the user for code that asks through the current UI. Answers are queued beforehand: boxes,
 * file, colour and font choices take the front of their own queue, while dialogs find their script
 * by caption. Requests are logged in the public lists, and in events across all kinds in the order
 * they came, so a test can check them later. A choice, question or modal dialog with nothing
 * queued gets a default or a cancel and raises m_unanswered. Painting goes to recording contexts
 * that outlive the call.
 */
#include "platform/ScriptedUi.h"

#include <algorithm>

#include "platform/Dialog.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"

namespace {
// A letter page at 600 dpi, the size a printer context reports.
constexpr int kPageWidth = 5100;
// Letter paper is 8.5 by 11 inches: 8.5 * 600 = 5100 and 11 * 600 = 6600.
constexpr int kPageHeight = 6600;
}  // namespace

// The UI in force is noted before SetUi replaces it.
ScriptedUi::ScriptedUi() : m_previous(&CurrentUi()) { SetUi(this); }

ScriptedUi::~ScriptedUi() {
    // Skipped when another UI has been installed since, which would otherwise be pushed out.
    if (&CurrentUi() == this) SetUi(m_previous);
}

void ScriptedUi::QueueAnswer(int answer) { m_answers.push_back(answer); }

void ScriptedUi::QueueDialog(const std::string& caption, DialogScript script) {
    m_dialogs.emplace_back(caption, std::move(script));
}

// Any result but IDOK presses Cancel. The value DoModal returns is still the dialog's own, as its
// handlers may change or refuse it.
void ScriptedUi::QueueDialogResult(const std::string& caption, int result) {
    QueueDialog(caption, [result](HeadlessDialogHost& host) {
        host.Press(result == IDOK ? IDOK : IDCANCEL);
    });
}

void ScriptedUi::QueueFileOpen(FileAnswer answer) { m_opens.push_back(std::move(answer)); }
void ScriptedUi::QueueFileSave(FileAnswer answer) { m_saves.push_back(std::move(answer)); }

int ScriptedUi::MessageBox(const std::string& text, const std::string& caption, int type) {
    int answer;
    // The low four bits hold the set of buttons. A box with OK alone needs no queued answer, but
    // an IDOK at the front is used up so that a script listing it stays in step. With IDYES in
    // front, the box gets IDOK and IDYES waits for the next question.
    if ((type & 0x0F) == MB_OK) {
        answer = IDOK;
        if (!m_answers.empty() && m_answers.front() == IDOK) m_answers.pop_front();
    } else if (!m_answers.empty()) {
        answer = m_answers.front();
        m_answers.pop_front();
    } else {
        answer = DefaultAnswer(type);
        ++m_unanswered;
    }
    boxes.push_back({text, caption, type, answer});
    events.push_back("box:" + text);
    return answer;
}

FileAnswer ScriptedUi::ChooseFileToOpen(const FileChoice& choice) {
    fileChoices.push_back(choice);
    events.push_back("open:" + choice.title);
    if (m_opens.empty()) {
        ++m_unanswered;
        return {};
    }
    FileAnswer a = std::move(m_opens.front());
    m_opens.pop_front();
    // A negative state means the answer says nothing about the check box, so it stays as it was
    // offered.
    if (a.checkState < 0) a.checkState = choice.checkState;
    return a;
}

FileAnswer ScriptedUi::ChooseFileToSave(const FileChoice& choice) {
    fileChoices.push_back(choice);
    events.push_back("save:" + choice.title);
    if (m_saves.empty()) {
        ++m_unanswered;
        return {};
    }
    FileAnswer a = std::move(m_saves.front());
    m_saves.pop_front();
    return a;
}

bool ScriptedUi::ChooseColor(uint32_t& color, uint32_t custom[16]) {
    (void)custom;
    // Logged before the answer is applied, so the list holds the colour the caller proposed.
    colorRequests.push_back(color);
    events.push_back("color");
    if (m_colors.empty()) {
        ++m_unanswered;
        return false;
    }
    const ColorAnswer a = m_colors.front();
    m_colors.pop_front();
    if (a.ok) color = a.color;
    return a.ok;
}

bool ScriptedUi::ChooseFont(LogFont& font, uint32_t& color, int& pointTenths) {
    fontRequests.emplace_back(font, color);
    events.push_back("font");
    if (m_fonts.empty()) {
        ++m_unanswered;
        return false;
    }
    FontAnswer a = std::move(m_fonts.front());
    m_fonts.pop_front();
    // A cancel returns before the assignments and leaves the caller's font, colour and size alone.
    if (!a.ok) return false;
    font = a.font;
    color = a.color;
    pointTenths = a.pointTenths;
    return true;
}

int ScriptedUi::DoModal(Dialog& dialog) {
    const std::string caption = dialog.Caption();
    dialogs.push_back(caption);
    events.push_back("dialog:" + caption);
    // The first script with this caption is taken, wherever it stands in the queue, so scripts for
    // other dialogs keep waiting and those with the same caption run in the order queued.
    auto it = std::find_if(m_dialogs.begin(), m_dialogs.end(),
                           [&](const auto& d) { return d.first == caption; });
    // Without a script the dialog is not even initialised.
    if (it == m_dialogs.end()) {
        ++m_unanswered;
        return IDCANCEL;
    }
    DialogScript script = std::move(it->second);
    // Taken out before it runs: a script may open or queue further dialogs, which changes
    // m_dialogs and would invalidate the iterator.
    m_dialogs.erase(it);

    HeadlessDialogHost host(dialog);
    host.Init();
    // Initialising can already end a dialog, and then its script is used up without running.
    if (!dialog.Ended() && script) script(host);
    if (!dialog.Ended()) {
        // Closing the window is a Cancel; a dialog that refuses it still ends here.
        host.Press(IDCANCEL);
        if (!dialog.Ended()) dialog.EndDialog(IDCANCEL);
    }
    return dialog.Result();
}

int ScriptedUi::ShowModeless(Dialog& dialog) {
    const std::string caption = dialog.Caption();
    events.push_back("modeless:" + caption);
    // Only the address is kept, until CloseModeless takes it out; the caller still owns the
    // dialog.
    modeless.push_back(&dialog);
    HeadlessDialogHost host(dialog);
    host.Init();
    // A script queued under its caption works it as it appears; without one it stays open
    // for its owner (and its timers) to end.
    auto it = std::find_if(m_dialogs.begin(), m_dialogs.end(),
                           [&](const auto& d) { return d.first == caption; });
    if (it != m_dialogs.end()) {
        DialogScript script = std::move(it->second);
        m_dialogs.erase(it);
        if (script) script(host);
    }
    return 1;
}

void ScriptedUi::CloseModeless(Dialog& dialog) {
    events.push_back("closemodeless:" + dialog.Caption());
    modeless.erase(std::remove(modeless.begin(), modeless.end(), &dialog), modeless.end());
}

void ScriptedUi::SetClipboardImage(int w, int h,
                                   const std::function<void(DrawContext&)>& paint) {
    ++clipboardImages;
    events.push_back("clipboardimage");
    clipboardImage = std::make_shared<RecordingDrawContext>(w, h);
    if (paint) paint(*clipboardImage);
}

int ScriptedUi::Print(const std::string& jobName, bool landscape, bool,
                      const std::function<void(DrawContext&)>& paint) {
    printJobs.push_back(jobName);
    events.push_back("print:" + jobName);
    if (!printResult) return 0;
    // Landscape swaps the two sides, and the last argument makes the page report a printer's 600
    // dpi.
    printedPage = landscape
                      ? std::make_shared<RecordingDrawContext>(kPageHeight, kPageWidth, true)
                      : std::make_shared<RecordingDrawContext>(kPageWidth, kPageHeight, true);
    if (paint) paint(*printedPage);
    return printResult;
}

int ScriptedUi::PrintPages(const std::string& jobName, bool landscape, bool, int pages,
                           const std::function<bool(int, DrawContext&)>& paint) {
    printJobs.push_back(jobName);
    events.push_back("print:" + jobName);
    printedPages.clear();
    // A result of 0 or less paints no page, and the pages of an earlier job are already gone. Any
    // negative value comes back as -1.
    if (printResult <= 0) return printResult < 0 ? -1 : 0;
    for (int i = 0; i < pages; ++i) {
        auto page = landscape ? std::make_shared<RecordingDrawContext>(kPageHeight, kPageWidth, true)
                              : std::make_shared<RecordingDrawContext>(kPageWidth, kPageHeight, true);
        // Stored before it is painted, so the page on which paint returns false still counts: with
        // 5 pages and a stop at index 2 the result is 3.
        printedPages.push_back(page);
        if (paint && !paint(i, *page)) break;
    }
    return int(printedPages.size());
}

void ScriptedUi::ShowHelp(const std::string& file, int context) {
    helpCalls.emplace_back(file, context);
    events.push_back("help:" + file);
}

std::vector<std::string> ScriptedUi::Texts() const {
    std::vector<std::string> out;
    out.reserve(boxes.size());
    for (const Box& b : boxes) out.push_back(b.text);
    return out;
}
