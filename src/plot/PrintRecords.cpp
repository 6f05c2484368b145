#include "plot/PrintRecords.h"

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "app/DocAnalysis.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocRunSettings.h"
#include "app/EcParamBlock.h"
#include "app/Globals.h"
#include "datafile/DataRecord.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"
#include "plot/EcView.h"

namespace {

// While a record prints, the document looks as it would with the record opened in it alone:
// the record's parameters, the plain plot of its data, none of the window's own plot modes,
// zoom, derived plots or results. Everything is put back when the page is done, so the window
// shows what it showed. The page takes the record's texts from the record itself.
class RecordPageScope {
public:
    // `windowAxes`: the window's own axis directions stay (held data drawn in their window).
    RecordPageScope(CEcDoc& doc, DataRecord& record, bool windowAxes = false) {
        DocDataSet& set = DataSetOf(doc);
        DocPlotState& plot = PlotStateOf(doc);
        const CDataFile& file = record.m_file;

        Hold(set.NextRunParams(SetupWriter::DataDescribed));
        int irAuto = RunSettingsOf(doc).m_bIrCompAuto, irMethod = RunSettingsOf(doc).m_nIrCompMethod;
        CopyDataBlockToSetup(record.Params(), set.NextRunParams(SetupWriter::DataDescribed), irAuto,
                             irMethod);

        // The plain plot of the data set, as a newly opened file shows it.
        for (int* flag : {&plot.m_nDisplayMode, &plot.m_bZoomMode, &plot.m_bZoomed,
                          &plot.m_bManualResults, &plot.m_nManualResultsMode, &plot.m_bXYPlot,
                          &plot.m_bCalibrationShown, &plot.m_bStdAdditionShown,
                          &plot.m_bTimeDependenceShown, &plot.m_bPeakParamPlot,
                          &plot.m_bSemilogPlot, &plot.m_bSpecialPlot, &plot.m_bSpecialAnalysis,
                          &plot.m_b3DPlot, &plot.m_bPointModifying, &plot.m_bSpectrumOneShot,
                          &plot.m_bSpectrumOverride, &plot.m_bCvFitResult,
                          &AnalysisOf(doc).m_bCorrosionResults}) {
            Hold(*flag);
            *flag = 0;
        }
        if (!windowAxes)
            for (int* flag : {&plot.m_bXAxisReverse, &plot.m_bYAxisReverse, &plot.m_bAuxAxisReverse}) {
                Hold(*flag);
                *flag = 0;
            }
        for (auto [word, value] : {std::pair{&plot.m_nGraphWordA, file.m_nGraphWordA},
                                   std::pair{&plot.m_nGraphWordB, file.m_nGraphWordB},
                                   std::pair{&plot.m_nGraphWordC, file.m_nGraphWordC},
                                   std::pair{&plot.m_nGraphWordD, file.m_nGraphWordD},
                                   std::pair{&plot.m_nGraphWordE, file.m_nGraphWordE}}) {
            Hold(*word);
            *word = value;
        }
        Hold(plot.m_fCvFitError);
        plot.m_fCvFitError = 1e38f;
        Hold(plot.m_bAutoRange);
        plot.m_bAutoRange = 1;
        // The paint that sees another technique than the last one re-lays out the windows
        // instead of drawing: the page's technique is the one last seen.
        for (int* g : {&g_nLastTechnique, &g_nLastEditorFlag, &g_nCurrentTechnique, &g_bSimulationMode})
            Hold(*g);
        g_nLastTechnique = set.m_setup.TechniqueId;
        g_nLastEditorFlag = PlotStateOf(doc).m_nSimToolbarMode;
    }
    ~RecordPageScope() {
        for (auto it = m_restore.rbegin(); it != m_restore.rend(); ++it) (*it)();
    }
    RecordPageScope(const RecordPageScope&) = delete;
    RecordPageScope& operator=(const RecordPageScope&) = delete;

private:
    template <class T>
    void Hold(T& value) {
        m_restore.push_back([&value, saved = value] { value = saved; });
    }
    std::vector<std::function<void()>> m_restore;
};

}  // namespace

int PrintRecordPages(CEcDoc& doc, const std::string& title,
                     const std::vector<DataRecord*>& records, const std::vector<std::string>& names) {
    PlotStateOf(doc).m_bPrintingPermitted = 1;
    const int printed = CurrentUi().PrintPages(
        title, true, false, int(records.size()), [&](int page, DrawContext& dc) {
            RecordPageScope scope(doc, *records[size_t(page)]);
            // A view of the page's own, as a window newly opened on the file would have.
            CEcView view(doc);
            PlotStateOf(doc).m_bBatchPrint = 1;
            PlotStateOf(doc).m_batchFileName = names[size_t(page)];
            view.m_pPrintRecord = records[size_t(page)];
            view.PrintOnto(dc);
            view.m_pPrintRecord = nullptr;
            PlotStateOf(doc).m_bBatchPrint = 0;
            return PlotStateOf(doc).m_bPrintingPermitted !=
                   0;  // a refused portrait page ends the job
        });
    PlotStateOf(doc).m_batchFileName.clear();
    return printed;
}

bool DrawHeldData(CEcDoc& doc, CEcView& view, DrawContext& dc) {
    if (!DataSetOf(doc).DataParamsWhole() || view.m_pPrintRecord) return false;
    DataRecord record;
    DataFileDoc::BuildRecord(doc, record.m_file);
    DataSetOf(doc).PrepareRecordDisplayData(record);
    // Graph Options' inversion of the axes is the window's and applies to what it holds.
    RecordPageScope scope(doc, record, true);
    // The page names the data's own file.
    view.m_pPrintRecord = &record;
    view.m_printRecordName = FileNamesOf(doc).m_strDataName;
    view.OnDraw(dc);
    view.m_heldAxes = {true, view.IsXAxisReversed(doc), view.IsYAxisReversed(doc)};
    view.m_pPrintRecord = nullptr;
    view.m_printRecordName.clear();
    return true;
}

void RegisterPlotSteps() {
    DataFileDoc::RecordPagePrinter() = &PrintRecordPages;
}
