#pragma once
#include "platform/Dialog.h"
#include "platform/Ui.h"

// A press of button `id` as the dialog hosts deliver it: OK, Cancel or the button's command.
inline void PressDialogButton(Dialog& dlg, int id) {
    if (id == IDOK)
        dlg.OnOK();
    else if (id == IDCANCEL)
        dlg.OnCancel();
    else
        dlg.OnCommand(id);
}
