// The closing steps of the Color, Font and Axis Options commands.
#include "app/AppTexts.h"
#include "app/DisplayFields.h"
#include "app/EcDoc.h"
#include "plot/interact/InteractCommands.h"

// Saves the settings just chosen and redraws with automatic ranges; an ordinary plot is first
// derived again, while a zoomed, manual-result or special plot keeps the data it shows.
void RefreshPlotSettings(CEcDoc& doc) {
    doc.WriteConfigFile(0);
    const bool special = doc.m_bZoomMode || doc.m_nManualResultsMode || doc.m_bXYPlot ||
                         doc.m_bPeakParamPlot || doc.m_bSemilogPlot || doc.m_bSpecialPlot;
    if (!special) {
        if (doc.m_setup.PointCount < 1) return;  // nothing recorded: nothing to redraw
        doc.m_nManualResultsMode = 0;
        doc.m_bManualResults = 0;
        Disp::DisplayForm(doc.NextRunParams(SetupWriter::GraphOptions)) = doc.m_nGraphWordB;
        doc.PrepareDisplayData();
    }
    // With no point to show, the command ends here and leaves the marks and the range mode as they
    // were.
    if (Disp::ShownEnd(doc.m_data) - Disp::FirstShownPoint(doc.m_data) < 1) {
        doc.ShowError(AppTexts::kErrNoData);
        return;
    }
    doc.m_nMarkState1 = doc.m_nMarkState2 = doc.m_bPointModifying = 0;
    doc.m_bAutoRange = 1;
    doc.UpdateAllViews();
}
