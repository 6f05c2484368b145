// Plot mode 0: the document's own data set as one plot with its curves, legend, fit curve,
// Tafel lines and the texts beside it.
#include <algorithm>
#include <cmath>

#include "app/DisplayFields.h"
#include "app/DocAnalysis.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "catalogue/DisplayFormNames.h"
#include "plot/CurveBatch.h"
#include "plot/CvFitViewState.h"
#include "plot/3d/ImpPlot3D.h"
#include "plot/ViewHooks.h"
#include "plot/ViewPaint.h"
#include "plot/ViewTexts.h"
#include "platform/Ui.h"
#include "results/AutoRange.h"
#include "results/PerArea.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"
#include "app/WordFields.h"

// Works out where the plot lies and hands it to the viewport. A header leaves 95 % of the page
// height and a side panel 80 % of its width; the graph scales then shrink that space about its
// centre. With a panel, a page width of 1000 and an x scale of 0.75, ex is 800, the origin 100,
// the extent 600 and the full extent 750. The extents are input as well as output, so they must be
// set afresh before each call, or the scale is applied twice.
void CEcView::ComputePresentGeometry(Paint& p) {
    const bool header = m_bHeaderOption && !PageTextsOf(p.doc, m_pPrintRecord).header.empty();
    const bool side = m_bParamOption || m_bResultOption;
    int ex = m_nExtentX, ey = m_nExtentY;
    if (header) ey = int(m_nPageHeight * 0.95);
    if (side) ex = int(m_nPageWidth * 0.8);
    const double fx = GraphPrefs().xScale, fy = GraphPrefs().yScale;
    m_nOriginX = int(ex * (1 - fx) / 2);
    m_nOriginY = m_nPageHeight - int(ey * (1 - fy) / 2);
    m_nExtentX = int(ex * fx);
    m_nExtentY = int(ey * fy);
    m_nFullOriginX = m_nOriginX;
    m_nFullOriginY = m_nOriginY;
    m_nFullExtentX = m_nExtentX;
    m_nFullExtentY = m_nExtentY;
    // The full extents undo the 0.95 and 0.8 cuts, so texts can be placed in the strips beside the
    // axes. Manual results widen the full extent too, although they did not narrow ex above.
    if (header) m_nFullExtentY = int(m_nExtentY / 0.95);
    if (side || PlotStateOf(p.doc).m_bManualResults) m_nFullExtentX = int(m_nExtentX / 0.8);
    SetPlotViewport(p.dc, p.g);
}

// Unzoomed, the axes take the auto range and the view keeps it as the axes rounded it;
// zoomed, they keep the view's range.
void CEcView::DrawAxesOverAuxRange(Paint& p, const AxisLimits& autoRanged) {
    CGraphDraw& g = p.g;
    const bool zoomed = PlotStateOf(p.doc).m_bZoomed;
    if (!zoomed) {
        m_fXMin = autoRanged.xMin, m_fXMax = autoRanged.xMax;
        m_fYMin = autoRanged.yMin, m_fYMax = autoRanged.yMax;
    }
    // The limits go to the graph before the axes are drawn and are read back afterwards, because
    // drawing an axis may round its ends. Curves drawn later must use the rounded limits.
    g.m_fXMin = m_fXMin, g.m_fXMax = m_fXMax, g.m_fYMin = m_fYMin, g.m_fYMax = m_fYMax;
    g.DrawXAxis(p.dc);
    g.DrawYAxis(p.dc);
    m_fXMin = g.m_fXMin, m_fXMax = g.m_fXMax, m_fYMin = g.m_fYMin, m_fYMax = g.m_fYMax;
    // Kept only when unzoomed, so the last automatic axes survive while a zoomed range is being
    // shown.
    if (!zoomed) m_autoAxes = {m_fXMin, m_fXMax, m_fYMin, m_fYMax};
}

namespace {

// Entry texts of the legend for the offered techniques ("" when the entry has none).
std::string LegendText(const EcParamBlock& d, int entry) {
    if (d.TechniqueId == TechniqueId::Impedance) {
        // The two forms that draw Z" and then Z': log Z" & Z' and Warburg.
        if (Disp::DisplayForm(d) == ImpForm::LogZParts || Disp::DisplayForm(d) == ImpForm::Warburg)
            return entry == 0 ? ViewTexts::kLegendZImag : ViewTexts::kLegendZReal;
        return "";
    }
    if (Disp::SecondChannel(d) && (Disp::DataChoice(d) == 1 || Disp::DataChoice(d) == 2))
        return entry == 0 ? ViewTexts::kLegendCurrent1 : ViewTexts::kLegendCurrent2;
    // Empty makes the legend loop in PresentPlot repeat the text of the entry before; for entry 0
    // it leaves the text blank.
    return "";
}

// True when the shown range [first, end) holds points but not one with finite X and Y: the
// axes then have nothing to range over and the curve draws nothing.
bool NoFinitePoint(const float* X, const float* Y, long stored, long first, long end) {
    first = std::clamp(first, 0L, stored);
    // The end is clamped against the clamped start, so it cannot fall below it. With 100 stored
    // points and a start of 120, both become 100 and the range is empty.
    end = std::clamp(end, first, stored);
    // Missing arrays or an empty range give false: the message is for points that exist but cannot
    // be drawn. X and Y must be finite at the same index for a point to count.
    if (!X || !Y || end <= first) return false;
    for (long i = first; i < end; ++i)
        if (std::isfinite(X[i]) && std::isfinite(Y[i])) return false;
    return true;
}

}  // namespace

// Draws in a fixed order: geometry, axes, curves, result notes, then the texts beside the plot.
// The axes come first because the fit scales and the bar feet use the limits they settle. The
// three-axis plot replaces everything from the axes to the Tafel lines but still gets the texts.
// Returns 0 if that plot cannot be filled or drawn, otherwise 1.
int CEcView::PresentPlot(Paint& p) {
    const CEcDoc& doc = p.doc;
    const DocDataSet& dataSet = DataSetOf(doc);
    const DocPlotState& plotState = PlotStateOf(doc);
    const DocAnalysis& analysis = AnalysisOf(doc);
    DrawContext& dc = p.dc;
    CGraphDraw& g = p.g;
    const EcParamBlock& d = *p.data.set;
    CvFitViewState noFit;  // without a fit engine nothing is requested or drawn live
    CvFitViewState& fit = p.fit ? *p.fit : noFit;
    const float* X = p.data.x;
    const float* Y = p.data.y;
    const long stored = p.data.stored;
    // The shown range comes from the parameters and may reach past the stored values, so each
    // index is checked before the arrays are read.
    auto storedPoint = [&](long i, float& x, float& y) {
        if (i < 0 || i >= stored) return CurveBatch::Act::Skip;
        x = X[i];
        y = Y[i];
        return CurveBatch::Act::Plot;
    };

    CurrentUi().SetCursor(CursorKind::Wait);
    // Holds the highest curve index drawn so far. The legend relies on it: 0 means a single curve
    // and no legend.
    p.curve = 0;
    ComputePresentGeometry(p);

    const int dataTech = d.TechniqueId;
    const long N = d.PointCount;
    const long first = Disp::FirstShownPoint(d), end = Disp::ShownEnd(d);
    const bool spectrum = Disp::SpectrumDisplay(d) != 0;

    // Three-axis impedance plot.
    bool threeAxis = false;
    if (dataSet.m_setup.TechniqueId == TechniqueId::Impedance &&
        Disp::DisplayForm(d) == ImpForm::Interactive3DGraphics &&
        !plotState.m_nSimToolbarMode) {
        const int ok = FillImpPlot3D();
        m_impPlot3D->m_bHasData = ok ? 1 : 0;
        if (!ok) return 0;
        m_impPlot3D->m_rcPlot = RECT{0, 0, m_nClientWidth, m_nClientHeight};
        m_impPlot3D->m_bPrinting = m_bPrinting;
        if (!m_impPlot3D->Draw(dc)) return 0;
        threeAxis = true;
    }

    if (!threeAxis) {
        // Axis ranges.
        AxisLimits range;
        if (m_pPrintRecord) {
            range = HeldPointsLimits(dataSet.m_setup, d, X, Y, stored, first, end);
        } else {
            range = AutoRangedAxes(plotState, int(first), int(end), dataSet, analysis);
            if (TechniqueSets::kSelectedSegments.Has(dataTech) &&
                Disp::DataChoice(d) == 2 && !spectrum) {
                // The second channel's points follow the first's, N places further on. With N =
                // 1000 and a shown range of 200 to 600, this ranges over 1200 to 1600, and the
                // axes take the union of both so neither curve is cut off.
                const AxisLimits second =
                    AutoRangedAxes(plotState, int(N + first), int(N + end), dataSet, analysis);
                range.xMin = std::min(range.xMin, second.xMin);
                range.yMin = std::min(range.yMin, second.yMin);
                range.xMax = std::max(range.xMax, second.xMax);
                range.yMax = std::max(range.yMax, second.yMax);
            }
        }
        DrawAxesOverAuxRange(p, range);

        // CV fit start: the fit runs here with its own live display.
        if (dataSet.m_setup.TechniqueId == TechniqueId::Cv && fit.m_bFitRequest &&
            !fit.m_bStopRequest) {
            // Cleared before the fit runs, so that one request starts one fit and a repaint does
            // not start another.
            fit.m_bFitRequest = 0;
            fit.m_bHeaderShown =
                m_bHeaderOption && !PageTextsOf(doc, m_pPrintRecord).header.empty();
            // Plot units per data unit, for the fit's own drawing. The X divisor is minimum less
            // maximum, so a plot 6000 wide over 0 to 0.5 gives -12000; the Y divisor is maximum
            // less minimum.
            fit.m_fXScale = float((m_nPlotRight - m_nPlotLeft) / (double(g.m_fXMin) - g.m_fXMax));
            fit.m_fYScale = float((m_nPlotTop - m_nPlotBottom) / (double(g.m_fYMax) - g.m_fYMin));
            fit.m_fXMax = g.m_fXMax;
            fit.m_fXMin = g.m_fXMin;
            // The current range the axes were just drawn with, zoomed or not.
            fit.m_fYMin = g.m_fYMin;
            fit.m_fYMax = g.m_fYMax;
            fit.m_nClientWidth = m_nClientWidth;
            fit.m_nClientHeight = m_nClientHeight;
            if (g.m_pFont[CGraphDraw::FontLabel]) SelectFontInto(dc, *g.m_pFont[CGraphDraw::FontLabel]);
            if (p.runCvFit) (*p.runCvFit)();
            // The fit draws on the same context, so text colour, alignment and font are set again
            // for what follows.
            dc.SetTextColor(0);
            dc.SetTextAlign(0);
            if (g.m_pFont[CGraphDraw::FontText]) SelectFontInto(dc, *g.m_pFont[CGraphDraw::FontText]);
        }

        if (TechniqueSets::kSelectedSegments.Has(dataTech) &&
            Disp::DataChoice(d) == 1) {
            // Only one range is drawn for this choice, but it counts as curve 1, which also makes
            // the legend appear.
            p.curve = 1;
            SelectCurve(p, 1, 0);
        }

        // Curves.
        if (TechniqueSets::kSelectedSegments.Has(dataTech) &&
            Disp::DataChoice(d) == 2 && !spectrum) {
            CurveScope curve(g, dc);
            CurveBatch points(g, dc);
            points.PlotRange(first, end, p.step, storedPoint);
            ++p.curve;
            SelectCurve(p, p.curve, 0);
            points.PlotRange(N + first, N + end, p.step, storedPoint);
        } else {
            // Limited as a double before the conversion, so that a huge segment count cannot
            // overflow a long.
            const long steps = long(std::clamp(double(Disp::Segments(d)), 0.0, 1e9));
            const long perStep = Disp::PointsPerStep(d);
            const bool bars =
                spectrum ||
                (dataTech == TechniqueId::FtAcv && Disp::DisplayForm(d) == FtAcvForm::Harmonic5);
            // Bars stand on zero when the axis reaches below it and the Y scale choice is 0,
            // otherwise on the axis minimum: a minimum of -2 gives a foot of 0, a minimum of 1 a
            // foot of 1.
            const float foot = g.m_fYMin < 0 && Disp::FourierYScale(d) == 0 ? 0.0f : g.m_fYMin;
            if (fit.m_bFitting) {
                // A fit under way redraws its screen on the size its window was given.
                fit.m_nClientWidth = m_nClientWidth;
                fit.m_nClientHeight = m_nClientHeight;
            }
            CurveScope curve(g, dc);
            CurveBatch points(g, dc);
            const bool stepped = dataTech == TechniqueId::Ca || dataTech == TechniqueId::Cc;
            // True for techniques whose data may hold several curves of N points one after
            // another; these need the point-by-point loop, which can change curve on the way.
            const bool curveAtN =
                !stepped && !TechniqueSets::kSelectedSegments.Has(dataTech) &&
                dataTech != TechniqueId::Cp && dataTech != TechniqueId::CpChargeDischarge && N > 0;
            if (!bars && !curveAtN && !fit.m_bLiveDisplay) {
                // Each step starts a new line: the step's first point, found without a
                // division per point.
                long mark = -1;
                points.PlotRange(first, end, p.step, [&](long i, float& x, float& y) {
                    if (i < 0 || i >= stored) return CurveBatch::Act::Skip;
                    x = X[i];
                    y = Y[i];
                    if (!stepped) return CurveBatch::Act::Plot;
                    bool starts;
                    if (perStep > 0) {
                        // Moves the mark to the next multiple of perStep at or above i, which
                        // counts on rising indexes. With 100 points per step, i = 250 gives 349 /
                        // 100 * 100 = 300, so point 300 lifts the pen if there are more than 3
                        // steps.
                        if (i > mark) mark = (i + perStep - 1) / perStep * perStep;
                        starts = i == mark && i / perStep < steps;
                    } else {
                        // Without a step length only point 0 can start a line.
                        starts = i == 0 && steps > 0;
                    }
                    return starts ? CurveBatch::Act::LiftAndPlot : CurveBatch::Act::Plot;
                });
            } else {
                ForEachDrawnPoint(first, end, p.step, [&](long i) {
                    if (i < 0 || i >= stored) return;
                    if (dataTech == TechniqueId::Ca || dataTech == TechniqueId::Cc) {
                        // Each step starts a new line.
                        if (perStep > 0 ? (i % perStep == 0 && i / perStep < steps)
                                        : (i == 0 && steps > 0))
                            g.m_bPenUp = 1;
                    } else if (!TechniqueSets::kSelectedSegments.Has(dataTech) &&
                               dataTech != TechniqueId::Cp &&
                               dataTech != TechniqueId::CpChargeDischarge) {
                        // Indexes N, 2N and 3N open curves 1, 2 and 3. With N = 500 and points 0
                        // to 1499 drawn one by one, the change comes at 500 and 1000, p.curve ends
                        // at 2 and the legend has three entries.
                        if (N > 0 && (i == N || i == 2 * N || i == 3 * N)) {
                            ++p.curve;
                            SelectCurve(p, p.curve, 0);
                        }
                    }
                    if (bars) {
                        // Each bar is a line of its own from the foot up, cut at the axis maximum;
                        // without the lift it would be joined to the bar before.
                        g.m_bPenUp = 1;
                        points.Plot(X[i], foot);
                        points.Plot(X[i], std::min(Y[i], g.m_fYMax));
                    } else if (!fit.m_bLiveDisplay) {
                        points.Plot(X[i], Y[i]);
                    }
                });
            }
            points.Settle();
            g.EndCurve(dc);

            // CV fit curve: the fitted current lies behind the measured one. It was fitted to
            // the stored current: a processed display (a derivative or a spectrum kept out of
            // the stored data) shows other values, which the fit does not describe.
            const EcParamBlock& storedSet = m_pPrintRecord ? d : dataSet.m_setup;
            // The error must lie from 0 to below 1e38, which also rejects a NaN, since it fails
            // both comparisons.
            if (dataSet.m_setup.TechniqueId == TechniqueId::Cv && !spectrum &&
                SameProcessingHistory(d, storedSet) &&
                (Disp::FittedData(dataSet.m_setup) ||
                 (!fit.m_bLiveDisplay && plotState.m_bCvFitResult && plotState.m_fCvFitError >= 0 &&
                  plotState.m_fCvFitError < 1e38f))) {
                const long M = dataSet.m_setup.PointCount;
                // Over the segments the measured curve shows (Graph Options), as it is drawn.
                const long from = std::clamp(first, 0L, std::max(M, 0L));
                const long to = std::clamp(end, from, std::max(M, 0L));
                // The fitted current fills the second M values of Y and shares the X of the first
                // M. With M = 1000 and a range of 200 to 600, X[200] goes with Y[1200] and X[599]
                // with Y[1599]. Requiring 2 * M stored values keeps those reads inside the array.
                if (M > 0 && 2 * M <= stored && to > from) {
                    // The mode is 1 for the first point and 2 for the rest. It is not local to
                    // this method, so it goes back to 0 once the curve and its window are drawn.
                    PointDrawMode = 1;
                    g.PlotPoint(dc, X[from], Y[M + from]);
                    PointDrawMode = 2;
                    for (long i = M + from; i < M + to; i += p.step) g.PlotPoint(dc, X[i - M], Y[i]);
                    if (!(plotState.m_bZoomMode && plotState.m_bZoomed && !m_nMouseState[3]) &&
                        TheViewHooks().drawCvFitWindow)
                        TheViewHooks().drawCvFitWindow(doc, dc);
                    PointDrawMode = 0;
                }
            }
        }

        // Result notes and Tafel lines.
        if ((IsAnalysisPlot(doc) && plotState.m_bXYPlotFit) ||
            (plotState.m_bPeakParamPlot && plotState.m_bPeakParamLinearFit) ||
            (plotState.m_bSemilogPlot && plotState.m_bSemilogFit) || plotState.m_bSpecialPlot)
            DrawResultNotes(dc);
        if (dataSet.m_setup.TechniqueId == TechniqueId::Tafel && analysis.m_bCorrosionResults &&
            dataSet.AcqX()) {
            // Entries 0 and 1 bound the cathodic range, 2 and 3 the anodic one, and 4 is the
            // potential the intercepts refer to. One index outside the capacity drops both lines.
            const int* idx = analysis.m_nCorrIndex;
            bool inRange = true;
            for (int k = 0; k < 5; ++k)
                inRange = inRange && idx[k] >= 0 && idx[k] < dataSet.m_nCapacity;
            // The lines were fitted to log10 of the stored current: drawn over a current per
            // area they move by the log of the area's factor; over the plain current they are
            // no line.
            const int form = Disp::DisplayForm(d);
            const AreaShown area = ShownQuantityOf(d).area;
            const float logShift = area.PerArea() ? std::log10(area.Factor()) : 0.0f;
            if (inRange && (form == TafelForm::LogCurrentAgainstE ||
                            form == TafelForm::EAgainstLogCurrent)) {
                const float* A = dataSet.AcqX();
                const float e0 = A[idx[4]];
                // R2_NOT inverts the pixels beneath, so the lines stay visible where they cross
                // the curve.
                dc.SetROP2(R2_NOT);
                // Draws from the intercept at e0 to the line's value at e. With intercept -5,
                // gradient 10, e0 = -0.4 and e = -0.3 the far end is -4. The intercept is a copy,
                // so the area shift leaves the stored analysis unchanged. In the form with E
                // against log current the two coordinates change places.
                auto line = [&](float intercept, float gradient, float e) {
                    m_nLinePointCounter = 1;
                    intercept += logShift;
                    const float y1 = intercept + (e - e0) * gradient;
                    if (form == TafelForm::EAgainstLogCurrent) {
                        DataToLogical(intercept, e0, 0);
                        DataToLogical(y1, e, 1);
                    } else {
                        DataToLogical(e0, intercept, 0);
                        DataToLogical(e, y1, 1);
                    }
                    const POINT s0 = m_ptLine[1][0], s1 = m_ptLine[1][1];
                    if (s0.y != 0 && s1.y != 0) {
                        dc.MoveTo(s1.x, s1.y);
                        dc.LineTo(s0.x, s0.y);
                    }
                };
                // Two zero indexes mean that this branch has no fitted range, so no line is drawn.
                if (idx[2] != 0 || idx[3] != 0) {
                    const float a1 = A[idx[2]], a2 = A[idx[3]];
                    // Takes the more positive end of the range: for -0.35 and -0.30 the line runs
                    // to -0.30. The cathodic line below takes the more negative end in the same
                    // way.
                    line(analysis.m_fAnodicIntercept, analysis.m_fAnodicGradient,
                         a1 - e0 < a2 - e0 ? a2 : a1);
                }
                if (idx[0] != 0 || idx[1] != 0) {
                    const float c1 = A[idx[0]], c2 = A[idx[1]];
                    line(analysis.m_fCathodicIntercept, analysis.m_fCathodicGradient,
                         e0 - c1 < e0 - c2 ? c2 : c1);
                }
                m_ptLine[1][0] = m_ptLine[1][1] = POINT{};
            }
        }
    }

    // Texts beside the plot.
    DrawHeaderLine(p);
    if (!threeAxis && NoFinitePoint(X, Y, stored, first, end)) {
        // Said across the plot, so an empty frame is not taken for a run without data; the
        // data themselves stay as they are.
        dc.SetViewportOrg(m_nOriginX, m_nFullOriginY);
        dc.SetViewportExt(m_nExtentX, -m_nFullExtentY);
        dc.SetTextColor(g_crHeader);
        dc.SetTextAlign(TA_CENTER | TA_TOP);
        dc.TextOut(m_nPlotLeft + (m_nPlotRight - m_nPlotLeft) / 2,
                   m_nPlotBottom + (m_nPlotTop - m_nPlotBottom) / 2, ViewTexts::kNoFiniteData);
    }
    if (m_bParamOption && !PanelsBlocked(doc)) DrawHeaderAndParameters(dc);
    // The legend starts at the shared line index and moves it on, plus one blank line, so that
    // panel text placed by the same index falls beneath it.
    if (p.curve > 0 && !Disp::AuxSignalRecording(d) && !Disp::QcmFlag(dataSet.m_setup)) {
        SelectFontInto(dc, p.legendFont);
        const TextMetrics tm = dc.GetTextMetrics();
        m_nLineHeight = tm.height + tm.externalLeading;
        std::string text;
        // Runs up to and including p.curve, since curve 0 has an entry too.
        for (int e = 0; e <= p.curve; ++e) {
            SelectCurve(p, e, 1);
            // The sample sits half a line below the top of its text: with a line height of 200 and
            // line index 3, the sample is at 8800 and the text starts at 8900.
            const int y = 9500 - int(m_nLineHeight * (m_fLineIndex + 0.5));
            // Style 0 gets two points 200 units apart; other styles get one marker midway between
            // them.
            if (g.m_iCurveStyle == 0) {
                g.DrawPointAt(dc, 8000, y);
                g.DrawPointAt(dc, 8200, y);
            } else {
                g.DrawPointAt(dc, 8100, y);
            }
            const std::string own = LegendText(d, e);
            if (!own.empty()) text = own;
            // Colours repeat after ten curves.
            dc.SetTextColor(g_crCurve[e % 10]);
            dc.TextOut(8250, 9500 - int(m_nLineHeight * m_fLineIndex), text);
            m_fLineIndex += 1;
        }
        m_fLineIndex += 1;
    }
    if (m_bResultOption && !PanelsBlocked(doc)) DrawResultPanelIfEnabled(dc);
    if (plotState.m_bShowInsertedTexts && !PageTextsOf(doc, m_pPrintRecord).annotations.empty())
        DrawInsertedTexts(dc);
    if (m_bPrinting) DrawProcessingHistory(dc);
    CurrentUi().SetCursor(CursorKind::Arrow);
    return 1;
}
