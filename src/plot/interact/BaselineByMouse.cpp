// The linear baseline drawn with the mouse, subtracted from the displayed range and, with
// "&Override Present Data" over a plot of the stored values (or of them per area), from the
// stored data.
#include <algorithm>

#include "app/DataStatus.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocProcSettings.h"
#include "app/DocRunState.h"
#include "plot/EcView.h"
#include "plot/ViewTexts.h"
#include "plot/interact/InteractTable.h"
#include "plot/interact/MouseHint.h"
#include "plot/interact/PeakFit.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "results/Derive.h"
#include "results/PerArea.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

void ForgetCvFit(DocDataSet& set, DocPlotState& plot) {
    // Other techniques' fitted curves (an impedance circuit's) are edited with their data.
    if (set.m_setup.TechniqueId != TechniqueId::Cv) return;
    Disp::FittedData(set.DataSetParams(DataSetWriter::Processing)) = 0;
    Disp::FittedData(set.NextRunParams(SetupWriter::DataDescribed)) = 0;
    set.m_fitResult = 0;
    set.m_fitError = 1e38f, set.m_cvFitError = 0;
    plot.m_bCvFitResult = 0;
    plot.m_fCvFitError = 1e38f;
    plot.m_cvFitResults.reactionCount = 0;
}

void CEcView::CorrectBaselineByMouse(int sloped) {
    CEcDoc& doc = *m_pDoc;
    DocDataSet& set = DataSetOf(doc);
    ShowModeHint(PlotStateOf(doc), "");  // the line is drawn
    EcParamBlock& d = set.DataSetParams(DataSetWriter::Processing);
    const long first = std::max(0, Disp::FirstShownPoint(d));
    const long end = std::min<long>(Disp::ShownEnd(d), set.m_nCapacity);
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
    // Ends nearest one point draw no line through the data: nothing changes.
    if (sloped && fit.NearestIndex(fit.x1, first, end) == fit.NearestIndex(fit.x2, first, end))
        return;
    // The line drawn is what goes: its slope between its ends, its level everywhere, so the
    // baseline under the line ends at zero (a level line is the same with no slope).
    if (sloped) fit.SubtractLinearBaseline();
    fit.SubtractConstant();
    std::copy(fit.m_y.begin(), fit.m_y.end(), Y + first);
    const bool override = ProcSettingsOf(doc).m_bBaselineOverride != 0;
    // The command corrects the shown range alone (one segment of a sweep): say which points.
    const auto tell = [&](bool stored) {
        ShowDataStatus(doc, CorrectedPointsText(Interact::kBaselineCommand, set, first, end, stored));
    };
    if (!override) {
        tell(false);
        return;
    }
    // Current density is the stored current over the area: the corrected values go back to
    // amperes. A transformed quantity, or a result the display holds without storing it,
    // written into the measured values would corrupt them: such a plot is corrected on the
    // screen only.
    const float factor = Derive::StoredYFactor(d, false);
    if (factor == 0.0f || !SameProcessingHistory(d, set.m_setup)) {
        ShowMessage(Interact::kDerivedNotOverridden, Interact::kCaptionWarning,
                    MB_OK | MB_ICONWARNING);
        tell(false);
        return;
    }
    float* stored = set.NewStoredValues().y + first;
    for (size_t k = 0; k < fit.m_y.size(); ++k) stored[k] = fit.m_y[k] * factor;
    FileNamesOf(doc).m_strDataName = Interact::kBaselineDataName;
    set.NextRunParams(SetupWriter::DataDescribed).ProcBaseline = d.ProcBaseline = 1;
    // The stored values changed: closing or a new run must ask before they are lost.
    set.SetTitle(FileNamesOf(doc).m_strDataName);
    RunStateOf(doc).m_bDataSaved = 0;
    set.SetModifiedFlag(1);
    ForgetCvFit(set, PlotStateOf(doc));
    tell(true);
}

std::string CorrectedPointsText(const char* command, const DocDataSet& set, long first,
                                long end, bool stored) {
    const EcParamBlock& s = set.m_setup;
    const long n = std::max<long>({s.PointCount, end, 0});
    std::string text;
    if (TechniqueSets::kSegmentProcessing.Has(s.TechniqueId) && end - first < n)
        text = Format(Interact::kCorrectedSegment, command, int(Disp::FirstShownSegment(s)),
                      first + 1, end, n);
    else
        text = Format(Interact::kCorrectedPoints, command, first + 1, end, n);
    if (!stored) text += Interact::kCorrectedOnPlotOnly;
    return text;
}
