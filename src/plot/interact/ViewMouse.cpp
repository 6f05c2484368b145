// The view's button and wheel handlers: axis rescale by drag, zoom, point modify, and the
// hand-offs to the CV fit, the circuit editor and the three-axis impedance plot.
#include <algorithm>
#include "app/DataStatus.h"
#include <cmath>

#include "app/ActivityFlags.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocEngines.h"
#include "app/DocFileNames.h"
#include "app/DocPlotState.h"
#include "app/DocProcSettings.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "catalogue/DisplayFormNames.h"
#include "impsim/ImpCircuit.h"
#include "plot/CvFitViewState.h"
#include "plot/EcView.h"
#include "plot/ProbeSurface.h"
#include "plot/ViewHooks.h"
#include "plot/3d/ImpPlot3D.h"
#include "plot/3d/ZplotPipeline.h"
#include "plot/interact/InteractTable.h"
#include "plot/interact/MouseHint.h"
#include "plot/interact/PointSearch.h"
#include "plot/interact/ViewInputDraw.h"
#include "platform/Ui.h"
#include "results/Derive.h"
#include "app/ActivityFlags.h"
#include "catalogue/TechniqueId.h"

namespace {

// No fit state counts as not fitting. OnLButtonDown relies on a true answer to use the state
// pointer without testing it for null again.
bool CvFitRunning(const CEcDoc& doc) {
    const CvFitViewState* fit = CvFitStateOf(doc);
    return fit && fit->m_bFitting;
}

// Only the document whose editor is shown: another window's circuit object stays idle.
bool CircuitTakesMouse(const CEcDoc& doc) {
    // The toolbar mode belongs to the document, while the editor mode is global, so both are
    // needed to tell which window's editor gets the press.
    return Modes().EditorHasMouse() && EnginesOf(doc).m_circuit &&
           DataSetOf(doc).m_setup.TechniqueId == TechniqueId::Impedance &&
           PlotStateOf(doc).m_nSimToolbarMode;
}

bool ThreeAxisPlot(const CEcDoc& doc) {
    return DataSetOf(doc).m_setup.TechniqueId == TechniqueId::Impedance &&
           Disp::DisplayForm(DataSetOf(doc).m_data) == ImpForm::Interactive3DGraphics &&
           !Modes().Is(Mode::CircuitEditor);
}

// Presses and releases on the plot do nothing during a run, before a plot is ready, without
// points, and over parallel or two-panel plots.
bool PlotIdle(const CEcDoc& doc) {
    const DocPlotState& plot = PlotStateOf(doc);
    return RunStateOf(doc).m_bRunning || !plot.m_bAutoRange ||
           DataSetOf(doc).m_data.PointCount < 1 || plot.m_nDisplayMode == 2 ||
           plot.m_nDisplayMode == 3;
}

// Zeroes the long divisions and short ticks of both axes, so that counts set for the old range are
// not carried into a new one. The axis drag and the zoom share it.
void ZeroAxisDivisions(CEcDoc& doc) {
    DocDataSet& set = DataSetOf(doc);
    Disp::XLongDivisions(set.DataSetParams(DataSetWriter::GraphOptions)) =
        Disp::XShortTicks(set.DataSetParams(DataSetWriter::GraphOptions)) = 0;
    Disp::YLongDivisions(set.DataSetParams(DataSetWriter::GraphOptions)) =
        Disp::YShortTicks(set.DataSetParams(DataSetWriter::GraphOptions)) = 0;
}

// Which end of the axis stays for a drag from press zone p to release zone q: 1 the right
// (top) end, 0 the left (bottom) end, -1 no operation.
// clang-format off
constexpr int kEndThatStays[4][4] = {
    { 1,  1,  1, -1},
    { 1,  1,  1,  0},
    { 1,  1,  0,  0},
    {-1,  0,  0,  0},
};
// clang-format on

}  // namespace

// The tests run in a fixed order and each taker returns, so one press reaches one consumer. For
// the 2-D plot the press only records where the gesture began and which kind it is; the moves draw
// the rubber band and OnLButtonUp does the work.
void CEcView::OnLButtonDown(unsigned flags, POINT point) {
    CEcDoc& doc = *m_pDoc;
    DocPlotState& plotState = PlotStateOf(doc);
    if (ForwardButtonToZplot(ZplotPipeline::Button::kLeft, true, flags, point)) return;
    if (CvFitRunning(doc)) {
        CvFitStateOf(doc)->m_bClickRequest = 1;  // the fit report waits for a press
        ViewsOf(doc).UpdateAllViews();
        return;
    }
    if (CircuitTakesMouse(doc)) {
        CImpCircuit& c = *EnginesOf(doc).m_circuit;
        // The circuit's handler takes no arguments, so the button state and position must be
        // stored before it is called. Its answer decides whether a repaint is needed.
        c.m_bButtonDown = 1;
        c.m_bButtonUp = 0;
        c.m_ptButtonDown = point;
        if (c.OnLButtonDown()) ViewsOf(doc).UpdateAllViews();
        return;
    }
    if (ProbeInputLive()) {
        ProbeSurface& plot = *TheProbeSurface();
        // (0, 0) stands for "no press held": OnLButtonUp puts it back. A position already held is
        // kept, so the drag goes on from where it was.
        if (plot.m_ptLastMouse.x == 0 && plot.m_ptLastMouse.y == 0)
            plot.m_ptLastMouse = plot.ToPage(point.x, point.y);
        return;
    }
    if (ThreeAxisPlot(doc)) {
        // The first drag is measured from the press, in the units the moves use.
        m_impPlot3D->m_bDragging = 1;
        // The offset of 16 must match the one in OnMouseMove and OnLButtonDblClk; otherwise the
        // first move would turn the plot by the difference.
        m_impPlot3D->m_ptDragOrigin = m_impPlot3D->DeviceToLogical({point.x + 16, point.y + 16});
        return;
    }
    if (PlotIdle(doc)) return;
    ClientPage page(*this);
    DrawContext& dc = page.Dc();
    const POINT p = dc.DPtoLP(point);
    const float x0 = LogicalToDataX(p.x);
    // The rubber band starts with no length, so the first move has nothing to erase. In point
    // modify m_ptLast is where the crosshair was last drawn, and DrawRubberBands inverts it there
    // to remove it, so it must not be overwritten here.
    if (!plotState.m_nMarkState2) m_ptLast = p;
    // TrackPointer sets the hot flags during moves. The axis bands lie outside the frame, so a
    // press there leaves at the frame test just below with only the drag flag and the press
    // position set.
    if (m_bXAxisHot) m_bDragging = 1, m_nPressX = p.x;
    if (m_bYAxisHot) m_bDragging = 1, m_nPressY = p.y;
    if (p.x < m_nPlotLeft || p.x >= m_nPlotRight || p.y < m_nPlotBottom || p.y >= m_nPlotTop)
        return;
    // Point modify and zoom still take a press under a locked cursor; a baseline or a manual
    // measurement does not.
    if (GraphPrefs().cursorLock && !plotState.m_nMarkState2 && !plotState.m_bZoomMode) {
        // The press does nothing here; a measurement waiting for it says why.
        if (plotState.m_nManualResultsMode) ShowModeHint(plotState, Interact::kHintManualLocked);
        return;
    }
    // A manual sequence in progress keeps its lines; a finished one goes with this press.
    if (!plotState.m_nManualResultsMode || m_bResultShown) EraseMarkerLines(dc);
    if (plotState.m_bZoomMode || plotState.m_nMarkState1) {
        m_bDragging = 1;
        m_ptAnchor = p;
    } else if (plotState.m_nMarkState2) {
        m_bDragging = 1;
        m_ptAnchor = p;
        // The point is chosen once, at the press. The rubber band and the release both use the
        // stored index, so the drag cannot slip to a neighbour.
        PickNearestPoint(x0);
    } else if (plotState.m_nManualResultsMode) {
        m_bDragging = 1;
        // While this flag is clear, the next press keeps the marker lines drawn so far. The first
        // gesture is anchored in m_ptAnchor and later ones in m_ptAnchor2, which is how
        // DrawRubberBands chooses its anchor.
        m_bResultShown = 0;
        (m_nMarkLines == 0 ? m_ptAnchor : m_ptAnchor2) = p;
    }
}

// Inverting a line a second time restores the pixels, so the end points must still be those it was
// drawn with. The count goes to zero so that another call does not bring the lines back.
void CEcView::EraseMarkerLines(DrawContext& dc) {
    if (m_nMarkLines >= 1) InvertLine(dc, m_ptAnchor, m_ptAnchorEnd);
    if (m_nMarkLines >= 2) InvertLine(dc, m_ptAnchor2, m_ptCross);
    if (m_nMarkLines >= 3) InvertLine(dc, m_ptAnchor3, m_ptAnchor3End);
    m_nMarkLines = 0;
}

// Picks by X alone. The range is cut to the arrays' capacity, and the users of the index check it
// again before reading the arrays.
void CEcView::PickNearestPoint(float x0) {
    const CEcDoc& doc = *m_pDoc;
    const DocDataSet& set = DataSetOf(doc);
    const long first = std::max(0, Disp::FirstShownPoint(set.m_data));
    const long end = std::min<long>(Disp::ShownEnd(set.m_data), set.m_nCapacity);
    m_iPickIndex = int(NearestShownPoint(set.m_pDataX.get(), first, end, x0));
}

void CEcView::OnLButtonUp(unsigned flags, POINT point) {
    CEcDoc& doc = *m_pDoc;
    DocPlotState& plot = PlotStateOf(doc);
    if (ForwardButtonToZplot(ZplotPipeline::Button::kLeft, false, flags, point)) return;
    if (CvFitRunning(doc)) return;
    if (CircuitTakesMouse(doc)) {
        EnginesOf(doc).m_circuit->m_bButtonUp = 1;
        EnginesOf(doc).m_circuit->m_ptButtonUp = point;
        ViewsOf(doc).UpdateAllViews();  // the editor works during the repaint
        return;
    }
    if (ProbeInputLive()) {
        TheProbeSurface()->m_ptLastMouse = POINT{0, 0};
        return;
    }
    // Without the drag flag the press was not accepted, or its gesture was given up with Esc, so
    // the release has nothing to finish.
    if (PlotIdle(doc) || !m_bDragging) return;
    POINT p = DeviceToPage(point);
    // An axis drag draws nothing; its message box must not meet a held context.
    if (m_bXAxisHot || m_bYAxisHot) {
        m_bDragging = 0;
        RescaleAxisByDrag(m_bXAxisHot != 0, m_bXAxisHot ? p.x : p.y);
        return;
    }
    // -1 means no correction, 0 a level line and 1 a sloping one; a line with equal X at both ends
    // stays at -1. The correction waits until the block has closed and the drawing context is
    // gone.
    int baseline = -1;
    {
        ClientPage page(*this);
        DrawContext& dc = page.Dc();
        LogFont results = g_lfResults;
        results.height *= m_nFontScale;
        results.width *= m_nFontScale;
        const LogFont before = dc.SelectFont(results);
        if (plot.m_nMarkState2 && m_bDragging) {
            // Each mode below tests the drag flag again, so clearing it here lets one release
            // finish one gesture only.
            m_bDragging = 0;
            // This takes the release height before the clamp below. With a point gripped 300 units
            // above its place, a clamped pointer could lift it no further than 300 below the top
            // edge.
            ModifyPointRelease(dc, p.y);
        }
        p.x = std::clamp(p.x, m_nPlotLeft, m_nPlotRight);
        p.y = std::clamp(p.y, m_nPlotBottom, m_nPlotTop);
        if (plot.m_bZoomMode && m_bDragging) {
            m_bDragging = 0;
            ZoomRelease(dc, p.x, p.y);
        }
        if (plot.m_nMarkState1 && m_bDragging) {
            m_bDragging = 0;
            plot.m_nMarkState1 = 0;  // one line per command
            ShowModeHint(plot, "");  // whatever the line was, the mode has ended
            // m_ptLast is the end last drawn, so this removes the rubber band; the selection
            // itself is taken from the clamped release point.
            InvertLine(dc, m_ptLast, m_ptAnchor);
            m_fSelX1 = LogicalToDataX(m_ptAnchor.x);
            m_fSelY1 = LogicalToDataY(m_ptAnchor.y);
            m_fSelX2 = LogicalToDataX(p.x);
            m_fSelY2 = LogicalToDataY(p.y);
            if (m_fSelX1 != m_fSelX2) baseline = m_fSelY1 != m_fSelY2 ? 1 : 0;
        }
        if (plot.m_nManualResultsMode && m_bDragging) {
            m_bDragging = 0;
            ManualResultsRelease(dc, p.x, p.y);
        }
        dc.SelectFont(before);
    }
    if (baseline >= 0) {
        CorrectBaselineByMouse(baseline);
        ViewsOf(doc).UpdateAllViews();
    }
}

// Moves the value under the press to the release position while one end of the axis stays. Both
// positions are logical page units along the axis.
void CEcView::RescaleAxisByDrag(bool xAxis, int q) {
    CEcDoc& doc = *m_pDoc;
    const int p = xAxis ? m_nPressX : m_nPressY;
    const int lo = xAxis ? m_nPlotLeft : m_nPlotBottom, hi = xAxis ? m_nPlotRight : m_nPlotTop;
    const double sum = double(p) + double(q);
    // A shift below 0.2 percent of the sum counts as a click: from 5000 to 5010 gives about 0.001
    // and changes nothing. The zero test guards the division.
    if (sum == 0 || std::fabs(double(p) - double(q)) / sum < 0.002) return;
    const int middle = lo + (hi - lo) / 2;
    // Zone 0 lies before the axis, 1 and 2 are its halves and 3 lies beyond it. With lo 1000 and
    // hi 9000, 1000 falls in zone 1, 5000 and 9000 in zone 2, and 9001 in zone 3.
    auto zone = [&](int v) { return v < lo ? 0 : v < middle ? 1 : v <= hi ? 2 : 3; };
    const int stays = kEndThatStays[zone(p)][zone(q)];
    if (stays < 0) {
        ShowPlotMessage(4);
        return;
    }
    // A release on the edge that stays would stretch the range to infinity.
    if ((stays == 1 && q == hi) || (stays == 0 && q == lo)) return;
    float& mn = xAxis ? m_fXMin : m_fYMin;
    float& mx = xAxis ? m_fXMax : m_fYMax;
    // On a reversed axis the maximum stands at the left or bottom, so the limit that changes swaps
    // while the geometry stays the same.
    const bool reversed = (xAxis ? IsXAxisReversed(doc) : IsYAxisReversed(doc)) != 0;
    const double span = double(mx) - double(mn);
    float newMin = mn, newMax = mx;
    if (stays == 1) {
        // With lo 0, hi 1000 and a range of 0 to 10, a drag from 800 to 400 gives f = 200/600, and
        // the minimum becomes 6.67. The value 8, which was at 800, now stands at 400.
        const double f = double(hi - p) / double(hi - q);
        (reversed ? newMax : newMin) = reversed ? float(mn + f * span) : float(mx - f * span);
    } else {
        // The mirror case: on the same axis a drag from 600 to 900 gives f = 600/900, and the
        // maximum becomes 6.67, which puts the value 6 at 900.
        const double f = double(p - lo) / double(q - lo);
        (reversed ? newMin : newMax) = reversed ? float(mx - f * span) : float(mn + f * span);
    }
    // Both limits are worked out aside and stored together, so a result too large for a float
    // leaves the old range whole.
    if (!std::isfinite(newMin) || !std::isfinite(newMax)) return;
    mn = newMin, mx = newMax;
    ZeroAxisDivisions(doc);
    PlotStateOf(doc).m_bZoomed = 1;
    ViewsOf(doc).UpdateAllViews();
}

void CEcView::ModifyPointRelease(DrawContext& dc, int y) {
    CEcDoc& doc = *m_pDoc;
    DocDataSet& set = DataSetOf(doc);
    const long i = m_iPickIndex;
    if (i < 0 || i >= set.m_nCapacity) return;  // nothing was picked
    float* X = set.m_pDataX.get();
    float* Y = set.m_pDataY.get();
    dc.SetROP2(R2_COPYPEN);
    m_ptCross = {DataToLogicalX(X[i]), DataToLogicalY(Y[i])};
    dc.SetPixel(m_ptCross.x, m_ptCross.y, g_crBackground);
    // The point moves by the pointer's travel since the press, not to the pointer itself, so
    // gripping it off centre causes no jump.
    m_ptCross.y = std::clamp(m_ptCross.y + y - m_ptAnchor.y, m_nPlotBottom, m_nPlotTop);
    dc.SetPixel(m_ptCross.x, m_ptCross.y, g_crCurve[0]);
    // The value is read back from the clamped position, so it stays within the shown range. This
    // changes the display array even when the override below is off.
    Y[i] = LogicalToDataY(m_ptCross.y);
    if (ProcSettingsOf(doc).m_bModifyOverride) {
        // A derived quantity cannot be written back as a stored value, so the user is warned and
        // the stored data stay as they were.
        if (!Derive::ShowsStoredY(set.m_data, true)) {
            ShowMessage(Interact::kDerivedNotOverridden, Interact::kCaptionWarning,
                        MB_OK | MB_ICONWARNING);
        } else {
            set.NextRunParams(SetupWriter::DataDescribed).ProcPointModifying =
                set.DataSetParams(DataSetWriter::Processing).ProcPointModifying = 1;
            float v = Y[i];
            if (set.m_data.TechniqueId == TechniqueId::Impedance) {
                // 2.302585 is the natural logarithm of 10, so this is 10 to the power v: a
                // displayed 3 is stored as 1000. A logarithm carries no sign, so the setting on
                // the next line supplies it.
                v = float(std::exp(2.302585 * double(v)));  // the display holds a logarithm
                if (ProcSettingsOf(doc).m_nModifyChoice == 1) v = -v;
            }
            set.NewStoredValues().y[i] = v;
            // The stored values changed: closing or a new run must ask before they are lost.
            FileNamesOf(doc).m_strDataName = Interact::kModifyDataName;
            set.SetTitle(FileNamesOf(doc).m_strDataName);
            RunStateOf(doc).m_bDataSaved = 0;
            set.SetModifiedFlag(1);
            ForgetCvFit(set, PlotStateOf(doc));
        }
    }
    ViewsOf(doc).UpdateAllViews();
}

void CEcView::ZoomRelease(DrawContext& dc, int x, int y) {
    CEcDoc& doc = *m_pDoc;
    // The rectangle is inverted with the corners of its last drawing, which removes it before
    // anything else changes.
    InvertRectangle(dc, m_ptLast, m_ptAnchor);
    m_fSelX1 = LogicalToDataX(m_ptAnchor.x);
    m_fSelY1 = LogicalToDataY(m_ptAnchor.y);
    m_fSelX2 = LogicalToDataX(x);
    m_fSelY2 = LogicalToDataY(y);
    ZeroAxisDivisions(doc);
    const float x1 = m_fSelX1, x2 = m_fSelX2, y1 = m_fSelY1, y2 = m_fSelY2;
    // Equal ends leave first, which also keeps the relative tests below from dividing zero by
    // zero. Those refuse a range too narrow to show: 1 to 1.00001 gives 0.000005, below the limit
    // of 0.0001.
    if (x1 == x2 || y1 == y2) return;
    if (std::fabs(x1 - x2) / (std::fabs(x1) + std::fabs(x2)) < 0.0001f) return;
    if (std::fabs(y1 - y2) / (std::fabs(y1) + std::fabs(y2)) < 0.0001f) return;
    // The corners are sorted, so the drag may run in any direction: from 5 back to 2 still gives 2
    // to 5.
    m_fXMin = std::min(x1, x2), m_fXMax = std::max(x1, x2);
    m_fYMin = std::min(y1, y2), m_fYMax = std::max(y1, y2);
    PlotStateOf(doc).m_bZoomed = 1;
    ViewsOf(doc).UpdateAllViews();
}

void CEcView::OnLButtonDblClk(unsigned flags, POINT point) {
    CEcDoc& doc = *m_pDoc;
    DocEngines& engines = EnginesOf(doc);
    DocPlotState& plotState = PlotStateOf(doc);
    // The second press of a double click, so the 3-D plot sees its presses and releases paired.
    if (ForwardButtonToZplot(ZplotPipeline::Button::kLeft, true, flags, point)) return;
    if (Modes().Depth(Mode::CvFit) > 0) return;
    g_bRedrawRequest = 1;  // a running loop redraws its points
    if (CircuitTakesMouse(doc)) {
        engines.m_circuit->m_bDoubleClick = 1;
        engines.m_circuit->m_bEditRequest = 1;
        engines.m_circuit->m_ptDoubleClick = point;
        ViewsOf(doc).UpdateAllViews();
        return;
    }
    if (ProbeInputLive()) {
        ProbeDoubleClick(point);
        return;
    }
    if (ThreeAxisPlot(doc)) {
        const POINT page = m_impPlot3D->DeviceToLogical({point.x + 16, point.y + 16});
        m_impPlot3D->m_nPicked = m_impPlot3D->HitTestPoint(page);
        ViewsOf(doc).UpdateAllViews();
        return;
    }
    if (RunStateOf(doc).m_bRunning || !plotState.m_bAutoRange ||
        DataSetOf(doc).m_data.PointCount < 1)
        return;
    const POINT p = DeviceToPage(point);
    // Double clicks near the left and right page edges step the plot kind back and forward. They
    // are tested before the display mode, so they also work in the modes that the next test turns
    // away.
    if (p.x < 400) {
        StepPlotKind(false);
        return;
    }
    if (p.x > 12000) {
        StepPlotKind(true);
        return;
    }
    if (plotState.m_nDisplayMode >= 2 && plotState.m_nDisplayMode <= 4) return;
    const int L = m_nPlotLeft, R = m_nPlotRight, B = m_nPlotBottom, T = m_nPlotTop;
    // The three areas do not overlap, so a double click opens one of them at most. The bands are
    // 500 units deep, like those TrackPointer marks hot, but run only along the frame.
    if (L < p.x && p.x < R && B - 500 < p.y && p.y < B - 1) OpenAxisOptions(1);
    if (B < p.y && p.y < T && L - 500 < p.x && p.x < L - 1) OpenAxisOptions(2);
    if (p.x >= L && p.x < R && p.y >= B && p.y < T) OpenInsertText(p.x, p.y);
}

void CEcView::OnRButtonDown(unsigned flags, POINT point) {
    ForwardButtonToZplot(ZplotPipeline::Button::kRight, true, flags, point);
}

// The context menu comes with the release; OnContextMenu tells when it is blocked.
void CEcView::OnRButtonUp(unsigned flags, POINT point) {
    ForwardButtonToZplot(ZplotPipeline::Button::kRight, false, flags, point);
}

void CEcView::OnMButtonDown(unsigned flags, POINT point) {
    ForwardButtonToZplot(ZplotPipeline::Button::kMiddle, true, flags, point);
}

void CEcView::OnMButtonUp(unsigned flags, POINT point) {
    ForwardButtonToZplot(ZplotPipeline::Button::kMiddle, false, flags, point);
}

// True means the 3-D plot is live and owns the button, whether or not it needed a redraw, so
// callers must stop there. False leaves the event to the 2-D handling.
bool CEcView::ForwardButtonToZplot(ZplotPipeline::Button button, bool down, unsigned flags,
                                   POINT point) {
    if (!Is3DPlotLive()) return false;
    if (m_pZplot->MouseButton(button, down, point.x, point.y, flags)) RedrawZplot();
    return true;
}

void CEcView::OnRButtonDblClk(unsigned flags, POINT point) {
    if (ForwardButtonToZplot(ZplotPipeline::Button::kRight, true, flags, point)) return;
    if (Modes().Depth(Mode::CvFit) > 0) return;
    // Withdraws the redraw request that a left double click makes.
    g_bRedrawRequest = 0;
}

// Returns 1 on every path, even when nothing used the wheel.
int CEcView::OnMouseWheel(unsigned flags, short delta, POINT point) {
    CEcDoc& doc = *m_pDoc;
    if (Is3DPlotLive()) {
        if (m_pZplot->MouseWheel(delta, point.x, point.y, flags)) RedrawZplot();
        return 1;
    }
    if (ProbeInputLive()) {
        ProbeWheel(delta);
        return 1;
    }
    if (ThreeAxisPlot(doc)) {
        // The step is only recorded here, and the repaint is requested afterwards so that it finds
        // both fields set.
        m_impPlot3D->m_bWheelRequest = 1;
        m_impPlot3D->m_nWheelDelta = delta;
        ViewsOf(doc).UpdateAllViews();
    }
    return 1;
}
