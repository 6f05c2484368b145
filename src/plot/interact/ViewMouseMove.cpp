// Pointer tracking: cursor shape, capture, the read-out at the lower left of the plot, the
// snapped crosshair and the rubber bands of a gesture in progress.
#include <algorithm>
#include <cmath>
#include <vector>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocEngines.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "catalogue/DisplayFormNames.h"
#include "impsim/ImpCircuit.h"
#include "plot/CvFitViewState.h"
#include "plot/EcView.h"
#include "plot/SeriesRecordCache.h"
#include "plot/ViewPaint.h"
#include "plot/ViewHooks.h"
#include "plot/3d/ImpPlot3D.h"
#include "plot/3d/ZplotPipeline.h"
#include "plot/interact/Readout.h"
#include "plot/interact/ViewInputDraw.h"
#include "catalogue/TechniqueId.h"
#include "catalogue/TechniqueSets.h"

namespace {

int g_nCircuitMoves = 0;  // pointer moves while an element of the circuit is being dragged

bool AnyMode(const CEcDoc& doc) {
    const DocPlotState& plot = PlotStateOf(doc);
    return plot.m_bZoomMode || plot.m_nMarkState1 || plot.m_nManualResultsMode ||
           plot.m_nMarkState2;
}

bool PlacingMode(int mode) { return (mode >= 6 && mode <= 10) || (mode >= 31 && mode <= 35); }

// One line the plot draws: points [first, end) of a curve's display arrays, and the data set
// whose unit its values are in.
struct ShownLine {
    const float* x;
    const float* y;
    long first, end;
    const float* frequency;  // acquisition X of the line's points from `first` on; null: none kept
    const EcParamBlock* curve;
    CurvePlace place;
};

// The lines of a curve whose shown range holds several: a plot lifts its pen at every
// multiple of the point count (an impedance form's two quantities, a fitted spectrum after
// the measured one), but not within a step technique's steps or a sweep's segments.
template <class Add>
void SplitAtPointCount(const EcParamBlock& d, long first, long end, Add add) {
    const int tech = d.TechniqueId;
    const long n = d.PointCount;
    const bool whole = tech == TechniqueId::Ca || tech == TechniqueId::Cc ||
                       TechniqueSets::kSelectedSegments.Has(tech) || tech == TechniqueId::Cp ||
                       tech == TechniqueId::CpChargeDischarge || n <= 0;
    if (whole) {
        add(first, end, 0L);
        return;
    }
    for (long a = first; a < end;) {
        const long line = a / n;
        const long b = std::min(end, (line + 1) * n);
        add(a, b, line * n);
        a = b;
    }
}

// The point of the lines nearest the pointer: on each line the point nearest the pointer's X
// (the plot's own rule), and of those the one the pointer stands closest to on the page;
// ties go to the earlier line. A point off the frame is no choice: the plot draws it on the
// frame's edge (a further file shown by another area than the frame's curve), where the
// crosshair would stand apart from every curve. -1 in `line` when no line has a point.
struct PickedPoint {
    int line = -1;
    long index = -1;
    POINT at{};
};
PickedPoint NearestLinePoint(const CEcView& view, const std::vector<ShownLine>& lines, float x,
                             POINT pointer) {
    PickedPoint best;
    double bestDistance = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const ShownLine& l = lines[k];
        // A line sweeps X back and forth (a CV's forward and return sweeps, each cycle): each
        // sweep offers its point nearest x, where it crosses x or, never reaching x, where it
        // turns short of it; the one nearest the pointer is taken. Points of equal X beside it
        // (a turn measured at its potential twice) are as near: each is a candidate.
        for (long from = l.first; from < l.end;) {
            // The sweep from `from`: its points while X keeps one direction.
            long to = from + 1;
            int direction = 0;
            for (; to < l.end; ++to) {
                const float d = l.x[to] - l.x[to - 1];
                const int s = d > 0 ? 1 : d < 0 ? -1 : 0;
                if (s != 0 && direction != 0 && s != direction) break;
                if (s != 0) direction = s;
            }
            long i = -1;
            double gap = INFINITY;
            for (long j = from; j < to; ++j)
                if (const double g = std::fabs(double(l.x[j]) - double(x)); g < gap) gap = g, i = j;
            const long sweepStart = from;
            from = to;
            if (i < 0) continue;
            long a = i, b = i;
            while (a > sweepStart && l.x[a - 1] == l.x[i]) --a;
            while (b + 1 < to && l.x[b + 1] == l.x[i]) ++b;
            for (long j = a; j <= b; ++j) {
                const POINT at{view.DataToLogicalX(l.x[j]), view.DataToLogicalY(l.y[j])};
                if (at.x < view.m_nPlotLeft || at.x > view.m_nPlotRight ||
                    at.y < view.m_nPlotBottom || at.y > view.m_nPlotTop)
                    continue;
                const double dx = double(at.x) - pointer.x, dy = double(at.y) - pointer.y;
                const double distance = dx * dx + dy * dy;
                if (best.line < 0 || distance < bestDistance) {
                    best = {int(k), j, at};
                    bestDistance = distance;
                }
            }
        }
    }
    return best;
}

// The lines the pointer may snap to over `panel`: the data set's own, and in an overlay the
// further files as the last paint drew them, each in its own unit.
std::vector<ShownLine> LinesUnderPointer(const CEcView& view, const CEcDoc& doc, int panel) {
    const DocDataSet& set = DataSetOf(doc);
    const DocPlotState& plot = PlotStateOf(doc);
    const EcParamBlock& d = set.m_data;
    const float* X = set.m_pDataX.get();
    const float* Y = set.m_pDataY.get();
    const float* F = set.AcqX();
    const long capacity = set.m_nCapacity;
    std::vector<ShownLine> lines;
    auto own = [&](long first, long end, long frequencyFrom) {
        end = std::min(end, capacity);
        lines.push_back({X, Y, first, end, F ? F + (first - frequencyFrom) : nullptr, &d, {}});
    };
    const long first = std::max(0, Disp::FirstShownPoint(d));
    const long end = Disp::ShownEnd(d);
    // The lower panel of the two-panel display draws the second quantity, stored after the
    // first; the point-modify mode edits the data set's own curve alone.
    if (plot.m_nDisplayMode == 3 || plot.m_nMarkState2) {
        const long second = panel == 2 ? std::max(0, set.m_setup.PointCount) : 0;
        own(second + first, second + end, 0);
        return lines;
    }
    SplitAtPointCount(d, first, std::min(end, capacity),
                      [&](long a, long b, long from) { own(a, b, from); });
    const long n = d.PointCount;
    if (plot.m_nDisplayMode == 0 && TechniqueSets::kSelectedSegments.Has(d.TechniqueId) &&
        Disp::DataChoice(d) == 2 && !Disp::SpectrumDisplay(d) && n > 0)
        own(n + first, n + end, n);  // the second channel, drawn beside the first
    if (plot.m_nDisplayMode == 1 && view.m_seriesRecords) {
        const bool analysis = IsAnalysisPlot(doc);
        for (const SeriesRecord* rec : view.m_seriesRecords->LastPaintRecords()) {
            const EcParamBlock& r = rec->params;
            const long a = std::max(0, Disp::FirstShownPoint(r));
            const long shownEnd = analysis ? set.m_setup.PointCount : Disp::ShownEnd(r);
            const long b = std::min(shownEnd, rec->Stored());
            SplitAtPointCount(r, a, b, [&](long from, long to, long) {
                lines.push_back({rec->x.data(), rec->y.data(), from, to, nullptr, &r, rec->place});
            });
        }
    }
    return lines;
}

}  // namespace

void CEcView::OnMouseMove(unsigned flags, POINT point) {
    CEcDoc& doc = *m_pDoc;
    DocDataSet& set = DataSetOf(doc);
    DocPlotState& plotState = PlotStateOf(doc);
    if (Is3DPlotLive()) {
        if (m_pZplot->MouseMove(point.x, point.y, flags)) RedrawZplot();
        return;
    }
    ViewSurface* surface = m_pSurface;
    auto cursor = [surface](const ViewCursor& c) {
        if (surface) surface->SetCursor(c);
    };
    const CvFitViewState* fit = CvFitStateOf(doc);
    const bool fitting = fit && fit->m_bFitting;
    if (fitting || RunStateOf(doc).m_bSimulating || (Modes().Is(Mode::CircuitEditor) && Modes().Is(Mode::CircuitFit))) {
        cursor(ViewCursor::Shape(CursorKind::Wait));
        return;
    }
    if (set.m_setup.TechniqueId == TechniqueId::Impedance && plotState.m_nSimToolbarMode &&
        EnginesOf(doc).m_circuit) {
        CImpCircuit& c = *EnginesOf(doc).m_circuit;
        if (Modes().Is(Mode::CircuitFit) || !Modes().EditorHasMouse()) return;
        c.m_bMouseMoved = 1;
        c.m_ptMouseMove = point;
        const int hit = c.m_nGrabbed ? 0 : c.HitTest(point.x, point.y);
        if (c.m_nGrabbed) ++g_nCircuitMoves;
        const bool newHover = !PlacingMode(c.m_nPendingMode) && hit > 0 &&
                              hit != c.m_nHoverLeft && hit != c.m_nHoverRight &&
                              hit != c.m_nStartLeft + 100 && hit != c.m_nStartRight + 100;
        const bool wiring = c.m_nStartRight > 0 && c.m_nSegmentDrag < 3;
        if (newHover || wiring || g_nCircuitMoves > 10) {
            g_nCircuitMoves = 0;
            ViewsOf(doc).UpdateAllViews();
        }
        return;
    }
    if (ProbeInputLive()) {
        ProbeMouseMove(flags, point);
        return;
    }
    if (set.m_setup.TechniqueId == TechniqueId::Impedance &&
        Disp::DisplayForm(set.m_data) == ImpForm::Interactive3DGraphics && !Modes().Is(Mode::CircuitEditor)) {
        CImpPlot3D& plot = *m_impPlot3D;
        plot.m_bRedraw[0] = plot.m_bRedraw[1] = 0;
        plot.m_bKeyRequest = 0;
        const POINT lp = plot.DeviceToLogical({point.x + 16, point.y + 16});
        const double sx = plot.m_fScaleX, sy = plot.m_fScaleY;
        m_b3DHover = lp.x >= 2000 - 16 * sx && lp.x <= 7000 + 16 * sx && lp.y >= 1200 &&
                     lp.y <= 10500 + 16 * sy;
        if (flags == kMK_LBUTTON) {  // Shift or Ctrl with the button does not turn it
            plot.m_ptDrag = lp;
            if (plot.Rotate()) {
                plot.m_bRedraw[0] = plot.m_bRedraw[1] = 1;
                ViewsOf(doc).UpdateAllViews();
            }
        }
        return;
    }
    if (RunStateOf(doc).m_bRunning || !plotState.m_bAutoRange) {
        if (surface) surface->ReleaseCapture();
        m_bCaptured = 0;
        cursor(ViewCursor::Shape(CursorKind::Arrow));
        return;
    }
    if (set.m_data.PointCount < 1 || plotState.m_nDisplayMode == 2) return;

    ClientPage page(*this);
    DrawContext& dc = page.Dc();
    // Panels of the two-panel display: the pointer's panel gets its mapping and Y range.
    int panel = 0;
    if (plotState.m_nDisplayMode == 3 && point.x > m_nOriginX && point.x < m_nOriginX + m_nExtentX) {
        if (point.y > m_nUpperOriginY - m_nUpperExtentY && point.y < m_nUpperOriginY) {
            dc.SetViewportOrg(m_nOriginX, m_nUpperOriginY);
            dc.SetViewportExt(m_nExtentX, -m_nUpperExtentY);
            m_fYMin = m_fUpperYMin, m_fYMax = m_fUpperYMax;
            panel = 1;
        }
        if (point.y > m_nLowerOriginY - m_nLowerExtentY && point.y < m_nLowerOriginY) {
            dc.SetViewportOrg(m_nOriginX, m_nLowerOriginY);
            dc.SetViewportExt(m_nExtentX, -m_nLowerExtentY);
            m_fYMin = m_fLowerYMin, m_fYMax = m_fLowerYMax;
            panel = 2;
        }
    }
    TrackPointer(dc, dc.DPtoLP(point), panel);
}

void CEcView::TrackPointer(DrawContext& dc, POINT p, int panel) {
    const CEcDoc& doc = ShownDoc();
    const DocDataSet& set = DataSetOf(doc);
    ViewSurface* surface = m_pSurface;
    auto cursor = [surface](const ViewCursor& c) {
        if (surface) surface->SetCursor(c);
    };
    LogFont numeric = g_lfNumerical;
    numeric.height *= m_nFontScale;
    numeric.width *= m_nFontScale;
    const LogFont fontBefore = dc.SelectFont(numeric);
    const LogBrush brushBefore = dc.SelectBrush({BS_SOLID, g_crBackground});
    dc.SetTextColor(g_crNumerical);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    const TextMetrics tm = dc.GetTextMetrics();
    m_nReadoutY = tm.height + 3 * tm.externalLeading;
    const int arm = int(100 * m_fScreenAspect);
    const int L = m_nPlotLeft, R = m_nPlotRight, B = m_nPlotBottom, T = m_nPlotTop;
    const int tech = set.m_setup.TechniqueId;

    // Axis bands: not while a mode is on.
    m_bXAxisHot = m_bYAxisHot = 0;
    if (!AnyMode(doc) && tech != TechniqueId::ProbeImage &&
        tech != TechniqueId::SurfacePatterning) {
        if (L - 500 < p.x && p.x < L - 1) {
            m_bYAxisHot = 1;
            cursor(ViewCursor::Shape(CursorKind::SizeNS));
        } else if (B - 500 < p.y && p.y < B - 1) {
            m_bXAxisHot = 1;
            cursor(ViewCursor::Shape(CursorKind::SizeWE));
        }
    }
    m_bInPlot = p.x >= L && p.x < R && p.y >= B && p.y < T;
    if (!m_bInPlot) {
        if (!m_bDragging && m_bCrossShown) {
            InvertCross(dc, dc.DPtoLP(m_ptCrossDevice), arm);
            m_bCrossShown = 0;
        }
        if (!m_bDragging) {
            if (surface) surface->ReleaseCapture();
            m_bCaptured = 0;
        }
        if (!m_bXAxisHot && !m_bYAxisHot) cursor(ViewCursor::Shape(CursorKind::Arrow));
        EraseReadout(dc);
    } else if (!((set.m_data.TechniqueId == TechniqueId::ProbeImage ||
                  tech == TechniqueId::SurfacePatterning) &&
                 PlotStateOf(doc).m_nGraphWordB > ProbeViewForm::ColorScale)) {
        if (!m_bCaptured && surface) surface->SetCapture();
        m_bCaptured = 1;
        if (AnyMode(doc)) cursor(ViewCursor::Shape(CursorKind::UpArrow));
        else if (GraphPrefs().cursorLock) cursor(ViewCursor::None());
        else cursor(ViewCursor::Shape(CursorKind::Cross));
        ReadoutPoint rp;
        rp.x = LogicalToDataX(p.x);
        rp.y = LogicalToDataY(p.y);
        rp.panel = panel;
        bool show = true;
        if ((GraphPrefs().cursorLock || PlotStateOf(doc).m_nMarkState2) && !m_bDragging) {
            if (m_nSkipMoves < 2) {
                ++m_nSkipMoves;  // nothing on the first two moves after a paint
                show = false;
            } else {
                const std::vector<ShownLine> lines = LinesUnderPointer(*this, doc, panel);
                const PickedPoint pick = NearestLinePoint(*this, lines, rp.x, p);
                if (pick.line < 0) {
                    show = false;  // an empty range has no point to snap to
                } else {
                    const ShownLine& line = lines[size_t(pick.line)];
                    m_ptCross = pick.at;
                    if (m_bCrossShown) InvertCross(dc, dc.DPtoLP(m_ptCrossDevice), arm);
                    InvertCross(dc, m_ptCross, arm);
                    m_ptLast = m_ptCross;
                    m_ptCrossDevice = dc.LPtoDP(m_ptCross);
                    m_bCrossShown = 1;
                    if (GraphPrefs().cursorLock) {
                        const long i = pick.index;
                        rp.x = line.x[i], rp.y = line.y[i];
                        // A further file keeps no frequencies: its read-out names none.
                        rp.frequency =
                            line.frequency ? line.frequency[i - line.first] : std::nanf("");
                        rp.snapped = true;
                        rp.curve = line.curve;
                        rp.place = line.place;
                    }
                }
            }
        }
        if (show) {
            const std::string text = ReadoutText(*this, doc, rp);
            if (text.empty()) {
                EraseReadout(dc);  // no stale number under another quantity
            } else {
                // A shorter read-out (a unit of A after one of A/cm^2) would leave the end of
                // the last one standing after it.
                if (int(text.size()) < m_nReadoutLen) EraseReadout(dc);
                dc.TextOut(100, m_nReadoutY, text);
                m_nReadoutLen = std::max(m_nReadoutLen, int(text.size()));
            }
        }
    }
    dc.SelectFont(fontBefore);
    dc.SelectBrush(brushBefore);
    DrawRubberBands(dc, p);
}

void CEcView::EraseReadout(DrawContext& dc) {
    const TextMetrics tm = dc.GetTextMetrics();
    const int maxWidth = dc.GetTextExtent("W").cx;
    const RECT rc{100, m_nReadoutY, (m_nReadoutLen - 3) * tm.aveCharWidth + 100 + 3 * maxWidth, 0};
    dc.FillRect(rc, g_crBackground);
    m_nReadoutLen = 0;
}

void CEcView::DrawRubberBands(DrawContext& dc, POINT p) {
    const CEcDoc& doc = ShownDoc();
    const DocPlotState& plot = PlotStateOf(doc);
    const DocDataSet& set = DataSetOf(doc);
    const int arm = int(100 * m_fScreenAspect);
    if (plot.m_nMarkState2 && m_bDragging) {
        const long i = m_iPickIndex;
        if (i >= 0 && i < set.m_nCapacity) {
            const int y = DataToLogicalY(set.m_pDataY[i]) + p.y - m_ptAnchor.y;
            m_ptCross = {DataToLogicalX(set.m_pDataX[i]), std::clamp(y, m_nPlotBottom, m_nPlotTop)};
            InvertCross(dc, m_ptLast, arm);
            InvertCross(dc, m_ptCross, arm);
            m_ptLast = m_ptCross;
            m_ptCrossDevice = dc.LPtoDP(m_ptCross);
        }
    }
    p.x = std::clamp(p.x, m_nPlotLeft, m_nPlotRight);
    p.y = std::clamp(p.y, m_nPlotBottom, m_nPlotTop);
    if (plot.m_bZoomMode && m_bDragging) {
        InvertRectangle(dc, m_ptLast, m_ptAnchor);
        m_ptLast = p;
        InvertRectangle(dc, m_ptLast, m_ptAnchor);
    }
    if (plot.m_nMarkState1 && m_bDragging) {
        InvertLine(dc, m_ptLast, m_ptAnchor);
        m_ptLast = p;
        InvertLine(dc, m_ptLast, m_ptAnchor);
    }
    if (set.m_data.TechniqueId == TechniqueId::Tafel && m_nMarkLines == 1)
        return;  // Tafel's second gesture
    if (plot.m_nManualResultsMode && m_bDragging &&
        set.m_data.TechniqueId != TechniqueId::Impedance) {
        const POINT anchor = m_nMarkLines == 0 ? m_ptAnchor : m_ptAnchor2;
        InvertLine(dc, m_ptLast, anchor);
        InvertLine(dc, p, anchor);
        m_ptLast = p;
    }
}
