/*
 * Copies the report into the shown string as the dialog opens, so m_strReport must be set
 * beforehand.
 */
#include "export/ListRep.h"

#include "export/ExportTable.h"
#include "platform/Ui.h"

using namespace ExportIds;

CListRep::CListRep() : Dialog(IDD_ANALYTICAL_REPORT, ExportTexts::kReportCaption, 314, 246) {
    AddMultiLine(IDC_LISTING, &m_strShown, 1, true);
    AddButton("OK", IDOK);
}

bool CListRep::OnInitDialog() {
    m_strShown.clear();
    for (char c : m_strReport) {
        // Expects bare newlines; an existing CR LF would gain a second CR.
        if (c == '\n') m_strShown += '\r';
        m_strShown += c;
    }
    return Dialog::OnInitDialog();
}
