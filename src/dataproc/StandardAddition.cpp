// Analysis/Standard Addition: the unknown's concentration from a line held through its own
// peak height and the heights after up to four additions.
#include <algorithm>

#include "app/DocAnalysis.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/Globals.h"
#include "dataproc/AnalysisDialogs.h"
#include "dataproc/AnalysisMemory.h"
#include "dataproc/AnalysisPlot.h"
#include "dataproc/AnalysisTable.h"
#include "kernels/DataProc.h"
#include "platform/Ui.h"

using namespace AnalysisText;

namespace {
// Copies of the unknown's point that hold the line close to it.
constexpr int kUnknownWeight = 1000;
}  // namespace

// clang-format off
CStdadd::CStdadd() : CLineDialog(kIdStdadd, kStandardAddition, 327, 153, kTypeStdadd) {
    int order = 1;
    AddControl("Concentration", -1, ControlKind::GroupBox);
    AddControl("Peak Height", -1, ControlKind::GroupBox);
    for (int k = 0; k < 4; ++k) {
        // Both groups use the same rows, 0 for the unknown and 1 to 4 for the additions, so each
        // concentration stands beside its height.
        ControlDef& c = AddFloat("Addition " + std::to_string(k + 1) + ":", kIdConc[k], &m_fConc[k], order++);
        c.group = "Concentration", c.gridRow = k + 1, c.gridCol = 0;
    }
    AddFloat("Correlation:", kIdCorrelation, &m_fCorrelation, order++);
    ControlDef& unknown = AddFloat("Unknown:", kIdUnknownConc, &m_fUnknownConc, order++);
    unknown.group = "Concentration", unknown.gridRow = 0, unknown.gridCol = 0;
    AddText("&Header:", kIdHeader, &m_strHeader, order++);
    for (int k = 0; k < 4; ++k) {
        ControlDef& c = AddFloat("Addition " + std::to_string(k + 1) + ":", kIdHeight[k], &m_fHeight[k], order++);
        c.group = "Peak Height", c.gridRow = k + 1, c.gridCol = 1;
    }
    ControlDef& height = AddFloat("Unknown:", kIdUnknownHeight, &m_fUnknownHeight, order++);
    height.group = "Peak Height", height.gridRow = 0, height.gridCol = 1;
    AddText("&Note:", kIdNote, &m_strNote, order++);
    AddFloat("Slope:", kIdSlope, &m_fSlope, order++);
    AddStatic(kStdaddLineNote);
    AddAxisTexts(order);
    AddButtons();
    // These three are results that ComputeLine fills in, so they are shown but cannot be typed.
    for (int id : {kIdCorrelation, kIdUnknownConc, kIdSlope}) EnableWindow(id, false);
}
// clang-format on

const char* CStdadd::Filter() const { return kStdaddFilter; }

void CStdadd::ShowDialogError(int code) {
    const char* text = code == 3   ? kStdaddTooFew
                       : code == 4 ? kStdaddZeroHeight
                       : code == 5 ? kStdaddSlope
                       : code == 7 ? kStdaddNotFile
                                   : kStdaddExtension;
    MessageBeep(0);
    ShowMessage(text, kStdaddError, MB_OK | MB_ICONWARNING);
}

bool CStdadd::CollectPoints() {
    if (!UpdateData(true)) return false;
    // The unknown's own peak is the point at added concentration 0; the additions follow it from
    // index 1.
    m_fX[0] = 0, m_fY[0] = m_fUnknownHeight;
    for (int k = 0; k < 4; ++k) m_fX[k + 1] = m_fConc[k], m_fY[k + 1] = m_fHeight[k];
    // Counting stops at the first addition whose concentration and height are both 0. With
    // additions 1, 2 and 4 filled in, m_nPoints is 3 and the fourth is not used.
    m_nPoints = 1;
    while (m_nPoints < 5 && !(m_fX[m_nPoints] == 0 && m_fY[m_nPoints] == 0)) ++m_nPoints;
    return true;
}

// Expects the points of CollectPoints and sets slope, correlation and unknown together, or none of
// them when the slope is refused.
bool CStdadd::ComputeLine() {
    float slope = 0, correlation = 1;
    if (m_nPoints == 2) {
        // An addition of 0 gives no slope: refused like any slope that is not positive.
        if (m_fX[1] != 0) slope = (m_fY[1] - m_fY[0]) / m_fX[1];
    } else {
        // The regression sees the real points plus 1000 copies of the unknown's point, 1003 in all
        // for three points. Their weight pulls the line to the unknown's height at X = 0, which is
        // why that height can serve as the intercept.
        const int n = m_nPoints + kUnknownWeight;
        CDataProc proc(n);
        if (proc.IsValid()) {
            std::copy(m_fX, m_fX + m_nPoints, proc.m_pX);
            std::copy(m_fY, m_fY + m_nPoints, proc.m_pY);
            std::fill(proc.m_pX + m_nPoints, proc.m_pX + n, m_fX[0]);
            std::fill(proc.m_pY + m_nPoints, proc.m_pY + n, m_fY[0]);
            proc.LinearRegression(0, n);
        }
        slope = proc.m_fSlope;
        correlation = proc.m_fCorrCoef;
    }
    // Written as a negation so that a slope that is not a number is refused as well.
    if (!(slope > 0)) {
        ShowDialogError(5);
        return false;
    }
    m_fSlope = slope;
    m_fCorrelation = correlation;
    // The line reaches height 0 this far to the left of X = 0, and that distance is the unknown's
    // concentration: a height of 2 and a slope of 0.5 give 4.
    m_fUnknownConc = m_fUnknownHeight / slope;
    return true;
}

bool CStdadd::CollectAndCompute() {
    if (!CollectPoints()) return false;
    // A height of 0 would make the unknown's concentration 0 whatever the slope, so it is refused
    // before the line is computed.
    if (m_fUnknownHeight == 0) {
        ShowDialogError(4);
        return false;
    }
    if (m_nPoints < 2) {
        ShowDialogError(3);
        return false;
    }
    return ComputeLine();
}

void CStdadd::OnCalculate() {
    // The controls are refreshed after a success alone; a refusal leaves the figures on show as
    // they were.
    if (CollectAndCompute()) UpdateData(false);
}

void CStdadd::OnPlot() {
    if (!CollectAndCompute()) return;
    // This flag tells the caller that the dialog was closed to plot and not merely to keep the
    // entries.
    m_bPlot = 1;
    OnOK();
}

void CStdadd::TakePairs() {
    // The reverse of CollectPoints: index 0 goes back to the unknown and 1 to 4 to the additions,
    // so both must keep the same order.
    m_fUnknownConc = m_fX[0], m_fUnknownHeight = m_fY[0];
    for (int k = 0; k < 4; ++k) m_fConc[k] = m_fX[k + 1], m_fHeight[k] = m_fY[k + 1];
}

void DocAnalysis::OnAnalysisStandardaddition(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                             DocViews& views, const DocFileNames& names) {
    CStdadd dlg;
    StdAdditionMemory& memory = StdAddMemory();
    TransferLineMemory(dlg, memory, true);
    if (dlg.DoModal() != IDOK) return;
    // The entries are remembered after any OK, with or without a plot; Cancel leaves the memory
    // alone.
    TransferLineMemory(dlg, memory, false);
    if (!dlg.m_bPlot) return;
    plot.m_bXYPlotFit = 1;
    if (!CopyAnalysisPoints(set, run, dlg.m_fX, dlg.m_fY, dlg.m_nPoints)) return;
    // The line is computed again from the dialog's points after the copy, just before its results
    // are handed to the document and the memory.
    dlg.ComputeLine();
    AnalysisConcentration() = m_fConcentrationResult = dlg.m_fUnknownConc;
    m_fStdAddExtent = dlg.m_fUnknownConc;
    memory.slope = m_fStdAddSlope = dlg.m_fSlope;
    // The unknown's height stands in for the intercept, in keeping with the weighting in
    // ComputeLine.
    memory.intercept = m_fStdAddIntercept = dlg.m_fUnknownHeight;
    memory.correlation = m_fStdAddCorrelation = dlg.m_fCorrelation;
    FinishAnalysisPlot({*this, names, set, plot, views}, dlg, plot.m_bStdAdditionShown);
}
