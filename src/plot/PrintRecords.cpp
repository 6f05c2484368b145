#include "plot/PrintRecords.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/DataFieldsToSetup.h"
#include "app/DocAnalysis.h"
#include "app/DocCvSimSettings.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocProbeState.h"
#include "app/DocProcSettings.h"
#include "app/DocRunSettings.h"
#include "app/EcDoc.h"
#include "app/EcParamBlock.h"
#include "datafile/DataFileFormat.h"
#include "datafile/DataRecord.h"
#include "datafile/FileCommands.h"
#include "platform/Ui.h"
#include "results/RecordArrays.h"
#include "results/RecordForView.h"
#include "plot/EcView.h"
#include "plot/ViewHooks.h"

namespace {

// Fills `page`, a document made for a record's page, so that it looks as `window`'s document
// would with the record opened in it alone: the window's settings (curve intervals, texts
// shown, analysis, processing and simulation settings, file names), the record's parameters
// in the setup set, and the plain plot of its data, as a newly opened file shows it: none of
// the window's plot modes, zoom, derived plots or results. The page takes the record's texts
// from the record itself. `windowAxes`: the window's own axis directions stay (held data drawn
// in their window).
void FillRecordPage(CEcDoc& page, const CEcDoc& window, const DataRecord& record,
                    bool windowAxes) {
    DocDataSet& set = DataSetOf(page);
    EcParamBlock& setup = set.NextRunParams(SetupWriter::DataDescribed);
    setup = DataSetOf(window).m_setup;
    set.DataSetParams(DataSetWriter::RecordPage) = DataSetOf(window).m_data;
    CopyDataFieldsToSetup(record.Params(), setup);
    RunSettingsOf(page) = RunSettingsOf(window);
    ProbeStateOf(page) = ProbeStateOf(window);
    ProcSettingsOf(page) = ProcSettingsOf(window);
    CvSimSettingsOf(page) = CvSimSettingsOf(window);
    FileNamesOf(page) = FileNamesOf(window);
    AnalysisOf(page) = AnalysisOf(window);
    AnalysisOf(page).m_bCorrosionResults = 0;

    DocPlotState& plot = PlotStateOf(page);
    plot = PlotStateOf(window);
    const DocPlotState plain;
    for (int DocPlotState::*flag :
         {&DocPlotState::m_nDisplayMode, &DocPlotState::m_bZoomMode, &DocPlotState::m_bZoomed,
          &DocPlotState::m_bManualResults, &DocPlotState::m_nManualResultsMode,
          &DocPlotState::m_bXYPlot, &DocPlotState::m_bCalibrationShown,
          &DocPlotState::m_bStdAdditionShown, &DocPlotState::m_bTimeDependenceShown,
          &DocPlotState::m_bPeakParamPlot, &DocPlotState::m_bSemilogPlot,
          &DocPlotState::m_bSpecialPlot, &DocPlotState::m_bSpecialAnalysis,
          &DocPlotState::m_b3DPlot, &DocPlotState::m_bPointModifying,
          &DocPlotState::m_bCvFitResult})
        plot.*flag = plain.*flag;
    plot.m_fCvFitError = plain.m_fCvFitError;
    if (!windowAxes) {
        plot.m_graphView.xReversed = plain.m_graphView.xReversed;
        plot.m_graphView.yReversed = plain.m_graphView.yReversed;
        plot.m_graphView.auxReversed = plain.m_graphView.auxReversed;
    }
    const CDataFile& file = record.m_file;
    plot.m_nGraphWordA = file.m_nGraphWordA;
    plot.m_nGraphWordB = file.m_nGraphWordB;
    plot.m_nGraphWordC = file.m_nGraphWordC;
    plot.m_nGraphWordD = file.m_nGraphWordD;
    plot.m_nGraphWordE = file.m_nGraphWordE;
    plot.m_bAutoRange = 1;  // the axes fit the record's points
}

}  // namespace

int PrintRecordPages(const CEcDoc& doc, const std::string& title,
                     const std::vector<DataRecord*>& records, const std::vector<std::string>& names) {
    return CurrentUi().PrintPages(
        title, true, false, int(records.size()), [&](int index, DrawContext& dc) {
            DataRecord& record = *records[size_t(index)];
            CEcDoc page;
            FillRecordPage(page, doc, record, false);
            PlotStateOf(page).m_bBatchPrint = 1;
            PlotStateOf(page).m_batchFileName = names[size_t(index)];
            // A view of the page's own, as a window newly opened on the file would have.
            CEcView view(page);
            view.m_pPrintRecord = &record;
            view.PrintOnto(dc);
            // A refused portrait page ends the job.
            return !view.m_bPrintRefused;
        });
}

namespace {
std::atomic<long> g_heldDerivations{0};
}  // namespace

long HeldRecordDerivations() { return g_heldDerivations.load(); }

// The held data's record, derived for their page from the document's stored arrays where they
// lie (the record copies none of them), and kept from paint to paint while nothing it was
// derived from changes: the stored values (their generation and arrays), their parameters and
// what the derivation reads of the window. Where the derivation leaves the stored values as
// they are (a sweep or a step shown whole), the page reads the stored arrays themselves and
// the record holds no values at all.
class HeldRecord {
public:
    DataRecord& For(const CEcDoc& doc) {
        const DocDataSet& set = DataSetOf(doc);
        const DataArrays stored = DataFileDoc::DocArrays(doc);
        const Key key{set.DataGeneration(), stored.x, stored.y, std::min(stored.nx, stored.ny),
                      DataFileDoc::FileParams(doc), RecordInputs::Of(set)};
        // Texts, names and lists are taken afresh at every paint: they cost nothing.
        DataFileDoc::BuildRecord(doc, m_record.m_file, false);
        if (!(m_derived && key == m_key)) DeriveFrom(set, key);
        m_record.m_file.m_data = m_derivedParams;
        return m_record;
    }

private:
    struct Key {
        int generation = 0;
        const float* x = nullptr;
        const float* y = nullptr;
        size_t n = 0;
        EcParamBlock params;
        RecordInputs inputs;
        bool operator==(const Key& o) const {
            return generation == o.generation && x == o.x && y == o.y && n == o.n &&
                   inputs == o.inputs && std::memcmp(&params, &o.params, sizeof params) == 0;
        }
    };

    void DeriveFrom(const DocDataSet& set, const Key& key) {
        ++g_heldDerivations;
        m_key = key;
        DataRecord& r = m_record;
        r.m_rawView = {key.x, key.y, long(key.n)};
        r.m_shownView = {};
        const size_t n = key.x && key.y ? key.n : 0;
        r.m_x.assign(key.x, key.x + n);
        r.m_y.assign(key.y, key.y + n);
        // Derived in place in the record's display arrays, read as its raw arrays too.
        RecordArrays arrays = r.Arrays();
        arrays.rawX = arrays.rawY = nullptr;
        arrays.x = arrays.y = nullptr;
        arrays.xValues = r.m_x.data();
        arrays.yValues = r.m_y.data();
        arrays.values = long(n);
        // The document is only read: what the derivation works out and the messages it told
        // stay with the record.
        Derive::PrepareRecordForView(set, key.inputs, arrays, m_messagesShown);
        const bool asStored = n > 0 && std::memcmp(r.m_x.data(), key.x, n * sizeof(float)) == 0 &&
                              std::memcmp(r.m_y.data(), key.y, n * sizeof(float)) == 0;
        if (asStored) {
            r.m_shownView = r.m_rawView;
            std::vector<float>().swap(r.m_x);
            std::vector<float>().swap(r.m_y);
        }
        m_derivedParams = r.Params();
        m_derived = true;
    }

    bool m_derived = false;
    DerivationMessages m_messagesShown;
    Key m_key;
    EcParamBlock m_derivedParams;
    DataRecord m_record;
};

DataRecord* HeldDataRecord(const CEcDoc& doc, CEcView& view) {
    if (!DataSetOf(doc).DataParamsWhole()) {
        view.m_heldRecord.reset();  // nothing held: its values go back to the system
        return nullptr;
    }
    if (!view.m_heldRecord) view.m_heldRecord = std::make_shared<HeldRecord>();
    return &view.m_heldRecord->For(doc);
}

bool DrawHeldData(const CEcDoc& doc, CEcView& view, DrawContext& dc, DataRecord* held,
                  CvFitViewState* fit, const std::function<void()>& runCvFit) {
    if (!held) return false;
    DataRecord& record = *held;
    // Graph Options' inversion of the axes is the window's and applies to what it holds.
    CEcDoc page;
    FillRecordPage(page, doc, record, true);
    // The page names the data's own file.
    view.DrawHeldPage(dc, page, record, FileNamesOf(doc).m_strDataName, fit, runCvFit);
    return true;
}

void RegisterPlotSteps() {
    DataFileDoc::RecordPagePrinter() = &PrintRecordPages;
}
