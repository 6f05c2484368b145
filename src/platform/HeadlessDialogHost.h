#pragma once
#include <string>

#include "platform/Dialog.h"

// Drives a dialog without a GUI: initialise it, set control texts, select or double-click
// rows, press buttons, fire timers, then read its members. Like a user at the screen, it
// cannot click a disabled or hidden button or check box, nor act on a closed dialog: such
// actions do nothing. Texts and list rows may still be set directly, so a test can reach a
// field's range check without first building the state that enables it.
class HeadlessDialogHost {
public:
    explicit HeadlessDialogHost(Dialog& dialog);
    Dialog& dialog() { return m_dlg; }

    void Init();  // OnInitDialog (Run calls it)
    void SetText(int id, const std::string& text);  // the user's typing: OnEditChange(id)
    void SetCheck(int id, int check);            // also calls OnCommand(id)
    // A click on a check box: two-state boxes toggle; three-state boxes cycle as the screen's
    // do (unchecked, indeterminate, checked, unchecked). Then OnCommand(id).
    void Click(int id);
    void Select(int id, int index);              // DropList/ListView/Tree: OnSelChange(id)
    void SelectRadio(int firstId, int index);    // checks option `index`: OnCommand(its id)
    void DoubleClick(int id, int index);         // OnDblClk(id)
    void Press(int id);                          // IDOK -> OnOK, IDCANCEL -> OnCancel, else OnCommand
    void FireTimer(int id);
    bool Ended() const { return m_dlg.Ended(); }
    int Result() const { return m_dlg.Result(); }

private:
    bool Usable(int id);  // the dialog is open and the control enabled and visible
    Dialog& m_dlg;
};
