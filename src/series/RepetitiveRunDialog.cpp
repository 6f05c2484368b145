/*
 * Builds the repetitive-run settings dialog and handles its two extra buttons. The constructor
 * ties controls to members, OnInitDialog fills the two lists, and OnCommand either browses for a
 * base name or marks an immediate start and closes through OnOK.
 */
#include "series/RepetitiveRunDialog.h"

#include "platform/Ui.h"
#include "run/BatchPaths.h"
#include "series/SeriesTexts.h"

namespace {
constexpr int kPeakShape = 1161, kDataType = 1162, kBrowse = 1230, kRepetitiveRun = 1309;
}

CMrun29::CMrun29() : Dialog(818, "Repetitive Runs") {
    AddCheck("&Data Averaging When Done", 302, &m_bAverage, 1);
    AddText("&Base Filename ...", 298, &m_strBaseName, 2);
    AddInt("&Number of Runs .................................", 297, &m_nRuns, 3, 1, 999999);
    AddRadio({"None", "Manual"}, {201, 202}, &m_iPrompt, 4).group = "Prompt Before Each Run";
    AddControl("Result Report File", -1, ControlKind::GroupBox);
    AddCheck("Enable", 289, &m_bReport, 5).group = "Result Report File";
    AddList("Data Type:", kDataType, &m_iDataType, 6).group = "Result Report File";
    AddList("Peak Shape:", kPeakShape, &m_iPeakShape, 7).group = "Result Report File";
    AddInt("&Time Interval Between Runs (sec) .....", 299, &m_nInterval, 8);
    AddButton("&Browse", kBrowse);
    AddButton("Repetitive Run", kRepetitiveRun);
}

bool CMrun29::OnInitDialog() {
    ResetContent(kPeakShape);
    // Spellings mended: the list first read "Gausian" and "Sygmoidal".
    for (const char* t : {"Default", "Gaussian", "Diffusive", "Sigmoidal"}) AddString(kPeakShape, t);
    ResetContent(kDataType);
    for (const char* t : {"Original", "Semi-derivative", "derivative"}) AddString(kDataType, t);
    // Comes last, so both lists already have their entries when the base class initialises the
    // dialog.
    return Dialog::OnInitDialog();
}

void CMrun29::OnCommand(int id) {
    if (id == kBrowse) {
        OnBrowse();
    } else if (id == kRepetitiveRun) {
        // Set before OnOK so the caller can tell this button from a plain OK.
        m_bStartNow = 1;
        OnOK();
    }
}

void CMrun29::OnBrowse() {
    UpdateData(true);  // a refused value shows its message; browsing goes on
    FileChoice choice;
    choice.filters = SeriesText::kBinFilter;
    choice.initialPath = m_strFolder;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    // A cancelled choice leaves the base name and folder as they were.
    if (!answer.ok || answer.paths.empty()) return;
    // Only the file's own extension goes; a dot in a folder name stays.
    m_strBaseName = BatchPaths::CutExtension(answer.paths[0]);
    // A path without a folder part keeps the previous m_strFolder as the next starting place.
    const std::string folder = BatchPaths::FolderOf(m_strBaseName);
    if (!folder.empty()) m_strFolder = folder;
    // Shows the new name; the other fields keep their typed values because they were read at the
    // start.
    UpdateData(false);
}
