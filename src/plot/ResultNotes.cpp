// Result notes of the analysis plots (least-squares line, slope, intercept, correlation,
// concentration, the rotating-disk reports, polarisation resistance) and the mapping of
// data points onto the plot's line pairs that the notes and the result panel share.
#include <algorithm>
#include <cmath>

#include "app/DocAnalysis.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/Globals.h"
#include "kernels/DataProc.h"
#include "plot/EcView.h"
#include "plot/ViewPaint.h"
#include "plot/ViewTexts.h"
#include "plot/ViewTextColumn.h"
#include "platform/TextFormat.h"
#include "results/PerArea.h"

// ---- mapping ------------------------------------------------------------------------------

void CEcView::DataToLogical(float x, float y, int end) {
    // Points beyond the frame are pulled to its edge. The counter picks the slot of m_ptLine, and
    // with a count other than 1 or 2 the point is dropped. The call with `end` set advances the
    // counter, so it must come second.
    POINT p{DataToLogicalX(x), DataToLogicalY(y)};
    p.x = std::clamp(p.x, m_nPlotLeft, m_nPlotRight);
    p.y = std::clamp(p.y, m_nPlotBottom, m_nPlotTop);
    if (m_nLinePointCounter == 1 || m_nLinePointCounter == 2)
        m_ptLine[m_nLinePointCounter][end ? 1 : 0] = p;
    if (end) ++m_nLinePointCounter;
}

// Slot 2 is the fixed target and the counter stays, so a caller wanting several pairs must copy
// slot 2 away in between. A point outside the frame is stored as (0, 0), which makes DrawPair skip
// the pair.
void CEcView::DataToLogicalIfInside(float x, float y, int end) {
    const POINT p{DataToLogicalX(x), DataToLogicalY(y)};
    const bool inside = p.x >= m_nPlotLeft && p.x <= m_nPlotRight && p.y >= m_nPlotBottom &&
                        p.y <= m_nPlotTop;
    m_ptLine[2][end ? 1 : 0] = inside ? p : POINT{};
}

// Reduces three values in any order to the smallest in a and the largest in c: (3, 2, 1) becomes
// (2, 3, 1), then (2, 1, 3), then a = 1. m_fSlope and m_fIntercept must be set beforehand.
void CEcView::ClampRangeToAxis(float a, float b, float c) {
    if (b < a) std::swap(a, b);
    if (c < b) std::swap(b, c);
    if (b < a) a = b;
    a = std::max(std::min(a, m_fXMax), m_fXMin);
    c = std::max(std::min(c, m_fXMax), m_fXMin);
    // Ends beyond the Y range move along the line to the range.
    auto clip = [&](float& x, float y) {
        // With slope 2, intercept 0 and a Y maximum of 10, x = 8 gives y = 16 and moves to (5,
        // 10). Otherwise DataToLogical would clamp y alone and tilt the line.
        if (y > m_fYMax) {
            y = m_fYMax;
            x = (m_fYMax - m_fIntercept) / m_fSlope;
        }
        if (y < m_fYMin) {
            y = m_fYMin;
            x = (m_fYMin - m_fIntercept) / m_fSlope;
        }
        return y;
    };
    const float y1 = clip(a, m_fSlope * a + m_fIntercept);
    const float y2 = clip(c, m_fIntercept + m_fSlope * c);
    DataToLogical(a, y1, 0);
    DataToLogical(c, y2, 1);
}

// ---- the text column's shared steps ---------------------------------------------------------

TextColumn::TextColumn(CEcView& v, DrawContext& d) : view(v), dc(d) {}

// The height depends on the font and mapping current in dc, so this runs after both are set and
// before Y, Note or Full.
void TextColumn::MeasureLine() {
    const TextMetrics tm = dc.GetTextMetrics();
    view.m_nLineHeight = tm.height + tm.externalLeading;
}

int TextColumn::Y() const {
    // The index may be fractional, which makes the gaps: height 200 and index 2.5 give 9000.
    return 9500 - int(float(view.m_nLineHeight) * view.m_fLineIndex);
}

void TextColumn::Note(const std::string& text, float advance) {
    view.m_szLine = text;
    dc.TextOut(8000, Y(), view.m_szLine);
    view.m_fLineIndex += advance;
}

bool TextColumn::Full(float lines) const {
    // At height 200, asking for 3.5 lines reports full once the next line would start below 700.
    return float(Y()) < lines * float(view.m_nLineHeight);
}

void TextColumn::DrawPair(int k) {
    const POINT s = view.m_ptLine[k][0], e = view.m_ptLine[k][1];
    // A y of 0 marks an end that was outside the frame, so the whole pair is left out.
    if (s.y == 0 || e.y == 0) return;
    dc.MoveTo(e.x, e.y);
    dc.LineTo(s.x, s.y);
}

void TextColumn::DrawFittedLine(float a, float b, float c) {
    // ClampRangeToAxis stores through the counter, so it is set to 1 to fill slot 1 and put back
    // because the end point advances it. R2_NOT inverts the pixels, so drawing the same line twice
    // removes it; the mode stays set on return.
    const int saved = view.m_nLinePointCounter;
    view.m_nLinePointCounter = 1;
    view.ClampRangeToAxis(a, b, c);
    dc.SetROP2(R2_NOT);
    DrawPair(1);
    view.m_nLinePointCounter = saved;
}

// Selects the pen and font for the object's lifetime; the destructor puts the former ones back, on
// early returns too. The scaling works on a copy, so g_lfResults does not grow from paint to
// paint.
ResultTools::ResultTools(CEcView& view, DrawContext& d) : dc(d) {
    penBefore = dc.SelectPen(LogPen{PS_SOLID, 1, RGB(0, 0, 0)});
    LogFont lf = g_lfResults;
    lf.height *= view.m_nFontScale;
    lf.width *= view.m_nFontScale;
    fontBefore = dc.SelectFont(lf);
}

ResultTools::~ResultTools() {
    dc.SelectPen(penBefore);
    dc.SelectFont(fontBefore);
}

// Takes the first neighbouring pair that changes sign or touches zero and returns the x of the
// smaller |y|, without interpolating: y of -3 and 1 at x of 0.1 and 0.2 give 0.2. With no such
// pair it returns 0 and leaves e alone.
int ZeroCrossing(const float* x, const float* y, long n, float& e) {
    for (long k = 0; k + 1 < n; ++k) {
        if ((y[k] >= 0 && y[k + 1] <= 0) || (y[k] <= 0 && y[k + 1] >= 0)) {
            e = std::fabs(y[k + 1]) < std::fabs(y[k]) ? x[k + 1] : x[k];
            return 1;
        }
    }
    return 0;
}

void PolarisationNotes(CEcView& view, TextColumn& col, const float* x, const float* y,
                       long n, bool density) {
    float e = 0;
    if (ZeroCrossing(x, y, n, e)) col.Note(Format(ViewTexts::kZeroCurrentE, double(e)));
    float r = std::fabs(view.m_fSlope);
    r = r > 0 ? 1 / r : 1e20f;
    // From here m_fSlope holds the resistance, the reciprocal of the slope's magnitude, so the
    // fitted line must already be drawn.
    view.m_fSlope = r;
    const std::string num = view.FormatAuto(r);
    if (density)
        col.Note(Format(ViewTexts::kPolarRArea, num.c_str(), UnitTimesArea("ohm").c_str()));
    else col.Note(Format(ViewTexts::kPolarR, num.c_str()));
    view.m_fCorrelation = std::fabs(view.m_fCorrelation);
    col.Note(Format(ViewTexts::kCorrelation, double(view.m_fCorrelation)), 1.5f);
}

bool PolarisationPerArea(const CEcDoc& doc) {
    return ShownQuantityOf(DataSetOf(doc).m_setup).area.PerArea();
}

// ---- result notes ---------------------------------------------------------------------------

namespace {

// The least-squares line through the origin over all points: slope = Sxy / Sxx and the
// correlation of the uncentred sums (what zero points appended without end would give).
void ThroughOrigin(const float* x, const float* y, long n, float& slope, float& corr) {
    slope = corr = 0;
    // Fewer than three points, or x values that are all zero, leave both results at 0. The points
    // (1, 2), (2, 4), (3, 6) give sxx 14, sxy 28 and syy 56: slope 2, correlation 1.
    if (n < 3) return;
    double sxx = 0, syy = 0, sxy = 0;
    for (long i = 0; i < n; ++i) {
        sxx += double(x[i]) * x[i];
        syy += double(y[i]) * y[i];
        sxy += double(x[i]) * y[i];
    }
    if (sxx == 0) return;
    slope = float(sxy / sxx);
    const double d = std::sqrt(sxx * syy);
    corr = d != 0 ? float(sxy / d) : 0.0f;
}

// The rotating-disk report of a Levich (3) or Koutecky-Levich (4) plot.
void RotatingDiskReport(CEcView& view, TextColumn& col, const CEcDoc& doc, int type) {
    const DocAnalysis& analysis = AnalysisOf(doc);
    const float F = 96485.0f;
    const float pi = 3.1415925f;
    const float dmm = analysis.m_fPeakParamDiameter;
    // The divisions turn a diameter in mm into a radius in cm: 3 mm gives an area of about 0.0707.
    // The concentration is divided by 1000 here and multiplied back when printed.
    float A = pi * (dmm / 2 / 10) * (dmm / 2 / 10);
    float C = analysis.m_fPeakParamConcentration / 1000;
    float nu = analysis.m_fPeakParamViscosity;
    float n = analysis.m_fPeakParamElectrons;
    float D = analysis.m_fPeakParamDiffusion;
    const float S = view.m_fSlope;
    const float d23 = std::pow(D, 0.666666f);
    const float nu16 = std::pow(nu, -0.1666666f);
    const int param = analysis.m_iPeakParamReportParam;
    // Both branches solve 0.62 n F A C D^(2/3) nu^(-1/6) for the one quantity `param` picks. It
    // equals the slope for type 3 and the slope's reciprocal for type 4; the other four quantities
    // stay as entered.
    if (type == 3) {
        view.m_fLineIndex += 2.5f;
        switch (param) {
        case 0: C = S / (0.62f * n * F * A * d23 * nu16); break;
        case 1: A = S / (0.62f * n * F * C * d23 * nu16); break;
        case 2: {
            const float x = S / (0.62f * n * F * A * C * d23);
            // Here x is nu^(-1/6), hence the inverse sixth power; in the other branch x is
            // nu^(1/6).
            nu = 1 / (x * x * x * x * x * x);
            break;
        }
        case 3: n = S / (0.62f * F * A * C * d23 * nu16); break;
        case 4: D = std::pow(S / (0.62f * n * F * A * C * nu16), 1.5f); break;
        default: break;
        }
    } else {
        // Without a positive intercept neither the line nor its gap is added.
        if (view.m_fIntercept > 0) {
            col.Note(Format(ViewTexts::kKineticCurrent, double(1 / view.m_fIntercept)), 0);
            view.m_fLineIndex += 2;
        }
        switch (param) {
        case 0: C = 1 / (S * 0.62f * n * F * A * d23 * nu16); break;
        case 1: A = 1 / (S * 0.62f * n * F * C * d23 * nu16); break;
        case 2: {
            const float x = S * 0.62f * n * F * A * C * d23;
            nu = x * x * x * x * x * x;
            break;
        }
        case 3: n = 1 / (S * 0.62f * F * A * C * d23 * nu16); break;
        case 4: D = 1 / std::pow(S * 0.62f * n * F * A * C * nu16, 1.5f); break;
        default: break;
        }
    }
    // The lambdas capture by reference, so they print the value just solved.
    auto noteN = [&] {
        col.Note(Format(param == 3 ? ViewTexts::kElectronNumberReported
                                   : ViewTexts::kElectronNumber,
                        double(n)));
    };
    auto noteA = [&] { col.Note(Format(ViewTexts::kElectrodeArea, double(A))); };
    auto noteD = [&] {
        const std::string num = view.FormatAuto(D);
        col.Note(Format(ViewTexts::kDiffusion, num.c_str()));
    };
    auto noteNu = [&] { col.Note(Format(ViewTexts::kViscosity, double(nu))); };
    auto noteC = [&] { col.Note(Format(ViewTexts::kConcentrationMol, double(C * 1000))); };
    // The solved quantity is listed last; a `param` outside 0..4 lists nothing.
    switch (param) {
    case 0: noteN(), noteA(), noteD(), noteNu(), noteC(); break;
    case 1: noteN(), noteD(), noteNu(), noteC(), noteA(); break;
    case 2: noteN(), noteA(), noteD(), noteC(), noteNu(); break;
    case 3: noteA(), noteD(), noteNu(), noteC(), noteN(); break;
    case 4: noteN(), noteA(), noteNu(), noteC(), noteD(); break;
    default: break;
    }
}

}  // namespace

void CEcView::DrawResultNotes(DrawContext& dc) {
    const CEcDoc& doc = ShownDoc();
    const DocPlotState& plotState = PlotStateOf(doc);
    const DocAnalysis& analysisValues = AnalysisOf(doc);
    const DrawnData data = DrawnDataOf(doc, m_pPrintRecord);
    // The stated count is limited to the stored values, so the loops stay inside X and Y.
    const long n = std::clamp<long>(data.set->PointCount, 0, data.stored);
    const float* X = data.x;
    const float* Y = data.y;
    ResultTools tools(*this, dc);
    TextColumn col(*this, dc);
    // The Peak Parameters Plot options describe the plot that dialog made: its kind as
    // made (the dialog's setting may have changed since without a new plot), and nothing
    // of it for the lines of the other analysis plots.
    const int type = plotState.m_bPeakParamPlot ? plotState.m_iPeakParamPlotShown : -1;
    const bool throughOrigin =
        analysisValues.m_bPeakParamZeroIntercept && type != 2 && type >= 0 && type <= 4;

    // The straight line.
    if (plotState.m_bStdAdditionShown) {
        m_fSlope = analysisValues.m_fStdAddSlope;
        m_fIntercept = analysisValues.m_fStdAddIntercept;
        m_fCorrelation = analysisValues.m_fStdAddCorrelation;
    } else if (throughOrigin) {
        ThroughOrigin(X, Y, n, m_fSlope, m_fCorrelation);
        m_fIntercept = 0;
    } else {
        // At least one element is requested, even when there are no points.
        CDataProc proc(std::max(n, 1L));
        if (proc.Length() >= n && n > 0) {
            std::copy(X, X + n, proc.m_pX);
            std::copy(Y, Y + n, proc.m_pY);
        }
        proc.LinearRegression(0, int(n));
        m_fSlope = proc.m_fSlope;
        m_fIntercept = proc.m_fIntercept;
        m_fCorrelation = proc.m_fCorrCoef;
    }
    // This comes before the notes because PolarisationNotes overwrites m_fSlope and the viewport
    // extent set below changes the mapping.
    col.DrawFittedLine(m_fXMin, m_fXMin, m_fXMax);

    // The notes.
    dc.SetViewportExt(m_nPageWidth, -m_nPageHeight);
    dc.SetTextColor(g_crResults);
    dc.SetTextAlign(TA_LEFT | TA_TOP);
    col.MeasureLine();
    if (plotState.m_bSpecialPlot) {
        PolarisationNotes(*this, col, X, Y, n, PolarisationPerArea(doc));
        return;
    }
    col.Note(Format(ViewTexts::kSlope, FormatAuto(m_fSlope).c_str()));
    if (!plotState.m_bStdAdditionShown)
        col.Note(Format(ViewTexts::kIntercept, FormatAuto(m_fIntercept).c_str()));
    col.Note(Format(ViewTexts::kCorrelation, double(m_fCorrelation)), 1.5f);
    if (plotState.m_bCalibrationShown && analysisValues.m_fConcentrationResult != 0)
        col.Note(Format(ViewTexts::kConcentration,
                        FormatAuto(analysisValues.m_fConcentrationResult).c_str()),
                 1.5f);
    if (plotState.m_bStdAdditionShown)
        col.Note(Format(ViewTexts::kConcentration,
                        FormatAuto(analysisValues.m_fConcentrationResult).c_str()),
                 1.5f);
    if (analysisValues.m_bPeakParamReport && (type == 3 || type == 4))
        RotatingDiskReport(*this, col, doc, type);
}
