// Analysis/Data File Report: the peaks of stored data files against up to four species,
// one line per file in a text report.
#include <algorithm>
#include <cmath>

#include "app/DocAnalysis.h"
#include "app/DocRunState.h"
#include "app/Globals.h"
#include "dataproc/AnalysisMemory.h"
#include "dataproc/AnalysisTable.h"
#include "dataproc/ReportDialogs.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

using namespace AnalysisText;
using namespace ReportText;

// clang-format off
CReport::CReport() : CFileReportDialog(kIdReport, kReportCaption, 340, 194, kTypeReport) {
    // The species grid: a column per species under its heading, a row per field.
    AddControl("Species", -1, ControlKind::GroupBox);
    // Returns the same control it was given, so a call can be wrapped around an Add function and
    // still be followed by settings such as maxChars.
    auto cell = [](ControlDef& c, int row, int col) -> ControlDef& {
        c.group = "Species", c.gridRow = row, c.gridCol = col;
        return c;
    };
    const char* rows[5] = {"Species:", "Ep From (V):", "Ep To (V):", "Slope:", "Intercept:"};
    for (int r = 0; r < 5; ++r) cell(AddStatic(rows[r]), r + 1, 0);
    for (int k = 0; k < 4; ++k) cell(AddStatic("Species " + std::to_string(k + 1)), 0, k + 1);
    // A name holds at most 14 characters, fewer than the 16 to which OnReport pads each species
    // title, so neighbouring titles stay apart.
    for (int k = 0; k < 4; ++k) cell(AddText("", kIdSpecies[k], &m_strSpecies[k], 1 + k), 1, k + 1).maxChars = 14;
    for (int k = 0; k < 4; ++k) cell(AddFloat("", kIdIntercepts[k], &m_fIntercept[k], 5 + k), 5, k + 1);
    AddInt("Number of Species:", kIdNumSpecies, &m_nSpecies, 9, 1, 4);
    AddText("Report Filename:", kIdReportName, &m_strReportName, 10);
    for (int k = 0; k < 4; ++k) cell(AddFloat("", kIdSlopes[k], &m_fSlope[k], 11 + k), 4, k + 1);
    AddText("Concentration Uni&t:", kIdConcUnit, &m_strConcUnit, 15);
    AddList("Peak Shape:", kIdPeakShape, &m_iPeakShape, 16, {kReportShapes[0], kReportShapes[1], kReportShapes[2]});
    // The numbers passed with the fields run from 1 to 28 without repeats. Here From and To
    // alternate, so species 1 takes 17 and 18, species 2 takes 19 and 20, and species 4 ends at
    // 24, just before the data type's 25.
    for (int k = 0; k < 4; ++k) {
        cell(AddFloat("", kIdEpFrom[k], &m_fEpFrom[k], 17 + 2 * k, -10, 10), 2, k + 1);
        cell(AddFloat("", kIdEpTo[k], &m_fEpTo[k], 18 + 2 * k, -10, 10), 3, k + 1);
    }
    AddList("Data Type:", kIdDataType, &m_iDataType, 25, {kReportDataTypes[0], kReportDataTypes[1], kReportDataTypes[2]});
    AddText("&Header:", kIdHeader, &m_strHeader, 26).maxChars = kMaxTextUnits;
    AddText("&Note:", kIdNote, &m_strNote, 27).maxChars = kMaxTextUnits;
    AddRadio({"Conc.", "Current"}, {kIdConcRadio, kIdCurrentRadio}, &m_iReportType, 28).group = "Report Data Type";
    AddButtons();
}
// clang-format on

const char* CReport::Filter() const { return kReportFilter; }

// A code outside 0 to 8 shows the message at the nearer end of the table instead of indexing past
// it.
void CReport::ShowError(int code) {
    MessageBeep(0);
    ShowMessage(kMessages[std::clamp(code, 0, 8)], kReportError, MB_OK | MB_ICONWARNING);
}

// Serves both directions: ReadFields takes its values out of f afterwards, WriteFields fills f
// beforehand. The order of the calls is therefore the layout of the stored block, and moving one
// makes blocks written earlier unreadable.
void CReport::TransferBlock(AnalysisTransfer& t, ReportFileFields& f) {
    t.Int(f.type);
    t.Int(f.version);
    t.Int(f.species);
    t.Int(f.peakShape);
    t.Int(f.dataType);
    t.Int(f.reportType);
    t.ReservedGroup(f.iReserved);
    for (float& v : f.slope) t.Float(v);
    for (float& v : f.intercept) t.Float(v);
    // The window limits go in pairs, From and To of one species together, while slopes and
    // intercepts each go as a run of four.
    for (int k = 0; k < 4; ++k) {
        t.Float(f.epFrom[k]);
        t.Float(f.epTo[k]);
    }
    for (int k = 0; k < 5; ++k) t.Float(f.fReserved);
    // Texts 0 to 3 are the species names, 4 the report name, 5 the concentration unit, 6 the
    // header and 7 the note; ReadFields and WriteFields rely on these positions.
    for (std::string& text : f.texts) t.Text(text);
    t.ReservedTexts(f.texts[7]);  // the note again
}

bool CReport::ReadFields(AnalysisTransfer& t) {
    ReportFileFields f;
    TransferBlock(t, f);
    // Everything is checked on the local copy before a member is assigned, so a failed transfer, a
    // block of another type or a value out of range leaves the dialog as it was.
    if (!t.ok() || f.type != m_iFileType || !ReportFieldsInRange(f)) return false;
    m_iVersion = f.version;
    m_nSpecies = f.species, m_iPeakShape = f.peakShape, m_iDataType = f.dataType, m_iReportType = f.reportType;
    // The reserved values are kept only so that WriteFields can put them back.
    m_iReserved = f.iReserved, m_fReserved = f.fReserved;
    for (int k = 0; k < 4; ++k) {
        m_fSlope[k] = f.slope[k], m_fIntercept[k] = f.intercept[k];
        m_fEpFrom[k] = f.epFrom[k], m_fEpTo[k] = f.epTo[k];
        m_strSpecies[k] = f.texts[k];
    }
    m_strReportName = f.texts[4], m_strConcUnit = f.texts[5], m_strHeader = f.texts[6], m_strNote = f.texts[7];
    return true;
}

// Texts are taken straight from the edit controls, but numbers from the members, which are only as
// recent as the last UpdateData(true).
void CReport::WriteFields(AnalysisTransfer& t) {
    ReportFileFields f;
    f.type = m_iFileType, f.version = m_iVersion;
    f.species = m_nSpecies, f.peakShape = m_iPeakShape, f.dataType = m_iDataType, f.reportType = m_iReportType;
    f.iReserved = m_iReserved, f.fReserved = m_fReserved;
    for (int k = 0; k < 4; ++k) {
        f.slope[k] = m_fSlope[k], f.intercept[k] = m_fIntercept[k];
        f.epFrom[k] = m_fEpFrom[k], f.epTo[k] = m_fEpTo[k];
        f.texts[k] = GetDlgItemText(kIdSpecies[k]);
    }
    f.texts[4] = GetDlgItemText(kIdReportName), f.texts[5] = GetDlgItemText(kIdConcUnit);
    f.texts[6] = GetDlgItemText(kIdHeader), f.texts[7] = GetDlgItemText(kIdNote);
    TransferBlock(t, f);
}

// All checks and questions come before the first WriteLine, so a refusal or a cancel writes no
// lines. The files are then measured into m_rows and printed in a second pass, because the name
// column's width depends on the longest name.
void CReport::OnReport() {
    if (!UpdateData(true)) return;
    const int species = std::clamp(m_nSpecies, 1, 4);
    if (m_iReportType == 0) {
        // Runs from the last species down, so with several faulty ones the highest-numbered is
        // reported. The slope later divides the peak height, and the negated test also refuses a
        // NaN. Current reports skip both checks, so there a window of equal ends is let through
        // and matches only a peak at exactly that potential.
        for (int k = species - 1; k >= 0; --k) {
            if (!(m_fSlope[k] > 0)) {
                ShowError(1);
                return;
            }
            if (m_fEpFrom[k] == m_fEpTo[k]) {
                ShowError(2);
                return;
            }
        }
    }
    if (!ConfirmReportName(m_strReportName)) return;
    if (!SelectDataFiles(kReportCaption)) return;
    if (!ReportFolderWritable()) return;

    WriteLine((m_strHeader.empty() ? std::string(kReportCaption) : m_strHeader) + "\n\n");
    m_rows.clear();
    ForgetOwnShapes();
    // A file that cannot be measured adds no row, so m_rows can end up shorter than m_nFiles.
    for (int f = 0; f < m_nFiles; ++f) MeasureNextFile();
    // The file names take at least 32 characters, and as many as the longest listed needs,
    // so that every value stands in its species' column.
    size_t width = 32;
    for (const auto& row : m_rows) width = std::max(width, CharsOf(row.first));
    std::string titles(width, ' ');
    for (int k = 0; k < species; ++k) titles += PadChars(m_strSpecies[k], 16);
    WriteLine(titles + "\n");
    for (const auto& row : m_rows)
        WriteLine(PadChars(row.first, width) + ":  " + row.second + "\n");
    m_rows.clear();
    const int shape = std::clamp(m_iPeakShape, 0, 2), type = std::clamp(m_iDataType, 0, 2);
    WriteMeasure(kReportShapes[shape], shape, kReportDataTypes[type]);

    // Remembers whether the empty line before the closing remarks is out. In a concentration
    // report the calibration lines write it; in a current report the note does, and without a note
    // there is none.
    bool blank = false;
    if (m_iReportType == 0) {
        WriteLine("\n");
        blank = true;
        if (species == 1) {
            WriteLine(Format("Slope = %.4e\n", double(m_fSlope[0])));
            WriteLine(Format("Intercept = %.4e\n", double(m_fIntercept[0])));
        } else {
            for (int k = 0; k < species; ++k) {
                WriteLine(Format("Slope %d = %.4e\n", k + 1, double(m_fSlope[k])));
                WriteLine(Format("Intercept %d = %.4e\n", k + 1, double(m_fIntercept[k])));
            }
        }
    }
    if (!m_strConcUnit.empty() && m_iReportType == 0) {
        if (!blank) WriteLine("\n");
        blank = true;
        WriteLine("Concentration Unit: " + m_strConcUnit + "\n");
    }
    if (!m_strNote.empty()) {
        if (!blank) WriteLine("\n");
        WriteLine("Note: " + m_strNote + "\n");
    }
    FinishReport();
}

// Adds one row for the next selected file, or none if there is no name or the measurement fails;
// OnReport goes on with the following file either way.
void CReport::MeasureNextFile() {
    if (!NextFileName()) return;
    FilePeaks peaks;
    if (!MeasureFilePeaks(m_strFilePath, m_iPeakShape, m_iDataType, peaks)) return;
    NoteOwnShape(peaks.ownShape);
    const int species = std::clamp(m_nSpecies, 1, 4);
    float value[4] = {};
    bool found[4] = {};
    for (int i = 0; i < peaks.count; ++i) {
        for (int k = 0; k < species; ++k) {
            // The window may be entered in either direction: from 0.6 to 0.2 is the same as from
            // 0.2 to 0.6, and both ends belong to it.
            const float lo = std::min(m_fEpFrom[k], m_fEpTo[k]), hi = std::max(m_fEpFrom[k], m_fEpTo[k]);
            // The first peak listed inside a window is taken, not the highest. With a window of
            // 0.2 to 0.4 and peaks listed at 0.25 and 0.35, the one at 0.25 counts. Where windows
            // overlap, one peak can serve several species.
            if (lo <= peaks.x[i] && peaks.x[i] <= hi && peaks.height[i] != 0 && !found[k]) {
                value[k] = std::fabs(peaks.height[i]);
                found[k] = true;
            }
        }
    }
    // Inverts the calibration line height = slope * concentration + intercept. A height of 5e-6
    // with intercept 1e-6 and slope 2e-6 gives 2. The slope is above 0 here because OnReport
    // refused any other.
    if (m_iReportType == 0)
        for (int k = 0; k < species; ++k) value[k] = (value[k] - m_fIntercept[k]) / m_fSlope[k];
    // A species without a peak in its window has no result: its calibration line taken at a
    // height of 0 would pass for a concentration.
    std::string values;
    for (int k = 0; k < species; ++k) {
        if (!found[k]) values += PadChars(kNoPeak, 16);
        else values += FormatValue(value[k]);
    }
    // The values may rest on readings the run marked: the row says so, as the plot does.
    if (peaks.overflowed) values += kRowOverflow;
    // The two spaces separate this mark from the overflow mark and are left out when it stands
    // alone.
    if (peaks.badReadings) values += std::string(peaks.overflowed ? "  " : "") + kRowBadReadings;
    m_rows.emplace_back(m_strFilePath, values);
}

namespace {
// Copies the remembered settings into the dialog before it opens. Header and note are not among
// them.
void LoadReport(CReport& dlg, const ReportMemory& m) {
    for (int k = 0; k < 4; ++k) {
        dlg.m_strSpecies[k] = m.species[k];
        dlg.m_fEpFrom[k] = m.epFrom[k], dlg.m_fEpTo[k] = m.epTo[k];
        dlg.m_fSlope[k] = m.slope[k], dlg.m_fIntercept[k] = m.intercept[k];
    }
    dlg.m_nSpecies = m.speciesCount, dlg.m_strReportName = m.reportName, dlg.m_strConcUnit = m.concUnit;
    dlg.m_iPeakShape = m.peakShape, dlg.m_iDataType = m.dataType, dlg.m_iReportType = m.reportType;
}

// The mirror of LoadReport: a setting added to one must be added to the other, or it is lost
// between two openings of the dialog.
void StoreReport(const CReport& dlg, ReportMemory& m) {
    for (int k = 0; k < 4; ++k) {
        m.species[k] = dlg.m_strSpecies[k];
        m.epFrom[k] = dlg.m_fEpFrom[k], m.epTo[k] = dlg.m_fEpTo[k];
        m.slope[k] = dlg.m_fSlope[k], m.intercept[k] = dlg.m_fIntercept[k];
    }
    m.speciesCount = dlg.m_nSpecies, m.reportName = dlg.m_strReportName, m.concUnit = dlg.m_strConcUnit;
    m.peakShape = dlg.m_iPeakShape, m.dataType = dlg.m_iDataType, m.reportType = dlg.m_iReportType;
}
}  // namespace

void DocAnalysis::OnAnalysisDatafilereport(const DocRunState&) {
    CReport dlg;
    LoadReport(dlg, ReportSettings());
    dlg.m_strInitialDir = g_strDataFolder;
    // Leaving by anything but OK skips StoreReport, so edits made in the dialog are not
    // remembered.
    if (dlg.DoModal() != IDOK) return;
    StoreReport(dlg, ReportSettings());
}
