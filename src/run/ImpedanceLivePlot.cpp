// Live impedance points (Bode, Nyquist, and against time or potential) and the redraws a
// double-click asks for during an impedance or bulk-electrolysis run.
#include <algorithm>
#include <cmath>

#include "run/EcRun.h"
#include "run/DcRunLoops.h"
#include "run/NiceScale.h"
#include "run/RunFlags.h"
#include "run/RunPlans.h"
#include "catalogue/TechniqueId.h"

namespace {

float LogMagnitude(float zr, float zi)
{
    double z = std::sqrt(double(zr) * zr + double(zi) * zi);
    if (!(z > 0)) z = 1e-20;
    return float(std::log10(z));
}

void KeepRanges(const CGraphDraw& plot, float* four)
{
    four[0] = plot.m_fXMin;
    four[1] = plot.m_fXMax;
    four[2] = plot.m_fYMin;
    four[3] = plot.m_fYMax;
}

void TitlesAndAxes(CGraphDraw& plot, DrawContext& dc)
{
    plot.SetAxisTitles();
    plot.DrawXAxis(dc);
    plot.DrawYAxis(dc);
}

// The first log-magnitude point frames its panel a tenth of a decade either side.
void FrameLogPanel(CGraphDraw& plot, DrawContext& dc, float logZ)
{
    plot.SetAxisTitles();
    plot.ClearPage(dc);
    if (std::isfinite(logZ)) {
        plot.m_fYMin = std::trunc(10 * logZ) / 10 - 0.1f;
        plot.m_fYMax = std::trunc(10 * logZ) / 10 + 0.1f;
    }
    plot.DrawXAxis(dc);
    plot.DrawYAxis(dc);
}

// Log |Z| in the left panel (framed at the first point) and -phase in the right, against x,
// each rescaled and folded into its panel's range. The Bode display keeps its own display
// code and the phase range, and leaves out a point without a frequency logarithm.
void DrawLogZAndPhase(CEcRun& r, DrawContext& dc, float x, float logZ, float phase, bool bode)
{
    CGraphDraw& p = r.Plot;
    const bool drawn = !bode || std::isfinite(x);
    r.SetupViewport(dc);
    if (!r.RedrawFlag) {
        p.m_iDspData = bode ? 2 : 0;
        FrameLogPanel(p, dc, logZ);
        KeepRanges(p, r.PanelRanges);
    }
    p.m_fYMin = r.PanelRanges[2];
    p.m_fYMax = r.PanelRanges[3];
    r.RescaleLogPanel(dc, logZ);
    r.SelectImpedancePen1(dc);
    if (drawn) r.PlotFolded(dc, x, logZ);
    r.SetupViewportDual(dc);
    if (!r.RedrawFlag) {
        r.RedrawFlag = 1;
        if (bode) r.ImpPlotRange[6] = r.ImpPlotRange[7] = phase;
        else p.m_iDspData = 1;
    }
    p.m_fYMin = r.PanelRanges[6];
    p.m_fYMax = r.PanelRanges[7];
    r.RescalePhasePanel(dc, phase);
    r.SelectImpedancePen2(dc);
    if (drawn) r.PlotFolded(dc, x, phase);
    r.SelectFullPage(dc);
}

// Doubling of an axis end that `x` passed, computed in one step (a bound of 0 or below, or a
// value that is not finite, gives no growth).
float Doubled(float xMax, float x)
{
    if (!(xMax > 0) || !std::isfinite(x) || !std::isfinite(xMax)) return xMax;
    const double doublings = std::ceil(std::log2(double(x) / double(xMax)));
    return doublings > 0 ? float(double(xMax) * std::exp2(std::min(doublings, 100.0))) : xMax;
}

}  // namespace

void CEcRun::RedrawImptPlot(DrawContext& dc, float x, float zReal, float zImag)
{
    // Every point, new or drawn again, in the unit the axes are titled in.
    const float k = LiveImpedanceFactor;
    zReal *= k, zImag *= k;
    const float logZ = LogMagnitude(zReal, zImag);
    const float phase = -ImpedancePhase(zReal, zImag);
    const int n = std::min(PointCount, DataLength), half = DataLength / 2;
    // 1. Impedance - time: the time axis doubles and both panels are drawn again.
    if (TechniqueId == TechniqueId::ImpedanceTime && x > PanelRanges[1]) {
        const float xMax = Doubled(PanelRanges[1], x);
        if (xMax != PanelRanges[1]) {
            PanelRanges[1] = PanelRanges[5] = xMax;
            // Panel 0 (log |Z|) or 1 (-phase) framed again and its curve drawn from the buffers.
            auto redraw = [&](int panel, float (*value)(float re, float im)) {
                if (panel == 0) SetupViewport(dc);
                else SetupViewportDual(dc);
                Plot.m_iDspData = panel;
                Plot.SetAxisTitles();
                Plot.ClearPage(dc);
                Plot.DrawXAxis(dc);
                Plot.DrawYAxis(dc);
                PanelRanges[panel == 0 ? 1 : 5] = Plot.m_fXMax;
                if (panel == 0) SelectImpedancePen1(dc);
                else SelectImpedancePen2(dc);
                Plot.m_bPenUp = 1;
                if (MainX && MainY)
                    for (int p = 0; p < n; ++p)
                        PlotFolded(dc, MainX[p], value(k * MainY[p], k * MainY[half + p]));
            };
            redraw(0, [](float re, float im) -> float { return LogMagnitude(re, im); });
            redraw(1, [](float re, float im) -> float { return -ImpedancePhase(re, im); });
        }
    }
    DrawImpedancePanels(dc, x, logZ, phase);
}

// One point in both panels of the two-panel impedance plot: log |Z| on the left (the first
// point frames that panel), the negated phase on the right, each rescaled and folded into its
// panel's range.
void CEcRun::DrawImpedancePanels(DrawContext& dc, float x, float logZ, float phase)
{
    DrawLogZAndPhase(*this, dc, x, logZ, phase, false);
}

void CEcRun::RedrawPscImpedancePlot(DrawContext& dc, float x, float re, float im)
{
    // A purely imaginary point (re 0) is shown at -90 degrees, whatever the sign of im.
    const float phase = re == 0 ? -90.0f : -ImpedancePhase(re, im);
    DrawImpedancePanels(dc, x, LogMagnitude(re, im), phase);
}

void CEcRun::RedrawImpedancePlot(DrawContext& dc, float frequency, float zReal, float zImag)
{
    zReal *= LiveImpedanceFactor, zImag *= LiveImpedanceFactor;
    // 1. The point and the extremes of the run.
    const float logZ = LogMagnitude(zReal, zImag);
    const float phase = -ImpedancePhase(zReal, zImag);
    const float logF = frequency > 0 ? std::log10(frequency) : NAN;
    float* z = ImpPlotRange;
    if (!RedrawFlag) {
        z[0] = z[1] = zReal;
        z[2] = z[3] = zImag;
        z[4] = z[5] = logZ;
        z[6] = z[7] = phase;
    } else {
        const float v[4] = {zReal, zImag, logZ, phase};
        for (int k = 0; k < 4; ++k) {
            if (!std::isfinite(v[k])) continue;
            z[2 * k] = std::min(z[2 * k], v[k]);
            z[2 * k + 1] = std::max(z[2 * k + 1], v[k]);
        }
    }
    // 2. A pending double-click switches the display first.
    PlotImpedanceProgress(dc);
    // 3. Nyquist.
    if (!ImpedancePlotFlag) {
        SelectFullPage(dc);
        Plot.m_fXMin = PanelRanges[0];
        Plot.m_fXMax = PanelRanges[1];
        Plot.m_fYMin = PanelRanges[2];
        Plot.m_fYMax = PanelRanges[3];
        RescaleNyquistPanel(dc, zReal, -zImag);
        SelectImpedancePen1(dc);
        if (std::isfinite(zReal) && std::isfinite(zImag)) Plot.PlotPoint(dc, zReal, -zImag);
        // The first point drawn lets a double-click switch the display.
        RedrawFlag = 1;
        return;
    }
    // 4. Bode: log |Z| left, -phase right, against log f.
    DrawLogZAndPhase(*this, dc, logF, logZ, phase, true);
}

void CEcRun::PlotImpedanceProgress(DrawContext& dc)
{
    if (!g_bRedrawRequest || !RedrawFlag) return;
    g_bRedrawRequest = 0;
    ImpedancePlotFlag = ImpedancePlotFlag ? 0 : 1;
    SelectFullPage(dc);
    Plot.ClearPage(dc);
    const float* z = ImpPlotRange;
    const int n = std::min(PointCount, DataLength), half = DataLength / 2;
    const bool data = MainX && MainY;
    const float k = LiveImpedanceFactor;
    // Panel 1 or 2 in a display: titles and axes, its ranges kept, its pen lifted.
    auto framePanel = [&](int panel, int display) {
        Plot.m_iDspData = display;
        TitlesAndAxes(Plot, dc);
        KeepRanges(Plot, panel == 1 ? PanelRanges : PanelRanges + 4);
        if (panel == 1) SelectImpedancePen1(dc);
        else SelectImpedancePen2(dc);
        Plot.m_bPenUp = 1;
    };
    if (ImpedancePlotFlag) {
        // Bode.
        const float x0 = LowFreq > 0 ? std::log10(LowFreq) : 0.0f, x1 = HighFreq > 0 ? std::log10(HighFreq) : 1.0f;
        SetupViewport(dc);
        Plot.m_fXMin = x0;
        Plot.m_fXMax = x1;
        if (std::isfinite(z[4]) && std::isfinite(z[5])) {
            Plot.m_fYMin = std::trunc(10 * z[4]) / 10 - 0.1f;
            Plot.m_fYMax = std::trunc(10 * z[5]) / 10 + 0.1f;
        }
        framePanel(1, 2);
        if (data)
            for (int p = 0; p < n; ++p)
                if (MainX[p] > 0) PlotFolded(dc, std::log10(MainX[p]), LogMagnitude(k * MainY[p], k * MainY[half + p]));
        SetupViewportDual(dc);
        Plot.m_fXMin = x0;
        Plot.m_fXMax = x1;
        float yMin = -5, yMax = 45;
        if (!(PanelRanges[6] > -5) && std::isfinite(z[6])) yMin = std::trunc(z[6] / 5) * 5 - 5;
        if (!(PanelRanges[7] < 45) && std::isfinite(z[7])) yMax = std::trunc(z[7] / 5) * 5 + 5;
        Plot.m_fYMin = yMin;
        Plot.m_fYMax = yMax;
        framePanel(2, 3);
        if (data)
            for (int p = 0; p < n; ++p)
                if (MainX[p] > 0) PlotFolded(dc, std::log10(MainX[p]), -ImpedancePhase(MainY[p], MainY[half + p]));
        SelectFullPage(dc);
        return;
    }
    // Nyquist: a square frame from the extremes (unchanged when they give none).
    float low, high;
    if (NyquistBounds(z, &low, &high)) {
        Plot.m_fXMin = Plot.m_fYMin = low;
        Plot.m_fXMax = Plot.m_fYMax = high;
    }
    framePanel(1, 0);
    if (data)
        for (int p = 0; p < n; ++p)
            if (std::isfinite(MainY[p]) && std::isfinite(MainY[half + p])) Plot.PlotPoint(dc, k * MainY[p], -k * MainY[half + p]);
}

void CEcRun::PlotProgress(DrawContext& dc)
{
    if (!g_bRedrawRequest || PointCount <= 2) return;
    g_bRedrawRequest = 0;
    ProgressPlotFlag = ProgressPlotFlag ? 0 : 1;
    SelectFullPage(dc);
    Plot.ClearPage(dc);
    const int n = std::min(PointCount, DataLength), half = DataLength / 2;
    const bool data = MainX && MainY;
    if (ProgressPlotFlag) {
        // The charge.
        const float q = std::fabs(ChargeOffset);
        Plot.m_fYMin = 0;
        if (q > 0 && std::isfinite(q)) Plot.m_fYMax = q;
        Plot.m_iDspData = 0;
        TitlesAndAxes(Plot, dc);
        Plot.m_bPenUp = 1;
        if (data)
            for (int p = 0; p < n; ++p) PlotFolded(dc, MainX[p], std::fabs(MainY[p]));
        return;
    }
    // The current relative to the run's initial current, as the live points (none without it).
    Plot.m_fYMax = 1.1f;
    Plot.m_iDspData = 20;
    TitlesAndAxes(Plot, dc);
    Plot.m_bPenUp = 1;
    if (data)
        for (int p = 0; p < n && half + p < DataLength; ++p)
            PlotFolded(dc, MainX[p], BeRelativeCurrent(*this, MainY[half + p]));
}
