// What Data File Report and Time Dependence share: settings files, report name, selection,
// report text.
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "app/Globals.h"
#include "dataproc/AnalysisTable.h"
#include "dataproc/ReportDialogs.h"
#include "export/ListRep.h"
#include "platform/BinaryFile.h"
#include "platform/Locations.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

using namespace AnalysisText;
using namespace ReportText;

namespace {
// Carries the two report dialogs from their settings to a finished text file. Read and Save pass
// the fields through an AnalysisTransfer that the derived dialog fills or empties. A report relies
// on ConfirmReportName for its path and on SelectDataFiles for its list, from which NextFileName
// hands out one path per call. FinishReport then writes the text gathered in m_strReportText,
// shows it and closes the dialog, so path and text must be ready by then.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string::npos || slash == 0 ? std::string() : path.substr(0, slash);
}
}  // namespace

namespace {
// Both bounds are allowed; NaN and the infinities are refused.
bool Within(float v, double lo, double hi) { return std::isfinite(v) && v >= lo && v <= hi; }
bool Finite(float v) { return std::isfinite(v); }
bool ListIndex(int v, int count) { return v >= 0 && v < count; }
}  // namespace

bool ReportFieldsInRange(const ReportFileFields& f) {
    if (f.species < 1 || f.species > 4 || !ListIndex(f.peakShape, 3) || !ListIndex(f.dataType, 3) ||
        !ListIndex(f.reportType, 2) || !Finite(f.fReserved))
        return false;
    // All four rows are tested whatever species says, so a damaged value in an unused row also
    // gives false.
    for (int k = 0; k < 4; ++k)
        if (!Finite(f.slope[k]) || !Finite(f.intercept[k]) || !Within(f.epFrom[k], -10, 10) ||
            !Within(f.epTo[k], -10, 10))
            return false;
    return true;
}

bool TimeDepFieldsInRange(const TimeDepFileFields& f) {
    return ListIndex(f.peakShape, 3) && ListIndex(f.dataType, 3) && ListIndex(f.reportType, 2) &&
           Finite(f.fReserved) && Finite(f.slope) && Finite(f.intercept) && Within(f.epFrom, -10, 10) &&
           Within(f.epTo, -10, 10);
}

// Counts UTF-8 characters by passing over continuation bytes, those of the form 10xxxxxx: a
// two-byte letter such as C3 A9 counts once.
size_t CharsOf(const std::string& text) {
    size_t chars = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++chars;
    return chars;
}

// Pads by characters rather than bytes, so columns line up behind accented text. Text already as
// wide as the column is returned uncut.
std::string PadChars(const std::string& text, size_t width) {
    const size_t chars = CharsOf(text);
    return chars >= width ? text : text + std::string(width - chars, ' ');
}

CFileReportDialog::CFileReportDialog(int resourceId, const char* caption, int widthDlu, int heightDlu,
                                     int fileType)
    : Dialog(resourceId, caption, widthDlu, heightDlu), m_iFileType(fileType) {}

// 1.2345e-05 takes 10 characters and gets 6 spaces behind it.
std::string CFileReportDialog::FormatValue(float value) { return PadChars(Format("%.4e", double(value)), 16); }

void CFileReportDialog::WriteMeasure(const char* shapeName, int shape, const char* dataTypeName) {
    // A height depends on the baseline it stands on: a diffusive peak measured as a Gaussian
    // one stands on a line up to its tail and reads well below the plot's ip.
    WriteLine("\n");
    // The shape indexes the table of baselines, which is used for entries 0 to 2.
    shape = std::clamp(shape, 0, 2);
    WriteLine(std::string(kMeasureShape) + shapeName + kMeasureBaselines[shape] + "\n");
    // Each other shape with a count above zero gets its own line, telling the reader that those
    // files' own results stand on a different baseline.
    for (int own = 0; own < 3; ++own) {
        if (own == shape || m_ownShapes[own] == 0) continue;
        WriteLine(Format(kMeasureOtherBaseline, m_ownShapes[own], kReportShapes[own],
                         kMeasureBaselines[own]) +
                  "\n");
    }
    ForgetOwnShapes();
    WriteLine(std::string(kMeasureDataType) + dataTypeName + "\n");
}

void CFileReportDialog::AddButtons() {
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton("&Help", kIdHelp);
    AddButton("&Read", kIdRead);
    AddButton("&Save", kIdSave);
    AddButton("R&eport", kIdReportButton);
}

void CFileReportDialog::OnCommand(int id) {
    switch (id) {
    case kIdRead: OnRead(); break;
    case kIdSave: OnSave(); break;
    case kIdReportButton: OnReport(); break;
    case kIdHelp: CurrentUi().ShowHelp("", 0); break;
    default: break;
    }
}

void CFileReportDialog::OnRead() {
    FileChoice choice;
    choice.filters = Filter();
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok || answer.paths.empty()) return;
    const std::string& path = answer.paths.front();
    // The extension is compared without regard to case, before the file is opened.
    if (!SameNoCase(PathExtension(path), Extension())) {
        ShowError(7);
        return;
    }
    BinaryReader reader;
    if (!reader.Open(path, kMaxFileBytes)) {
        // A pipe, a device or a folder is not a settings file; a file that cannot be opened
        // says so.
        if (reader.OpenStatus() == FileOpenStatus::CannotOpen)
            ShowMessage(kCannotRead, kError, MB_OK);
        else
            ShowError(7);
        return;
    }
    AnalysisTransfer t(reader);
    // The controls are refreshed only once ReadFields has accepted the contents; a refused file
    // leaves what they show as it was.
    if (!ReadFields(t)) {
        ShowError(7);
        return;
    }
    UpdateData(false);
}

void CFileReportDialog::OnSave() {
    // The members must take over what the controls hold before WriteFields runs, and an entry that
    // can't be taken over stops the save.
    if (!UpdateData(true)) return;
    const std::string path = ChooseSettingsFileToSave(Filter(), m_strInitialDir, Extension(), [this] { ShowError(8); });
    if (path.empty()) return;
    BinaryWriter writer;
    AnalysisTransfer t(writer);
    // The fields go into the writer first; the path comes in only with Save, whose failure is
    // reported.
    WriteFields(t);
    if (!writer.Save(path)) ShowMessage(kCannotWrite, kError, MB_OK);
}

// Settles m_strReportPath and gives true when the report may be written there. An empty name and
// an existing file each need a Yes; any other answer gives false.
bool CFileReportDialog::ConfirmReportName(const std::string& reportName) {
    if (reportName.empty()) {
        MessageBeep(0);
        if (ShowMessage(kNoReportName, kWarning, MB_YESNO | MB_ICONWARNING) != IDYES) return false;
    }
    // A bare name goes where the choosers start, never into the process's current folder.
    // A name typed with its ".txt" already is the file the user means.
    const bool typed = reportName.size() > 4 && ToLower(reportName.substr(reportName.size() - 4)) == ".txt";
    std::string name = reportName.empty() ? std::string(kTempReport) : typed ? reportName : reportName + ".txt";
    if (name.front() != '/') {
        std::string folder = !m_strInitialDir.empty() ? m_strInitialDir : g_strDataFolder;
        if (folder.empty()) folder = Locations::ProgramFolder();
        name = folder + "/" + name;
    }
    m_strReportPath = name;
    if (Locations::FileExists(m_strReportPath)) {
        MessageBeep(0);
        if (ShowMessage(kReportExists, kWarning, MB_YESNO | MB_ICONWARNING) != IDYES) return false;
    }
    return true;
}

bool CFileReportDialog::SelectDataFiles(const char* title) {
    FileChoice choice;
    choice.title = title;
    choice.filters = kBinFilter;
    choice.defaultExt = "bin";
    choice.initialPath = m_strInitialDir;
    choice.multiple = true;
    const FileAnswer answer = CurrentUi().ChooseFileToOpen(choice);
    if (!answer.ok) return false;
    // The new list replaces the old one and reading starts again at its first file.
    m_fileList = answer.paths;
    m_nextFile = 0;
    m_nFiles = int(m_fileList.size());
    if (m_nFiles >= 1) {
        // The first file's folder becomes the data folder, which ConfirmReportName falls back on
        // for a bare name when m_strInitialDir is empty. A file directly under the root has an
        // empty folder here and changes nothing.
        const std::string folder = FolderOf(m_fileList.front());
        if (!folder.empty()) g_strDataFolder = folder;
    }
    if (m_nFiles < 1) {
        ShowError(3);
        return false;
    }
    // The old report text goes only after a successful choice; a cancelled chooser leaves it.
    m_strReportText.clear();
    return true;
}

// Gives false once the list is used up, and m_strFilePath then still names the last file.
bool CFileReportDialog::NextFileName() {
    CurrentUi().SetCursor(CursorKind::Wait);
    const bool more = m_nextFile < m_fileList.size();
    if (more) {
        m_strFilePath = m_fileList[m_nextFile++];
        const std::string folder = FolderOf(m_strFilePath);
        if (!folder.empty()) m_strFolder = folder;
    }
    CurrentUi().SetCursor(CursorKind::Arrow);
    return more;
}

bool CFileReportDialog::ReportFolderWritable() {
    std::string folder = FolderOf(m_strReportPath);
    // FolderOf gives an empty string for "/report.txt", whose folder is the root.
    if (folder.empty()) folder = "/";
    std::error_code ec;
    // True here means that the path exists but is no regular file, such as a folder or a device;
    // such a path is refused even in a writable folder.
    const bool isFile = std::filesystem::exists(m_strReportPath, ec) &&
                        !std::filesystem::is_regular_file(m_strReportPath, ec);
    if (!isFile && access(folder.c_str(), W_OK) == 0) return true;
    ShowMessage(kCannotWrite, kError, MB_OK);
    return false;
}

void CFileReportDialog::FinishReport() {
    // The line ends and the Windows-1252 encoding are for the file alone; the list window gets the
    // text unconverted.
    const std::string bytes = EncodeWindows1252(ToCrLf(m_strReportText));
    if (!WriteFileAtomically(m_strReportPath, bytes.data(), bytes.size()))
        ShowMessage(kCannotWrite, kError, MB_OK);
    // The report is shown even when writing failed, so the results can still be read.
    CListRep list;
    list.m_strReport = m_strReportText;
    list.DoModal();
    OnOK();
}
