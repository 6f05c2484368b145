/*
 * Builds the macro dialog and routes its buttons. Run Macro, and OK while its box is ticked, put
 * the editor text through CheckMacro; a failure leaves the dialog open, a pass sets m_bRun before
 * closing. With the box clear, OK closes without a check. The box's state is a static, loaded and
 * saved apart from any dialog object.
 */
#include "macro/Macro.h"

#include "app/Globals.h"
#include "app/ProfileKeys.h"
#include "app/ProfileSection.h"
#include "macro/MacroTexts.h"
#include "platform/Ui.h"

namespace {
// The editor's limit in characters.
constexpr int kEditorLimit = 0x40000;
}  // namespace

int CMacro::s_bRunOnOk = 0;

void CMacro::LoadRunOnOkSetting() {
    s_bRunOnOk = g_sectionCMacro.GetInt(ProfileKeys::kRunOnOk, 0);
}

void CMacro::SaveRunOnOkSetting() {
    g_sectionCMacro.WriteInt(ProfileKeys::kRunOnOk, s_bRunOnOk);
}

CMacro::CMacro() : Dialog(MacroIds::kDialog, MacroTexts::kDialogCaption, 423, 313) {
    using namespace MacroIds;
    using namespace MacroTexts;
    // clang-format off
    AddStatic(kEditorLabel);
    AddMultiLine(kEditor, &m_strText, 1, false, kEditorLimit);
    AddButton(kOkButton,       kOk);
    AddButton(kCancelButton,   kCancel);
    AddButton(kHelpButton,     kHelp);
    AddButton(kReadButton,     kRead);
    AddButton(kSaveButton,     kSave);
    AddButton(kTestButton,     kTest);
    AddButton(kRunMacroButton, kRunMacro);
    AddCheck(kRunOnOkCheck,    kRunOnOk, &s_bRunOnOk, 2);
    // clang-format on
}

void CMacro::SetFolder(const std::string& folder) {
    m_strFolder = folder;
    m_strBaseFolder = folder;
}

void CMacro::OnCommand(int id) {
    switch (id) {
        case MacroIds::kRead:
            OnRead();
            break;
        case MacroIds::kSave:
            OnSave();
            break;
        case MacroIds::kTest:
            OnTest();
            break;
        case MacroIds::kRunMacro:
            OnRunMacro();
            break;
        default:
            break;  // Help: the framework's command, not handled here
    }
}

int CMacro::CheckMacro(const std::string& text) {
    // Stops at the first check that fails, so the user gets one error at a time, and pairing is
    // only examined once every line is valid by itself.
    return CheckAllLines(text) && CheckLoops(text) && CheckSubroutines(text);
}

void CMacro::OnTest() {
    if (CheckMacro(GetDlgItemText(MacroIds::kEditor)))
        AfxMessageBox(MacroTexts::kTestSucceeded, MB_OK);
}

void CMacro::OnRunMacro() {
    if (!CheckMacro(GetDlgItemText(MacroIds::kEditor))) return;
    // Set before OnOK closes the dialog, since it is what tells a run from a plain OK. With the
    // box ticked, OnOK checks the text a second time.
    m_bRun = 1;
    OnOK();
}

void CMacro::OnOK() {
    if (IsDlgButtonChecked(MacroIds::kRunOnOk)) {
        if (!CheckMacro(GetDlgItemText(MacroIds::kEditor))) return;
        m_bRun = 1;
    }
    Dialog::OnOK();
}
