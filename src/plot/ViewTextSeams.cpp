// The texts the paint draws beside and over the plot. Until the plot-texts subsystem lands
// (result notes, result panel, header and parameter lines, processing history, plot
// messages) these draw nothing; the plot messages the paint itself shows are complete.
#include "plot/EcView.h"
#include "plot/ViewTexts.h"
#include "platform/Ui.h"

void CEcView::DrawResultNotes(DrawContext&) {}
void CEcView::DrawHeaderAndParameters(DrawContext&) {}
void CEcView::DrawResultPanelIfEnabled(DrawContext&) {}
void CEcView::DrawResultPanel(DrawContext&) {}
void CEcView::DrawProcessingHistory(DrawContext&) {}

void CEcView::ShowPlotMessage(int n) {
    MessageBeep(0);
    ShowMessage(ViewTexts::PlotMessage(n), ViewTexts::kErrorCaption, MB_OK | MB_ICONWARNING);
}
