// Graphics/Semilog Plot: the potential of a sigmoidal wave against log((id - i) / i).
#include <algorithm>
#include <cmath>

#include "app/DocAnalysis.h"
#include "app/DocDataSet.h"
#include "app/NoteMarks.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "kernels/DataProc.h"
#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "plot/interact/GraphicsTexts.h"
#include "plot/interact/SweepRange.h"

using namespace Graphics;

namespace {

// Asks for a potential window, finds a wave inside it and turns the wave into logarithmic points
// that replace the displayed data. The dialog edits copies, so Cancel leaves the stored choices
// alone and OK keeps them for the next call. SearchSweep fills the CDataProc, whose chosen peak
// supplies the limiting height, the bounds and the baseline slope for the point loop.
class CSemilog : public Dialog {
public:
    CSemilog() : Dialog(kDlgSemilog, kCaptionSemilog, 200, 110) {
        AddCheck("&Linear Curve Fitting", kIdWindowFit, &m_bFit, 1);
        AddFloat("E &From (V) ........", kIdWindowFrom, &m_fFrom, 2, -10, 10).group =
            "Potential Window";
        AddFloat("E &To (V) ...........", kIdWindowTo, &m_fTo, 3, -10, 10).group =
            "Potential Window";
    }
    int m_bFit = 1;
    float m_fFrom = 0, m_fTo = 0;
};

}  // namespace

void DocAnalysis::OnGraphicsSemilogplot(DocDataSet& set, DocPlotState& plotState, DocRunState& run,
                                        DocViews& views) {
    CSemilog dlg;
    dlg.m_bFit = plotState.m_bSemilogFit, dlg.m_fFrom = m_fSemilogEFrom, dlg.m_fTo = m_fSemilogETo;
    if (dlg.DoModal() != IDOK) return;
    plotState.m_bSemilogFit = dlg.m_bFit, m_fSemilogEFrom = dlg.m_fFrom, m_fSemilogETo = dlg.m_fTo;
    // The window is stored before this test, so a rejected one is offered again next time.
    if (m_fSemilogEFrom == m_fSemilogETo) {
        run.ShowError(kErrZeroWindow);
        return;
    }
    const float lo = std::min(m_fSemilogEFrom, m_fSemilogETo);
    const float hi = std::max(m_fSemilogEFrom, m_fSemilogETo);
    m_fFoundPeakCurrent = 0;

    const long n = std::clamp<long>(set.m_setup.PointCount, 0, set.Capacity());
    const float* E = set.AcqX();
    const float* I = set.AcqY();
    CDataProc proc(std::max(n, 1L));
    SweepRange range;
    int k = -1;
    if (n > 0 && SearchSweep(proc, set.m_setup, E, I, n, -1, range,
                               NoteMarks::BadPoints(set.m_strDataNote))) {
        // The first peak inside the window with a nonzero height is taken; k stays -1 when none
        // fits.
        for (int j = 0; j < proc.m_nPeaks && k < 0; ++j)
            if (proc.m_fPeakX[j] >= lo && proc.m_fPeakX[j] <= hi && proc.m_fPeakHeight[j] != 0)
                k = j;
    }
    // A wave without bounds (a peak shape other than sigmoidal) gives no plot either.
    if (k < 0 || proc.m_iPeakBoundLeft[k] >= proc.m_iPeakBoundRight[k]) {
        run.ShowError(kErrNoWave);
        return;
    }
    m_fFoundPeakPotential = proc.m_fPeakX[k];
    const float id = m_fFoundPeakCurrent = proc.m_fPeakHeight[k];
    const int a = proc.m_iPeakBoundLeft[k], b = proc.m_iPeakBoundRight[k];
    const float e0 = E[a], i0 = I[a];
    float s = proc.m_pRe[a] / std::fabs(set.m_setup.SampleInterval);
    // A sweep that starts towards lower potentials has a negative step, so the slope changes sign.
    // The index test keeps both samples inside the range.
    if (range.start + 1 < range.end && E[range.start + 1] < E[range.start]) s = -s;
    int m = 0;
    for (int i = a; i <= b; ++i) {
        if (E[i] < lo || E[i] > hi) continue;
        float c = (I[i] - i0) - (E[i] - e0) * s;
        if (c == 0) c = 1e-20f;
        // With id = 10, c = 5 gives r = 1, plotted at 0; c = 1 gives 9, about 0.95.
        float r = (id - c) / c;
        // Once c reaches id, r is zero or negative; the floor plots it at -20 instead of taking an
        // undefined logarithm.
        if (r <= 0) r = 1e-20f;
        set.m_pDataX[size_t(m)] = std::log10(r);
        set.m_pDataY[size_t(m)] = E[i];
        ++m;
    }
    set.m_strGraphCaption1 = kSemilogXTitle, set.m_strGraphCaption2 = "";
    set.m_strGraphCaption3 = kSemilogYTitle, set.m_strGraphCaption4 = "V";
    // Samples outside the window were skipped without leaving gaps, so m is the curve's length.
    set.DataSetParams(DataSetWriter::Processing).SetWholeCurve(m);
    plotState.ClearResultMarkers();
    plotState.m_bSemilogPlot = 1;
    views.UpdateAllViews();
}
