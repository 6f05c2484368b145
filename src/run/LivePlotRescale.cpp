// Growth of the live plot's axes when a new value does not fit, with a replot of every point
// acquired so far.
#include <algorithm>
#include <cmath>

#include "app/Globals.h"
#include "run/EcRun.h"
#include "run/LoopTexts.h"
#include "run/NiceScale.h"
#include "run/RunPlans.h"
#include "catalogue/TechniqueId.h"

namespace {

// Titles and axes are drawn from the fields of Plot, so a caller sets the display selectors and
// the new range first. Clearing comes before the axes, which it would otherwise wipe out.
void TitlesClearAxes(CGraphDraw& plot, DrawContext& dc) {
    plot.SetAxisTitles();
    plot.ClearPage(dc);
    plot.DrawXAxis(dc);
    plot.DrawYAxis(dc);
}

// The cleared page lost the overflow texts; a run that overflowed keeps saying so.
void RedrawOverflowMarks(CEcRun& r, DrawContext& dc) {
    if (r.Overflow) r.DrawStatus(dc, 100, r.StatusLineY2, LoopText::kOverflow);
    if (r.Overflow2) r.DrawStatus(dc, 5100, r.StatusLineY2, LoopText::kOverflow2);
}

// The order X low, X high, Y low, Y high is the one SelectHalfPanel reads back. The left panel
// owns PanelRanges[0..3] and the right one [4..7], hence the "+ 4" of the right-panel callers.
void SaveRanges(const CGraphDraw& plot, float* four) {
    four[0] = plot.m_fXMin;
    four[1] = plot.m_fXMax;
    four[2] = plot.m_fYMin;
    four[3] = plot.m_fYMax;
}

// The squares are summed in double, as they could overflow or vanish in float. Parts 3 and 4 give
// log10(5), about 0.699.
float LogMagnitude(float zr, float zi) {
    double z = std::sqrt(double(zr) * zr + double(zi) * zi);
    // Written as a negation so that NaN takes the floor too; the lowest result is -20.
    if (!(z >= 1e-20)) z = 1e-20;
    return float(std::log10(z));
}

// A NaN fails both comparisons and asks for no rescale. The magnitude is tested as well as the top
// of the axis, so a large negative value also counts: -12 on an axis of -10 to 10 gives true.
bool NeedsRescale(float y, float yMax, float magnitude) {
    const float a = std::fabs(y);
    return a > yMax || a >= 1.001f * magnitude;
}

}  // namespace

// Expects the viewport and ranges of the main panel to be selected already, since y is compared
// with the range now in Plot. The value is the one plotted, after any difference or scaling, not
// the raw reading.
void CEcRun::RescaleLivePlot(DrawContext& dc, float y) {
    if (GraphPrefs().yFreezeDuringRun == 1) return;
    const int id = TechniqueId;
    const bool probeValues =
        id == TechniqueId::ProbeApproach || (id == TechniqueId::ProbeScan && ControlMode == 0);
    if (id == TechniqueId::ProbeScan && ControlMode == 1) {
        // This mode grows its range in steps of 0.1 and redraws after each change.
        if (!std::isfinite(y)) return;
        float lo = Plot.m_fYMin, hi = Plot.m_fYMax;
        if (!GrowRangeInSteps(y, 0.1f, &lo, &hi)) return;
        if (hi != Plot.m_fYMax) {
            Plot.m_fYMax = hi;
            InitLivePlot(dc);
        }
        if (lo != Plot.m_fYMin) {
            Plot.m_fYMin = lo;
            InitLivePlot(dc);
        }
        return;
    }
    if (id == TechniqueId::Pitt) Plot.m_iDspData = 0;
    bool lowerOnly = false;
    if (probeValues) {
        Plot.m_iImageQuantity = ProbeImageState;
        // A value below the axis within the magnitude only lowers its bottom.
        lowerOnly = y <= 0 && std::fabs(y) <= 1.001f * YAxisMagnitude && y < Plot.m_fYMin;
    }
    // A value that only lowers the bottom skips the magnitude step: it would fail NeedsRescale and
    // return before the axis moved.
    if (!lowerOnly) {
        if (!NeedsRescale(y, Plot.m_fYMax, YAxisMagnitude)) return;
        float m;
        if (!NiceMagnitude(std::fabs(y), &m)) return;  // 0 or not finite: the range stays
        YAxisMagnitude = m;
    }
    const float m = YAxisMagnitude;
    Plot.m_bAuxVoltage = 0;
    if (id == TechniqueId::Cp) {
        Plot.m_bAuxCurrent = 0;
        if (CpEndReason) Plot.m_iDspData = 0;
    }
    if (id == TechniqueId::ProbeScan) {
        Plot.m_iDspData = 0;
        Plot.m_iTechniqueMode = ControlMode;
    }
    // The range follows what is plotted: absolute values start at 0, probe values keep the top at
    // the magnitude and let the bottom follow the data. With magnitude 10 and an axis from 0, a
    // probe value of -3 gives -3 to 10.
    if (id == TechniqueId::Be) {
        Plot.m_fYMin = 0;
        Plot.m_fYMax = m;
    } else if (probeValues) {
        Plot.m_fYMin = std::min(Plot.m_fYMin, y);
        Plot.m_fYMax = m;
    } else if (id != TechniqueId::ProbeScan || ControlMode == 3 || ControlMode == 4) {
        Plot.m_fYMin = -m;
        Plot.m_fYMax = m;
    }
    TitlesClearAxes(Plot, dc);
    RedrawOverflowMarks(*this, dc);
    // SetupViewport copies these four back into Plot, so without this step the next selection of
    // the panel would restore the old range.
    SaveRanges(Plot, PanelRanges);
    if (!MainX || !MainY) return;
    const int n = std::min(PointCount, DataLength), half = DataLength / 2, quarter = DataLength / 4;
    // Lifted so that the replot does not start with a line from the last point drawn.
    Plot.m_bPenUp = 1;
    CurveScope curve(Plot, dc);
    CurveBatch points(Plot, dc);
    // These techniques plot a value derived from the stored readings, so they need the lambda
    // below; the others draw the arrays as they are.
    if (id != TechniqueId::Be && !(id == TechniqueId::Dpa && !SecondChannelData) &&
        id != TechniqueId::Ddpa && !probeValues) {
        PlotFoldedArrays(points, 0, n, MainX, MainY);
        return;
    }
    // Must derive the same values as DrawGatedLayout and InitLivePlot, or the curve would change
    // shape on a rescale. With DataLength 4000, point 10 of Ddpa is MainY[10] - MainY[1010], and
    // that of Dpa is MainY[10] - MainY[2010].
    PlotFoldedRange(points, 0, n, [&](int i, float& x, float& v) {
        x = MainX[i];
        v = MainY[i];
        if (id == TechniqueId::Be)
            v = std::fabs(v);
        else if (id == TechniqueId::Dpa && !SecondChannelData)
            v = MainY[i] - MainY[half + i];
        else if (id == TechniqueId::Ddpa)
            v = MainY[i] - MainY[quarter + i];
        else if (probeValues)
            v = MainY[i] * ProbeScaleX;
    });
}

// The counterpart of RescaleLivePlot for the second signal: it has its own magnitude,
// YAxisMagnitude2, and its readings lie in the upper half of MainY. The right panel must be
// selected on entry.
void CEcRun::RescaleRightPanel(DrawContext& dc, float y) {
    if (GraphPrefs().yFreezeDuringRun == 1) return;
    const int id = TechniqueId;
    const bool probeValues = id == TechniqueId::ProbeApproach ||
                             (id == TechniqueId::ProbeScan && ControlMode != 3 && ControlMode != 4);
    bool lowerOnly = false;
    if (probeValues) {
        Plot.m_iImageQuantity = ProbeImageState2;
        lowerOnly = y <= 0 && std::fabs(y) <= 1.001f * YAxisMagnitude2 && y < Plot.m_fYMin;
    }
    if (!lowerOnly) {
        if (!NeedsRescale(y, Plot.m_fYMax, YAxisMagnitude2)) return;
        float m;
        if (!NiceMagnitude(std::fabs(y), &m)) return;
        YAxisMagnitude2 = m;
    }
    const float m = YAxisMagnitude2;
    Plot.m_bAuxVoltage = AuxInputOn;
    if (id == TechniqueId::Cp) {
        Plot.m_bAuxCurrent = SecondChannelData;
        if (CpEndReason) Plot.m_iDspData = 22;
    }
    if (id == TechniqueId::ProbeScan) {
        Plot.m_iDspData = 1;
        Plot.m_iTechniqueMode = ControlMode;
    }
    if (id == TechniqueId::Pitt) Plot.m_iDspData = 1;
    if (probeValues || (id == TechniqueId::ProbeScan && ControlMode == 3)) {
        Plot.m_fYMin = std::min(Plot.m_fYMin, y);
        Plot.m_fYMax = m;
        if (probeValues) Plot.m_iImageQuantity = ProbeImageState2;
    } else if (id != TechniqueId::Pitt) {
        Plot.m_fYMin = -m;
        Plot.m_fYMax = m;
    }
    TitlesClearAxes(Plot, dc);
    RedrawOverflowMarks(*this, dc);
    SaveRanges(Plot, PanelRanges + 4);
    if (!MainX || !MainY) return;
    const int half = DataLength / 2;
    const int threeQuarters = half + DataLength / 4;
    Plot.m_bPenUp = 1;
    // Here the right panel shows a second part with its own X values and its own count, both
    // arrays holding it from half on. The first part's PointCount does not apply.
    if (id == TechniqueId::Cp && CpEndReason) {
        const int n2 = std::min(SecondPartPointCount, half);
        CurveScope curve(Plot, dc);
        CurveBatch points(Plot, dc);
        PlotFoldedRange(points, 0, n2, [&](int i, float& x, float& y) {
            x = MainX[half + i];
            y = MainY[half + i];
        });
        return;
    }
    // Capped at half rather than DataLength, because the readings are taken at half + i.
    const int n = std::min(PointCount, half);
    CurveScope curve(Plot, dc);
    CurveBatch points(Plot, dc);
    PlotFoldedRange(points, 0, n, [&](int i, float& x, float& v) {
        x = MainX[i];
        v = MainY[half + i];
        // With DataLength 4000, point 10 is MainY[2010] - MainY[3010]. From i = 1000 on the second
        // index would pass the end of the array, so nothing is subtracted.
        if (id == TechniqueId::Ddpa && threeQuarters + i < DataLength)
            v -= MainY[threeQuarters + i];
        else if (probeValues)
            v *= ProbeScaleY;
    });
}

// Panel 1 draws from the start of MainY and panel 2 from its upper half, each over the points
// first to end - 1 and with its own magnitude. Any other panel number changes nothing.
void CEcRun::RescaleSsfPanel(DrawContext& dc, float y, int first, int end, int panel) {
    const float current = panel == 1 ? YAxisMagnitude : panel == 2 ? YAxisMagnitude2 : 0.0f;
    // The 0.1 % margin keeps a value just over the limit from forcing a redraw: at magnitude 10,
    // 10.005 leaves the axis alone and 10.02 goes on.
    if (std::fabs(y) < 1.001f * current) return;
    if (panel != 1 && panel != 2) return;
    float m;
    if (!NiceMagnitude(std::fabs(y), &m)) return;
    (panel == 1 ? YAxisMagnitude : YAxisMagnitude2) = m;
    Plot.m_iPanel = panel - 1;
    Plot.SetAxisTitles();
    Plot.ClearPage(dc);
    Plot.m_fYMin = -m;
    Plot.m_fYMax = m;
    Plot.DrawXAxis(dc);
    Plot.DrawYAxis(dc);
    SaveRanges(Plot, panel == 1 ? PanelRanges : PanelRanges + 4);
    if (!MainX || !MainY) return;
    const int offset = panel == 1 ? 0 : DataLength / 2;
    first = std::max(first, 0);
    // PlotMainCurve adds the offset to the Y index, so end is cut by it: with DataLength 2000,
    // panel 2 stops at 1000.
    end = std::min(end, DataLength - offset);
    PlotMainCurve(dc, offset, first, end);
}

// Takes y already as a logarithm, so the range grows in tenths of a decade. Serves both the Tafel
// curve and the impedance magnitude.
void CEcRun::RescaleLogPanel(DrawContext& dc, float y) {
    if (Plot.m_fYMin <= y && y <= Plot.m_fYMax) return;
    if (!GrowRangeInSteps(y, 0.1f, &Plot.m_fYMin, &Plot.m_fYMax)) return;
    const int id = TechniqueId;
    Plot.m_bAuxVoltage = 0;
    if (id == TechniqueId::Impedance)
        Plot.m_iDspData = 2;
    else if (id == TechniqueId::ImpedanceTime || id == TechniqueId::ProbeScan ||
             id == TechniqueId::ImpedancePotential)
        Plot.m_iDspData = 0;
    TitlesClearAxes(Plot, dc);
    RedrawOverflowMarks(*this, dc);
    SaveRanges(Plot, PanelRanges);
    if (!MainX || !MainY) return;
    const int n = std::min(PointCount, DataLength), half = DataLength / 2;
    if (id != TechniqueId::Tafel) SelectImpedancePen1(dc);
    Plot.m_bPenUp = 1;
    CurveScope curve(Plot, dc);
    CurveBatch points(Plot, dc);
    for (int i = 0; i < n; ++i) {
        if (id == TechniqueId::Tafel) {
            // The logarithm of 0 is minus infinity; a zero current is drawn at -12 instead, as
            // TafelValue does.
            float v = MainY[i] == 0 ? 1e-12f : MainY[i];
            PlotFolded(points, MainX[i], std::log10(std::fabs(v)));
        } else {
            // Impedance stores X as it is and shows its logarithm; the other techniques here have
            // a linear X axis.
            float x = id == TechniqueId::Impedance ? std::log10(MainX[i]) : MainX[i];
            // The earlier points as the new ones are drawn: per area where the axis says so.
            const float k = LiveImpedanceFactor;
            PlotFolded(points, x, LogMagnitude(k * MainY[i], k * MainY[half + i]));
        }
    }
}

// Works on the right panel, with y as plotted, that is with the sign of the phase already turned.
void CEcRun::RescalePhasePanel(DrawContext& dc, float y) {
    if (Plot.m_fYMin <= y && y <= Plot.m_fYMax) return;
    if (!GrowRangeInSteps(y, 5.0f, &Plot.m_fYMin, &Plot.m_fYMax)) return;
    const int id = TechniqueId;
    Plot.m_bAuxVoltage = 0;
    if (id == TechniqueId::Impedance)
        Plot.m_iDspData = 3;
    else if (id == TechniqueId::ImpedanceTime || id == TechniqueId::ImpedancePotential)
        Plot.m_iDspData = 1;
    TitlesClearAxes(Plot, dc);
    RedrawOverflowMarks(*this, dc);
    SaveRanges(Plot, PanelRanges + 4);
    if (!MainX || !MainY) return;
    const int n = std::min(PointCount, DataLength), half = DataLength / 2;
    SelectImpedancePen2(dc);
    Plot.m_bPenUp = 1;
    CurveScope curve(Plot, dc);
    CurveBatch points(Plot, dc);
    for (int i = 0; i < n; ++i) {
        float x = id == TechniqueId::Impedance ? std::log10(MainX[i]) : MainX[i];
        // No LiveImpedanceFactor here: a positive factor common to both parts leaves the phase
        // unchanged.
        PlotFolded(points, x, -ImpedancePhase(MainY[i], MainY[half + i]));
    }
}

void CEcRun::RescaleNyquistPanel(DrawContext& dc, float x, float y) {
    // Both coordinates are tested against the Y range alone because the two axes share one range.
    // A point exactly on a limit also leads to a redraw.
    if (Plot.m_fYMin < std::min(x, y) && Plot.m_fYMax > std::max(x, y)) return;
    float low, high;
    // The new limits come from ImpPlotRange and not from x and y, so the caller has to bring it up
    // to date with the new point first.
    if (!NyquistBounds(ImpPlotRange, &low, &high)) return;
    Plot.m_fXMax = Plot.m_fYMax = high;
    Plot.m_fXMin = Plot.m_fYMin = low;
    Plot.m_bAuxVoltage = 0;
    TitlesClearAxes(Plot, dc);
    RedrawOverflowMarks(*this, dc);
    SaveRanges(Plot, PanelRanges);
    if (!MainX || !MainY) return;
    const int n = std::min(PointCount, DataLength), half = DataLength / 2;
    Plot.m_bPenUp = 1;
    CurveScope curve(Plot, dc);
    CurveBatch points(Plot, dc);
    const float k = LiveImpedanceFactor;  // per area where the axes say so, as the new points
    // The imaginary part is drawn negated: with a factor of 1, parts 100 and -50 land at (100,
    // 50). Points go in without folding.
    for (int i = 0; i < n; ++i) points.Plot(k * MainY[i], -k * MainY[half + i]);
}
