// The text column beside the plot: header block and parameter lines of the drawn data set,
// the note and processing history at the foot of a printed page, and the gate in front of
// the result panel.
#include <string>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocRunSettings.h"
#include "app/Globals.h"
#include "app/NoteMarks.h"
#include "plot/EcView.h"
#include "plot/ViewPaint.h"
#include "plot/ViewTexts.h"
#include "platform/TextFormat.h"
#include "datafile/DataRecord.h"
#include "catalogue/TechniqueId.h"
#include "app/WordFields.h"

namespace {

// The printed page's "Data Proc:" line names the steps in its own order: the semi-derivative
// before the semi-integral, and no spectrum (a spectrum's page says so in its titles).
struct PrintedStep {
    // Member of the parameter block to look at; a non-zero value adds the text.
    int32_t EcParamBlock::*flag;
    const char* text;
};
// clang-format off
const PrintedStep kPrintedHistoryOrder[] = {
    {Disp::Member::SmoothingHistory,             ViewTexts::kHistorySmoothing},
    {&EcParamBlock::ProcDerivative1,           ViewTexts::kHistoryDeriv[0]},
    {&EcParamBlock::ProcDerivative2,           ViewTexts::kHistoryDeriv[1]},
    {&EcParamBlock::ProcDerivative3,           ViewTexts::kHistoryDeriv[2]},
    {&EcParamBlock::ProcDerivative4,           ViewTexts::kHistoryDeriv[3]},
    {&EcParamBlock::ProcDerivative5,           ViewTexts::kHistoryDeriv[4]},
    {&EcParamBlock::ProcIntegration,           ViewTexts::kHistoryIntegral},
    {&EcParamBlock::ProcSemiDerivative,        ViewTexts::kHistorySemiDeriv},
    {&EcParamBlock::ProcSemiIntegral,          ViewTexts::kHistorySemiInteg},
    {&EcParamBlock::ProcInterpolation,         ViewTexts::kHistoryInterpolation},
    {&EcParamBlock::ProcBaseline,              ViewTexts::kHistoryBaseline},
    {&EcParamBlock::ProcPointRemoving,         ViewTexts::kHistoryRemoving},
    {&EcParamBlock::ProcPointModifying,        ViewTexts::kHistoryModifying},
    {&EcParamBlock::ProcBackgroundSubtraction, ViewTexts::kHistoryBkgndSub},
    {&EcParamBlock::ProcSignalAveraging,       ViewTexts::kHistorySignalAvrg},
    {&EcParamBlock::ProcXMath,                 ViewTexts::kHistoryXMath},
    {&EcParamBlock::ProcYMath,                 ViewTexts::kHistoryYMath},
};
// clang-format on

LogFont Scaled(LogFont lf, int scale) {
    // The font is a copy, so the shared setting stays as it is. A width of 0 stays 0, which leaves
    // the width to the font.
    lf.height *= scale;
    lf.width *= scale;
    return lf;
}

// A file name without its folder and extension.
std::string FileTitle(const std::string& path) {
    // Both kinds of slash end the folder part, and only the last extension goes: data/run.1.bin
    // gives run.1. A dot in first place is kept, so .bin stays .bin.
    const size_t slash = path.find_last_of("/\\");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return name;
}

}  // namespace

// Sets up the coordinates of the text column, then lets header and parameter lines follow each
// other through the shared m_fLineIndex. The index is not reset here, so the first line lands
// wherever it stands on entry. The font is put back at the end; mapping, text colour and alignment
// stay as set.
void CEcView::DrawHeaderAndParameters(DrawContext& dc) {
    const CEcDoc& doc = ShownDoc();
    if (IsAnalysisPlot(doc)) return;
    const LogFont before = dc.SelectFont(Scaled(g_lfParameter, m_nFontScale));
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(m_nFullOriginX, m_nFullOriginY);
    // The negative height makes logical Y grow upwards from the origin, with 10000 units across
    // the full extent each way.
    dc.SetViewportExt(m_nFullExtentX, -m_nFullExtentY);
    dc.SetTextColor(g_crParameter);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    // Measured only once font and mapping are in force, because text metrics come in logical units
    // of the current mapping.
    const TextMetrics tm = dc.GetTextMetrics();
    m_nLineHeight = tm.height + tm.externalLeading;
    if (m_bParamOption) {
        DrawHeaderLines(dc);
        DrawParameterLines(dc);
    }
    dc.SelectFont(before);
}

// Prints m_szLine, which the caller must fill first, and moves on one line. The index is a float
// so that half-line gaps are possible: height 200 and index 2.5 give Y 9500 - 500 = 9000.
void CEcView::DrawParameterLine(DrawContext& dc) {
    const int y = 9500 - int(float(m_nLineHeight) * m_fLineIndex);
    dc.TextOut(8000, y, m_szLine);
    m_fLineIndex += 1;
}

// Each line is built in m_szLine and printed at once, so the order of the blocks is the order on
// the page. When m_pPrintRecord is set, technique and note come from that record instead of the
// document's data set.
void CEcView::DrawHeaderLines(DrawContext& dc) {
    const CEcDoc& doc = ShownDoc();
    const DocPlotState& plot = PlotStateOf(doc);
    const DocDataSet& dataSet = DataSetOf(doc);
    const EcParamBlock& d = *DrawnDataOf(doc, m_pPrintRecord).set;
    // A month outside 1..12 has no abbreviation: the line begins with the day.
    m_szLine.clear();
    if (d.DateTime2 >= 1 && d.DateTime2 <= 12) m_szLine = ViewTexts::kMonthNames[d.DateTime2 - 1];
    m_szLine += Format(ViewTexts::kDayFormat, d.DateTime3);
    m_szLine += ", ";
    m_szLine += std::to_string(d.DateTime1);
    m_szLine += Format(ViewTexts::kTimeFormat, d.DateTime4, d.DateTime5, d.DateTime6);
    DrawParameterLine(dc);

    const bool batch = plot.m_bBatchPrint || m_pPrintRecord;
    std::string tech = dataSet.m_strTechShortName;
    std::string file = FileNamesOf(doc).m_strDataName;
    if (batch) {
        tech = m_pPrintRecord ? m_pPrintRecord->m_file.m_strTechShortName
                              : dataSet.m_strDataTechShortName;
        // The first non-empty name wins: the print record's, then the batch file's, then the work
        // path. FileTitle strips folder and extension from whichever it is.
        const std::string& named =
            !m_printRecordName.empty() ? m_printRecordName : plot.m_batchFileName;
        file = FileTitle(!named.empty() ? named : FileNamesOf(doc).m_strWorkPath);
    }
    m_szLine = ViewTexts::kTechPrefix + tech;
    DrawParameterLine(dc);
    m_szLine = ViewTexts::kFilePrefix + file;
    DrawParameterLine(dc);
    // The marks of the drawn data's run stand above the results worked out from them: a page
    // of Print Multiple Files takes them from its own file's note.
    const std::string& note =
        m_pPrintRecord ? m_pPrintRecord->m_file.m_strNote : dataSet.m_strDataNote;
    // A batch or record page finds the overflow by its mark in the note, while other pages ask the
    // data set. The bad-readings line below relies on the note in either case.
    if (batch ? NoteMarks::Has(note, NoteMarks::kOverflowLead) : dataSet.DataOverflowed()) {
        m_szLine = ViewTexts::kOverflowLine;
        DrawParameterLine(dc);
    }
    if (NoteMarks::Has(note, NoteMarks::kBadLead)) {
        m_szLine = ViewTexts::kBadReadingsLine;
        DrawParameterLine(dc);
    }
    m_fLineIndex += 0.5f;
}

void CEcView::DrawParameterLines(DrawContext& dc) {
    const CEcDoc& doc = ShownDoc();
    const EcParamBlock& d = *DrawnDataOf(doc, m_pPrintRecord).set;
    DrawTechniqueParameters(dc);

    const int id = d.TechniqueId;
    const bool interrupt = d.IrCompMethod == 2;
    // With method 2, Cv or Lsv prints the line at a ScanRate of 0.03 but not at 0.05; Ca or
    // AmperometricIt prints it at a SampleInterval of 0.05 but not at 0.01. Other techniques never
    // do.
    if (((id == TechniqueId::Cv || id == TechniqueId::Lsv) && interrupt && d.ScanRate <= 0.04) ||
        ((id == TechniqueId::Ca || id == TechniqueId::AmperometricIt) && interrupt &&
         d.SampleInterval >= 0.02)) {
        m_szLine = ViewTexts::kCurrentInterrupt;
        DrawParameterLine(dc);
    }
    // The compensation resistance the run used and, when the held test knew it, the
    // uncompensated rest.
    if (Disp::PositiveFeedbackR(d) >= 0.001) {
        m_szLine = ViewTexts::kCompR + FormatAuto(Disp::PositiveFeedbackR(d));
        DrawParameterLine(dc);
        // Nested in the resistance test, so the uncompensated value is never printed without the
        // compensated one above it.
        if (RunSettingsOf(doc).m_bIrCompTestHeld) {
            m_szLine = ViewTexts::kUcR + FormatAuto(Disp::UncompensatedR(d));
            DrawParameterLine(dc);
        }
    }
    m_fLineIndex += 0.5f;
}

// Works in coordinates of the whole page, with Y growing upwards from the bottom edge. Both texts
// hang from Y 200 of 10000: the history ends at X 9850 and the note starts at X 150.
void CEcView::DrawProcessingHistory(DrawContext& dc) {
    const CEcDoc& doc = ShownDoc();
    if (IsAnalysisPlot(doc)) return;
    LogFont lf;
    lf.faceName = ViewTexts::kHistoryFace;
    lf.height = -160;
    lf.width = 0;
    lf.weight = FW_NORMAL;
    lf.charSet = 0;
    lf.outPrecision = 3;    // stroke output precision
    lf.clipPrecision = 2;   // stroke clip precision
    lf.quality = 1;         // draft
    lf.pitchAndFamily = 34; // variable pitch, Swiss family
    const LogFont before = dc.SelectFont(lf);
    dc.SetMapMode(MM_ANISOTROPIC);
    dc.SetWindowExt(10000, 10000);
    dc.SetViewportOrg(0, m_nPageHeight);
    dc.SetViewportExt(m_nPageWidth, -m_nPageHeight);

    const EcParamBlock& s = DataSetOf(doc).m_setup;
    std::string text;
    for (const PrintedStep& step : kPrintedHistoryOrder)
        if (s.*step.flag) text += step.text;
    // With no step flagged, the prefix is left out as well.
    if (!text.empty()) {
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetTextAlign(TA_RIGHT | TA_TOP);
        dc.TextOut(9850, 200, ViewTexts::kDataProcPrefix + text);
    }
    // Set again because the block above is skipped for an empty history, and the note needs left
    // alignment in either case.
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    dc.TextOut(150, 200, NoteMarks::Readable(m_pPrintRecord ? m_pPrintRecord->m_file.m_strNote
                                                           : DataSetOf(doc).m_strDataNote));
    dc.SelectFont(before);
}

// The panel needs all of these: no analysis plot, no spectrum display, the result or the baseline
// option on, and display mode 0.
void CEcView::DrawResultPanelIfEnabled(DrawContext& dc) {
    const CEcDoc& doc = ShownDoc();
    if (IsAnalysisPlot(doc) || Disp::SpectrumDisplay(DataSetOf(doc).m_data)) return;
    if (!m_bResultOption && !m_bBaselineOption) return;
    if (PlotStateOf(doc).m_nDisplayMode != 0) return;
    DrawResultPanel(dc);
}
