/*
 * Shows the MDI child windows in a multi-selection list and turns the selected rows into calls on
 * the MdiPort. Each row carries its window's handle as item data, and the handlers work from these
 * handles rather than from titles. Filling, selecting the active window and updating the buttons
 * run in that order, when the dialog opens and again after closing or minimising, because filling
 * drops the selection and the buttons are derived from it.
 */
#include "app/MFCWindowsManagerDialogQEL.h"

#include <algorithm>

#include "platform/Ui.h"

// The port is kept by reference, so it must outlive the dialog.
CMFCWindowsManagerDialogQEL::CMFCWindowsManagerDialogQEL(MdiPort& mdi, bool helpButton)
    : Dialog(kResourceId, "Windows"), m_bHelpButton(helpButton), m_mdi(mdi) {
    AddStatic("Select &window:");
    AddControl("", kList, ControlKind::MultiList);
    AddButton("&Activate", kActivate);
    AddButton("&OK", IDOK);
    AddButton("&Save", kSave);
    AddButton("&Close Window(s)", kCloseWindows);
    AddButton("Cascade", kCascade);
    AddButton("Tile &Horizontally", kTileHorz);
    AddButton("Tile &Vertically", kTileVert);
    AddButton("&Minimize", kMinimize);
    AddButton("&Help", kHelp);
}

bool CMFCWindowsManagerDialogQEL::OnInitDialog() {
    FillWindowList();
    if (!m_bMDIActions)
        for (int id : {kTileHorz, kTileVert, kCascade, kMinimize}) ShowWindow(id, false);
    SelectActive();
    UpdateButtons();
    ShowWindow(kHelp, m_bHelpButton);
    return true;
}

// The old selection is cleared with the rows because it holds row indexes, which would point at
// other windows once the list is rebuilt. Rows follow the port's z-order.
void CMFCWindowsManagerDialogQEL::FillWindowList() {
    ResetContent(kList);
    Ctl(kList).multiSel.clear();
    m_bMDIActions = true;
    m_lstCloseDisabled.clear();
    m_lstSaveDisabled.clear();
    for (const MdiPort::Window& w : m_mdi.Windows()) {
        // Only the shown title is cut to 255 characters. The handle is stored beside it, so
        // windows with equal titles stay distinct.
        AddString(kList, w.title.substr(0, 255), w.handle);
        if (w.closeDisabled) m_lstCloseDisabled.push_back(w.handle);
    }
    if (onControlChanged) onControlChanged(kList);
}

// Matches by handle. If no row holds the active window's handle, nothing is left selected and
// UpdateButtons then disables the buttons that need a selection.
void CMFCWindowsManagerDialogQEL::SelectActive() {
    ControlState& list = Ctl(kList);
    if (list.items.empty()) return;
    list.multiSel.clear();
    const intptr_t active = m_mdi.ActiveWindow();
    for (size_t i = 0; i < list.itemData.size(); ++i)
        if (list.itemData[i] == active) list.multiSel.push_back(int(i));
    if (onControlChanged) onControlChanged(kList);
}

// Sorts a copy of the selected indexes, so the result follows the rows and not the order of
// clicking: a selection of {3, 0} gives the handles of rows 0 and 3. Indexes outside the list are
// dropped.
std::vector<intptr_t> CMFCWindowsManagerDialogQEL::SelectedHandles() {
    ControlState& list = Ctl(kList);
    std::vector<int> sel = list.multiSel;
    std::sort(sel.begin(), sel.end());
    std::vector<intptr_t> out;
    for (int i : sel)
        if (i >= 0 && size_t(i) < list.itemData.size()) out.push_back(list.itemData[size_t(i)]);
    return out;
}

void CMFCWindowsManagerDialogQEL::UpdateButtons() {
    const std::vector<intptr_t> sel = SelectedHandles();
    const size_t n = sel.size();
    // Closing needs every selected window to allow it: with three selected and one of them
    // close-disabled, the button goes off.
    bool closeOk = n > 0;
    for (intptr_t h : sel)
        if (std::find(m_lstCloseDisabled.begin(), m_lstCloseDisabled.end(), h) !=
            m_lstCloseDisabled.end())
            closeOk = false;
    // Saving is the opposite case: one selected window that is not in the save-disabled list is
    // enough.
    bool saveOk = false;
    for (intptr_t h : sel)
        if (std::find(m_lstSaveDisabled.begin(), m_lstSaveDisabled.end(), h) ==
            m_lstSaveDisabled.end())
            saveOk = true;
    EnableWindow(kCloseWindows, closeOk);
    EnableWindow(kSave, saveOk);
    EnableWindow(kTileHorz, m_bMDIActions && n > 1);
    EnableWindow(kTileVert, m_bMDIActions && n > 1);
    EnableWindow(kCascade, m_bMDIActions && n > 1);
    EnableWindow(kMinimize, m_bMDIActions && n > 0);
    EnableWindow(kActivate, n == 1);
}

void CMFCWindowsManagerDialogQEL::OnCommand(int id) {
    switch (id) {
    case kActivate: OnActivate(); break;
    case kSave: OnSave(); break;
    case kCloseWindows: OnCloseWindows(); break;
    case kCascade: MDIMessage(0); break;
    case kTileHorz: MDIMessage(1); break;
    case kTileVert: MDIMessage(2); break;
    case kMinimize: OnMinimize(); break;
    default: break;  // Help: nothing answers it here
    }
}

void CMFCWindowsManagerDialogQEL::OnSelChange(int id) {
    if (id == kList) UpdateButtons();
}

// A double-click reaches OnActivate without passing the Activate button, so the button's enabled
// state does not protect that path.
void CMFCWindowsManagerDialogQEL::OnDblClk(int id) {
    if (id == kList) OnActivate();
}

// Checks for exactly one selected window itself, and that it still exists, since the list is only
// as fresh as its last fill. If either check fails the dialog stays open.
void CMFCWindowsManagerDialogQEL::OnActivate() {
    const std::vector<intptr_t> sel = SelectedHandles();
    if (sel.size() != 1 || !m_mdi.Exists(sel[0])) return;
    if (m_mdi.IsMinimized(sel[0])) m_mdi.Restore(sel[0]);
    m_mdi.Activate(sel[0]);
    EndDialog(IDOK);
}

void CMFCWindowsManagerDialogQEL::OnSave() {
    ShowMessage(kWindowsSaveText, "Error", MB_OK | MB_ICONERROR);
}

void CMFCWindowsManagerDialogQEL::OnCloseWindows() {
    const std::vector<intptr_t> sel = SelectedHandles();
    if (Ctl(kList).items.empty()) return;
    // Closes from the lowest selected row upwards. With rows 0, 2 and 4 selected and row 2
    // refusing, row 4 is closed and row 0 is never asked.
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) {
        m_mdi.Close(*it);
        if (m_mdi.Exists(*it)) break;  // refused: the windows before it stay
    }
    FillWindowList();
    SelectActive();
    UpdateButtons();
}

void CMFCWindowsManagerDialogQEL::OnMinimize() {
    const std::vector<intptr_t> sel = SelectedHandles();
    for (auto it = sel.rbegin(); it != sel.rend(); ++it) m_mdi.Minimize(*it);
    // The list is read again after minimising, so it shows the port's present order; the selection
    // falls back to the active window alone.
    FillWindowList();
    SelectActive();
    UpdateButtons();
}

void CMFCWindowsManagerDialogQEL::MDIMessage(int arrange) {
    ControlState& list = Ctl(kList);
    if (list.items.empty()) return;
    CurrentUi().SetCursor(CursorKind::Wait);
    std::vector<int> sel = list.multiSel;
    // Selected windows are restored and the others minimised before arranging, so the selection
    // decides which ones are open. Going from the last row to the first handles the topmost window
    // last.
    for (int i = int(list.itemData.size()) - 1; i >= 0; --i) {
        const intptr_t h = list.itemData[size_t(i)];
        if (std::find(sel.begin(), sel.end(), i) != sel.end())
            m_mdi.Restore(h);
        else
            m_mdi.Minimize(h);
    }
    // An arrange value of 1 becomes Tile(true), horizontal, and 2 becomes Tile(false), vertical.
    if (arrange == 0)
        m_mdi.Cascade();
    else
        m_mdi.Tile(arrange == 1);
    CurrentUi().SetCursor(CursorKind::Arrow);
}
