#include "dataproc/AnalysisPlot.h"

#include <algorithm>

#include "app/EcDoc.h"
#include "dataproc/AnalysisDialogs.h"

bool CopyAnalysisPoints(CEcDoc& doc, const float* x, const float* y, int count) {
    if (count <= 0 || count > doc.Capacity()) return false;
    const auto [xMin, xMax] = std::minmax_element(x, x + count);
    if (*xMin == *xMax) {
        doc.ShowError(14);
        return false;
    }
    const auto [yMin, yMax] = std::minmax_element(y, y + count);
    if (*yMin == *yMax) {
        doc.ShowError(15);
        return false;
    }
    std::copy(x, x + count, doc.m_pDataX.get());
    std::copy(y, y + count, doc.m_pDataY.get());
    return true;
}

void FinishAnalysisPlot(CEcDoc& doc, const CLineDialog& dlg, int& modeFlag) {
    // The paint puts the data name back from this copy after drawing the analysis plot.
    doc.m_strDataNameSaved = doc.m_strDataName;
    doc.m_strHeader = dlg.m_strHeader;
    doc.m_strGraphCaption1 = dlg.m_strXTitle, doc.m_strGraphCaption2 = dlg.m_strXUnit;
    doc.m_strGraphCaption3 = dlg.m_strYTitle, doc.m_strGraphCaption4 = dlg.m_strYUnit;
    doc.m_data.PointCount = dlg.m_nPoints;
    doc.m_data.DisplayFirstPoint = 0;
    doc.m_data.DisplayLastPoint = dlg.m_nPoints;
    doc.ClearResultMarkers();
    doc.m_bXYPlot = 1;
    modeFlag = 1;
    doc.UpdateAllViews();
}
