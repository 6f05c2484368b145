// Graphics/X-Y Plot: the user's own X, Y pairs as the plot, alone, overlaid with or beside
// further ".xy" files.
#include <algorithm>

#include "app/DocAnalysis.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "datafile/DataFileFormat.h"
#include "platform/Ui.h"
#include "plot/interact/GraphicsTexts.h"
#include "plot/interact/XyPlotDialog.h"

using namespace Graphics;

void DocAnalysis::OnGraphicsXyplot() {
    CEcDoc& doc = DocOf(*this);
    if (RunStateOf(doc).GraphicsBlocked()) return;
    // The paint puts the data name back after drawing the X-Y plot.
    m_strDataNameSaved = FileNamesOf(doc).m_strDataName;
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
    FileNamesOf(doc).m_strDataName = m_strXYFileName;

    const std::vector<float>& X = dlg.m_x;
    const std::vector<float>& Y = dlg.m_y;
    const int n =
        int(std::min({X.size(), Y.size(), size_t(std::max(DataSetOf(doc).Capacity(), 0))}));
    if (n < 1) return;
    if (std::all_of(X.begin(), X.begin() + n, [&](float x) { return x == X[0]; })) {
        RunStateOf(doc).ShowError(kErrXEqual);
        return;
    }
    if (std::all_of(Y.begin(), Y.begin() + n, [&](float y) { return y == Y[0]; })) {
        RunStateOf(doc).ShowError(kErrYEqual);
        return;
    }
    const int mode = dlg.m_bOverlay ? 1 : dlg.m_bParallel ? 2 : 0;
    if (mode) {
        const int kept = DataSetOf(doc).m_data.PointCount;
        DataSetOf(doc).m_data.PointCount = 0;
        FileNamesOf(doc).m_strFileFilter = kXyFilesFilter;
        FileNamesOf(doc).m_strFileDialogTitle = mode == 1 ? kTitleOverlay : kTitleParallel;
        if (!FileNamesOf(doc).SelectMultipleFiles()) {
            DataSetOf(doc).m_data.PointCount = kept;
            return;
        }
    }
    std::copy(X.begin(), X.begin() + n, DataSetOf(doc).m_pDataX.get());
    std::copy(Y.begin(), Y.begin() + n, DataSetOf(doc).m_pDataY.get());
    DataSetOf(doc).m_strHeader = m_strXYHeader;
    DataSetOf(doc).m_strGraphCaption1 = m_strXYXTitle,
    DataSetOf(doc).m_strGraphCaption2 = m_strXYXUnit;
    DataSetOf(doc).m_strGraphCaption3 = m_strXYYTitle,
    DataSetOf(doc).m_strGraphCaption4 = m_strXYYUnit;
    DataSetOf(doc).m_data.PointCount = n;
    DataSetOf(doc).m_data.DisplayFirstPoint = 0;
    DataSetOf(doc).m_data.DisplayLastPoint = n;
    PlotStateOf(doc).ClearResultMarkers();
    PlotStateOf(doc).m_bXYPlot = 1;
    PlotStateOf(doc).m_bXYPlotFit = m_bXYFit;
    PlotStateOf(doc).m_nDisplayMode = mode;
    ViewsOf(doc).UpdateAllViews();
}
