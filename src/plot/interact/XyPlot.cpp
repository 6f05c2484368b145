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

// Fills the dialog from the stored texts, stores its answers on OK, and draws only when a plot was
// asked for. The checks and the file selection come before the curve is overwritten, so a refusal
// or a cancel leaves the old points in place.
void DocAnalysis::OnGraphicsXyplot(DocDataSet& set, DocPlotState& plotState, DocRunState& run,
                                   DocViews& views, DocFileNames& names) {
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
    // Stored before the plot flag is looked at, so a plain OK, or points refused further down,
    // still keep what was typed.
    m_bXYFit = dlg.m_bFit;
    m_strXYData = dlg.m_strData;
    m_strXYXTitle = dlg.m_strXTitle, m_strXYXUnit = dlg.m_strXUnit;
    m_strXYYTitle = dlg.m_strYTitle, m_strXYYUnit = dlg.m_strYUnit;
    m_strXYHeader = dlg.m_strHeader, m_strXYNote = dlg.m_strNote;
    m_strXYFileName = dlg.m_strFileName;
    if (!dlg.m_bPlot) return;
    if (m_strXYFileName.empty()) m_strXYFileName = kNewXyName;

    const std::vector<float>& X = dlg.m_x;
    const std::vector<float>& Y = dlg.m_y;
    // The data set's capacity also limits the curve: 3 pairs with room for 2 give n = 2, and a
    // negative capacity counts as 0.
    const int n = int(std::min({X.size(), Y.size(), size_t(std::max(set.Capacity(), 0))}));
    if (n < 1) return;
    // Only the first n values are compared, because the rest are not drawn.
    if (std::all_of(X.begin(), X.begin() + n, [&](float x) { return x == X[0]; })) {
        run.ShowError(kErrXEqual);
        return;
    }
    if (std::all_of(Y.begin(), Y.begin() + n, [&](float y) { return y == Y[0]; })) {
        run.ShowError(kErrYEqual);
        return;
    }
    const int mode = dlg.m_bOverlay ? 1 : dlg.m_bParallel ? 2 : 0;
    if (mode) {
        // The count is zeroed during the file selection, so the old one is held here for a cancel
        // to put back.
        const int kept = set.m_data.PointCount;
        set.DataSetParams(DataSetWriter::Processing).PointCount = 0;
        names.m_strFileFilter = kXyFilesFilter;
        names.m_strFileDialogTitle = mode == 1 ? kTitleOverlay : kTitleParallel;
        if (!names.SelectMultipleFiles()) {
            set.DataSetParams(DataSetWriter::Processing).PointCount = kept;
            return;
        }
    }
    std::copy(X.begin(), X.begin() + n, set.m_pDataX.get());
    std::copy(Y.begin(), Y.begin() + n, set.m_pDataY.get());
    set.m_strHeader = m_strXYHeader;
    set.m_strGraphCaption1 = m_strXYXTitle, set.m_strGraphCaption2 = m_strXYXUnit;
    set.m_strGraphCaption3 = m_strXYYTitle, set.m_strGraphCaption4 = m_strXYYUnit;
    // Comes after the copies, and replaces the zero count that the file selection leaves in modes
    // 1 and 2.
    set.DataSetParams(DataSetWriter::Processing).SetWholeCurve(n);
    plotState.ClearResultMarkers();
    plotState.m_bXYPlot = 1;
    plotState.m_bXYPlotFit = m_bXYFit;
    plotState.m_nDisplayMode = mode;
    views.UpdateAllViews();
}
