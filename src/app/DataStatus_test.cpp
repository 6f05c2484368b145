// The status text of a data set goes with the data it was about: each part of the document
// that holds something of those data (the data set's values and results, the plot's CV fit)
// tells when it changed, and what only shows them otherwise leaves the text standing.
#include "app/DataStatus.h"

#include <functional>

#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "app/FrameTestBed.h"
#include "app/ToolBarQEL.h"

namespace {

class DataStatus : public FrameTestBed {
protected:
    std::string Pane() const { return frame.statusPanes.empty() ? "" : frame.statusPanes[0]; }
};

TEST_F(DataStatus, GoesWithEveryKindOfNewDataOrResultAndStaysForARepaint) {
    const char* text = "Run ended early: 120 of 400 points kept.";
    struct Case {
        const char* change;
        std::function<void(CEcDoc&)> apply;
        bool stale;
    };
    const Case cases[] = {
        {"a run's values", [](CEcDoc& d) { d.NewStoredValues(); }, true},
        {"a file's arrays taken whole", [](CEcDoc& d) { d.NewDataWritten(); }, true},
        {"a fit's curve beside the data", [](CEcDoc& d) { d.ValuesBesideData(); }, true},
        {"a fit's result", [](CEcDoc& d) { d.m_fitResult = 1; }, true},
        {"a fit's error", [](CEcDoc& d) { d.m_fitError = 0.02f; }, true},
        {"a CV fit's own error", [](CEcDoc& d) { d.m_cvFitError = 0.02f; }, true},
        {"the data marked fitted",
         [](CEcDoc& d) { Disp::FittedData(d.DataSetParams(DataSetWriter::TestBed)) = 1; }, true},
        {"the data marked simulated",
         [](CEcDoc& d) { Disp::SimulatedData(d.DataSetParams(DataSetWriter::TestBed)) = 1; }, true},
        {"a CV fit shown", [](CEcDoc& d) { d.m_bCvFitResult = 1; }, true},
        {"a CV fit's error shown", [](CEcDoc& d) { d.m_fCvFitError = 0.02f; }, true},
        {"a CV fit's constants shown", [](CEcDoc& d) { d.m_cvFitResults.reactionCount = 2; }, true},
        {"a CV fit's capacitance shown", [](CEcDoc& d) { d.m_cvFitResults.capacitance = 4.5f; },
         true},
        {"a CV fit running", [](CEcDoc& d) { d.m_cvFitResults.fitting = 1; }, true},
        {"a repaint", [](CEcDoc&) {}, false},
        {"the plot zoomed", [](CEcDoc& d) { d.m_bZoomed = d.m_bZoomMode = 1; }, false},
        {"the axes reversed", [](CEcDoc& d) { d.m_graphView.xReversed = 1; }, false},
        {"the note edited", [](CEcDoc& d) { d.m_strNote = "electrode polished"; }, false},
    };
    for (const Case& c : cases) {
        CEcDoc doc;
        ShowDataStatus(doc, text);
        ASSERT_EQ(Pane(), text) << c.change;
        c.apply(doc);
        ClearStaleDataStatus(doc);
        EXPECT_EQ(Pane(), c.stale ? BarTexts::kIdlePrompt : text) << c.change;
        ForgetDataStatus();
    }
}

// The idle pass is the front document's: another document there shows other data.
TEST_F(DataStatus, GoesWhenAnotherDocumentIsInFront) {
    CEcDoc shown, front;
    ShowDataStatus(shown, "Nothing was kept or saved.");
    ClearStaleDataStatus(front);
    EXPECT_EQ(Pane(), BarTexts::kIdlePrompt);
    // Once gone, the pane is the prompt's or another text's: nothing clears it again.
    frame.SetStatusPaneText(0, "Ready to run");
    ClearStaleDataStatus(shown);
    EXPECT_EQ(Pane(), "Ready to run");
}

}  // namespace
