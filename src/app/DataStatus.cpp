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

}  // namespace

void ShowDataStatus(const CEcDoc& doc, const std::string& text) {
    FrameLink* frame = CurrentDocHost().Frame();
    if (!frame) return;
    frame->SetStatusPaneText(0, text);
    g_shown = true;
    g_stamp = StampOf(doc);
}

void ForgetDataStatus() {
    g_shown = false;
}

void ClearStaleDataStatus(const CEcDoc& doc) {
    // The pass is the front document's: another document in front shows other data too.
    if (!g_shown || (g_stamp.doc == &doc && StampOf(doc) == g_stamp)) return;
    g_shown = false;
    if (FrameLink* frame = CurrentDocHost().Frame())
        frame->SetStatusPaneText(0, BarTexts::kIdlePrompt);
}
