// Result panel blocks of chronoamperometry and chronocoulometry (Cottrell and Anson lines per
// step), bulk electrolysis (charge and end or residual current), impedance - potential
// (Mott-Schottky line and flat-band potential), noise statistics and the CV fit constants.
#include <algorithm>
#include <cmath>

#include "app/DocDataSet.h"
#include "app/DisplayFields.h"
#include "app/DocPlotState.h"
#include "app/Globals.h"
#include "kernels/DataProc.h"
#include "plot/AxisMath.h"
#include "plot/EcView.h"
#include "plot/ViewTextColumn.h"
#include "plot/ViewTexts.h"
#include "platform/TextFormat.h"
#include "results/Derive.h"
#include "results/PerArea.h"
#include "catalogue/DisplayFormNames.h"
#include "catalogue/TechniqueId.h"

namespace {

// Points per step; 0 when the data have no step structure (one step over every point).
long PointsPerStep(const EcParamBlock& d) {
    return Disp::PointsPerStep(d) >= 1 ? Disp::PointsPerStep(d) : 0;
}

}  // namespace

void StepForm(PanelPass& p, EcParamBlock& stepSet) {
    CDataProc& q = p.proc;
    if (!p.printing) {
        // The document derives the same form from its acquisition arrays.
        EcParamBlock setup = DataSetOf(p.doc).m_setup;
        Disp::DisplayForm(setup) = StepTimeForm::AgainstRootTime;
        // The form shows the first two steps alone, and the pass reads no further: deriving
        // the rest copied every later step into the work arrays (on a long record at 1 ms,
        // a copy as long as the file's read).
        const long pps = PointsPerStep(setup);
        const long extent = pps > 0 ? std::min(q.Length(), 2 * pps) : q.Length();
        Derive::DisplayInto(DataSetOf(p.doc), setup, stepSet, q.m_pX, q.m_pY, extent);
        p.x = q.m_pX, p.y = q.m_pY;
        return;
    }
    const EcParamBlock& d = p.d;
    if (Disp::DisplayForm(d) != StepTimeForm::AgainstTime) return;
    // A printed set is put into Cottrell or Anson form from its shown values.
    const long n = std::clamp<long>(d.PointCount, 0, std::min(p.stored, q.Length()));
    const long pps = PointsPerStep(d);
    const long m = pps > 0 ? std::min(n, pps) : n;
    const bool two = pps > 0 && Disp::Segments(d) > 1.1 && pps <= n;
    const float tau = pps > 0 && pps <= n ? p.x[pps - 1] : 0.0f;
    float* X = q.m_pX;
    float* Y = q.m_pY;
    std::copy(p.x, p.x + n, X);
    std::copy(p.y, p.y + n, Y);
    p.x = X, p.y = Y;
    const bool ca = d.TechniqueId == TechniqueId::Ca;
    for (long i = 0; i < m; ++i) X[i] = ca ? 1 / std::sqrt(X[i]) : std::sqrt(X[i]);
    if (!two) return;
    const float yEnd = Y[pps - 1];
    for (long i = pps; i < std::min(n, 2 * pps); ++i) {
        const float t = X[i];
        if (ca) {
            X[i] = 1 / std::sqrt(t - tau) - 1 / std::sqrt(t);
        } else {
            X[i] = std::sqrt(tau) + std::sqrt(t - tau) - std::sqrt(t);
            Y[i] = Y[i] - yEnd;
        }
    }
}

void StepMarkers(PanelPass& p) {
    CEcView& v = p.view;
    const EcParamBlock& d = p.d;
    const long n = std::clamp<long>(d.PointCount, 0, std::min(p.stored, p.proc.Length()));
    const long pps = PointsPerStep(d);
    p.steps = pps > 0 && Disp::Segments(d) >= 1.1 ? 2 : 1;
    for (int s = 0; s < p.steps; ++s) {
        const long len = pps > 0 ? pps : n;
        long a = len * 2 / 10 + s * len;
        long b = std::min((s + 1) * len, n);
        a = std::min(a, b);
        p.CopyToWork(a, b);
        p.proc.LinearRegression(int(a), int(b));
        v.m_fSlope = p.stepSlope[s] = p.proc.m_fSlope;
        v.m_fIntercept = p.stepIntercept[s] = p.proc.m_fIntercept;
        v.m_fCorrelation = p.stepCorrelation[s] = p.proc.m_fCorrCoef;
        if (Disp::DisplayForm(DataSetOf(p.doc).m_setup) == StepTimeForm::AgainstRootTime && v.m_bBaselineOption && b > a)
            p.col.DrawFittedLine(0, p.x[a], p.x[b - 1]);
    }
}

void StepTexts(PanelPass& p) {
    CEcView& v = p.view;
    // The document's Cottrell or Anson line is fitted to the stored values; a printed record's
    // to its shown ones. Either way the line is given in the units of the drawn curve.
    const float scale = p.printing ? 1.0f : p.area.SignalFactor();
    const StepLineUnits units =
        StepLineUnitsOf(p.d.TechniqueId, ChainOf(p.d), p.area.SignalPerArea());
    for (int s = 0; s < p.steps && s < 2; ++s) {
        const std::string slope = v.FormatExponent(p.stepSlope[s] * scale, 3) + " " + units.slope;
        const std::string intercept = v.FormatExponent(p.stepIntercept[s] * scale, 3) + " " + units.intercept;
        p.col.Note(s == 0 ? ViewTexts::kForward : ViewTexts::kReverse);
        p.col.Note(Format(ViewTexts::kSlope, slope.c_str()));
        p.col.Note(Format(ViewTexts::kIntercept, intercept.c_str()));
        p.col.Note(Format(ViewTexts::kCorrelation, double(p.stepCorrelation[s])), 1.5f);
    }
}

void ChargeTexts(PanelPass& p) {
    CEcView& v = p.view;
    const EcParamBlock& d = p.d;
    // The drawn data set's own charge and current: charge in points 0..N-1, current in N..2N-1.
    const long n = d.PointCount;
    if (n < 1 || !p.acqY || 2 * n > p.acqStored) return;
    p.col.Note(Format(ViewTexts::kTotalCharge, v.FormatExponent(p.acqY[n - 1], 4).c_str()));
    if (d.PreelectrolysisTime < 1e-5)
        p.col.Note(Format(ViewTexts::kEndCurrent, v.FormatExponent(p.acqY[2 * n - 1], 4).c_str()));
    else
        p.col.Note(
            Format(ViewTexts::kResidueCurrent, v.FormatExponent(d.ElectrolysisResult, 4).c_str()));
}

void MottSchottkyMarkers(PanelPass& p) {
    CEcView& v = p.view;
    const long n = std::clamp<long>(p.d.PointCount, 0, std::min(p.stored, p.proc.Length()));
    p.CopyToWork(0, n);
    p.proc.LinearRegression(0, int(n));
    v.m_fSlope = p.proc.m_fSlope;
    v.m_fIntercept = p.proc.m_fIntercept;
    v.m_fCorrelation = p.proc.m_fCorrCoef;
    if (n < 1) return;
    const float x0 = p.x[0], x1 = p.x[n - 1];
    p.col.DrawFittedLine(x0, x0, x1);
    // Where the line crosses zero; a flat line crosses nowhere.
    const float y0 = v.m_fSlope * x0 + v.m_fIntercept, y1 = v.m_fSlope * x1 + v.m_fIntercept;
    const float ufb = y1 != y0 ? x0 - y0 * (x1 - x0) / (y1 - y0) : 0.0f;
    p.flatBandShown = y1 != y0 && std::isfinite(ufb);
    if (p.flatBandShown) v.m_fIntercept = ufb;
    p.flatBand = ufb;
}

void MottSchottkyTexts(PanelPass& p) {
    CEcView& v = p.view;
    p.col.Note(Format(ViewTexts::kSlope, v.FormatExponent(v.m_fSlope, 3).c_str()));
    if (p.flatBandShown) p.col.Note(Format(ViewTexts::kFlatBand, double(p.flatBand)));
    p.col.Note(Format(ViewTexts::kCorrelation, double(v.m_fCorrelation)), 1.5f);
}

void NoiseBlock(PanelPass& p) {
    const EcParamBlock& s = DataSetOf(p.doc).m_setup;
    const EcParamBlock& d = p.d;
    const long n = std::clamp<long>(s.PointCount, 0, p.acqStored);
    long start = 0, end = n;
    if (Disp::XFreeze(s) && s.SampleInterval != 0) {
        const double a = double(Disp::XMin(s)) / s.SampleInterval;
        const double b = double(Disp::XMax(s)) / s.SampleInterval;
        // The frozen window stays within the record.
        start = long(std::clamp(a, 0.0, double(n)));
        end = long(std::clamp(b, 0.0, double(n)));
        if (end - start < 3) start = 0, end = n;
    }
    const long m = end - start;
    if (m < 2 || !p.acqY) return;
    auto stats = [&](long offset, float& mean, float& sd) {
        double sum = 0;
        for (long i = start; i < end; ++i) sum += p.acqY[offset + i];
        mean = float(sum / double(m));
        double sq = 0;
        for (long i = start; i < end; ++i) sq += (p.acqY[offset + i] - mean) * (p.acqY[offset + i] - mean);
        sd = float(std::sqrt(sq / double(m - 1)));
    };
    float mean1 = 0, sd1 = 0, mean2 = 0, sd2 = 0;
    stats(0, mean1, sd1);
    const int choice = Disp::MeasurementMode(d);
    if (choice == 2 && 2 * n <= p.acqStored) stats(n, mean2, sd2);
    p.dc.SetTextColor(g_crResults);
    p.dc.SetTextAlign(TA_LEFT | TA_TOP);
    p.col.MeasureLine();
    p.view.m_fLineIndex += 1;
    TextColumn& col = p.col;
    switch (choice) {
    case 0:
        col.Note(Format(ViewTexts::kNoiseIMean, double(mean1)));
        col.Note(Format(ViewTexts::kNoiseIDev, double(sd1)));
        break;
    case 1:
        col.Note(Format(ViewTexts::kNoiseEMean, double(mean1)));
        col.Note(Format(ViewTexts::kNoiseEDev, double(sd1)));
        break;
    case 2:
        col.Note(Format(ViewTexts::kNoiseIMean, double(mean1)));
        col.Note(Format(ViewTexts::kNoiseIDev, double(sd1)));
        p.view.m_fLineIndex += 1;
        col.Note(Format(ViewTexts::kNoiseEMean, double(mean2)));
        col.Note(Format(ViewTexts::kNoiseEDev, double(sd2)));
        p.view.m_fLineIndex += 1;
        col.Note(Format(ViewTexts::kNoiseResistance, double(sd2 / sd1)));
        break;
    default: break;
    }
}

void CvFitConstants(PanelPass& p) {
    CEcView& v = p.view;
    const CEcDoc& doc = p.doc;
    const DocPlotState& plot = PlotStateOf(doc);
    const DocPlotState::CvFitResults& r = plot.m_cvFitResults;
    float counter = v.m_fLineIndex;
    int x = 8000;
    // The constants fill a column to the page foot and continue in a new column; the view's
    // line index itself stays where it was.
    auto line = [&](const std::string& text, bool fixed) {
        p.dc.SetTextColor(fixed ? plot.m_crFitFixed : plot.m_crFitNormal);
        p.dc.TextOut(x, 9500 - int(float(v.m_nLineHeight) * counter), text);
        counter += 1;
        if (float(v.m_nLineHeight) * counter > 9000) {
            counter = v.m_fLineIndex;
            x += 1000;
        }
    };
    auto trimmed = [](std::string s) {
        axismath::TrimExponent(s);
        return s;
    };
    const int count = std::clamp(r.reactionCount, 0, 14);
    for (int i = 1; i <= count; ++i) {
        const DocPlotState::CvFitReaction& q = r.reactions[i - 1];
        const bool transfer = q.kind < 3;
        const char* rate = transfer ? (q.rateFixed ? ViewTexts::kFitKoFixed : ViewTexts::kFitKo)
                                    : (q.rateFixed ? ViewTexts::kFitKfFixed : ViewTexts::kFitKf);
        line(Format(rate, i, double(q.rate)), q.rateFixed);
        if (q.second == 1e-8f) {
            line(ViewTexts::kFitUndecided, true);
        } else {
            const char* second =
                transfer ? (q.secondFixed ? ViewTexts::kFitEoFixed : ViewTexts::kFitEo)
                         : (q.secondFixed ? ViewTexts::kFitKbFixed : ViewTexts::kFitKb);
            line(trimmed(Format(second, i, double(q.second))), q.secondFixed);
        }
        if (transfer)
            line(trimmed(Format(q.alphaFixed ? ViewTexts::kFitAlphaFixed : ViewTexts::kFitAlpha, i,
                                double(q.alpha))),
                 q.alphaFixed);
    }
    if (!r.capacitanceOff)
        line(trimmed(Format(r.capacitanceFixed ? ViewTexts::kFitCapacitanceFixed
                                               : ViewTexts::kFitCapacitance,
                            double(r.capacitance))),
             r.capacitanceFixed);
}
