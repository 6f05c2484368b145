/*
 * Acts as the main window in memory, where the order of the window list stands for activation: the
 * last entry is the active document.
 */
#include <algorithm>

#include "app/FrameLink.h"

int HeadlessFrameLink::CreateMainFrame() {
    if (failMainFrame) return 0;
    created = true;
    return 1;
}

int HeadlessFrameLink::CreateDocumentWindow(CEcDoc& doc) {
    if (failDocumentWindow) return 0;
    windows.push_back(&doc);
    return 1;
}

void HeadlessFrameLink::DestroyDocumentWindow(CEcDoc& doc) {
    windows.erase(std::remove(windows.begin(), windows.end(), &doc), windows.end());
}

void HeadlessFrameLink::ActivateDocumentWindow(CEcDoc& doc) {
    auto it = std::find(windows.begin(), windows.end(), &doc);
    if (it == windows.end()) return;
    // Moving the entry to the end makes it active: {A, B, C} with A chosen becomes {B, C, A}.
    windows.erase(it);
    windows.push_back(&doc);
}

CEcDoc* HeadlessFrameLink::ActiveDocument() {
    return windows.empty() ? nullptr : windows.back();
}

void HeadlessFrameLink::SetStatusPaneText(int pane, const std::string& text) {
    if (pane < 0) return;
    // Pane 2 on an empty list makes three entries, two of them blank.
    if (statusPanes.size() <= size_t(pane)) statusPanes.resize(size_t(pane) + 1);
    statusPanes[size_t(pane)] = text;
}
