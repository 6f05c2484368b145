/*
 * Edits six text styles and the Y title rotation on copies held by the dialog. OnGraphicsFont
 * loads the global settings into those copies, runs the dialog, and writes them back only on OK
 * before refreshing the plot. Row k means the same style in m_rows, the control ids, the default
 * tables and the global pointer tables, so their orders must agree.
 */
#include "plot/interact/FontDialog.h"

#include <algorithm>

#include "app/AppIds.h"
#include "app/AskRule.h"
#include "app/EcDoc.h"
#include "app/Globals.h"
#include "platform/Ui.h"
#include "plot/interact/InteractCommands.h"

using namespace Interact;

namespace {
constexpr const char* kStyles = "Text Styles";
// The rows' styles by their place among the eight records of the configuration file.
constexpr int kRecordOfRow[6] = {0, 1, 2, 3, 4, 6};
}  // namespace

CFontDlg::CFontDlg() : StyleDialog(kDlgFont, kCaptionFont) {
    AddControl(kStyles, 0, ControlKind::GroupBox);
    // AddFontRow stores pointers into m_rows[k], so the rows must stay at their addresses while
    // the dialog lives.
    for (int k = 0; k < 6; ++k) AddFontRow(kFontRowLabels[k], kFontRows[k], m_rows[k], kStyles, k);
    AddControl(kRotationLabel, kIdRotationList, ControlKind::DropList);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton(kHelp, kIdHelp);
    AddButton(kDefault, kIdDefault);
    AddButton(kMonochrome, kIdMonochrome);
}

bool CFontDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    FillRows();
    // A sorted box: the leading blank of " 90 degree" keeps it first.
    std::vector<std::string> entries(std::begin(kRotationList), std::end(kRotationList));
    std::sort(entries.begin(), entries.end());
    for (const std::string& e : entries) AddString(kIdRotationList, e);
    // The rotation is used directly as a list index, so the sorted order of the entries gives the
    // stored number its meaning.
    SetCurSel(kIdRotationList, m_nRotation);
    return true;
}

void CFontDlg::FillRows() {
    for (int k = 0; k < 6; ++k) FillFontRow(kFontRows[k], m_rows[k]);
}

void CFontDlg::OnSelChange(int id) {
    // A negative index means nothing is selected; the last rotation is then kept.
    if (id == kIdRotationList && GetCurSel(id) >= 0) m_nRotation = GetCurSel(id);
}

void CFontDlg::OnCommand(int id) {
    for (int k = 0; k < 6; ++k)
        if (id == kFontRows[k].change) ChangeFontRow(kFontRows[k], m_rows[k]);
    if (id == kIdDefault) {
        for (int k = 0; k < 6; ++k) {
            // Font records go through kRecordOfRow, while colours and sizes use the row number:
            // row 5 takes record 6 but colour and size 5.
            m_rows[k].font = DefaultFontRecord(kRecordOfRow[k]);
            m_rows[k].color = kDefaultTextColors[k];
            m_rows[k].size = kDefaultFontSizes[k];
        }
        FillRows();
    }
    if (id == kIdMonochrome) {
        // Only the colours become 0, which is black; fonts and sizes stay.
        for (FontRowData& r : m_rows) r.color = 0;
        FillRows();
    }
    if (id == kIdHelp) ShowDialogHelp(*this);
}

// ---- Graphics/Font ----

namespace {
// Both pointer tables follow the order of m_rows; a changed order would load and save a style
// under another row's label.
LogFont* const kRowFonts[6] = {&g_lfAxisLabel, &g_lfAxisTitle, &g_lfHeader,
                               &g_lfParameter, &g_lfResults,   &g_lfNumerical};
COLORREF* const kRowColors[6] = {&g_crAxisLabel, &g_crAxisTitle, &g_crHeader,
                                 &g_crParameter, &g_crResults,   &g_crNumerical};
}  // namespace

void OnGraphicsFont(CEcDoc& doc) {
    if (!RuleLetsAct(doc, AppIds::ID_GRAPHICS_FONT)) return;
    CFontDlg dlg;
    for (int k = 0; k < 6; ++k) {
        dlg.m_rows[k].font = *kRowFonts[k];
        dlg.m_rows[k].color = *kRowColors[k];
        dlg.m_rows[k].size = g_nFontSize[k];
    }
    dlg.m_nRotation = g_nYTitleRotation;
    std::copy(std::begin(g_crCustom), std::end(g_crCustom), dlg.m_crCustom);
    // Leaving without OK also drops custom colours changed in the dialog, since they are copied
    // back only below.
    if (dlg.DoModal() != IDOK) return;
    for (int k = 0; k < 6; ++k) {
        *kRowFonts[k] = dlg.m_rows[k].font;
        *kRowColors[k] = dlg.m_rows[k].color;
        g_nFontSize[k] = dlg.m_rows[k].size;
    }
    g_nYTitleRotation = dlg.m_nRotation;
    std::copy(std::begin(dlg.m_crCustom), std::end(dlg.m_crCustom), g_crCustom);
    // Comes last so that the refresh sees the new fonts, colours, sizes and rotation together.
    RefreshPlotSettings(doc);
}
