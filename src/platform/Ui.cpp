#include "platform/Ui.h"

#include <cstdio>
#include <set>
#include <utility>

namespace {

Ui* g_ui = nullptr;

ConsoleUi& Console() {
    static ConsoleUi console;
    return console;
}

struct QueuedBox {
    std::string text, caption;
    int type;
};

int g_paintDepth = 0;
std::vector<QueuedBox>& PaintQueue() {
    static std::vector<QueuedBox> queue;
    return queue;
}

MessageSink& Sink() {
    static MessageSink sink;
    return sink;
}

constexpr int kButtonMask = 0x0F;
constexpr int kDefButtonMask = 0xF00;

}  // namespace

Ui& CurrentUi() { return g_ui ? *g_ui : Console(); }

void SetUi(Ui* ui) { g_ui = ui; }

int DefaultAnswer(int type) {
    const int def = type & kDefButtonMask;
    switch (type & kButtonMask) {
    case MB_OKCANCEL:
        return def == MB_DEFBUTTON2 ? IDCANCEL : IDOK;
    case MB_YESNO:
        return def == MB_DEFBUTTON2 ? IDNO : IDYES;
    case MB_YESNOCANCEL:
        if (def == MB_DEFBUTTON2) return IDNO;
        if (def == MB_DEFBUTTON3) return IDCANCEL;
        return IDYES;
    default:
        return IDOK;
    }
}

void Ui::SetClipboardImage(int, int, const std::function<void(DrawContext&)>&) {}

int Ui::Print(const std::string&, bool, bool, const std::function<void(DrawContext&)>&) {
    return 0;
}

int Ui::PrintPages(const std::string&, bool, bool, int,
                   const std::function<bool(int, DrawContext&)>&) {
    return -1;
}

int ConsoleUi::MessageBox(const std::string& text, const std::string& caption, int type) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(), text.c_str());
    return DefaultAnswer(type);
}

PaintScope::PaintScope() { ++g_paintDepth; }

PaintScope::~PaintScope() {
    if (--g_paintDepth > 0) return;
    // Boxes shown here may queue no further ones (the scope is closed), but take the queue
    // first so a box that opens another scope cannot disturb the loop.
    std::vector<QueuedBox> boxes;
    boxes.swap(PaintQueue());
    for (const QueuedBox& b : boxes) CurrentUi().MessageBox(b.text, b.caption, b.type);
}

void SetMessageSink(MessageSink sink) { Sink() = std::move(sink); }

bool PaintScope::Active() { return g_paintDepth > 0; }

int ShowMessage(const std::string& text, const std::string& caption, int type) {
    if (Sink() && (type & kButtonMask) == MB_OK) {
        Sink()(text, caption);
        return IDOK;
    }
    if (PaintScope::Active() && (type & kButtonMask) == MB_OK) {
        PaintQueue().push_back({text, caption, type});
        return IDOK;
    }
    return CurrentUi().MessageBox(text, caption, type);
}

int AfxMessageBox(const std::string& text, int type, const std::string& caption) {
    return ShowMessage(text, caption, type);
}

void MessageBeep(int type) { CurrentUi().MessageBeep(type); }

void ShowNoticeBox(const std::string& text, const std::string& caption, int type) {
    if (Sink()) Sink()(text, caption);
    else CurrentUi().ShowNotice(text, caption, type);
}

namespace {
std::set<std::string>& WarnedKeys() {
    static std::set<std::string> keys;
    return keys;
}
}  // namespace

bool ShowWarningOnce(const std::string& key, const std::string& text) {
    // Marked before the box: a sink that runs into the same trouble cannot come back here.
    if (!WarnedKeys().insert(key).second) return false;
    // Also where a box may never be seen (an unattended start whose log is the trouble).
    std::fprintf(stderr, "Warning: %s\n", text.c_str());
    MessageBeep(MB_ICONWARNING);
    // A sink (the macro log of an unattended start) keeps it too; the box that does not wait
    // is shown anyway, since the trouble may be the sink's own.
    if (Sink()) Sink()(text, "Warning");
    CurrentUi().ShowNotice(text, "Warning", MB_OK | MB_ICONWARNING);
    return true;
}

void ResetWarningsOnceForTests() { WarnedKeys().clear(); }
