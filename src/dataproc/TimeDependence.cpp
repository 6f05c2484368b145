// Analysis/Time Dependence: one peak followed through time-stamped stored files, as a
// report or as an X-Y plot of value against time.
#include <algorithm>

#include "app/DocAnalysis.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "dataproc/AnalysisMemory.h"
#include "dataproc/AnalysisTable.h"
#include "dataproc/ReportDialogs.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

using namespace AnalysisText;
using namespace ReportText;

// clang-format off
CTimeDep::CTimeDep()
    : CFileReportDialog(kIdTimeDep, kTimeDepCaption, 318, 254, kTypeTimeDep),
      m_pTime(kMaxPoints + 1), m_pValue(kMaxPoints + 1), m_pStamp(2 * (kMaxPoints + 1)),
      m_marks(kMaxPoints + 1) {
    // Spelling mended: the title first read "Mulitiple".
    const char* combine = "Combine Multiple Time based Data Files into One Time Based File ";
    // The order of the entries matters: OnReport uses the same indices, 0 to 2, to name the data
    // type and the peak shape.
    AddList("Data Type:", kIdDataType, &m_iDataType, 1, {kTimeDepDataTypes[0], kTimeDepDataTypes[1], kTimeDepDataTypes[2]});
    AddList("Peak Shape:", kIdPeakShape, &m_iPeakShape, 2, {kTimeDepShapes[0], kTimeDepShapes[1], kTimeDepShapes[2]});
    AddFloat("Ep From (V):", kIdEpFrom[0], &m_fEpFrom, 3, -10, 10);
    AddFloat("Ep To  (V):", kIdEpTo[0], &m_fEpTo, 4, -10, 10);
    AddText("&Header:", kIdHeader, &m_strHeader, 5).maxChars = kMaxTextUnits;
    AddFloat("Intercept:", kIdIntercepts[0], &m_fIntercept, 6);
    AddText("&Note:", kIdNote, &m_strNote, 7).maxChars = kMaxTextUnits;
    AddFloat("Slope:", kIdSlopes[0], &m_fSlope, 8);
    AddText("Y Axis Title:", kIdYTitle, &m_strYTitle, 9);
    AddText("Y Axis Uni&t:", kIdYUnit, &m_strYUnit, 10);
    AddText("Report Name:", kIdReportName, &m_strReportName, 11);
    // Index 0 is concentration and needs the calibration line; index 1 is current and reports the
    // peak height as measured.
    AddRadio({"Conc.", "Current"}, {kIdConcRadio, kIdCurrentRadio}, &m_iReportType, 12).group = "Report Data Type";
    AddControl(combine, -1, ControlKind::GroupBox);
    AddText("Folder and Base Filename: ", kIdBaseName, &m_strBaseName, 13).group = combine;
    AddInt("Number of Files:", kIdCombineFiles, &m_nCombineFiles, 14, 3, 8192).group = combine;
    AddCheck("Combine to One Point per File", kIdOnePoint, &m_bOnePointPerFile, 15).group = combine;
    AddButton("Folder Browse", kIdFolderBrowse).group = combine;
    AddButton("Combine", kIdCombine).group = combine;
    AddButtons();
    AddButton("Plot", kIdPlot);
}
// clang-format on

const char* CTimeDep::Filter() const { return kTimeDepFilter; }

void CTimeDep::OnCommand(int id) {
    switch (id) {
    case kIdPlot: OnPlot(); break;
    case kIdCombine: OnCombine(); break;
    case kIdFolderBrowse: OnFolderBrowse(); break;
    default: CFileReportDialog::OnCommand(id); break;
    }
}

void CTimeDep::ShowError(int code) {
    // Codes 7 and 8 have texts of their own; any other code is held to 0 to 6 so that it stays
    // inside the message table.
    const char* text = code == 7 ? kTimeDepNotFile : code == 8 ? kTimeDepExtension : kMessages[std::clamp(code, 0, 6)];
    MessageBeep(0);
    ShowMessage(text, kTimeDepError, MB_OK | MB_ICONWARNING);
}

// Reading and writing both pass through here, so this sequence is the file layout. Moving, adding
// or dropping a line changes what is read from files already stored.
void CTimeDep::TransferBlock(AnalysisTransfer& t, TimeDepFileFields& f) {
    t.Int(f.type);
    t.Int(f.version);
    t.Int(f.peakShape);
    t.Int(f.dataType);
    t.Int(f.reportType);
    t.ReservedGroup(f.iReserved);
    t.Float(f.slope);
    t.Float(f.intercept);
    t.Float(f.epFrom);
    t.Float(f.epTo);
    // Five places in the file share one field: a read keeps the last of them and a write puts the
    // same value in all five.
    for (int k = 0; k < 5; ++k) t.Float(f.fReserved);
    for (std::string& text : f.texts) t.Text(text);
    t.ReservedTexts(f.texts[4]);  // the note again
}

bool CTimeDep::ReadFields(AnalysisTransfer& t) {
    TimeDepFileFields f;
    TransferBlock(t, f);
    // Everything is read into a local copy and checked first, so a file that is cut short, of
    // another type or out of range leaves the dialog's fields unchanged.
    if (!t.ok() || f.type != m_iFileType || !TimeDepFieldsInRange(f)) return false;
    m_iVersion = f.version;
    m_iPeakShape = f.peakShape, m_iDataType = f.dataType, m_iReportType = f.reportType;
    m_iReserved = f.iReserved, m_fReserved = f.fReserved;
    m_fSlope = f.slope, m_fIntercept = f.intercept, m_fEpFrom = f.epFrom, m_fEpTo = f.epTo;
    m_strReportName = f.texts[0], m_strYTitle = f.texts[1], m_strYUnit = f.texts[2];
    m_strHeader = f.texts[3], m_strNote = f.texts[4];
    return true;
}

void CTimeDep::WriteFields(AnalysisTransfer& t) {
    TimeDepFileFields f;
    f.type = m_iFileType, f.version = m_iVersion;
    f.peakShape = m_iPeakShape, f.dataType = m_iDataType, f.reportType = m_iReportType;
    f.iReserved = m_iReserved, f.fReserved = m_fReserved;
    f.slope = m_fSlope, f.intercept = m_fIntercept, f.epFrom = m_fEpFrom, f.epTo = m_fEpTo;
    // The texts are taken from the controls, so typing not yet transferred to the members is saved
    // too. The order must match the indices that ReadFields uses, from report name at 0 to note at
    // 4.
    const int ids[5] = {kIdReportName, kIdYTitle, kIdYUnit, kIdHeader, kIdNote};
    for (int k = 0; k < 5; ++k) f.texts[k] = GetDlgItemText(ids[k]);
    TransferBlock(t, f);
}

// Shared by OnReport and OnPlot: checks the entries, asks for the files, measures them and leaves
// the points in time order. For a report it also writes the head, so that must come before the
// rows.
bool CTimeDep::BuildSeries(bool report) {
    if (!UpdateData(true)) return false;
    // A concentration is found by dividing by the slope, so a slope that is zero, negative or not
    // a number is refused. Currents do not use it.
    if (m_iReportType == 0 && !(m_fSlope > 0)) {
        ShowError(1);
        return false;
    }
    // Equal limits leave no range to look for a peak in. Limits in reverse order are accepted,
    // since MeasureNextFile sorts them.
    if (m_fEpFrom == m_fEpTo) {
        ShowError(2);
        return false;
    }
    if (report && !ConfirmReportName(m_strReportName)) return false;
    if (!SelectDataFiles(kTimeDepCaption)) return false;
    ForgetOwnShapes();
    if (report) {
        if (!ReportFolderWritable()) return false;
        WriteTitleLines();
    }
    m_nPoints = 0;
    // The loop ends early when the point arrays are full; the points gathered so far are still
    // sorted and used.
    for (int f = 0; f < m_nFiles; ++f) {
        if (!MeasureNextFile()) {
            ShowError(4);
            break;
        }
    }
    SortByTime();
    // Inverts the calibration line: a height of 3e-6 with an intercept of 1e-6 and a slope of 2e-6
    // gives a concentration of 1.
    if (m_iReportType == 0)
        for (int i = 0; i < m_nPoints; ++i) m_pValue[i] = (m_pValue[i] - m_fIntercept) / m_fSlope;
    return true;
}

void CTimeDep::WriteTitleLines() {
    WriteLine((m_strHeader.empty() ? std::string(kTimeDepCaption) : m_strHeader) + "\n\n");
    const bool current = m_iReportType != 0;
    std::string title = "Time (s)        ";
    title += !m_strYTitle.empty() ? m_strYTitle : current ? "Current" : "Concentration";
    // A unit the user gave comes first; without one, a current is headed with A and a
    // concentration gets no unit.
    title += !m_strYUnit.empty() ? "/" + m_strYUnit + "\n" : current ? "/A\n" : "\n";
    WriteLine(title);
}

// Returns false just when there is no room for another point. A file without a name or without
// measurable peaks returns true, so it is passed over and the run goes on.
bool CTimeDep::MeasureNextFile() {
    if (!NextFileName()) return true;
    FilePeaks peaks;
    if (!MeasureFilePeaks(m_strFilePath, m_iPeakShape, m_iDataType, peaks)) return true;
    NoteOwnShape(peaks.ownShape);
    const float lo = std::min(m_fEpFrom, m_fEpTo), hi = std::max(m_fEpFrom, m_fEpTo);
    for (int i = 0; i < peaks.count; ++i) {
        // The first peak inside the limits with a height other than 0 stands for the file, and the
        // break below then ends the search, so a file adds at most one point. The negated form
        // also passes over a position that is not a number.
        if (!(lo <= peaks.x[i] && peaks.x[i] <= hi && peaks.height[i] != 0)) continue;
        if (m_nPoints >= kMaxPoints) return false;
        m_pStamp[m_nPoints] = peaks.stamp;
        m_pValue[m_nPoints] = peaks.height[i];
        // Bit 1 stands for overflow and bit 2 for bad readings, so 3 means both; OnReport tests
        // the same bits.
        m_marks[m_nPoints] = uint8_t((peaks.overflowed ? 1 : 0) | (peaks.badReadings ? 2 : 0));
        ++m_nPoints;
        break;
    }
    return true;
}

// Sorts stamp, value and mark together, so each value keeps its own time and warning, then turns
// the stamps into times from the earliest point.
void CTimeDep::SortByTime() {
    const int n = m_nPoints;
    if (n <= 0) return;
    // Points at 1..n, so that the sort's guard index 0 stays below them.
    std::vector<int64_t> stamp(size_t(n) + 1);
    std::vector<float> value(size_t(n) + 1);
    std::copy(m_pStamp.begin(), m_pStamp.begin() + n, stamp.begin() + 1);
    std::copy(m_pValue.begin(), m_pValue.begin() + n, value.begin() + 1);
    std::vector<uint8_t> mark(size_t(n) + 1);
    std::copy(m_marks.begin(), m_marks.begin() + n, mark.begin() + 1);
    // Shell's method with the steps 1, 4, 13, 40 ...
    int h = 1;
    // Climbs to the first step above n, and the loop below divides before its first pass. For 10
    // points h goes 4, 13, and the passes then use 4 and 1.
    do h = 3 * h + 1;
    while (h <= n);
    do {
        h /= 3;
        for (int i = h + 1; i <= n; ++i) {
            const int64_t s = stamp[size_t(i)];
            const float v = value[size_t(i)];
            const uint8_t m = mark[size_t(i)];
            int j = i;
            // Equal stamps are not shifted past each other within a pass, but the wider steps can
            // still change their order.
            while (stamp[size_t(j - h)] > s) {
                stamp[size_t(j)] = stamp[size_t(j - h)];
                value[size_t(j)] = value[size_t(j - h)];
                mark[size_t(j)] = mark[size_t(j - h)];
                j -= h;
                // Leaves before j - h could drop below 1, which keeps the comparison above inside
                // the array.
                if (j <= h) break;
            }
            stamp[size_t(j)] = s;
            value[size_t(j)] = v;
            mark[size_t(j)] = m;
        }
    } while (h > 1);
    for (int i = 0; i < n; ++i) {
        // The difference is taken in 64-bit integers and only then made a float, which could not
        // hold large stamps to the second. Stamps 1000 and 8200 give the times 0 and 7200.
        m_pTime[size_t(i)] = float(stamp[size_t(i) + 1] - stamp[1]);
        m_pValue[size_t(i)] = value[size_t(i) + 1];
        m_marks[size_t(i)] = mark[size_t(i) + 1];
    }
}

void CTimeDep::OnReport() {
    // BuildSeries has already written the title lines, so the rows can follow at once.
    if (!BuildSeries(true)) return;
    for (int i = 0; i < m_nPoints; ++i) {
        // A value that may rest on readings its run marked says so, as the plot does.
        const uint8_t m = m_marks[size_t(i)];
        std::string marks;
        if (m & 1) marks = kRowOverflow;
        if (m & 2) marks += std::string(m & 1 ? "  " : "") + kRowBadReadings;
        WriteLine(FormatValue(m_pTime[size_t(i)]) + FormatValue(m_pValue[size_t(i)]) + marks + "\n");
    }
    const int shape = std::clamp(m_iPeakShape, 0, 2), type = std::clamp(m_iDataType, 0, 2);
    WriteMeasure(kTimeDepShapes[shape], shape, kTimeDepDataTypes[type]);
    // Remembers whether the empty line before the closing part is written, so there is one such
    // line whether the calibration, the note or both follow.
    bool blank = false;
    if (m_iReportType == 0) {
        WriteLine("\n");
        blank = true;
        WriteLine(Format("Slope = %.4e\n", double(m_fSlope)));
        WriteLine(Format("Intercept = %.4e\n", double(m_fIntercept)));
    }
    if (!m_strNote.empty()) {
        if (!blank) WriteLine("\n");
        WriteLine("Note: " + m_strNote + "\n");
    }
    FinishReport();
}

void CTimeDep::OnPlot() {
    if (!BuildSeries(false)) return;
    // OnAnalysisTimedependence reads this flag after the dialog closes to tell Plot from a plain
    // OK.
    m_bPlot = 1;
    OnOK();
}

namespace {
// The counterpart of StoreTimeDep. A field listed in one but not in the other would not keep its
// value from one opening of the dialog to the next.
void LoadTimeDep(CTimeDep& dlg, const TimeDepMemory& m) {
    dlg.m_iDataType = m.dataType, dlg.m_iPeakShape = m.peakShape, dlg.m_iReportType = m.reportType;
    dlg.m_fEpFrom = m.epFrom, dlg.m_fEpTo = m.epTo, dlg.m_fIntercept = m.intercept, dlg.m_fSlope = m.slope;
    dlg.m_strYTitle = m.yTitle, dlg.m_strYUnit = m.yUnit, dlg.m_strHeader = m.header, dlg.m_strNote = m.note;
    dlg.m_strReportName = m.reportName, dlg.m_strBaseName = m.baseName;
    dlg.m_nCombineFiles = m.combineFiles, dlg.m_bOnePointPerFile = m.onePointPerFile;
}

void StoreTimeDep(const CTimeDep& dlg, TimeDepMemory& m) {
    m.dataType = dlg.m_iDataType, m.peakShape = dlg.m_iPeakShape, m.reportType = dlg.m_iReportType;
    m.epFrom = dlg.m_fEpFrom, m.epTo = dlg.m_fEpTo, m.intercept = dlg.m_fIntercept, m.slope = dlg.m_fSlope;
    m.yTitle = dlg.m_strYTitle, m.yUnit = dlg.m_strYUnit, m.header = dlg.m_strHeader, m.note = dlg.m_strNote;
    m.reportName = dlg.m_strReportName, m.baseName = dlg.m_strBaseName;
    m.combineFiles = dlg.m_nCombineFiles, m.onePointPerFile = dlg.m_bOnePointPerFile;
}
}  // namespace

void DocAnalysis::OnAnalysisTimedependence(DocDataSet& set, DocPlotState& plotState,
                                           const DocRunState&, DocViews& views,
                                           const DocFileNames&) {
    CTimeDep dlg;
    LoadTimeDep(dlg, TimeDepSettings());
    if (dlg.DoModal() != IDOK) return;
    // The settings are kept before the plot flag is tested, so an OK without a plot still
    // remembers them.
    StoreTimeDep(dlg, TimeDepSettings());
    if (!dlg.m_bPlot) return;
    // The document's arrays may hold fewer points than the dialog gathered; the latest points are
    // then left out, as the series is in time order.
    const int n = std::clamp(dlg.m_nPoints, 0, set.Capacity());
    std::copy(dlg.m_pTime.begin(), dlg.m_pTime.begin() + n, set.m_pDataX.get());
    std::copy(dlg.m_pValue.begin(), dlg.m_pValue.begin() + n, set.m_pDataY.get());
    const bool current = dlg.m_iReportType != 0;
    set.m_strHeader = dlg.m_strHeader;
    set.m_strGraphCaption1 = "Time", set.m_strGraphCaption2 = "sec";
    set.m_strGraphCaption3 = !dlg.m_strYTitle.empty() ? dlg.m_strYTitle
                             : current                ? "Peak Current"
                                                      : "Concentration";
    if (!dlg.m_strYUnit.empty()) set.m_strGraphCaption4 = dlg.m_strYUnit;
    else if (current) set.m_strGraphCaption4 = "A";
    set.DataSetParams(DataSetWriter::Processing).SetWholeCurve(n);
    // The points are shown without a fitted line, so a fit flag left by an earlier analysis, such
    // as standard addition, is cleared.
    plotState.m_bXYPlotFit = 0;
    plotState.ClearResultMarkers();
    plotState.m_bXYPlot = 1;
    plotState.m_bTimeDependenceShown = 1;
    // The views are told last, when arrays, captions, point count and plot flags all belong to the
    // new plot.
    views.UpdateAllViews();
}
