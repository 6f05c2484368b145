#pragma once
#include <string>

#include "platform/Dialog.h"

// Drives a dialog without a GUI: initialise it, set control texts, select or double-click
// rows, press buttons, fire timers, then read its members.
class HeadlessDialogHost {
public:
    explicit HeadlessDialogHost(Dialog& dialog);
    Dialog& dialog() { return m_dlg; }

    void Init();  // OnInitDialog (Run calls it)
    void SetText(int id, const std::string& text);  // the user's typing: OnEditChange(id)
    void SetCheck(int id, int check);            // also calls OnCommand(id)
    void Select(int id, int index);              // DropList/ListView/Tree: OnSelChange(id)
    void SelectRadio(int firstId, int index);    // checks option `index`: OnCommand(its id)
    void DoubleClick(int id, int index);         // OnDblClk(id)
    void Press(int id);                          // IDOK -> OnOK, IDCANCEL -> OnCancel, else OnCommand
    void FireTimer(int id);
    bool Ended() const { return m_dlg.Ended(); }
    int Result() const { return m_dlg.Result(); }

private:
    Dialog& m_dlg;
};
