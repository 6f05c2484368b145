// Graphics/Peak Parameter Plot: the peak (or limiting) current or the peak potential of a
// series of CV and LSV files against the scan rate or the electrode rotation rate.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "app/DocAnalysis.h"
#include "app/DocDataSet.h"
#include "app/NoteMarks.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "datafile/DataFile.h"
#include "datafile/RecordReader.h"
#include "kernels/DataProc.h"
#include "platform/Ui.h"
#include "plot/interact/GraphicsTexts.h"
#include "plot/interact/IpVDialog.h"
#include "plot/interact/SweepRange.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

using namespace Graphics;

namespace {

// The first index of 1..n-2 nearest `e` among its neighbours; 0 when there is none.
long NearestTurn(const float* E, long n, float e) {
    // Both neighbours must be strictly farther away, so two equal nearest samples side by side do
    // not count, and the first match wins. For {0, 0.1, 0.2, 0.3} and e = 0.12 the result is 1,
    // with distance 0.02 against 0.12 and 0.08.
    for (long i = 1; i + 1 < n; ++i) {
        const float d = std::fabs(E[i] - e);
        if (d < std::fabs(E[i - 1] - e) && d < std::fabs(E[i + 1] - e)) return i;
    }
    return 0;
}

// Must stay the mirror image of StoreDialog: a setting copied in only one of them would be lost
// between two openings of the dialog. The fit flag and plot type live in the plot state, the rest
// in the analysis.
void LoadDialog(const DocAnalysis& analysis, const DocPlotState& plot, CIpV& dlg) {
    dlg.m_bFit = plot.m_bPeakParamLinearFit;
    dlg.m_fEpFrom = analysis.m_fPeakParamEFrom, dlg.m_fEpTo = analysis.m_fPeakParamETo;
    dlg.m_iPlotType = plot.m_iPeakParamPlotType;
    dlg.m_bTwoPotential = analysis.m_bTwoPotentialCurrent;
    dlg.m_fConcentration = analysis.m_fPeakParamConcentration;
    dlg.m_fDiameter = analysis.m_fPeakParamDiameter;
    dlg.m_fViscosity = analysis.m_fPeakParamViscosity;
    dlg.m_fElectrons = analysis.m_fPeakParamElectrons;
    dlg.m_fDiffusion = analysis.m_fPeakParamDiffusion;
    dlg.m_bZeroIntercept = analysis.m_bPeakParamZeroIntercept;
    dlg.m_bReport = analysis.m_bPeakParamReport;
    dlg.m_iReported = analysis.m_iPeakParamReportParam;
}

// Called only after OK, so Cancel leaves the stored settings alone.
void StoreDialog(const CIpV& dlg, DocAnalysis& analysis, DocPlotState& plot) {
    plot.m_bPeakParamLinearFit = dlg.m_bFit;
    analysis.m_fPeakParamEFrom = dlg.m_fEpFrom, analysis.m_fPeakParamETo = dlg.m_fEpTo;
    plot.m_iPeakParamPlotType = dlg.m_iPlotType;
    analysis.m_bTwoPotentialCurrent = dlg.m_bTwoPotential;
    analysis.m_fPeakParamConcentration = dlg.m_fConcentration;
    analysis.m_fPeakParamDiameter = dlg.m_fDiameter;
    analysis.m_fPeakParamViscosity = dlg.m_fViscosity;
    analysis.m_fPeakParamElectrons = dlg.m_fElectrons;
    analysis.m_fPeakParamDiffusion = dlg.m_fDiffusion;
    analysis.m_bPeakParamZeroIntercept = dlg.m_bZeroIntercept;
    analysis.m_bPeakParamReport = dlg.m_bReport;
    analysis.m_iPeakParamReportParam = dlg.m_iReported;
}

}  // namespace

// Measures one file of the series and hands the result to OnGraphicsPeakparameterplot through
// members. A current of 0 means that nothing was found, and it is set first so that every early
// return reports just that. The potential is not reset, so it counts only beside a current other
// than 0.
void DocAnalysis::MeasurePeakInFile(float from, float to, DocFileNames& names,
                                    const DocPlotState& plot) {
    m_fFoundPeakCurrent = 0;
    // Has to run before the read, which opens m_strWorkPath. The caller passes no file index, so
    // `names` itself keeps the place in the series.
    names.ParseSelectedFiles();
    CDataFile file;
    CurrentUi().SetCursor(CursorKind::Wait);
    const int read = CurrentRecordReader().ReadRecord(names.m_strWorkPath, file);
    CurrentUi().SetCursor(CursorKind::Arrow);
    if (!read) return;
    const EcParamBlock& p = file.m_data;
    if (!TechniqueSets::kStoredSegmentCount.Has(p.TechniqueId)) return;
    m_fFileScanRate = p.ScanRate;
    m_fFileRotationRate = p.RdeRate;
    m_iFileTechnique = p.TechniqueId;
    // Bounds the stated point count by what was really read: 1000 points with 800 X and 900 Y
    // values give 800, and a negative count gives 0.
    const long n = std::clamp<long>(
        p.PointCount, 0, long(std::min(file.m_rawX.size(), file.m_rawY.size())));
    const float* E = file.m_rawX.data();
    const float* I = file.m_rawY.data();
    const int type = plot.m_iPeakParamPlotType;
    const bool rotating = type == 3 || type == 4;
    // For the rotation plots the current can be the difference between two potentials instead of a
    // wave height. No potential is stored, as types 3 and 4 do not plot one.
    if (m_bTwoPotentialCurrent && rotating) {
        // NearestTurn looks only at points with a neighbour on both sides, so it needs at least
        // three.
        if (n < 3) return;
        const long r = NearestTurn(E, n, from), q = NearestTurn(E, n, to);
        m_fFoundPeakCurrent = std::fabs(I[r] - I[q]);
        return;
    }
    // The limits may be entered in either order, while the window test below needs the smaller one
    // first.
    if (from > to) std::swap(from, to);
    CDataProc proc(std::max(n, 1L));
    SweepRange range;
    // The count is tested first, so the search never starts on an empty record.
    if (n < 1 || !SearchSweep(proc, p, E, I, n, rotating ? 2 : -1, range,
                               NoteMarks::BadPoints(file.m_strNote))) return;
    for (int k = 0; k < proc.m_nPeaks; ++k) {
        const float e = proc.m_fPeakX[k], h = proc.m_fPeakHeight[k];
        // The first peak in the order of the search that lies in the window, limits included, is
        // taken; later ones are ignored even if higher. The height keeps its sign here and the
        // caller takes the absolute value.
        if (e >= from && e <= to && h != 0) {
            m_fFoundPeakPotential = e;
            m_fFoundPeakCurrent = h;
            return;
        }
    }
}

// Runs the dialog, measures the chosen files one after another, turns each result into a point and
// replaces the document's data with the finished plot. The points gather in local vectors, so a
// series refused for too few or all equal values leaves the data set as it was.
void DocAnalysis::OnGraphicsPeakparameterplot(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                              DocViews& views, DocFileNames& names) {
    CIpV dlg;
    LoadDialog(*this, plot, dlg);
    dlg.m_strInitialFolder = g_strDataFolder;
    if (dlg.DoModal() != IDOK) return;
    StoreDialog(dlg, *this, plot);
    names.m_strSeriesRest = dlg.m_bFilesChosen ? dlg.m_strFileList : std::string();
    names.m_nSeriesFiles = dlg.m_bFilesChosen ? dlg.m_nFileCount : 0;
    // OK without chosen files still stores the settings and empties the series; it just draws
    // nothing.
    if (!dlg.m_bFilesChosen) return;
    names.m_strSeriesList = names.m_strSeriesRest;
    names.RememberDataFolder();
    if (names.m_nSeriesFiles < 3) {
        run.ShowError(kErrTooFewFiles);
        return;
    }
    const int type = plot.m_iPeakParamPlotType;
    std::vector<float> X, Y;
    int unread = 0;
    for (int f = 0; f < names.m_nSeriesFiles; ++f) {
        // Counts points, not files, so skipped files take up no room. Tested before the next file
        // is opened, it gives the number left unread: stopping at f = 50 of 60 files reports 10.
        if (int(X.size()) == kMaxPeakPoints) {
            unread = names.m_nSeriesFiles - f;
            break;
        }
        MeasurePeakInFile(m_fPeakParamEFrom, m_fPeakParamETo, names, plot);
        const int tech = m_iFileTechnique;
        if ((type == 0 || type == 1) && tech != TechniqueId::Cv && tech != TechniqueId::Lsv)
            continue;
        if (type == 3 || type == 4) {
            if (!TechniqueSets::kStoredSegmentCount.Has(tech)) continue;
            // A rotation rate of 0 would make 1 / sqrt(w) infinite in type 4, so the file is left
            // out with a warning and the series goes on.
            if (m_fFileRotationRate == 0) {
                ShowMessage(kRotationZero, "Warning", MB_OK | MB_ICONWARNING);
                continue;
            }
        }
        if (m_fFoundPeakCurrent == 0) continue;
        const float v = m_fFileScanRate, i = m_fFoundPeakCurrent;
        // Converts revolutions per minute to radians per second: 1600 gives about 167.6, so type 3
        // plots x = 12.94 and type 4 x = 0.0773.
        const float w = 2 * 3.1415927f * m_fFileRotationRate / 60;
        float x = 0, y = std::fabs(i);
        // The plot type fixes both coordinates. A scan rate of 0.1 gives x = 0.1, 0.316 or -1 for
        // types 0, 1 and 2. Type 2 plots the potential with its sign, the others use the size of
        // the current.
        switch (type) {
        case 0: x = v; break;
        case 1: x = std::sqrt(v); break;
        case 2: x = std::log10(v), y = m_fFoundPeakPotential; break;
        case 3: x = std::sqrt(w); break;
        case 4: x = 1 / std::sqrt(w), y = 1 / std::fabs(i); break;
        default: continue;
        }
        // A scan rate or rotation rate of 0 or below gives no point, like a missing peak.
        if (!std::isfinite(x) || !std::isfinite(y)) continue;
        X.push_back(x);
        Y.push_back(y);
    }
    if (unread > 0) {
        char text[160];
        std::snprintf(text, sizeof text, kPeakCapacity, unread);
        ShowMessage(text, "Warning", MB_OK | MB_ICONWARNING);
    }
    const int n = int(X.size());
    if (n < 3) {
        run.ShowError(kErrTooFewPeaks);
        return;
    }
    // Points that share one X define no line. The count was tested before, so X[0] exists.
    if (std::all_of(X.begin(), X.end(), [&](float x) { return x == X[0]; })) {
        run.ShowError(kErrXEqual);
        return;
    }
    if (std::all_of(Y.begin(), Y.end(), [&](float y) { return y == Y[0]; })) {
        run.ShowError(kErrYEqual);
        return;
    }
    // Must come before the copies, which write n values into buffers of fixed capacity.
    if (n > set.Capacity()) return;
    std::copy(X.begin(), X.end(), set.m_pDataX.get());
    std::copy(Y.begin(), Y.end(), set.m_pDataY.get());
    const AxisTexts& t = kPeakAxes[std::clamp(type, 0, 4)];
    set.m_strGraphCaption1 = t.xTitle, set.m_strGraphCaption2 = t.xUnit;
    set.m_strGraphCaption3 = t.yTitle, set.m_strGraphCaption4 = t.yUnit;
    set.DataSetParams(DataSetWriter::Processing).SetWholeCurve(n);
    plot.ClearResultMarkers();
    plot.m_bPeakParamPlot = 1;
    // Kept apart from m_iPeakParamPlotType, which a later OK in the dialog can change without a
    // new plot being drawn.
    plot.m_iPeakParamPlotShown = type;
    // Comes last so that the views find the data, titles, point count and plot flags already
    // matching.
    views.UpdateAllViews();
}
