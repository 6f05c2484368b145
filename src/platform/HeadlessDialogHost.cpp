/*
 * Plays a user's actions on a dialog by storing the new state in the control first and then
 * calling the dialog's handler, so the handler already sees the new value. Actions on an ended
 * dialog return before changing anything, and clicks, checks and presses also need the control
 * enabled and visible.
 */
#include "platform/HeadlessDialogHost.h"

#include "platform/DialogButton.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

HeadlessDialogHost::HeadlessDialogHost(Dialog& dialog) : m_dlg(dialog) {}

void HeadlessDialogHost::Init() {
    m_dlg.ResetRunState();
    m_dlg.OnInitDialog();
}

bool HeadlessDialogHost::Usable(int id) {
    if (m_dlg.Ended()) return false;
    const ControlState& c = m_dlg.Ctl(id);
    return c.enabled && c.visible;
}

void HeadlessDialogHost::SetText(int id, const std::string& text) {
    if (m_dlg.Ended()) return;
    m_dlg.Ctl(id).loaded = false;  // typed: no longer the loaded value
    const ControlDef* d = m_dlg.FindControl(id);
    if (d && (d->kind == ControlKind::MultiLineText || d->kind == ControlKind::EditText)) {
        // A user types nothing into a read-only text, and no more than its limit.
        if (d->readOnly) return;
        // The limit counts UTF-16 units, not UTF-8 bytes: with maxChars 3, "äöüß" is 8 bytes but 4
        // units, and is cut to "äöü".
        if (d->maxChars > 0 && Utf8ToUtf16(text).size() > size_t(d->maxChars)) {
            m_dlg.Ctl(id).text = Utf16ToUtf8(Utf8ToUtf16(text).substr(0, size_t(d->maxChars)));
            m_dlg.OnEditChange(id);
            return;
        }
    }
    m_dlg.Ctl(id).text = text;
    m_dlg.OnEditChange(id);
}

void HeadlessDialogHost::SetCheck(int id, int check) {
    if (!Usable(id)) return;
    m_dlg.Ctl(id).check = check;
    m_dlg.OnCommand(id);
}

void HeadlessDialogHost::Click(int id) {
    if (!Usable(id)) return;
    const ControlDef* d = m_dlg.FindControl(id);
    int& check = m_dlg.Ctl(id).check;
    // A three-state box steps through the stored values 0, 2, 1, 0; any other box turns every
    // nonzero value into 0.
    if (d && d->kind == ControlKind::Check3) check = check == 0 ? 2 : check == 2 ? 1 : 0;
    else check = check ? 0 : 1;
    m_dlg.OnCommand(id);
}

void HeadlessDialogHost::Select(int id, int index) {
    if (m_dlg.Ended()) return;
    m_dlg.Ctl(id).sel = index;
    m_dlg.OnSelChange(id);
}

void HeadlessDialogHost::SelectRadio(int firstId, int index) {
    const ControlDef* d = m_dlg.FindControl(firstId);
    if (!d || d->kind != ControlKind::Radio || index < 0 || index >= int(d->optionIds.size()))
        return;
    // Both the group's first control and the chosen option must be usable, or no option changes.
    if (!Usable(firstId) || !Usable(d->optionIds[size_t(index)])) return;
    // Rewriting every option keeps exactly one checked: index 1 of three gives 0, 1, 0.
    for (size_t i = 0; i < d->optionIds.size(); ++i)
        m_dlg.Ctl(d->optionIds[i]).check = int(i) == index ? 1 : 0;
    m_dlg.Ctl(d->id).sel = index;
    m_dlg.OnCommand(d->optionIds[size_t(index)]);
}

void HeadlessDialogHost::DoubleClick(int id, int index) {
    if (m_dlg.Ended()) return;
    m_dlg.Ctl(id).sel = index;
    m_dlg.OnDblClk(id);
}

void HeadlessDialogHost::Press(int id) {
    // A user cannot press a button of a closed dialog, nor a disabled or hidden one.
    if (!Usable(id)) return;
    PressDialogButton(m_dlg, id);
}

void HeadlessDialogHost::FireTimer(int id) {
    // A timer missing from the dialog's Timers() does not fire.
    if (m_dlg.Ended() || !m_dlg.Timers().count(id)) return;
    m_dlg.OnTimer(id);
}
