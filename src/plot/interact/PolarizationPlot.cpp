// Graphics/Special Plots: the polarization resistance plot of an LSV, the current in a
// narrow window around the potential of zero current.
#include <algorithm>
#include <cmath>

#include "app/DocAnalysis.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "platform/Dialog.h"
#include "platform/Ui.h"
#include "plot/interact/GraphicsTexts.h"
#include "catalogue/TechniqueId.h"
#include "results/PerArea.h"

using namespace Graphics;

namespace {

class CPolarR : public Dialog {
public:
    CPolarR() : Dialog(kDlgPolarR, kCaptionPolarR, 200, 100) {
        AddFloat("E (V, i=0) ..........", kIdWindowFrom, &m_fE0, 1, -10, 10).group =
            "Potential Window";
        AddFloat("Window (V) .......", kIdWindowTo, &m_fWindow, 2, -10, 10).group =
            "Potential Window";
    }
    float m_fE0 = 0, m_fWindow = 0;
};

// Whole millivolts, half away from zero (0.001 taken as the float it is).
float RoundToMillivolt(float e) {
    const double d = double(0.001f);
    return float(e >= 0 ? std::trunc(e / d + 0.5) * d : std::trunc(e / d - 0.5) * d);
}

}  // namespace

void DocAnalysis::OnGraphicsSpecialplots(DocDataSet& set, DocPlotState& plot, DocRunState& run,
                                         DocViews& views) {
    const long n = std::clamp<long>(set.m_setup.PointCount, 0, set.Capacity());
    const float* X = set.AcqX();
    const float* Y = set.AcqY();
    long zero = -1;
    for (long i = 0; i + 1 < n && zero < 0; ++i)
        if ((Y[i] >= 0 && Y[i + 1] <= 0) || (Y[i] <= 0 && Y[i + 1] >= 0)) zero = i;
    if (zero < 0) {
        run.ShowError(kErrNoZeroCurrent);
        m_fPolarE0 = 0;
    } else {
        m_fPolarE0 = std::fabs(Y[zero]) <= std::fabs(Y[zero + 1]) ? X[zero] : X[zero + 1];
    }
    m_fPolarE0 = RoundToMillivolt(m_fPolarE0);
    CPolarR dlg;
    dlg.m_fE0 = m_fPolarE0, dlg.m_fWindow = m_fPolarWindow;
    if (dlg.DoModal() != IDOK) return;
    m_fPolarE0 = dlg.m_fE0, m_fPolarWindow = dlg.m_fWindow;
    float hi = m_fPolarE0 + m_fPolarWindow / 2, lo = m_fPolarE0 - m_fPolarWindow / 2;
    if (hi < lo) std::swap(hi, lo);
    if (hi > set.m_setup.HighE || lo < set.m_setup.LowE || m_fPolarWindow == 0 || n < 3) {
        run.ShowError(kErrBadWindow);
        return;
    }
    const bool rising = X[1] <= X[2];
    long first = -1, last = -1;
    for (long i = 0; i < n; ++i) {
        if (first < 0 && (rising ? X[i] >= lo : X[i] <= hi)) first = i;
        if (X[i] == (rising ? hi : lo)) {
            last = i;
            break;
        }
        if (rising ? X[i] > hi : X[i] < lo) {
            last = i - 1;
            break;
        }
    }
    // A window the sweep never reaches, or one it passes between two points, plots nothing.
    if (first < 0 || last < first) {
        run.ShowError(kErrBadWindow);
        return;
    }
    // Per cm^2 as the setup set shows its currents (the notes ask the same).
    const AreaShown area = ShownQuantityOf(set.m_setup).area;
    const long count = last - first + 1;
    for (long i = 0; i < count; ++i) {
        set.m_pDataX[size_t(i)] = X[first + i];
        set.m_pDataY[size_t(i)] = area.Shown(Y[first + i]);
    }
    Disp::FirstShownPoint(set.DataSetParams(DataSetWriter::Processing)) = 0;
    Disp::ShownEnd(set.DataSetParams(DataSetWriter::Processing)) =
        set.DataSetParams(DataSetWriter::Processing).PointCount = int(count);
    plot.ClearResultMarkers();
    plot.m_bSpecialPlot = 1;
    views.UpdateAllViews();
}
