/*
 * Builds a dialog whose check boxes, radio buttons and number fields are bound to int members, and
 * keeps its From/To segment range in step with the CV Selected Segments box. While that box is off
 * the range follows m_fSegments, both at opening and on switching off; while it is on, the
 * caller's From and To stand. The members must therefore be filled before the dialog is
 * initialised, and a later change to them shows only after UpdateData(false).
 */
#include "export/TextForm.h"

#include <cmath>

#include "app/EcApp.h"
#include "export/ExportTable.h"
#include "platform/Ui.h"
#include "techniques/SweepPlan.h"

using namespace ExportIds;

namespace {
constexpr const char* kSections = "Include";
constexpr const char* kSeparator = "X Y Separator";
}  // namespace

CTextForm::CTextForm() : Dialog(IDD_TEXT_FORMAT, ExportTexts::kTextFormatCaption, 240, 256) {
    AddControl(kSections, -1, ControlKind::GroupBox);
    // clang-format off
    AddCheck("&Memo",                                       IDC_MEMO,           &m_bMemo,         1).group = kSections;
    AddCheck("&Numeric Data",                               IDC_NUMERIC_DATA,   &m_bNumData,      2).group = kSections;
    AddCheck("&Parameters",                                 IDC_PARAMETERS,     &m_bParams,       3).group = kSections;
    AddCheck("&Results",                                    IDC_RESULTS,        &m_bResults,      4).group = kSections;
    // After the member come the control's place in the sequence and its smallest and largest
    // value: here OK refuses 11 with a message and leaves the dialog open.
    AddInt("Number of Significant Figures ..........",      IDC_SIG_FIGURES,    &m_nSigFigs,      5, 3, 10);
    AddCheck("Nanoscope Header for SECM data",              IDC_NANOSCOPE,      &m_bNanoscope,    6);
    AddCheck("Excel 3D Format for SECM Data",               IDC_EXCEL_3D,       &m_bExcel3D,      7);
    AddInt("Data Point Interval ...........................", IDC_POINT_INTERVAL, &m_iTextInt,     8, 1, 10000);
    AddControl(kSeparator, -2, ControlKind::GroupBox);
    // The member holds the index of the choice, 0 for comma to 3 for linefeed, so labels and ids
    // must keep the same order.
    AddRadio({"&Comma", "&TAB", "&Space", "&Linefeed"},
             {IDC_SEP_COMMA, IDC_SEP_TAB, IDC_SEP_SPACE, IDC_SEP_LINEFEED}, &m_iSeparator,  9).group = kSeparator;
    AddCheck("DigiSim Format for CV and LSV Data",          IDC_DIGISIM,        &m_bDigiSim,      10);
    AddCheck("3 column impedance data",                     IDC_IMP_3COL,       &m_b3ColImp,      11);
    AddCheck("Charge",                                      IDC_CHARGE,         &m_bCharge,       12);
    AddCheck("Segment Separator",                           IDC_SEG_SEPARATOR,  &m_bSegSeparator, 13);
    AddCheck("Time",                                        IDC_TIME,           &m_bTime,         14);
    AddCheck("CP for Battery Test",                         IDC_BATTERY,        &m_bBattery,      15);
    AddCheck("Charge Reset Every Segment",                  IDC_CHARGE_RESET,   &m_bChargeReset,  16);
    AddInt("Compare with previous point: ",                 IDC_COMPARE,        &m_nCompare,      17, 0, 500);
    AddInt("From",                                          IDC_SEG_FROM,       &m_iSegFrom,      18, 1, 1000000);
    // The upper limit has to admit the 1000000 that ResetSegments stores for a count such as 0.5;
    // otherwise OK would refuse a range the dialog filled in itself.
    AddInt("To",                                            IDC_SEG_TO,         &m_iSegTo,        19, 1, 1000000);
    AddCheck("CV Selected Segments",                        IDC_CV_SELECTED,    &m_bCvSelected,   20);
    AddCheck("Mott-Shottky",                                IDC_MOTT_SCHOTTKY,  &m_bMottSchottky, 21);
    // clang-format on
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton("&Help", IDC_HELP_BUTTON);
}

int LastListedSegment(float segments) { return LastPlannedSegment(segments); }

void CTextForm::ResetSegments() {
    m_iSegFrom = 1;
    m_iSegTo = LastListedSegment(m_fSegments);
}

bool CTextForm::OnInitDialog() {
    Dialog::OnInitDialog();
    // The base class has already shown the members as they were copied in, so a reset needs a
    // second transfer. With a count of 6, a stored range of 1 to 1 becomes 1 to 6.
    if (!m_bCvSelected) {
        ResetSegments();
        UpdateData(false);
    }
    return true;
}

void CTextForm::OnCommand(int id) {
    if (id == IDC_CV_SELECTED) {
        OnCvSelectedSegments();
    } else if (id == IDC_HELP_BUTTON) {
        // 0x20000 is the base MFC adds to a dialog's resource id to form its help context. Without
        // an application object the click does nothing.
        if (CEcApp* app = AfxGetApp()) CurrentUi().ShowHelp(app->GetHelpFilePath(), 0x20000 + IDD_TEXT_FORMAT);
    }
}

void CTextForm::OnCvSelectedSegments() {
    // The check box moves only its member; what was typed elsewhere is replaced.
    m_bCvSelected = m_bCvSelected ? 0 : 1;
    // Switching on keeps the From and To the members hold as the starting range.
    if (!m_bCvSelected) ResetSegments();
    UpdateData(false);
}
