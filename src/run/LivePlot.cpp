// The live plot of a run: panels as viewports of the client area, axis directions, the fold
// of a value into its panel and the full and partial redraws.
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "run/DcRunLoops.h"
#include "run/EcRun.h"
#include "run/NiceScale.h"
#include "run/RunFlags.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {

int Trunc(double v) {
    return int(std::trunc(v));
}

// Lower edge and height of stacked band k of n (n = 2 or 3).
void Band(int height, int k, int n, int* y0, int* h) {
    const double f = n == 2 ? 0.48 : 0.32;
    *y0 = height - Trunc(double(k - 1) * height / n + 0.02 * height);
    *h = Trunc(height * f);
}

}  // namespace

void CEcRun::SelectFullPage(DrawContext& dc) {
    dc.SetViewportOrg(0, ClientHeight);
    dc.SetViewportExt(ClientWidth, -ClientHeight);
}

int CEcRun::PolarityConvention() const {
    const int follows = XAxisReversed ^ PotentialAxis;
    const int id = TechniqueId;
    if (TechniqueSets::kLivePotentialAxis.Has(id)) return follows;
    if (id == TechniqueId::Tpa) return IncrE != 0 ? follows : XAxisReversed;
    if (id == TechniqueId::SweepStep) return SsfSegmentKind == 1 ? XAxisReversed : follows;
    return XAxisReversed;
}

int CEcRun::PolarityConventionB() const {
    const int id = TechniqueId;
    const bool follows = TechniqueSets::kLiveCurrentAxis.Has(id);
    if (!follows) return YAxisReversed;
    return CurrentAxis == 1 ? YAxisReversed : (YAxisReversed ? 0 : 1);
}

// One of the two side-by-side panels: its left edge at x, its X and Y ranges the four panel
// ranges from `ranges` on (X low, X high, Y low, Y high).
static void SelectHalfPanel(CEcRun& r, DrawContext& dc, int x, const float* ranges) {
    const int w = Trunc(r.ClientWidth / 2.0 * 0.9), h = Trunc(0.9 * r.ClientHeight);
    r.SetPlotViewport(dc, x, r.ClientHeight - Trunc(0.05 * r.ClientHeight), w, h, -1);
    r.Plot.m_fXMin = ranges[0];
    r.Plot.m_fXMax = ranges[1];
    r.Plot.m_fYMin = ranges[2];
    r.Plot.m_fYMax = ranges[3];
}

void CEcRun::SetupViewport(DrawContext& dc) {
    SelectHalfPanel(*this, dc, Trunc(0.05 * ClientWidth), PanelRanges);
}

void CEcRun::SetupViewportDual(DrawContext& dc) {
    SelectHalfPanel(*this, dc, Trunc(ClientWidth / 2.0 + Trunc(0.05 * ClientWidth)), PanelRanges + 4);
}

void CEcRun::SetPlotViewport(DrawContext& dc, int x, int y, int width, int height, int panel) {
    dc.SetViewportOrg(x, y);
    dc.SetViewportExt(width, -height);
    Plot.m_iViewportX = width;
    Plot.m_iViewportY = height;
    Plot.m_bReverseX = PolarityConvention();
    Plot.m_bReverseY = PolarityConventionB();
    if (panel >= 0 && panel < 6) {
        Plot.m_fYMin = PanelYLow[panel];
        Plot.m_fYMax = PanelYHigh[panel];
    }
}

void CEcRun::SelectStackedPanel(DrawContext& dc, PanelColumn column, int k) {
    const int W = ClientWidth, H = ClientHeight;
    int x0 = 0, w = W;
    if (column == PanelColumn::Left) {
        x0 = Trunc(0.025 * W);
        w = Trunc(W / 2.0 * 0.9);
    } else if (column == PanelColumn::Right) {
        x0 = Trunc(W / 2.0 + 0.025 * W);
        w = Trunc(W / 2.0 * 0.9);
    }
    const int panel = (column == PanelColumn::Right ? 3 : 0) + (k - 1);
    const int n = PanelCount;
    int y0 = 0, h = 0;
    if (k == 1) {
        if (n <= 1) return;  // a single panel stays the full page
        if (n <= 3) Band(H, 1, n, &y0, &h);
    } else if (k == 2) {
        if (n == 2 || n == 3) Band(H, 2, n, &y0, &h);
    } else {
        Band(H, 3, 3, &y0, &h);
    }
    SetPlotViewport(dc, x0, y0, w, h, panel);
}

void CEcRun::PlotFolded(DrawContext& dc, float x, float y) {
    FoldSpan = Plot.m_fYMax - Plot.m_fYMin;
    float folded;
    if (!FoldIntoRange(y, Plot.m_fYMin, Plot.m_fYMax, &folded)) {
        Plot.m_bPenUp = 1;
        return;
    }
    Plot.PlotPoint(dc, x, folded);
}

CurveBatch::Act CEcRun::FoldOrLift(float& y) const {
    float folded;
    if (!FoldIntoRange(y, Plot.m_fYMin, Plot.m_fYMax, &folded)) return CurveBatch::Act::Lift;
    y = folded;
    return CurveBatch::Act::Plot;
}

// The pen and symbol of an impedance curve in its style and colour.
static void SelectImpedancePen(CGraphDraw& plot, DrawContext& dc, int style, COLORREF colour) {
    plot.m_iCurveStyle = style;
    plot.m_iCurveWidth = 5;
    plot.m_crCurve = colour;
    plot.ResetCurvePen(dc);
    plot.PrepareSymbol(dc);
}

void CEcRun::SelectImpedancePen1(DrawContext& dc) {
    SelectImpedancePen(Plot, dc, 2, PlotColours[0]);
}

void CEcRun::SelectImpedancePen2(DrawContext& dc) {
    SelectImpedancePen(Plot, dc, 3, PlotColours[1]);
}

namespace {

void TitlesAndAxes(CGraphDraw& plot, DrawContext& dc) {
    plot.SetAxisTitles();
    plot.DrawXAxis(dc);
    plot.DrawYAxis(dc);
}

// The same on a panel cleared first (the second of two panels, drawn over the first's page).
void TitlesAndAxesOnClearedPage(CGraphDraw& plot, DrawContext& dc) {
    plot.SetAxisTitles();
    plot.ClearPage(dc);
    plot.DrawXAxis(dc);
    plot.DrawYAxis(dc);
}

// A second panel the run never framed (its loop draws one panel live) takes the first
// panel's X range and the span of its own curve.
template <class Value>
void FrameUnsetPanel(const CEcRun& r, CGraphDraw& p, int n, Value value) {
    if (p.m_fYMax > p.m_fYMin && p.m_fXMax != p.m_fXMin) return;
    p.m_fXMin = r.PanelRanges[0];
    p.m_fXMax = r.PanelRanges[1];
    float lo = 0, hi = 0;
    bool any = false;
    for (int i = 0; i < n; ++i) {
        const float v = value(i);
        if (!std::isfinite(v)) continue;
        lo = any ? std::min(lo, v) : v;
        hi = any ? std::max(hi, v) : v;
        any = true;
    }
    const float margin = hi > lo ? 0.05f * (hi - lo) : std::max(std::fabs(hi) * 0.1f, 1e-12f);
    p.m_fYMin = lo - margin;
    p.m_fYMax = hi + margin;
}

float TafelValue(float y) {
    return std::log10(std::fabs(y == 0 ? 1e-12f : y));
}

}  // namespace

namespace {

// The layouts of the techniques behind the technique gate (their loops come with them).
// Returns false when the technique takes the standard layout.
bool DrawGatedLayout(CEcRun& r, DrawContext& dc) {
    CGraphDraw& p = r.Plot;
    const int id = r.TechniqueId, N = r.DataLength, n = std::min(r.PointCount, N);
    const int half = N / 2, quarter = N / 4;
    const float* X = r.MainX;
    const float* Y = r.MainY;
    auto plot = [&](auto value, int count, const float* xs) {
        p.m_bPenUp = 1;
        CurveScope curve(p, dc);
        CurveBatch points(p, dc);
        r.PlotFoldedRange(points, 0, count, [&](int i, float& x, float& y) {
            x = xs[i];
            y = value(i);
        });
    };
    auto first = [&](int i) { return Y[i]; };
    auto second = [&](int i) { return Y[half + i]; };
    // The left of two side-by-side panels in display 0; the right one is the caller's.
    auto leftHalf = [&](auto values) {
        r.SetupViewport(dc);
        p.m_iDspData = 0;
        TitlesAndAxes(p, dc);
        plot(values, n, X);
    };
    auto twoHalves = [&](auto left, auto right) {
        leftHalf(left);
        r.SetupViewportDual(dc);
        p.m_iDspData = 1;
        TitlesAndAxesOnClearedPage(p, dc);
        plot(right, n, X);
    };
    if (id == TechniqueId::AmperometricIt || id == TechniqueId::Dpa || id == TechniqueId::Tpa ||
        id == TechniqueId::Ddpa || id == TechniqueId::Ipad) {
        const int panels = r.PanelCount;
        if ((id == TechniqueId::AmperometricIt || id == TechniqueId::Dpa ||
             id == TechniqueId::Tpa) &&
            r.SecondChannelData && panels == 1)
            return false;
        auto firstSignal = [&](int i) {
            return id == TechniqueId::Ddpa ? Y[i] - Y[quarter + i] : Y[i];
        };
        auto secondSignal = [&](int i) {
            return id == TechniqueId::Ddpa ? Y[half + i] - Y[half + quarter + i] : Y[half + i];
        };
        if (!r.SecondChannelData && id != TechniqueId::Ddpa) {
            const int count = panels < 1 ? 1 : panels > 3 ? 3 : panels;
            for (int k = 1; k <= count; ++k) {
                r.SelectStackedPanel(dc, CEcRun::PanelColumn::Full, k);
                TitlesAndAxes(p, dc);
                if (id == TechniqueId::Dpa)
                    plot([&](int i) { return Y[i] - Y[half + i]; }, n, X);
                else
                    plot(first, n, X);
            }
            return true;
        }
        if (id == TechniqueId::Ddpa && panels <= 1) {
            twoHalves(firstSignal, secondSignal);
            return true;
        }
        if (panels == 2 || panels == 3) {
            for (int k = 1; k <= panels; ++k) {
                r.SelectStackedPanel(dc, CEcRun::PanelColumn::Left, k);
                p.m_iPanel = 0;
                TitlesAndAxes(p, dc);
                plot(firstSignal, n, X);
                r.SelectStackedPanel(dc, CEcRun::PanelColumn::Right, k);
                p.m_iPanel = 1;
                TitlesAndAxes(p, dc);
                plot(secondSignal, n, X);
            }
            return true;
        }
        return false;
    }
    if (id == TechniqueId::Cp) {
        if (!r.AuxInputOn && !r.SecondChannelData) return false;
        r.SetupViewport(dc);
        p.m_bAuxVoltage = 0;
        p.m_bAuxCurrent = 0;
        TitlesAndAxes(p, dc);
        plot(first, n, X);
        r.SetupViewportDual(dc);
        p.m_bAuxVoltage = r.AuxInputOn;
        p.m_bAuxCurrent = r.SecondChannelData;
        TitlesAndAxes(p, dc);
        plot(second, n, X);
        if (r.CpEndReason) {
            leftHalf(first);
            r.SetupViewportDual(dc);
            p.m_iDspData = 22;
            TitlesAndAxes(p, dc);
            plot(second, std::min(r.SecondPartPointCount, half), X + half);
        }
        return true;
    }
    const bool probeValues =
        id == TechniqueId::ProbeApproach ||
        (id == TechniqueId::ProbeScan && r.ControlMode >= 0 && r.ControlMode <= 2);
    if (probeValues) {
        p.m_iImageQuantity = r.ProbeImageState;
        auto scaledFirst = [&](int i) { return Y[i] * r.ProbeScaleX; };
        if (!r.SecondChannelData) {
            TitlesAndAxes(p, dc);
            plot(scaledFirst, n, X);
            return true;
        }
        r.SetupViewport(dc);
        TitlesAndAxes(p, dc);
        plot(scaledFirst, n, X);
        r.SetupViewportDual(dc);
        // The second curve is in the upper half while the run goes on, behind the first
        // once the run has joined them.
        const int from = r.SecondCurveJoined ? n : half;
        auto scaledSecond = [&](int i) { return Y[from + i] * r.ProbeScaleY; };
        FrameUnsetPanel(r, p, n, scaledSecond);
        p.m_iImageQuantity = r.ProbeImageState2;
        p.SetAxisTitles();
        p.ClearPage(dc);
        p.DrawXAxis(dc);
        p.DrawYAxis(dc);
        plot(scaledSecond, n, X);
        return true;
    }
    if (id == TechniqueId::ProbeScan) {
        if (r.ControlMode == 3) {
            // Probe impedance points go through their own plotter, which the probe loops bring.
            r.SetupViewport(dc);
            p.m_iDspData = 0;
            p.m_iTechniqueMode = 3;
            TitlesAndAxes(p, dc);
            r.SetupViewportDual(dc);
            p.m_iDspData = 1;
            TitlesAndAxes(p, dc);
            // Once the first point has framed the log panel, every point goes in again.
            if (r.RedrawFlag)
                for (int i = 0; i < n; ++i) r.RedrawPscImpedancePlot(dc, X[i], Y[i], Y[half + i]);
        } else if (r.ControlMode == 4) {
            p.m_iTechniqueMode = 4;
            leftHalf(first);
            r.SetupViewportDual(dc);
            p.m_iDspData = 1;
            p.m_iImageQuantity = r.ProbeImageState;
            TitlesAndAxes(p, dc);
            plot(second, n, X);
        }
        return true;
    }
    if ((id == TechniqueId::Noise && r.NoiseMode >= 2) || id == TechniqueId::Pitt) {
        twoHalves(first, second);
        return true;
    }
    return false;
}

}  // namespace

void CEcRun::InitLivePlot(DrawContext& dc) {
    g_bLivePlotRepaint = 0;
    ClientWidth = g_nViewWidth;
    ClientHeight = g_nViewHeight;
    SelectFullPage(dc);
    Plot.ClearPage(dc);

    const int n = std::min(PointCount, DataLength);
    const int half = DataLength / 2;
    const int id = TechniqueId;
    // Each panel's points are drawn together, so a line curve never joins points of two panels.
    auto plotAll = [&](auto value) {
        Plot.m_bPenUp = 1;
        CurveScope curve(Plot, dc);
        CurveBatch points(Plot, dc);
        PlotFoldedRange(points, 0, n, [&](int i, float& x, float& y) {
            x = MainX[i];
            y = value(i);
        });
    };
    if (!MainX || !MainY) return;

    if (((id == TechniqueId::Cv || id == TechniqueId::Lsv || id == TechniqueId::Ca) ||
         (id == TechniqueId::AmperometricIt && PanelCount == 1)) &&
        AuxInputOn == 1) {
        SetupViewport(dc);
        Plot.m_bAuxVoltage = 0;
        TitlesAndAxes(Plot, dc);
        SetupViewportDual(dc);
        Plot.m_bAuxVoltage = AuxInputOn;
        TitlesAndAxes(Plot, dc);
        SetupViewport(dc);
        plotAll([&](int i) { return MainY[i]; });
        SetupViewportDual(dc);
        plotAll([&](int i) { return MainY[half + i]; });
        return;
    }
    if (id == TechniqueId::Be) {
        TitlesAndAxes(Plot, dc);
        // The display the loop shows: |charge| in the charge display, else each current
        // relative to the run's initial current, as the live points are.
        if (ProgressPlotFlag)
            plotAll([&](int i) { return std::fabs(MainY[i]); });
        else
            plotAll([&](int i) { return BeRelativeCurrent(*this, MainY[half + i]); });
        return;
    }
    // Two impedance panels: the main one in display `main`, its ranges kept, then the second
    // in display `second`.
    auto impedancePanels = [&](int main, int second) {
        SetupViewport(dc);
        Plot.m_iDspData = main;
        TitlesAndAxes(Plot, dc);
        PanelRanges[0] = Plot.m_fXMin;
        PanelRanges[1] = Plot.m_fXMax;
        PanelRanges[2] = Plot.m_fYMin;
        PanelRanges[3] = Plot.m_fYMax;
        SetupViewportDual(dc);
        Plot.m_iDspData = second;
        TitlesAndAxes(Plot, dc);
    };
    if (id == TechniqueId::Impedance) {
        if (ImpedancePlotFlag == 1) {
            impedancePanels(2, 3);
        } else {
            Plot.m_iDspData = 0;
            TitlesAndAxes(Plot, dc);
        }
        if (ImpZeroState2 == 1) return;
        for (int i = 0; i < n; ++i) RedrawImpedancePlot(dc, MainX[i], MainY[i], MainY[half + i]);
        return;
    }
    if (id == TechniqueId::ImpedanceTime || id == TechniqueId::ImpedancePotential) {
        impedancePanels(0, 1);
        for (int i = 0; i < n; ++i) RedrawImptPlot(dc, MainX[i], MainY[i], MainY[half + i]);
        return;
    }

    if (DrawGatedLayout(*this, dc)) return;

    // Standard layout.
    if (SecondChannelData == 0) {
        TitlesAndAxes(Plot, dc);
        if (id == TechniqueId::Tafel)
            plotAll([&](int i) { return TafelValue(MainY[i]); });
        else
            plotAll([&](int i) { return MainY[i]; });
        return;
    }
    // With the auxiliary input on, the second channel is its signal and titled so, as live.
    SetupViewport(dc);
    Plot.m_iAuxSignal = 0;
    TitlesAndAxes(Plot, dc);
    plotAll([&](int i) { return MainY[i]; });
    SetupViewportDual(dc);
    Plot.m_iAuxSignal = AuxInputOn ? 1 : 0;
    TitlesAndAxesOnClearedPage(Plot, dc);
    plotAll([&](int i) { return MainY[half + i]; });
}

void CEcRun::PlotMainCurve(DrawContext& dc, int offset, int first, int end) {
    Plot.m_bPenUp = 1;
    CurveScope curve(Plot, dc);
    CurveBatch points(Plot, dc);
    PlotFoldedRange(points, first, end, [&](int i, float& x, float& y) {
        x = MainX[i];
        y = MainY[offset + i];
    });
}

void CEcRun::RedrawLivePlot(DrawContext& dc, int first, int end) {
    g_bLivePlotRepaint = 0;
    ClientWidth = g_nViewWidth;
    ClientHeight = g_nViewHeight;
    SelectFullPage(dc);
    Plot.ClearPage(dc);
    if (!MainX || !MainY) return;
    if (first < 0) first = 0;
    if (end > DataLength) end = DataLength;
    const int half = DataLength / 2;
    auto panel = [&](int offset) {
        TitlesAndAxesOnClearedPage(Plot, dc);
        PlotMainCurve(dc, offset, first, end);
    };
    if (AuxInputOn == 0) {
        TitlesAndAxes(Plot, dc);
        PlotMainCurve(dc, 0, first, end);
        return;
    }
    // The right panel holds the auxiliary signal: its title says so, as the live drawing's does.
    SetupViewport(dc);
    Plot.m_iPanel = 0;
    Plot.m_iAuxSignal = 0;
    panel(0);
    SetupViewportDual(dc);
    Plot.m_iPanel = 1;
    Plot.m_iAuxSignal = 1;
    panel(half);
}
