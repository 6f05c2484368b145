#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "dataproc/AnalysisFile.h"
#include "dataproc/FileMeasurement.h"
#include "platform/Dialog.h"

// The fields of a report settings file (".rep"), in file order.
struct ReportFileFields {
    int type = 0, version = 1, species = 1, peakShape = 0, dataType = 0, reportType = 0;
    int iReserved = 0;
    float slope[4] = {}, intercept[4] = {}, epFrom[4] = {}, epTo[4] = {};
    float fReserved = 0;
    std::string texts[8];  // species 1..4, report name, concentration unit, header, note
};

// The fields of a time dependence settings file (".td"), in file order.
struct TimeDepFileFields {
    int type = 0, version = 1, peakShape = 0, dataType = 0, reportType = 0;
    int iReserved = 0;
    float slope = 0, intercept = 0, epFrom = 0, epTo = 0;
    float fReserved = 0;
    std::string texts[5];  // report name, Y axis title, Y axis unit, header, note
};

// Whether the numbers of a settings file are ones its dialog accepts: the species count
// 1 to 4, list indexes within their lists, the window bounds -10 to 10 V, every other float
// a number (slopes and intercepts are not bounded by the dialogs).
bool ReportFieldsInRange(const ReportFileFields& f);
bool TimeDepFieldsInRange(const TimeDepFileFields& f);

// What Data File Report and Time Dependence share: the settings file with Read and Save,
// the questions about the report name, the selection of stored files taken one by one,
// and the report text that goes to a file and to the "Analytical Report" window.
class CFileReportDialog : public Dialog {
public:
    CFileReportDialog(int resourceId, const char* caption, int widthDlu, int heightDlu, int fileType);

    void OnCommand(int id) override;
    void OnRead();
    void OnSave();
    virtual void OnReport() = 0;
    // Takes the next selected file: m_strFilePath and its folder m_strFolder. False when
    // every file was taken.
    bool NextFileName();
    // The value as "%.4e", padded with spaces to 16 characters.
    static std::string FormatValue(float value);
    void WriteLine(const std::string& line) { m_strReportText += line; }
    // A blank line, then what the value columns measure: the peak shape chosen (by its name in
    // the dialog's list) with the baseline it is measured from, and the data type; and, when
    // some files' own results measure their peaks by another shape, how many and which, since
    // their ip on the plot's result panel stands on another baseline.
    void WriteMeasure(const char* shapeName, int shape, const char* dataTypeName);
    // A measured file whose own results use peak shape `ownShape`, for WriteMeasure.
    void NoteOwnShape(int ownShape) { ++m_ownShapes[ownShape >= 0 && ownShape <= 2 ? ownShape : 0]; }
    void ForgetOwnShapes() { m_ownShapes[0] = m_ownShapes[1] = m_ownShapes[2] = 0; }
    int m_ownShapes[3] = {};  // measured files by their own peak shape, since the last report
    virtual void ShowError(int code) = 0;

    int m_iFileType;
    int m_iVersion = 1;
    int m_iReserved = 0;
    float m_fReserved = 0;
    int m_nFiles = 0;
    std::string m_strInitialDir, m_strFolder, m_strFilePath;
    std::vector<std::string> m_fileList;  // the selected files, full paths
    size_t m_nextFile = 0;                // the first entry not yet taken
    std::string m_strReportText;
    std::string m_strReportPath;  // where the report is written

protected:
    virtual const char* Extension() const = 0;  // "rep" or "td"
    virtual const char* Filter() const = 0;
    // Moves the settings file's fields; reading fills the dialog only when the whole file
    // was read and its type code is this dialog's.
    virtual bool ReadFields(AnalysisTransfer& t) = 0;
    virtual void WriteFields(AnalysisTransfer& t) = 0;

    // The two questions about the report name; false when the user stops. Sets
    // m_strReportPath (a name without a folder lands where the choosers start).
    bool ConfirmReportName(const std::string& reportName);
    // Multiple-selection open dialog for ".bin" files; fills the list, remembers the data
    // folder; false on Cancel or (after message 3) when nothing was chosen.
    bool SelectDataFiles(const char* title);
    // False (after "Can not open file for write.") when the report's folder takes no file.
    bool ReportFolderWritable();
    // Writes the report text (Windows-1252, CR LF) and shows it.
    void FinishReport();
    // OK, Cancel, Help, Read, Save and Report, top to bottom.
    void AddButtons();
};

class CReport : public CFileReportDialog {
public:
    CReport();
    void OnReport() override;
    // Measures the next file and keeps its report line (file, values); a skipped file has
    // none.
    void MeasureNextFile();
    void ShowError(int code) override;
    static void TransferBlock(AnalysisTransfer& t, ReportFileFields& f);

    std::string m_strSpecies[4];
    float m_fIntercept[4] = {};
    int m_nSpecies = 0;
    std::string m_strReportName;
    float m_fSlope[4] = {};
    std::string m_strConcUnit;
    int m_iPeakShape = -1;
    float m_fEpFrom[4] = {}, m_fEpTo[4] = {};
    int m_iDataType = -1;
    std::string m_strHeader, m_strNote;
    int m_iReportType = -1;
    std::vector<std::pair<std::string, std::string>> m_rows;  // the measured files' lines

protected:
    const char* Extension() const override { return "rep"; }
    const char* Filter() const override;
    bool ReadFields(AnalysisTransfer& t) override;
    void WriteFields(AnalysisTransfer& t) override;
};

class CTimeDep : public CFileReportDialog {
public:
    static constexpr int kMaxPoints = 1023;
    static constexpr int kCombineCapacity = 65536;

    CTimeDep();
    void OnCommand(int id) override;
    void OnReport() override;
    void OnPlot();
    void OnCombine();
    void OnFolderBrowse();
    // Measures the next file and adds a point when a peak lies in the window; false when
    // the series is full.
    bool MeasureNextFile();
    void SortByTime();
    void ShowError(int code) override;
    static void TransferBlock(AnalysisTransfer& t, TimeDepFileFields& f);

    int m_iDataType = -1, m_iPeakShape = -1;
    float m_fEpFrom = 0, m_fEpTo = 0;
    std::string m_strHeader;
    float m_fIntercept = 0;
    std::string m_strNote;
    float m_fSlope = 0;
    std::string m_strYTitle, m_strYUnit, m_strReportName;
    int m_iReportType = -1;
    std::string m_strBaseName;
    int m_nCombineFiles = 10;
    int m_bOnePointPerFile = 1;

    int m_bPlot = 0;
    int m_nPoints = 0;
    std::vector<float> m_pTime, m_pValue;  // kMaxPoints + 1 each
    std::vector<int64_t> m_pStamp;
    // By point, the marks its file's run left: 1 overflow, 2 bad readings.
    std::vector<uint8_t> m_marks;

protected:
    const char* Extension() const override { return "td"; }
    const char* Filter() const override;
    bool ReadFields(AnalysisTransfer& t) override;
    void WriteFields(AnalysisTransfer& t) override;
    // Validation, the slope and window checks, the file selection and the measurement;
    // false when any step stopped.
    bool BuildSeries(bool report);
    void WriteTitleLines();
};

// Text padded with spaces to at least `width` characters (not bytes).
std::string PadChars(const std::string& text, size_t width);
// The characters of a UTF-8 text.
size_t CharsOf(const std::string& text);
// The base name of a series of numbered files: the path without the last component's
// extension.
std::string CombineBaseName(const std::string& path);
