// The linear baseline drawn with the mouse, subtracted from the displayed range and, with
// "&Override Present Data" over a plot of the stored values (or of them per area), from the
// stored data.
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
#include "results/PerArea.h"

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
    // Current density is the stored current over the area: the corrected values go back to
    // amperes. A transformed quantity, or a result the display holds without storing it,
    // written into the measured values would corrupt them: such a plot is corrected on the
    // screen only.
    const float factor = Derive::StoredYFactor(d, false);
    if (factor == 0.0f || !SameProcessingHistory(d, set.m_setup)) {
        ShowMessage(Interact::kDerivedNotOverridden, Interact::kCaptionWarning,
                    MB_OK | MB_ICONWARNING);
        return;
    }
    float* stored = set.m_pAcqY.get() + first;
    for (size_t k = 0; k < fit.m_y.size(); ++k) stored[k] = fit.m_y[k] * factor;
    FileNamesOf(doc).m_strDataName = Interact::kBaselineDataName;
    set.m_setup.ProcBaseline = d.ProcBaseline = 1;
    // The stored values changed: closing or a new run must ask before they are lost.
    set.SetTitle(FileNamesOf(doc).m_strDataName);
    RunStateOf(doc).m_bDataSaved = 0;
    set.SetModifiedFlag(1);
    ++set.m_nDataGeneration;
}
