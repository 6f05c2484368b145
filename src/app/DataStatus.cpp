#include "app/DataStatus.h"

#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/ToolBarQEL.h"

namespace {

// What tells one data set of a document from the next, as the parts holding them stamp it:
// the data set's generation and the results beside its values (a run, a load, processing, a
// simulation, a fit), and what the plot shows of a CV fit.
struct DataStamp {
    const CEcDoc* doc = nullptr;
    DocDataSet::Stamp set;
    DocPlotState::FitShown fit;
    bool operator==(const DataStamp&) const = default;
};

DataStamp StampOf(const CEcDoc& doc) {
    return {&doc, DataSetOf(doc).CurrentStamp(), PlotStateOf(doc).CurrentFitShown()};
}

bool g_shown = false;
DataStamp g_stamp;
// The plot whose mouse mode the hint in pane 0 describes; none when no hint stands.
const DocPlotState* g_hintPlot = nullptr;

void ShowPrompt() {
    if (FrameLink* frame = CurrentDocHost().Frame()) frame->SetStatusPaneText(0, BarTexts::kIdlePrompt);
}

}  // namespace

void ShowDataStatus(const CEcDoc& doc, const std::string& text) {
    FrameLink* frame = CurrentDocHost().Frame();
    if (!frame) return;
    frame->SetStatusPaneText(0, text);
    g_shown = true;
    g_stamp = StampOf(doc);
    g_hintPlot = nullptr;
}

void ForgetDataStatus() {
    g_shown = false;
    g_hintPlot = nullptr;
}

void ClearStaleDataStatus(const CEcDoc& doc) {
    // The pass is the front document's: another document in front shows other data too, and
    // waits in no mode of this one.
    const DocPlotState& plot = PlotStateOf(doc);
    if (g_hintPlot && (g_hintPlot != &plot || !plot.WaitsForMouse())) {
        g_hintPlot = nullptr;
        ShowPrompt();
    }
    if (!g_shown || (g_stamp.doc == &doc && StampOf(doc) == g_stamp)) return;
    g_shown = false;
    ShowPrompt();
}

void ShowModeHint(const DocPlotState& plot, const std::string& text) {
    g_shown = false;
    g_hintPlot = text.empty() ? nullptr : &plot;
    if (text.empty()) ShowPrompt();
    else if (FrameLink* frame = CurrentDocHost().Frame()) frame->SetStatusPaneText(0, text);
}

void ForgetDocumentStatus(const CEcDoc& doc) {
    const bool hint = g_hintPlot == &PlotStateOf(doc), data = g_shown && g_stamp.doc == &doc;
    if (!hint && !data) return;
    g_hintPlot = nullptr;
    g_shown = false;
    ShowPrompt();
}
