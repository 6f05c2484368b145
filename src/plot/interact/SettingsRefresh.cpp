// The closing steps of the Color, Font and Axis Options commands.
#include "app/AppTexts.h"
#include "app/DisplayFields.h"
#include "app/EcDoc.h"

void CEcDoc::RefreshPlotSettings() {
    WriteConfigFile(0);
    const bool special = m_bZoomMode || m_nManualResultsMode || m_bXYPlot || m_bPeakParamPlot ||
                         m_bSemilogPlot || m_bSpecialPlot;
    if (!special) {
        if (m_setup.PointCount < 1) return;  // nothing recorded: nothing to redraw
        m_nManualResultsMode = 0;
        m_bManualResults = 0;
        Disp::DisplayForm(m_setup) = m_nGraphWordB;
        PrepareDisplayData();
    }
    if (Disp::ShownEnd(m_data) - Disp::FirstShownPoint(m_data) < 1) {
        ShowError(AppTexts::kErrNoData);
        return;
    }
    m_nMarkState1 = m_nMarkState2 = 0;
    m_bAutoRange = 1;
    UpdateAllViews();
}
