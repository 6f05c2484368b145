// Graphics/X-Y Plot: the user's own X, Y pairs as the plot, alone, overlaid with or beside
// further ".xy" files.
#include <algorithm>

#include "app/EcDoc.h"
#include "app/Globals.h"
#include "datafile/DataFileFormat.h"
#include "platform/Ui.h"
#include "plot/interact/GraphicsTexts.h"
#include "plot/interact/XyPlotDialog.h"

using namespace Graphics;

void CEcDoc::OnGraphicsXyplot() {
    if (GraphicsBlocked()) return;
    // The paint puts the data name back after drawing the X-Y plot.
    m_strDataNameSaved = m_strDataName;
    CXYPlot dlg;
    dlg.m_bFit = m_bXYFit;
    dlg.m_strData = m_strXYData;
    dlg.m_strXTitle = m_strXYXTitle, dlg.m_strXUnit = m_strXYXUnit;
    dlg.m_strYTitle = m_strXYYTitle, dlg.m_strYUnit = m_strXYYUnit;
    dlg.m_strHeader = m_strXYHeader, dlg.m_strNote = m_strXYNote;
    dlg.m_strInitialFolder = g_strDataFolder;
    dlg.m_nTypeCode = DataFileLayout::kTypeCode;
    dlg.m_strFileName = m_strXYFileName;
    if (dlg.DoModal() != IDOK) return;
    m_bXYFit = dlg.m_bFit;
    m_strXYData = dlg.m_strData;
    m_strXYXTitle = dlg.m_strXTitle, m_strXYXUnit = dlg.m_strXUnit;
    m_strXYYTitle = dlg.m_strYTitle, m_strXYYUnit = dlg.m_strYUnit;
    m_strXYHeader = dlg.m_strHeader, m_strXYNote = dlg.m_strNote;
    m_strXYFileName = dlg.m_strFileName;
    if (!dlg.m_bPlot) return;
    if (m_strXYFileName.empty()) m_strXYFileName = kNewXyName;
    m_strDataName = m_strXYFileName;

    const std::vector<float>& X = dlg.m_x;
    const std::vector<float>& Y = dlg.m_y;
    const int n = int(std::min({X.size(), Y.size(), size_t(std::max(Capacity(), 0))}));
    if (n < 1) return;
    if (std::all_of(X.begin(), X.begin() + n, [&](float x) { return x == X[0]; })) {
        ShowError(kErrXEqual);
        return;
    }
    if (std::all_of(Y.begin(), Y.begin() + n, [&](float y) { return y == Y[0]; })) {
        ShowError(kErrYEqual);
        return;
    }
    const int mode = dlg.m_bOverlay ? 1 : dlg.m_bParallel ? 2 : 0;
    if (mode) {
        const int kept = m_data.PointCount;
        m_data.PointCount = 0;
        m_strFileFilter = kXyFilesFilter;
        m_strFileDialogTitle = mode == 1 ? kTitleOverlay : kTitleParallel;
        if (!SelectMultipleFiles()) {
            m_data.PointCount = kept;
            return;
        }
    }
    std::copy(X.begin(), X.begin() + n, m_pDataX.get());
    std::copy(Y.begin(), Y.begin() + n, m_pDataY.get());
    m_strHeader = m_strXYHeader;
    m_strGraphCaption1 = m_strXYXTitle, m_strGraphCaption2 = m_strXYXUnit;
    m_strGraphCaption3 = m_strXYYTitle, m_strGraphCaption4 = m_strXYYUnit;
    m_data.PointCount = n;
    m_data.DisplayFirstPoint = 0;
    m_data.DisplayLastPoint = n;
    ClearResultMarkers();
    m_bXYPlot = 1;
    m_bXYPlotFit = m_bXYFit;
    m_nDisplayMode = mode;
    UpdateAllViews();
}
