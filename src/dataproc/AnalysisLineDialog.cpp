// What the calibration and standard-addition dialogs share: the settings file and its buttons.
#include <cmath>
#include <string>

#include "dataproc/AnalysisDialogs.h"
#include "dataproc/AnalysisTable.h"
#include "platform/BinaryFile.h"
#include "platform/Locations.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

using namespace AnalysisText;

// Keeps the point pairs, axis texts, header and note of a line dialog in a settings file. OnSave
// gathers them into a LineFileFields and OnRead takes them out of one, both through TransferBlock,
// so the order of its calls is the file format. The derived dialog supplies the extension, filter,
// error messages and point collection. A read reaches the members and controls only after the
// extension, the type code and the numbers have passed their checks.
CLineDialog::CLineDialog(int resourceId, const char* caption, int widthDlu, int heightDlu,
                         int fileType)
    : Dialog(resourceId, caption, widthDlu, heightDlu), m_iFileType(fileType) {}

bool LineFieldsInRange(const LineFileFields& f) {
    for (int k = 0; k < 10; ++k)
        if (!std::isfinite(f.x[k]) || !std::isfinite(f.y[k])) return false;
    return true;
}

// Changing the order or number of these calls makes existing files unreadable. With 17 integers,
// 20 floats and eleven texts of at most 4 + 510 bytes, a full block takes 148 + 5654 = 5802 bytes.
void CLineDialog::TransferBlock(AnalysisTransfer& t, LineFileFields& f) {
    t.Int(f.type);
    t.Int(f.version);
    t.ReservedGroup(f.reserved[0]);
    t.ReservedGroup(f.reserved[1]);
    for (int k = 0; k < 10; ++k) {
        t.Float(f.x[k]);
        t.Float(f.y[k]);
    }
    t.ReservedGroup(f.reserved[2]);
    for (std::string& text : f.texts) t.Text(text);
    // Five reserved slots: the writer repeats the note, the reader checks and drops them.
    for (int k = 0; k < 5; ++k) {
        // Reading into a copy keeps the note already held in texts[5] from being replaced by a
        // reserved slot.
        std::string slot = f.texts[5];
        t.Text(slot);
    }
}

// clang-format off
void CLineDialog::AddAxisTexts(int firstOrder) {
    // The four fields take the orders firstOrder to firstOrder + 3, so the caller's next field
    // starts at firstOrder + 4.
    AddText("X Axis Title:", kIdXTitle, &m_strXTitle, firstOrder).group = "Axes";
    AddText("X Axis &Unit:", kIdXUnit, &m_strXUnit, firstOrder + 1).group = "Axes";
    AddText("Y Axis Title:", kIdYTitle, &m_strYTitle, firstOrder + 2).group = "Axes";
    AddText("Y Axis Uni&t:", kIdYUnit, &m_strYUnit, firstOrder + 3).group = "Axes";
}

void CLineDialog::AddButtons() {
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton("&Help", kIdHelp);
    AddButton("&Read", kIdRead);
    AddButton("&Save", kIdSave);
    AddButton("&Calculate", kIdCalculate);
    AddButton("&Plot", kIdPlot);
}
// clang-format on

bool CLineDialog::TextWithinLimit(int id, const std::string& text) {
    // The limit counts UTF-16 units, as the file does: a character outside the basic plane counts
    // as two.
    if (Utf8ToUtf16(text).size() <= size_t(kMaxTextUnits)) return true;
    AfxMessageBox("Enter no more than 255 characters.", MB_OK | MB_ICONWARNING);
    GotoDlgCtrl(id);
    return false;
}

void CLineDialog::OnCommand(int id) {
    switch (id) {
    case kIdRead: OnRead(); break;
    case kIdSave: OnSave(); break;
    case kIdCalculate: OnCalculate(); break;
    case kIdPlot: OnPlot(); break;
    case kIdHelp: CurrentUi().ShowHelp("", 0); break;
    default: break;
    }
}

void CLineDialog::OnSave() {
    CollectPoints();  // a failed validation still writes the last collected values
    const std::string path = ChooseSettingsFileToSave(Filter(), m_strInitialDir, Extension(), [this] { ShowDialogError(8); });
    // An empty path covers a cancelled choice, a declined replacement and a refused extension, so
    // nothing is written and no further message is needed.
    if (path.empty()) return;
    LineFileFields f;
    f.type = m_iFileType;
    f.version = m_iVersion;
    for (int k = 0; k < 3; ++k) f.reserved[k] = m_nReserved[k];
    for (int k = 0; k < 10; ++k) f.x[k] = m_fX[k], f.y[k] = m_fY[k];
    // These ids follow the order of LineFileFields::texts, and OnRead repeats the same list; a
    // change to one must be made in both.
    const int ids[6] = {kIdXTitle, kIdXUnit, kIdYTitle, kIdYUnit, kIdHeader, kIdNote};
    for (int k = 0; k < 6; ++k) f.texts[k] = GetDlgItemText(ids[k]);
    BinaryWriter writer;
    AnalysisTransfer t(writer);
    TransferBlock(t, f);
    if (!writer.Save(path)) ShowMessage(kCannotWrite, kError, MB_OK | MB_ICONWARNING);
}

void CLineDialog::OnRead() {
    FileChoice choice;
    choice.filters = Filter();
    choice.initialPath = m_strInitialDir;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    const std::string& path = answer.paths.front();
    if (!SameNoCase(PathExtension(path), Extension())) {
        ShowDialogError(7);
        return;
    }
    BinaryReader reader;
    if (!reader.Open(path, kMaxFileBytes)) {
        // A pipe, a device or a folder is not a settings file; a file that cannot be opened
        // says so.
        if (reader.OpenStatus() == FileOpenStatus::CannotOpen)
            ShowMessage(kCannotRead, kError, MB_OK | MB_ICONWARNING);
        else
            ShowDialogError(7);
        return;
    }
    // Read into a copy: the dialog changes only when the whole file was read and held numbers.
    LineFileFields f;
    AnalysisTransfer t(reader);
    TransferBlock(t, f);
    // The extension alone does not prove the kind of file, so the stored type code must match this
    // dialog's as well. The version is kept but not checked.
    if (!t.ok() || f.type != m_iFileType || !LineFieldsInRange(f)) {
        ShowDialogError(7);
        return;
    }
    m_iVersion = f.version;
    for (int k = 0; k < 3; ++k) m_nReserved[k] = f.reserved[k];
    for (int k = 0; k < 10; ++k) m_fX[k] = f.x[k], m_fY[k] = f.y[k];
    // The pairs must be in m_fX and m_fY before TakePairs, and in the dialog's own fields before
    // UpdateData(false) shows them.
    TakePairs();
    UpdateData(false);
    const int ids[6] = {kIdXTitle, kIdXUnit, kIdYTitle, kIdYUnit, kIdHeader, kIdNote};
    // The texts go straight into the controls, after the refresh; this loop does not set the m_str
    // members.
    for (int k = 0; k < 6; ++k) SetDlgItemText(ids[k], f.texts[k]);
}
