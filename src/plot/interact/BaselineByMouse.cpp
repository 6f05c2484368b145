// The linear baseline drawn with the mouse, subtracted from the displayed range and, with
// "&Override Present Data" over a plot of the stored values, from the stored data.
#include <algorithm>

#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocProcSettings.h"
#include "app/DocRunState.h"
#include "plot/EcView.h"
#include "plot/ViewTexts.h"
#include "plot/interact/InteractTable.h"
#include "plot/interact/MouseHint.h"
#include "plot/interact/PeakFit.h"
#include "platform/Ui.h"
#include "results/Derive.h"

void CEcView::CorrectBaselineByMouse(int sloped) {
    CEcDoc& doc = *m_pDoc;
    DocDataSet& set = DataSetOf(doc);
    ShowMouseHint("");  // the line is drawn
    EcParamBlock& d = set.m_data;
    const long first = std::max(0, d.DisplayFirstPoint);
    const long end = std::min<long>(d.DisplayLastPoint, set.m_nCapacity);
    if (end <= first) return;
    CPeakFit fit(first, end);
    fit.technique = d.TechniqueId;
    fit.points = d.PointCount;
    fit.scanDirection = d.InitPN;
    fit.x1 = m_fSelX1, fit.x2 = m_fSelX2, fit.y1 = m_fSelY1, fit.y2 = m_fSelY2;
    float* X = set.m_pDataX.get();
    float* Y = set.m_pDataY.get();
    std::copy(X + first, X + end, fit.m_x.begin());
    std::copy(Y + first, Y + end, fit.m_y.begin());
    if (sloped) fit.SubtractLinearBaseline();
    else fit.SubtractConstant();
    std::copy(fit.m_y.begin(), fit.m_y.end(), Y + first);
    if (!ProcSettingsOf(doc).m_bBaselineOverride) return;
    // A density or a transformed quantity written into the measured values would corrupt
    // them: such a plot is corrected on the screen only.
    if (!Derive::ShowsStoredY(d, false)) {
        ShowMessage(Interact::kDerivedNotOverridden, Interact::kCaptionWarning,
                    MB_OK | MB_ICONWARNING);
        return;
    }
    std::copy(fit.m_y.begin(), fit.m_y.end(), set.m_pAcqY.get() + first);
    FileNamesOf(doc).m_strDataName = Interact::kBaselineDataName;
    set.m_setup.ProcBaseline = d.ProcBaseline = 1;
    // The stored values changed: closing or a new run must ask before they are lost.
    set.SetTitle(FileNamesOf(doc).m_strDataName);
    RunStateOf(doc).m_bDataSaved = 0;
    set.SetModifiedFlag(1);
    ++set.m_nDataGeneration;
}
