/*
 * Lets the user edit a list of file paths in m_files, whose item 0 stays in place. Remove and the
 * two moves start from Selected(), change m_files at once with no working copy to restore, and end
 * in Fill(), which rebuilds the list box. List box indices therefore equal m_files indices between
 * commands.
 */
#include "plot/interact/FileListDialog.h"

#include <algorithm>

#include "app/Globals.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"
#include "plot/interact/FontRow.h"
#include "plot/interact/GraphicsTexts.h"

using namespace Graphics;

CFileList::CFileList() : Dialog(kDlgFileList, kCaptionManageOverlay, 300, 160) {
    AddControl("", kIdFileListBox, ControlKind::MultiList);
    AddButton("Add", kIdAdd);
    AddButton("Move &Up", kIdMoveUp);
    AddButton("Move &Down", kIdMoveDown);
    AddButton("Remove", kIdRemove);
    AddButton("Help", kIdHelp);
}

// The caption is set here because m_nMode can change after construction; a mode other than 1 gets
// the overlay caption.
int CFileList::DoModal() {
    SetCaption(m_nMode == 1 ? kCaptionManageParallel : kCaptionManageOverlay);
    return Dialog::DoModal();
}

bool CFileList::OnInitDialog() {
    Fill({});
    return true;
}

void CFileList::Fill(const std::vector<int>& selected) {
    ResetContent(kIdFileListBox);
    for (const std::string& f : m_files) AddString(kIdFileListBox, f);
    Ctl(kIdFileListBox).multiSel = selected;
    Ctl(kIdFileListBox).sel = -1;
}

// Returns ascending, unique indices without item 0 or out-of-range ones, which the moves and
// Remove rely on. With four files, {3, 0, 2, 3} gives {2, 3}.
std::vector<int> CFileList::Selected() {
    std::vector<int> s;
    for (int i : Ctl(kIdFileListBox).multiSel)
        if (i > 0 && i < int(m_files.size())) s.push_back(i);
    std::sort(s.begin(), s.end());
    s.erase(std::unique(s.begin(), s.end()), s.end());
    return s;
}

void CFileList::OnSelChange(int id) {
    // The document's own file can be neither removed nor moved.
    if (id == kIdFileListBox) Ctl(kIdFileListBox).multiSel = Selected();
}

void CFileList::OnCommand(int id) {
    switch (id) {
    case kIdRemove: Remove(); break;
    case kIdMoveUp: MoveUp(); break;
    case kIdMoveDown: MoveDown(); break;
    case kIdAdd: AddFiles(); break;
    case kIdHelp: ShowDialogHelp(*this); break;
    default: break;
    }
}

void CFileList::Remove() {
    const std::vector<int> s = Selected();
    if (s.empty()) return;
    // Erasing from the highest index down keeps the remaining indices valid.
    for (auto it = s.rbegin(); it != s.rend(); ++it) m_files.erase(m_files.begin() + *it);
    Fill({});
}

void CFileList::MoveUp() {
    std::vector<int> s = Selected();
    // A selection touching item 1 does not move at all, since a swap would displace item 0.
    if (s.empty() || s.front() <= 1) return;
    for (int& i : s) {
        std::swap(m_files[size_t(i)], m_files[size_t(i - 1)]);
        --i;
    }
    Fill(s);
}

void CFileList::MoveDown() {
    std::vector<int> s = Selected();
    if (s.empty() || s.back() >= int(m_files.size()) - 1) return;
    // Runs from the back so that neighbours move as a block: {1, 2} in D,A,B,C gives D,C,A,B and
    // selection {2, 3}.
    for (auto it = s.rbegin(); it != s.rend(); ++it) {
        std::swap(m_files[size_t(*it)], m_files[size_t(*it + 1)]);
        ++*it;
    }
    Fill(s);
}

void CFileList::AddFiles() {
    std::vector<std::string> paths;
    if (!DataFileDoc::ChooseListableFiles(kTitleAddFiles, kBinFilter, g_strDataFolder, paths))
        return;
    for (const std::string& p : paths) m_files.push_back(p);
    // Appending shifts no index, so the old selection still marks the same files.
    Fill(Selected());
}
