// Manual results: the release stages of the gestures, the measurement on the displayed
// range, the circle through three impedance points and the result texts on the page.
#include <algorithm>
#include <cmath>
#include <string>

#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/Globals.h"
#include "plot/EcView.h"
#include "plot/interact/InteractTable.h"
#include "plot/interact/PeakFit.h"
#include "plot/interact/ViewInputDraw.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"

using namespace Interact;

namespace {

// The result lines at the right of the page, one text line apart.
class ResultLines {
public:
    // Prepares the context and measures the line height, which Room and Put depend on. The
    // negative viewport height makes y grow upward, so later lines have smaller y.
    ResultLines(CEcView& v, DrawContext& dc) : m_v(v), m_dc(dc) {
        dc.SetViewportExt(v.m_nPageWidth, -v.m_nPageHeight);
        dc.SetTextColor(g_crResults);
        dc.SetTextAlign(TA_LEFT | TA_TOP);
        const TextMetrics tm = dc.GetTextMetrics();
        v.m_nReadoutY = tm.height + tm.externalLeading;
    }
    // Room for three and a half more lines above the bottom of the plot area.
    bool Room() const {
        const float h = float(m_v.m_nReadoutY);
        return 3.5f * h <= 9500.0f - h * m_v.m_fTextLine;
    }
    // The line counter lives in the view, so the results of later gestures continue below earlier
    // ones. A step above 1 leaves a gap after the line.
    void Put(const std::string& text, float step = 1.0f) {
        m_dc.TextOut(8000, 9500 - int(float(m_v.m_nReadoutY) * m_v.m_fTextLine), text);
        m_v.m_fTextLine += step;
    }

private:
    CEcView& m_v;
    DrawContext& m_dc;
};

}  // namespace

// Runs when the mouse button is released. m_nMarkLines counts the finished gestures and decides
// whether this one ends the first or the second line; once the technique has enough of them,
// MeasureManualResult does the calculation and the texts are written.
void CEcView::ManualResultsRelease(DrawContext& dc, int x, int y) {
    const CEcDoc& doc = *m_pDoc;
    const int tech = DataSetOf(doc).m_data.TechniqueId;
    if (tech == TechniqueId::Impedance) {
        ImpedanceCircleRelease(dc, x, y);
        return;
    }
    if (m_nMarkLines == 0) {
        m_ptAnchorEnd = {x, y};
        // Inverting the drag line a second time erases it; the final line is then drawn from the
        // same anchor.
        InvertLine(dc, m_ptLast, m_ptAnchor);
        // A line without width has no slope. The gesture is dropped uncounted, so the user can
        // drag again.
        if (x == m_ptAnchor.x) return;
        InvertLine(dc, {x, y}, m_ptAnchor);
    } else {
        m_ptCross = {x, y};
        InvertLine(dc, m_ptLast, m_ptAnchor2);
        // For Tafel the release point only gives the potential to read at, so no line is drawn and
        // a plain click is enough.
        if (tech != TechniqueId::Tafel) {
            if (x == m_ptAnchor2.x) return;
            InvertLine(dc, {x, y}, m_ptAnchor2);
        }
    }
    ++m_nMarkLines;
    if (tech == TechniqueId::Tafel) {
        if (m_nMarkLines < 2) return;  // the second gesture gives the evaluation point
        // Going back to 1 keeps the fitted range, so the next gesture reads the same line at
        // another potential.
        m_nMarkLines = 1;
    }
    if (tech == TechniqueId::Tafel || tech == TechniqueId::Ca || tech == TechniqueId::Cc) {
        m_bResultShown = 1;
        if (!MeasureManualResult()) return;
        if (m_nMarkLines == 2) InvertLine(dc, m_ptCross, m_ptAnchor2);
        ResultLines out(*this, dc);
        if (!out.Room()) {
            MessageBeep(0);
            return;
        }
        out.Put(Format(kSlope, FormatExponent(m_fSlope, 4).c_str()));
        out.Put(Format(kIntercept, FormatExponent(m_fIntercept, 4).c_str()));
        out.Put(Format(kCorrelation, double(m_fCorrelation)), 1.5f);
        return;
    }
    if (DataSetOf(doc).m_data.PeakShape == 2 && m_nMarkLines < 2) return;  // the upper line follows
    m_bResultShown = 1;
    // A height of 0 counts as a successful measurement but left no marks behind, so nothing is
    // drawn or written.
    if (!MeasureManualResult() || m_fPeakCurrent == 0) return;
    if (m_nMarkLines == 2) InvertLine(dc, m_ptCross, m_ptAnchor2);
    if (m_nMarkLines == 3) InvertLine(dc, m_ptAnchor3End, m_ptAnchor3);
    WriteResultTexts(dc);
}

void CEcView::WriteResultTexts(DrawContext& dc) {
    const EcParamBlock& d = DataSetOf(*m_pDoc).m_data;
    ResultLines out(*this, dc);
    if (!out.Room()) {
        MessageBeep(0);
        return;
    }
    const bool any = g_bReportPeakPotential || g_bReportPeakCurrent || g_bReportPeakArea;
    if (m_nMarkLines == 3) {
        if (g_bReportPeakPotential) out.Put(Format(kWaveE, double(m_fPeakPos)));
        if (g_bReportPeakCurrent) out.Put(Format(kWaveI, FormatExponent(m_fPeakCurrent, 3).c_str()));
        if (any) m_fTextLine += 0.5f;
        return;
    }
    if (m_nMarkLines != 2) return;
    const int tech = d.TechniqueId;
    if (g_bReportPeakPotential) out.Put(Format(kPeakE, double(m_fPeakPos)));
    if (g_bReportHalfPeakPotential) out.Put(Format(kHalfE, double(m_fPeakHalfPos)));
    if (g_bReportPeakCurrent)
        out.Put(Format(tech == TechniqueId::Psa ? kPeakIPerV : kPeakI,
                       FormatExponent(m_fPeakCurrent, 3).c_str()));
    if (g_bReportPeakArea) {
        const char* unit = "VA";
        float a = m_fPeakArea;
        // For example, 2e-6 A V at 0.1 V/s gives 2e-5 C.
        if (tech == TechniqueId::Cv || tech == TechniqueId::Lsv) {
            // The area in A V over the scan rate in V/s is a charge.
            if (d.ScanRate != 0 && std::isfinite(d.ScanRate)) a /= d.ScanRate;
            unit = "C";
        } else if (tech == TechniqueId::AmperometricIt || tech == TechniqueId::Dpa ||
                   tech == TechniqueId::Ddpa || tech == TechniqueId::MultiStep ||
                   tech == TechniqueId::Ipad) {
            // These techniques plot current against time, so the area is already a charge.
            unit = "C";
        } else if (tech == TechniqueId::Psa) {
            // The ordinate is s/V, and its area over a potential axis leaves s.
            unit = "s";
        }
        if (d.PeakShape == 0) out.Put(Format(kPeakArea, FormatExponent(a, 3).c_str(), unit));
        if (d.PeakShape == 1) out.Put(Format(kHalfArea, FormatExponent(a, 3).c_str(), unit));
    }
    if (any) m_fTextLine += 0.5f;
}

// Collects one point per click and, at the third, fits and draws the circle. It borrows the anchor
// points of the line gestures as storage, which works because impedance data never reach the line
// branch.
void CEcView::ImpedanceCircleRelease(DrawContext& dc, int x, int y) {
    POINT* slots[3] = {&m_ptCross, &m_ptAnchor3, &m_ptAnchor3End};
    // Keeps the index inside the three slots whatever the counter holds.
    const int k = std::clamp(m_nCirclePoints, 0, 2);
    *slots[k] = {x, y};
    DrawCross(dc, {x, y}, 100);
    if (++m_nCirclePoints < 3) return;
    // Reset before the fit, so the next click starts a new set of three even when this one has no
    // circle.
    m_nCirclePoints = 0;
    FitCircleThroughPoints();
    // Done before the test for a finite radius, so the crosses are inverted for collinear points
    // too.
    for (POINT* p : slots) InvertCross(dc, *p, 100);
    if (!std::isfinite(m_fCircleR)) {
        MessageBeep(0);  // three points on a line have no circle
        return;
    }
    // R2_NOT inverts the pixels under the curve; the former mode is put back after the loop.
    const int rop = dc.SetROP2(R2_NOT);
    bool drawing = false;
    for (int i = 0; i < 360; ++i) {
        const double t = i / 360.0 * 3.1415926 * 2;
        const float px = float(m_fCircleX0 + m_fCircleR * std::cos(t));
        const float py = float(m_fCircleY0 + m_fCircleR * std::sin(t));
        // The lower bound for y is 0, not the axis minimum, so just the arc above the real axis is
        // drawn. With the centre at (50, -10) and radius 30 it spans x from about 21.7 to 78.3.
        const bool shown = px >= m_autoAxes.xMin && px <= m_autoAxes.xMax && py >= 0 &&
                           py <= m_autoAxes.yMax;
        if (!shown) {
            // Lifts the pen: the next visible point starts with MoveTo, so no chord joins two
            // separate arcs.
            drawing = false;
            continue;
        }
        m_ptLast = {DataToLogicalX(px), DataToLogicalY(py)};
        if (drawing) dc.LineTo(m_ptLast.x, m_ptLast.y);
        else dc.MoveTo(m_ptLast.x, m_ptLast.y);
        drawing = true;
    }
    dc.SetROP2(rop);
    ResultLines out(*this, dc);
    out.Put(Format(kCircleOrigin, double(m_fCircleX0), double(m_fCircleY0)));
    out.Put(Format(kDiameter, 2.0 * double(m_fCircleR)));
    out.Put(Format(kXLeft, double(m_fCircleXLeft)));
    out.Put(Format(kXRight, double(m_fCircleXRight)));
    out.Put(Format(kYMax, double(m_fCircleYMax)), 2.0f);
}

// Subtracting the circle equation of the first point from those of the other two cancels the
// squared unknowns and leaves two linear equations in x0 and y0. For (0,0), (1,1) and (2,0): g =
// 2, C = 2, D = 2, h = 4, den = -4, which gives the centre (1,0) and r = 1.
void CEcView::FitCircleThroughPoints() {
    const float a = LogicalToDataX(m_ptCross.x), b = LogicalToDataY(m_ptCross.y);
    const float c = LogicalToDataX(m_ptAnchor3.x), d = LogicalToDataY(m_ptAnchor3.y);
    const float e = LogicalToDataX(m_ptAnchor3End.x), f = LogicalToDataY(m_ptAnchor3End.y);
    const float g = c * c - a * a + d * d - b * b;
    const float D = 2 * d - 2 * b, h = 2 * e - 2 * a, C = 2 * c - 2 * a;
    const float den = C != 0 ? (2 * f - 2 * b) - D * h / C : 0.0f;
    // NAN carries on into the radius, and the caller recognizes a missing circle by it.
    const float y0 = den != 0 ? ((e * e - a * a + f * f - b * b) - g * h / C) / den : NAN;
    const float x0 = C != 0 ? (g - D * y0) / C : NAN;
    const float r = std::sqrt((a - x0) * (a - x0) + (b - y0) * (b - y0));
    m_fCircleX0 = x0, m_fCircleY0 = y0, m_fCircleR = r, m_fCircleYMax = y0 + r;
    m_fCircleXLeft = m_fCircleXRight = 0;
    if (!std::isfinite(r)) return;
    // Crossings with y = 0 exist only if the circle reaches that line; otherwise both stay 0. With
    // y0 = -3 and r = 5 they lie 4 to each side of x0.
    if (y0 + r >= 0 && y0 - r <= 0) {
        // When the circle just touches the line, rounding can make the difference slightly
        // negative; max keeps the root from giving NaN.
        const float s = std::sqrt(std::max(0.0f, r * r - y0 * y0));
        m_fCircleXLeft = x0 - s, m_fCircleXRight = x0 + s;
    }
}

// Copies the displayed points into a CPeakFit, hands it the gestures in data units and takes over
// its results. Returns 1 when a fit was made and 0 after a message or a failed fit.
int CEcView::MeasureManualResult() {
    CEcDoc& doc = *m_pDoc;
    DocDataSet& set = DataSetOf(doc);
    const EcParamBlock& d = set.m_data;
    const long first = std::max(0, Disp::FirstShownPoint(d));
    // The end is exclusive and capped at the allocated size, so the copy below stays inside the
    // arrays.
    const long end = std::min<long>(Disp::ShownEnd(d), set.m_nCapacity);
    CPeakFit fit(first, end);
    fit.sign = g_bCathodicPositive;
    fit.technique = d.TechniqueId;
    fit.points = d.PointCount;
    // At most half the capacity, so two steps of this length fit into the data.
    fit.stepPoints = std::clamp(Disp::PointsPerStep(d), 0, set.m_nCapacity / 2);
    fit.peakShape = d.PeakShape;
    fit.peakPolarity = Disp::PeakChoice2(set.m_setup);
    fit.scanDirection = d.InitPN;
    fit.increment = d.IncrE;
    fit.x1 = LogicalToDataX(m_ptAnchor.x), fit.y1 = LogicalToDataY(m_ptAnchor.y);
    fit.x2 = LogicalToDataX(m_ptAnchorEnd.x), fit.y2 = LogicalToDataY(m_ptAnchorEnd.y);
    fit.x3 = LogicalToDataX(m_ptAnchor2.x), fit.y3 = LogicalToDataY(m_ptAnchor2.y);
    fit.x4 = LogicalToDataX(m_ptCross.x), fit.y4 = LogicalToDataY(m_ptCross.y);
    const float y1 = fit.y1, y2 = fit.y2;
    // The side of zero on which the line lies tells which potential step is meant. A line that
    // crosses or touches zero matches neither, and Ca and Cc then stop with a message.
    const bool above = y1 > 0 && y2 > 0, below = y1 < 0 && y2 < 0;
    switch (d.TechniqueId) {
    case TechniqueId::Cv:
        // The sweep direction alternates segment by segment.
        if (Disp::FirstShownSegment(d) % 2 == 0) fit.scanDirection = 1 - d.InitPN;
        break;
    case TechniqueId::Ca:
        if (!above && !below) return ShowPlotMessage(3), 0;
        // With InitPN = 0, a line above zero selects step 1 and one below it step 2; InitPN = 1
        // swaps them.
        fit.step = above ? (int(d.InitPN) == 0 ? 1 : 2) : (int(d.InitPN) == 1 ? 1 : 2);
        break;
    case TechniqueId::Cc: {
        if (!above && !below) return ShowPlotMessage(3), 0;
        const bool falls = d.FinalE < d.InitE, rises = d.FinalE > d.InitE;
        int s = above ? (falls ? 1 : rises ? 2 : 0) : (falls ? 2 : rises ? 1 : 0);
        // The other sign convention swaps the steps, 1 to 2 and 2 to 1, while 0, for equal
        // potentials, is left alone.
        if (!g_bCathodicPositive && s) s = 3 - s;
        fit.step = s;
        break;
    }
    default: break;
    }
    // The second step needs a second segment. The count is compared as a float, so 1.1 separates 1
    // from 2 with some tolerance.
    if ((d.TechniqueId == TechniqueId::Ca || d.TechniqueId == TechniqueId::Cc) && fit.step == 2 &&
        Disp::Segments(d) < 1.1f)
        return ShowPlotMessage(2), 0;
    if (end > first) {
        // Point first goes to element 0 of the fit's arrays.
        std::copy(set.m_pDataX.get() + first, set.m_pDataX.get() + end, fit.m_x.begin());
        std::copy(set.m_pDataY.get() + first, set.m_pDataY.get() + end, fit.m_y.begin());
    }
    if (!fit.Fit()) {
        m_bCaptured = 0;
        return 0;
    }
    m_fSlope = fit.slope, m_fIntercept = fit.intercept, m_fCorrelation = fit.correlation;
    switch (d.TechniqueId) {
    case TechniqueId::Tafel:
        ClampRangeToAxis(fit.X(fit.index4), fit.X(fit.index1), fit.X(fit.index2));
        // Replaces the intercept at 0 by the line's value at the chosen potential: slope 2 and
        // intercept 1 read at 0.5 give 2.
        m_fIntercept = fit.X(fit.index4) * fit.slope + fit.intercept;
        return 1;
    case TechniqueId::Ca:
    // Here the intercept stays the value at 0, so 0 is passed where Tafel passes its evaluation
    // point.
    case TechniqueId::Cc: ClampRangeToAxis(0, fit.X(fit.index1), fit.X(fit.index2)); return 1;
    default: break;
    }
    const float xp = fit.X(fit.peak), yp = fit.Y(fit.peak);
    switch (d.PeakShape) {
    case 0:
        // Only shape 0 has a width at half height; everything else is shared with shape 1 through
        // the fallthrough.
        m_fPeakHalfWidth = std::fabs(fit.X(fit.halfLeft) - fit.X(fit.halfRight));
        [[fallthrough]];
    case 1:
        m_fPeakPos = xp, m_fPeakHalfPos = fit.X(fit.halfLeft);
        m_fPeakCurrent = fit.height, m_fPeakArea = fit.area;
        if (fit.height != 0) {
            // The two points mark the height: the first on the baseline below the peak, the second
            // on the peak itself.
            DataToLogical(xp, yp - fit.height, 0);
            DataToLogical(xp, yp, 1);
        }
        break;
    case 2:
        m_fPeakPos = xp, m_fPeakCurrent = fit.height;
        if (fit.height != 0) {
            // For a wave the mark runs from the lower line up by the height, not from a data
            // point.
            DataToLogical(xp, fit.baselineAtPeak, 0);
            DataToLogical(xp, fit.baselineAtPeak + fit.height, 1);
        }
        break;
    default: break;
    }
    // Also reached with a height of 0, which is why the caller tests m_fPeakCurrent as well.
    return 1;
}
