// Result panel blocks of Tafel data (the stored corrosion results) and of LSV data shown as
// "Linear Pol Res", "Solar Plot" or "Power - E".
#include <algorithm>
#include <cmath>

#include "app/DocAnalysis.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/Globals.h"
#include "kernels/DataProc.h"
#include "plot/EcView.h"
#include "plot/ViewTextColumn.h"
#include "plot/ViewTexts.h"
#include "platform/TextFormat.h"

void CorrosionBlock(PanelPass& p) {
    const CEcDoc& doc = p.doc;
    const DocAnalysis& analysis = AnalysisOf(doc);
    if (!analysis.m_bCorrosionResults) return;
    // Written with the colour, alignment, mapping and line height the earlier passes left.
    p.view.m_fLineIndex += 1;
    const float values[9] = {analysis.m_fCathodicTafelSlope,  analysis.m_fAnodicTafelSlope,
                             analysis.m_fCathodicIntercept,   analysis.m_fAnodicIntercept,
                             analysis.m_fLinearPolarizationR, analysis.m_fCorrosionCurrent,
                             analysis.m_fCorrRateMilYear,     analysis.m_fCorrRateAngsMin,
                             analysis.m_fCorrRateGramHour};
    // The intercepts are read on the drawn log axis: of the current per cm^2 where the curve
    // shows it so (log(i/A) - log(area)), with the unit named.
    const bool perArea = p.area.SignalPerArea() && p.area.area > 0 && std::isfinite(p.area.area);
    const float shift = perArea ? -std::log10(p.area.area) : 0.0f;
    for (int k = 0; k < 9; ++k) {
        if (values[k] == 0) continue;
        const bool intercept = k == 2 || k == 3;
        if (intercept && perArea)
            p.col.Note(Format(ViewTexts::kCorrosionInterceptsPerArea[k - 2], double(values[k] + shift)));
        else
            p.col.Note(Format(ViewTexts::kCorrosionLines[k], double(values[k])));
    }
}

namespace {

void LinearPolarisation(PanelPass& p) {
    CEcView& v = p.view;
    const long n = std::clamp<long>(p.N, 0, std::min(p.stored, p.proc.Length()));
    p.CopyToWork(0, n);
    p.proc.LinearRegression(0, int(n));
    v.m_fSlope = p.proc.m_fSlope;
    v.m_fIntercept = p.proc.m_fIntercept;
    v.m_fCorrelation = p.proc.m_fCorrCoef;
    p.MarkerMapping();
    p.col.DrawFittedLine(v.m_fXMin, v.m_fXMin, v.m_fXMax);
    p.dc.SetViewportOrg(0, v.m_nPageHeight);
    p.dc.SetViewportExt(v.m_nPageWidth, -v.m_nPageHeight);
    // The unit of the drawn curve: a printed further file's own, not the open document's.
    PolarisationNotes(v, p.col, p.x, p.y, n, p.area.SignalPerArea());
}

void SolarCell(PanelPass& p, int choice) {
    const bool power = choice == 3;
    const float* X = p.x;
    const float* Y = p.y;
    const long first = p.first, end = p.end;
    // The short-circuit current is read from the measured current in "Power - E".
    const bool acqOk = p.acqY && p.acqStored >= end;
    auto I = [&](long t) { return power ? (acqOk ? p.acqY[t] : 0.0f) : Y[t]; };
    float pmax = 0, iP = 0, eP = 0, isc = 0, voc = 0;
    bool iscFound = false, vocFound = false;
    for (long t = first; t + 1 < end; ++t) {
        if (!iscFound) {
            if (X[t] <= 0 && X[t + 1] >= 0) isc = std::fabs(I(t)), iscFound = true;
            if (X[t] >= 0 && X[t + 1] <= 0) isc = std::fabs(I(t)), iscFound = true;
        }
        if (!vocFound) {
            if (Y[t] <= 0 && Y[t + 1] >= 0 && X[t] > 0) voc = X[t], vocFound = true;
            if (Y[t] >= 0 && Y[t + 1] <= 0 && X[t] > 0) voc = X[t], vocFound = true;
        }
    }
    // A curve that starts or ends within two potential steps above 0 V reaches 0 V.
    if (!iscFound && end - first >= 2) {
        const float dx = X[first + 1] - X[first];
        if (X[first] == 0) isc = std::fabs(I(first)), iscFound = true;
        if (dx > 0 && X[first] > 0 && X[first] < 2 * dx) isc = std::fabs(I(first)), iscFound = true;
        if (X[end - 1] == 0) isc = std::fabs(I(end - 1)), iscFound = true;
        if (dx < 0 && X[end - 1] > 0 && X[end - 1] < -2 * dx)
            isc = std::fabs(I(end - 1)), iscFound = true;
    }
    if (iscFound && vocFound) {
        for (long t = first; t + 1 < end; ++t) {
            if (!(X[t] >= 0 && X[t] <= voc)) continue;
            const float pw = power ? std::fabs(Y[t]) : std::fabs(X[t] * Y[t]);
            if (pw > pmax) {
                pmax = pw;
                eP = X[t];
                iP = power ? std::fabs(Y[t] / X[t]) : std::fabs(Y[t]);
            }
        }
    }
    // The curve's currents and powers are per cm^2 when it shows them so; the short-circuit
    // current of "Power - E" is the measured one and is brought to the same unit. An area
    // that cannot divide leaves every value as measured, in A and W.
    const AreaShown& area = p.area;
    const bool perArea = area.SignalPerArea();
    const std::string amp = area.SignalUnit("A");
    const std::string watt = area.SignalUnit("W");
    const float iscShown = power && perArea ? area.Shown(isc) : isc;
    TextColumn& col = p.col;
    if (iscFound) {
        if (perArea) col.Note(Format(ViewTexts::kJsc, amp.c_str(), double(iscShown)));
        else col.Note(Format(ViewTexts::kIsc, double(isc)));
    }
    if (vocFound) col.Note(Format(ViewTexts::kVoc, double(voc)));
    col.Note(Format(ViewTexts::kPowerMaxI, amp.c_str(), double(iP)));
    col.Note(Format(ViewTexts::kPowerMaxE, double(eP)));
    col.Note(Format(ViewTexts::kPowerMax, watt.c_str(), double(pmax)));
    if (iscFound && vocFound && voc != 0 && isc != 0) {
        const float ff = pmax / voc / iscShown;
        col.Note(Format(ViewTexts::kFillFactor, double(ff)));
        // A file may carry an intensity of 0: no efficiency then.
        const float sun = Disp::Intensity(DataSetOf(p.doc).m_setup);
        if (perArea && sun > 0)
            col.Note(Format(ViewTexts::kEfficiency, double(pmax * 1000 / sun), "%"));
    }
}

}  // namespace

int LsvBlock(PanelPass& p, int choice) {
    p.dc.SetTextColor(g_crResults);
    p.dc.SetTextAlign(TA_LEFT | TA_TOP);
    p.col.MeasureLine();
    // Data of a second working electrode: the peaks of the shown curve instead.
    if (Disp::SecondChannel(DataSetOf(p.doc).m_setup)) return 0;
    if (choice == 1) {
        LinearPolarisation(p);
        return 0;
    }
    SolarCell(p, choice);
    return 1;
}
