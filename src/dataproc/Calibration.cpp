// Analysis/Calibration Curve: a least-squares line through up to six standards and the
// unknown's concentration read from it.
#include <algorithm>
#include <cmath>

#include "app/DocAnalysis.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/Globals.h"
#include "dataproc/AnalysisDialogs.h"
#include "dataproc/AnalysisMemory.h"
#include "dataproc/AnalysisPlot.h"
#include "dataproc/AnalysisTable.h"
#include "kernels/DataProc.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"

using namespace AnalysisText;

// clang-format off
CCalib::CCalib() : CLineDialog(kIdCalib, kCalibration, 327, 181, kTypeCalib) {
    // The counter sets the order in which fields are exchanged, which differs from the layout: the
    // group and grid cell place a field on screen. AddAxisTexts continues from the number reached
    // here.
    int order = 1;
    AddControl("Concentration", -1, ControlKind::GroupBox);
    AddControl("Peak Height", -1, ControlKind::GroupBox);
    for (int k = 0; k < 6; ++k) {
        ControlDef& c = AddFloat("Standard " + std::to_string(k + 1) + ":", kIdConc[k], &m_fConc[k], order++);
        c.group = "Concentration", c.gridRow = k, c.gridCol = 0;
    }
    AddFloat("Correlation:", kIdCorrelation, &m_fCorrelation, order++);
    ControlDef& unknown = AddFloat("Unknown:", kIdUnknownConc, &m_fUnknownConc, order++);
    unknown.group = "Concentration", unknown.gridRow = 6, unknown.gridCol = 0;
    AddText("&Header:", kIdHeader, &m_strHeader, order++);
    AddFloat("Intercept:", kIdIntercept, &m_fIntercept, order++);
    for (int k = 0; k < 6; ++k) {
        ControlDef& c = AddFloat("Standard " + std::to_string(k + 1) + ":", kIdHeight[k], &m_fHeight[k], order++);
        c.group = "Peak Height", c.gridRow = k, c.gridCol = 1;
    }
    ControlDef& height = AddFloat("Unknown:", kIdUnknownHeight, &m_fUnknownHeight, order++);
    height.group = "Peak Height", height.gridRow = 6, height.gridCol = 1;
    AddText("&Note:", kIdNote, &m_strNote, order++);
    AddFloat("Slope:", kIdSlope, &m_fSlope, order++);
    AddAxisTexts(order);
    AddButtons();
    // These four are results of ComputeLine, so they are shown but cannot be typed into.
    for (int id : {kIdCorrelation, kIdUnknownConc, kIdIntercept, kIdSlope}) EnableWindow(id, false);
}
// clang-format on

int CCalib::DoDataExchange(bool save) {
    // The two texts are checked only on the way from the dialog to the members. A text over its
    // limit stops the exchange before any member has changed.
    if (save && !(TextWithinLimit(kIdHeader, GetDlgItemText(kIdHeader)) &&
                  TextWithinLimit(kIdNote, GetDlgItemText(kIdNote))))
        return 0;
    return Dialog::DoDataExchange(save);
}

const char* CCalib::Filter() const { return kCalibFilter; }

void CCalib::ShowDialogError(int code) {
    const char* text = code == 3 ? kCalibTooFew : code == 7 ? kCalibNotFile : kCalibExtension;
    MessageBeep(0);
    ShowMessage(text, kCalibError, MB_OK | MB_ICONWARNING);
}

// Moves the typed values into the layout that ComputeLine and the plot use: slots 0 to 5 hold the
// standards and slot 9 the unknown. The standards in use are counted too; rows (1, 2), (2, 4), (0,
// 0), (4, 8) give two, because the fourth lies behind the row of zeros.
bool CCalib::CollectPoints() {
    if (!UpdateData(true)) return false;
    for (int k = 0; k < 6; ++k) m_fX[k] = m_fConc[k], m_fY[k] = m_fHeight[k];
    m_fX[9] = m_fUnknownConc, m_fY[9] = m_fUnknownHeight;
    // Standard 1 always counts; a row of two zeros ends the standards.
    m_nPoints = 1;
    while (m_nPoints < 6 && !(m_fConc[m_nPoints] == 0 && m_fHeight[m_nPoints] == 0)) ++m_nPoints;
    return true;
}

// Relies on m_fX, m_fY and m_nPoints, so CollectPoints must have run first. If the work arrays are
// not valid, the regression is skipped and the results are whatever the new proc object holds.
void CCalib::ComputeLine() {
    CDataProc proc(m_nPoints);
    if (proc.IsValid()) {
        std::copy(m_fX, m_fX + m_nPoints, proc.m_pX);
        std::copy(m_fY, m_fY + m_nPoints, proc.m_pY);
        proc.LinearRegression(0, m_nPoints);
    }
    m_fSlope = proc.m_fSlope;
    m_fIntercept = proc.m_fIntercept;
    m_fCorrelation = proc.m_fCorrCoef;
    m_fUnknownConc = 0;
    // The line is solved for concentration: slope 2, intercept 1 and height 7 give (7 - 1) / 2 =
    // 3. An empty height or a slope that is not positive leaves the answer at 0, which also avoids
    // a division by zero.
    if (m_fUnknownHeight != 0 && m_fSlope > 0) m_fUnknownConc = (m_fUnknownHeight - m_fIntercept) / m_fSlope;
}

void CCalib::OnCalculate() {
    if (!CollectPoints()) return;
    // Two points always fit a line exactly and would say nothing about its quality, so three are
    // required.
    if (m_nPoints < 3) {
        ShowDialogError(3);
        return;
    }
    ComputeLine();
    UpdateData(false);
}

void CCalib::OnPlot() {
    if (!CollectPoints()) return;
    if (m_nPoints < 3) {
        ShowDialogError(3);
        return;
    }
    // The flag tells OnAnalysisCalibrationcurve that the dialog was closed in order to plot. The
    // line itself is computed there, after the dialog has gone.
    m_bPlot = 1;
    OnOK();
}

// The reverse of CollectPoints, with the same slots: 0 to 5 for the standards and 9 for the
// unknown.
void CCalib::TakePairs() {
    for (int k = 0; k < 6; ++k) m_fConc[k] = m_fX[k], m_fHeight[k] = m_fY[k];
    m_fUnknownConc = m_fX[9], m_fUnknownHeight = m_fY[9];
}

std::string CCalib::FormatValue(float value) {
    // Zero is answered first, since it would otherwise fall under the smallest limit and appear
    // with an exponent.
    if (value == 0) return "0.0000";
    const double a = std::fabs(double(value));
    // Keeps about five significant digits at each size: 0.05 gives 0.050000, 12.3456 gives 12.346
    // and 500 gives 500.00. Very small and very large values change to exponent form.
    const char* fmt = a < 0.000999 || a > 1000.0001 ? "%.4e"
                      : a < 0.009999                ? "%.7f"
                      : a < 0.09999                 ? "%.6f"
                      : a < 0.9999                  ? "%.5f"
                      : a < 9.9999                  ? "%.4f"
                      : a < 99.9999                 ? "%.3f"
                                                    : "%.2f";
    return Format(fmt, double(value));
}

void DocAnalysis::OnAnalysisCalibrationcurve(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                             DocViews& views, const DocFileNames& names) {
    CCalib dlg;
    CalibrationMemory& memory = CalibMemory();
    // The remembered entries go into the dialog, and come back after OK whether or not a plot was
    // asked for. Cancel leaves the memory as it was.
    TransferLineMemory(dlg, memory, true);
    dlg.m_fIntercept = memory.intercept;
    if (dlg.DoModal() != IDOK) return;
    TransferLineMemory(dlg, memory, false);
    memory.intercept = dlg.m_fIntercept;
    if (!dlg.m_bPlot) return;
    plot.m_bXYPlotFit = 1;
    // The points are those OnPlot collected just before closing, so the line matches the values in
    // the dialog even if Calculate was not pressed.
    dlg.ComputeLine();
    // Stored ahead of the copy below, so the concentration is kept even when the points cannot be
    // copied and no plot follows.
    AnalysisConcentration() = m_fConcentrationResult = dlg.m_fUnknownConc;
    if (!CopyAnalysisPoints(set, run, dlg.m_fX, dlg.m_fY, dlg.m_nPoints)) return;
    FinishAnalysisPlot({*this, names, set, plot, views}, dlg, plot.m_bCalibrationShown);
}
