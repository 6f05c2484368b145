/*
 * Turns an analysis dialog's points into the document's displayed X-Y plot. CopyAnalysisPoints
 * checks and copies the values; FinishAnalysisPlot then sets texts, range and mode flags, and
 * updates the views last so that they draw the finished state.
 */
#include "dataproc/AnalysisPlot.h"

#include <algorithm>

#include "app/DocAnalysis.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "dataproc/AnalysisDialogs.h"

bool CopyAnalysisPoints(DocDataSet& set, DocRunState& run, const float* x, const float* y,
                        int count) {
    // This also protects the lines below: an empty range would leave minmax_element with nothing
    // to point at.
    if (count <= 0 || count > set.Capacity()) return false;
    const auto [xMin, xMax] = std::minmax_element(x, x + count);
    // Values such as 2, 2, 2 give equal extremes and so an axis of zero width.
    if (*xMin == *xMax) {
        run.ShowError(14);
        return false;
    }
    const auto [yMin, yMax] = std::minmax_element(y, y + count);
    if (*yMin == *yMax) {
        run.ShowError(15);
        return false;
    }
    std::copy(x, x + count, set.m_pDataX.get());
    std::copy(y, y + count, set.m_pDataY.get());
    return true;
}

void FinishAnalysisPlot(const AnalysisPlotParts& doc, const CLineDialog& dlg, int& modeFlag) {
    DocDataSet& set = doc.set;
    set.m_strHeader = dlg.m_strHeader;
    set.m_strGraphCaption1 = dlg.m_strXTitle, set.m_strGraphCaption2 = dlg.m_strXUnit;
    set.m_strGraphCaption3 = dlg.m_strYTitle, set.m_strGraphCaption4 = dlg.m_strYUnit;
    set.DataSetParams(DataSetWriter::Processing).SetWholeCurve(dlg.m_nPoints);
    doc.plot.ClearResultMarkers();
    doc.plot.m_bXYPlot = 1;
    modeFlag = 1;
    doc.views.UpdateAllViews();
}
