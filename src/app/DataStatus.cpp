#include "app/DataStatus.h"

#include "app/DisplayFields.h"
#include "app/DocHost.h"
#include "app/EcDoc.h"
#include "app/FrameLink.h"
#include "app/ToolBarQEL.h"

namespace {

// What tells one data set of a document from the next: runs, simulations, loads and
// processing bump the generation; a fit leaves the data and adds its results.
struct DataStamp {
    const CEcDoc* doc = nullptr;
    int generation = 0, sourceFit = 0, sourceSimulation = 0, fitResult = 0, cvFitResult = 0;
    float fitError = 0, cvFitError = 0;
    bool operator==(const DataStamp&) const = default;
};

DataStamp StampOf(const CEcDoc& doc) {
    return {&doc,
            doc.DataGeneration(),
            Disp::FittedData(doc.m_data),
            Disp::SimulatedData(doc.m_data),
            doc.m_fitResult,
            doc.m_bCvFitResult,
            doc.m_fitError,
            doc.m_fCvFitError};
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
