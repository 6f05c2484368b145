// Analysis/Special Analysis: corrosion rate from the Tafel lines of a polarisation sweep.
#include <algorithm>
#include <cmath>
#include <tuple>

#include "app/DocAnalysis.h"
#include "app/DisplayFields.h"
#include "app/DocDataSet.h"
#include "app/DocPlotState.h"
#include "app/DocRunState.h"
#include "app/DocViews.h"
#include "app/Globals.h"
#include "dataproc/AnalysisTable.h"
#include "dataproc/CorrosionDialog.h"
#include "kernels/DataProc.h"
#include "platform/TextFormat.h"
#include "platform/Ui.h"
#include "catalogue/TechniqueId.h"

using namespace CorrText;

namespace {
// A bound cut to whole millivolts, as the user reads it.
float WholeMillivolts(float x) {
    // The small nudge away from zero, a thousandth of a millivolt, repairs products that land just
    // under a whole number, such as 119.9999 for 0.12. A true fraction is still cut: 0.0129 gives
    // 0.012, and -0.0129 gives -0.012.
    return std::trunc(x * 1000.0f + (x < 0 ? -0.001f : 0.001f)) / 1000.0f;
}
}  // namespace

// clang-format off
// Rows in the order the dialog shows them; the last number of a row is its exchange order.
CCorr::CCorr(const float* potentials, const float* currents, int points)
    : Dialog(kIdCorr, kCaption, 356, 246), m_nPoints(std::max(points, 0)),
      m_pE(potentials, potentials + m_nPoints), m_pI(currents, currents + m_nPoints) {
    // A potential range: lower bound "to" upper bound on one line of its frame.
    auto range = [this](const char* group, int lowId, float* low, int lowOrder, int highId, float* high, int highOrder) {
        // The bounds share one grid row, and each takes its own exchange order, since the rows on
        // screen and the exchange run in different sequences.
        AddControl(group, -1, ControlKind::GroupBox);
        ControlDef& from = AddFloat("", lowId, low, lowOrder, -10, 10);
        from.group = group, from.gridRow = 0, from.gridCol = 0;
        ControlDef& to = AddFloat("to", highId, high, highOrder, -10, 10);
        to.group = group, to.gridRow = 0, to.gridCol = 1;
    };
    AddList("Data Segment:", kIdSegment, &m_iSegment, 10);
    AddFloat("Equilibrium Potential (V):", kIdEeq, &m_fEeq, 2, -10, 10);
    AddFloat("Tafel Slope E Range:", kIdTafelRange, &m_fTafelRange, 19, 0.02, 0.15);
    range("Cathodic Tafel Slope Potential Range", kIdCathodicLow, &m_fCathodicLow, 6, kIdCathodicHigh, &m_fCathodicHigh, 4);
    range("Anodic Tafel Slope Potential Range", kIdAnodicLow, &m_fAnodicLow, 5, kIdAnodicHigh, &m_fAnodicHigh, 3);
    AddButton("&Default Setting", kIdDefault);
    AddControl("Electrode Property", -1, ControlKind::GroupBox);
    AddFloat("Area (cm^2):", kIdArea, &m_fArea, 12, 0, 10000).group = "Electrode Property";
    AddFloat("Formular Weight:", kIdFormulaWeight, &m_fFormulaWeight, 14, 0, 1000000).group = "Electrode Property";
    AddFloat("No of Electrons:", kIdElectrons, &m_fElectrons, 15, 0, 5).group = "Electrode Property";
    AddFloat("Density (g/cm^3):", kIdDensity, &m_fDensity, 13, 0, 22).group = "Electrode Property";
    AddControl("Exchange Current Fitting", -1, ControlKind::GroupBox);
    AddCheck("Fix Anodic E Range", kIdFixAnodic, &m_bFixAnodic, 17).group = "Exchange Current Fitting";
    AddCheck("Fix Cathodic E Range", kIdFixCathodic, &m_bFixCathodic, 18).group = "Exchange Current Fitting";
    AddButton("Fit", kIdFit).group = "Exchange Current Fitting";
    AddButton("&Calculate", kIdCalculate);
    AddFloat("Cathodic Tafel Slope (1/V):", kIdCathodicSlope, &m_fCathodicSlope, 8);
    AddFloat("Anodic Tafel Slope (1/V):", kIdAnodicSlope, &m_fAnodicSlope, 7);
    AddFloat("Cathodic Intercept:", kIdCathodicIntercept, &m_fCathodicIntercept, 21);
    AddFloat("Anodic Intercept:", kIdAnodicIntercept, &m_fAnodicIntercept, 20);
    AddFloat("Linear Polarization R:", kIdPolarR, &m_fPolarR, 1);
    AddFloat("Corrosion Current (A):", kIdCorrCurrent, &m_fCorrCurrent, 9);
    AddFloat("Corr Rate (mil/year):", kIdRateMil, &m_fRateMil, 16);
    AddFloat("Corr Rate (Angs/min):", kIdRateAngstrom, &m_fRateAngstrom, 11);
    AddFloat("Corr Rate (gram/hour):", kIdRateGram, &m_fRateGram, 22);
    AddButton("OK", IDOK);
    AddButton("Cancel", IDCANCEL);
    AddButton("&Help", kIdHelp);
    // The calculated values are shown in disabled fields, so they can change only through
    // Calculate.
    for (int id : {kIdPolarR, kIdAnodicSlope, kIdCathodicSlope, kIdCorrCurrent, kIdRateAngstrom, kIdRateMil,
                   kIdAnodicIntercept, kIdCathodicIntercept, kIdRateGram})
        EnableWindow(id, false);
}
// clang-format on

void CCorr::ShowCorrError(int code) {
    MessageBeep(0);
    // Codes 1 to 5 choose their own message; any other code, such as the 0 from a failed Tafel
    // fit, reports too few points.
    ShowMessage(code >= 1 && code <= 5 ? kMessages[code] : kTooFewTafel, kError, MB_OK | MB_ICONWARNING);
}

void CCorr::Show(int id, const char* fmt, float value) { SetDlgItemText(id, Format(fmt, double(value))); }

bool CCorr::OnInitDialog() {
    ResetContent(kIdSegment);
    AddString(kIdSegment, "1");
    AddString(kIdSegment, "2");
    UpdateData(false);
    m_fEHigh = std::max(m_fE1, m_fE2), m_fELow = std::min(m_fE1, m_fE2);
    SegmentRange();
    // Defaults are proposed only when the potential and all four bounds are zero, so ranges from
    // an earlier use of the dialog are kept.
    if (m_fEeq == 0 && m_fAnodicHigh == 0 && m_fCathodicHigh == 0 && m_fAnodicLow == 0 && m_fCathodicLow == 0)
        DefaultRanges();
    return true;
}

// Sets the segment as a half-open index range, end excluded. With E1 = 0, E2 = 1 and a step of
// 0.25 there are 4 points per sweep: the first segment is 0 to 4 and the second 4 to 8, both
// limited to the points present.
void CCorr::SegmentRange() {
    // Without a potential step the whole record is one segment.
    if (m_fStep == 0) {
        // The second segment is empty in this case, which the callers notice as an end that is not
        // beyond the start.
        m_iSegStart = 0, m_iSegEnd = m_iSegment == 1 ? 0 : m_nPoints;
        return;
    }
    const float n = std::fabs(m_fE2 - m_fE1) / std::fabs(m_fStep);
    // The limit is applied while the value is still a double, because converting a number too
    // large for int would be undefined.
    const double whole = std::min(double(std::trunc(n)), double(m_nPoints));
    const double twice = std::min(double(std::trunc(2 * n)), double(m_nPoints));
    m_iSegStart = m_iSegment == 1 ? int(whole) : 0;
    m_iSegEnd = m_iSegment == 1 ? int(twice) : int(whole);
}

void CCorr::OnSelChange(int id) {
    if (id != kIdSegment || !UpdateData(true)) return;
    // A second segment needs both a second sweep and a step to find its start. Without them the
    // list is put back to the first segment and the ranges stay as they were.
    if ((m_nSegments <= 1 || m_fStep == 0) && m_iSegment == 1) {
        ShowCorrError(5);
        m_iSegment = 0;
        SetCurSel(kIdSegment, 0);
        return;
    }
    DefaultRanges();
}

void CCorr::OnCommand(int id) {
    if (id == kIdCalculate) Calculate();
    else if (id == kIdFit) OnFit();
    else if (id == kIdDefault) DefaultRanges();
    else if (id == kIdHelp) CurrentUi().ShowHelp("", 0);
}

// Takes the potential of the smallest absolute current as the equilibrium and places one Tafel
// window on each side of it. The results go to the members and to the fields, so the next
// UpdateData reads the same numbers.
void CCorr::DefaultRanges() {
    m_fEHigh = std::max(m_fE1, m_fE2), m_fELow = std::min(m_fE1, m_fE2);
    SegmentRange();
    if (m_iSegEnd <= m_iSegStart) return;
    int smallest = m_iSegStart;
    for (int k = m_iSegStart; k < m_iSegEnd; ++k)
        if (std::fabs(m_pI[k]) < std::fabs(m_pI[smallest])) smallest = k;
    if (smallest != m_iSegStart) m_iEeqIndex = smallest;
    m_fEeq = SmallestCurrentPotential();
    Show(kIdEeq, "%.3f", m_fEeq);
    const float R = m_fTafelRange;
    // The window starts 60 mV from equilibrium and is as wide as the Tafel range, cut at the
    // sweep's end. With equilibrium -0.5 and range 0.1 it is -0.66 to -0.56. Requiring 90 mV of
    // sweep leaves at least 30 mV to fit; with less, the old bounds remain.
    if (m_fELow < m_fEeq - 0.09f) {
        m_fCathodicLow = std::max(m_fEeq - (R + 0.06f), m_fELow);
        m_fCathodicHigh = m_fEeq - 0.06f;
        Show(kIdCathodicLow, "%.3f", m_fCathodicLow);
        Show(kIdCathodicHigh, "%.3f", m_fCathodicHigh);
    }
    // The mirror image on the anodic side: the same equilibrium and range give -0.44 to -0.34.
    if (m_fEHigh > m_fEeq + 0.09f) {
        m_fAnodicHigh = std::min(m_fEeq + R + 0.06f, m_fEHigh);
        m_fAnodicLow = m_fEeq + 0.06f;
        Show(kIdAnodicLow, "%.3f", m_fAnodicLow);
        Show(kIdAnodicHigh, "%.3f", m_fAnodicHigh);
    }
}

float CCorr::SmallestCurrentPotential() const {
    int smallest = m_iSegStart;
    for (int k = m_iSegStart; k < m_iSegEnd; ++k)
        if (std::fabs(m_pI[k]) < std::fabs(m_pI[smallest])) smallest = k;
    const float e = m_pE[smallest];
    // A potential this close below zero would be displayed as -0.000, so it is turned into a plain
    // zero.
    return e > -0.00051f && e < 0 ? 0.0f : e;
}

float CCorr::OnBound() const {
    // A stored potential is its step's value only to the float's rounding (a sweep summed
    // step by step drifts by more): a point within a quarter step of a bound lies on it.
    const float step = std::fabs(m_fStep);
    // A step of 0.001 gives a tolerance of 0.00025. Without a usable step, a fixed small value
    // stands in, so the comparisons still forgive rounding.
    return std::isfinite(step) && step > 0 ? step / 4 : 1e-6f;
}

// Looks at neighbouring points of the segment. A current of exactly zero counts as a change on
// either side, so a sweep that only touches zero qualifies.
bool CCorr::CurrentChangesSign() const {
    for (int k = m_iSegStart; k + 1 < m_iSegEnd; ++k)
        if ((m_pI[k] >= 0 && m_pI[k + 1] <= 0) || (m_pI[k] <= 0 && m_pI[k + 1] >= 0)) return true;
    return false;
}

// Turns the potential window from l to u into inclusive indices for either sweep direction. Rising
// through 0, 0.1, 0.2, 0.3, 0.4, 0.5 with l = 0.2 and u = 0.4 gives first = 2 and last = 4. If
// nothing is found both stay 0, a single point that FitIndexRange refuses.
void CCorr::LocateWindow(float u, float l, int& first, int& last) const {
    first = last = 0;
    if (m_iSegEnd - m_iSegStart < 3) return;
    const bool falling = m_pE[m_iSegStart + 1] > m_pE[m_iSegStart + 2];
    const float near = OnBound();
    bool firstFound = false, lastFound = false;
    for (int k = m_iSegStart; k < m_iSegEnd; ++k) {
        const float e = m_pE[k];
        // The window is entered at its upper bound on a falling sweep and at its lower bound on a
        // rising one; the other bound ends it.
        if (!firstFound && (falling ? e <= u + near : e >= l - near)) first = k, firstFound = true;
        if (!lastFound) {
            const float bound = falling ? l : u;
            // A point on the bound is included, while a point already past it means that the one
            // before was the last inside.
            if (std::fabs(e - bound) <= near)
                last = k, lastFound = true;
            else if (falling ? e < l : e > u) last = k - 1, lastFound = true;
        }
    }
    // A bound at or past the segment's end point: the window runs to that point.
    if (firstFound && !lastFound) last = m_iSegEnd - 1;
}

bool CCorr::FitIndexRange(int first, int last, int mode) {
    // The indices are recorded before the check, so a caller can still see how many points the
    // window had after a refusal. The slope and intercept then keep their earlier values.
    m_iFitLow = first, m_iFitHigh = last;
    const int count = last - first + 1;
    if (count < 3 || first < 0 || last >= m_nPoints) return false;
    CDataProc proc(count);
    if (!proc.IsValid()) return false;
    for (int k = 0; k < count; ++k) {
        const float i = m_pI[first + k];
        proc.m_pX[k] = m_pE[first + k];
        // Mode 0 fits the current itself, for the polarisation resistance; other modes fit its
        // logarithm, for a Tafel line. An exact zero has no logarithm and is entered as 1e-15,
        // which gives -15.
        proc.m_pY[k] = mode == 0 ? i : std::log10(i == 0 ? 1e-15f : std::fabs(i));
    }
    proc.LinearRegression(0, count);
    m_fFitSlope = proc.m_fSlope, m_fFitIntercept = proc.m_fIntercept, m_fFitCorr = proc.m_fCorrCoef;
    return true;
}

bool CCorr::FitWindow(float u, float l, int mode) {
    int first = 0, last = 0;
    LocateWindow(WholeMillivolts(u), WholeMillivolts(l), first, last);
    return FitIndexRange(first, last, mode);
}

float CCorr::LogCurrentAt(float u, float l, float e) {
    // A window that cannot be fitted gives 0 rather than a value from an earlier line.
    if (!FitWindow(u, l, 1)) m_fFitSlope = m_fFitIntercept = 0;
    return m_fFitSlope * e + m_fFitIntercept;
}

// Checks the ranges, fits the resistance and the Tafel lines into local variables, and only then
// updates the result members and fields. A failed fit therefore leaves the previous results on
// screen. OnOK uses the return value to decide whether the dialog may close.
bool CCorr::Calculate() {
    if (!UpdateData(true)) return false;
    m_bNoCathodic = m_bNoAnodic = 0;
    if (m_fEeq < m_fELow || m_fEeq > m_fEHigh) {
        ShowCorrError(1);
        return false;
    }
    // With just one of the two boxes ticked, the ticked branch is left out and the current comes
    // from the other line alone. With both or neither, the windows below decide.
    if (m_bFixAnodic && !m_bFixCathodic) m_bNoAnodic = 1;
    if (m_bFixCathodic && !m_bFixAnodic) m_bNoCathodic = 1;
    const float E = m_fEeq;
    // A bound typed as the sweep's end potential is inside the sweep.
    const float low = m_fELow - OnBound(), high = m_fEHigh + OnBound();
    // A cathodic window must lie below the equilibrium, inside the sweep, and span at least 10 mV.
    // One that does not is dropped instead of stopping the calculation, as long as the anodic
    // window is usable.
    if (E < m_fCathodicLow || m_fCathodicLow < low || E < m_fCathodicHigh ||
        m_fCathodicHigh < low || std::fabs(m_fCathodicHigh - m_fCathodicLow) < 0.01f)
        m_bNoCathodic = 1;
    if (m_fAnodicLow < E || m_fAnodicLow > high || m_fAnodicHigh < E || m_fAnodicHigh > high ||
        std::fabs(m_fAnodicHigh - m_fAnodicLow) < 0.01f)
        m_bNoAnodic = 1;
    if (m_bNoCathodic && m_bNoAnodic) {
        ShowCorrError(1);
        return false;
    }
    // A branch still in use has passed the limits above, so in practice this moves the bounds of a
    // dropped branch, to 2 mV inside the end of the sweep.
    for (float* b : {&m_fAnodicHigh, &m_fCathodicHigh, &m_fAnodicLow, &m_fCathodicLow}) {
        if (*b < low) *b = m_fELow + 0.002f;
        if (*b > high) *b = m_fEHigh - 0.002f;
    }
    SegmentRange();

    const bool signChange = CurrentChangesSign();
    const bool oneLine = m_bNoCathodic || m_bNoAnodic;
    // The two-line formula needs the slope where the current crosses zero. A single Tafel line
    // does not, so it may go on without a crossing.
    if (!signChange && !oneLine) {
        ShowCorrError(4);
        return false;
    }
    float polarR = m_fPolarR, s = 0;
    if (signChange) {
        int first = 0, last = 0;
        // The resistance is the inverse slope of current against potential within 10 mV on either
        // side of equilibrium: 1e-4 A/V gives 10000 ohm.
        LocateWindow(E + 0.01f, E - 0.01f, first, last);
        FitIndexRange(first, last, 0);
        // A window of under three points was not fitted and the slope is left from an earlier fit,
        // so it is cleared; the resistance then becomes the very large 1e20 instead of a division
        // by zero.
        if (m_iFitHigh - m_iFitLow + 1 < 3) m_fFitSlope = 0;
        s = std::fabs(m_fFitSlope);
        polarR = s == 0 ? 1e20f : 1 / s;
    }

    // The Tafel lines; every window needs three points before anything is shown.
    struct Line {
        float logSlope = 0, intercept = 0;
        int low = 0, high = 0;
    } cathodic, anodic;
    auto fit = [&](float a, float b, Line& line) {
        if (!FitWindow(std::max(a, b), std::min(a, b), 1)) return false;
        // The intercept is the logarithm of the current at E, not at 0 V. The fit's members are
        // copied at once because the next branch overwrites them.
        line = {m_fFitSlope, m_fFitSlope * E + m_fFitIntercept, m_iFitLow, m_iFitHigh};
        return true;
    };
    if ((!m_bNoCathodic && !fit(m_fCathodicHigh, m_fCathodicLow, cathodic)) ||
        (!m_bNoAnodic && !fit(m_fAnodicHigh, m_fAnodicLow, anodic))) {
        ShowCorrError(0);
        return false;
    }

    // Everything has succeeded by this point, so the local results can replace the old ones.
    // Without a sign change, polarR still holds the earlier resistance, and its field is not
    // rewritten.
    m_fPolarR = polarR;
    if (signChange) Show(kIdPolarR, "%.1f", m_fPolarR);
    m_fCathodicLogSlope = cathodic.logSlope, m_fAnodicLogSlope = anodic.logSlope;
    m_fCathodicSlope = std::fabs(cathodic.logSlope), m_fAnodicSlope = std::fabs(anodic.logSlope);
    m_fCathodicIntercept = cathodic.intercept, m_fAnodicIntercept = anodic.intercept;
    // A dropped branch keeps its earlier marker indices, although its slope and intercept are set
    // to zero.
    if (!m_bNoCathodic) m_iCathodicLow = cathodic.low, m_iCathodicHigh = cathodic.high;
    if (!m_bNoAnodic) m_iAnodicLow = anodic.low, m_iAnodicHigh = anodic.high;
    for (auto [id, value, left] : {std::tuple{kIdCathodicSlope, m_fCathodicSlope, m_bNoCathodic},
                                   std::tuple{kIdCathodicIntercept, m_fCathodicIntercept, m_bNoCathodic},
                                   std::tuple{kIdAnodicSlope, m_fAnodicSlope, m_bNoAnodic},
                                   std::tuple{kIdAnodicIntercept, m_fAnodicIntercept, m_bNoAnodic}})
        left ? SetDlgItemText(id, "0") : Show(id, "%.3f", value);
    if (!oneLine) {
        // The inverse slopes are volts per decade. Two slopes of 10 per volt give 0.1 each, so
        // 0.01 / (0.2 * 2.3) = 0.0217, and with s = 1e-4 the corrosion current is about 2.2e-6 A.
        const float ba = 1 / m_fAnodicSlope, bc = 1 / m_fCathodicSlope;
        m_fCorrCurrent = ba * bc / ((ba + bc) * 2.3f) * s;
    } else {
        // The one Tafel line read at the equilibrium potential, where the plot draws its
        // intercept: the sweep's first point would give the current far from it.
        const Line& line = m_bNoCathodic ? anodic : cathodic;
        // Multiplying by 2.303 turns the base-10 logarithm into a natural one: an intercept of -6
        // gives about 1e-6 A.
        m_fCorrCurrent = float(std::exp(2.303 * double(line.intercept)));
    }
    Show(kIdCorrCurrent, "%.3e", m_fCorrCurrent);

    // Area, density, formula weight and electrons all appear as divisors or factors in the rates.
    // If one is zero the rates are cleared, but the corrosion current above remains a valid
    // result.
    if (m_fArea == 0 || m_fDensity == 0 || m_fFormulaWeight == 0 || m_fElectrons == 0) {
        m_fRateMil = m_fRateAngstrom = m_fRateGram = 0;
        for (int id : {kIdRateMil, kIdRateAngstrom, kIdRateGram}) SetDlgItemText(id, "0");
        return true;
    }
    // Current density times formula weight, over charge per mole and density, is the speed at
    // which the surface recedes.
    const double v = double(m_fCorrCurrent) / m_fArea * m_fFormulaWeight /
                     (double(m_fElectrons) * kFaraday * m_fDensity);  // cm/s
    // Seconds become a year, centimetres become inches, and an inch has 1000 mil.
    m_fRateMil = float(v * 60 * 60 * 24 * 365 / 2.54 * 1000);
    // One centimetre is 1e8 angstrom, and the rate is per minute.
    m_fRateAngstrom = float(v * 60 * 1e8);
    // The mass loss uses the total current, so neither area nor density enters it.
    m_fRateGram = float(double(m_fCorrCurrent) * 60 * 60 / kFaraday / m_fElectrons * m_fFormulaWeight);
    Show(kIdRateMil, "%.3e", m_fRateMil);
    Show(kIdRateAngstrom, "%.3e", m_fRateAngstrom);
    Show(kIdRateGram, "%.3e", m_fRateGram);
    return true;
}

void CCorr::OnOK() {
    if (!Calculate()) return;
    // Marks the sweep point closest to the equilibrium potential as finally entered, which may
    // differ from the one DefaultRanges proposed. On a tie the earlier point is kept.
    int nearest = -1;
    for (int k = m_iSegStart + 1; k < m_iSegEnd; ++k)
        if (nearest < 0 || std::fabs(m_pE[k] - m_fEeq) < std::fabs(m_pE[nearest] - m_fEeq)) nearest = k;
    if (nearest >= 0) m_iEeqIndex = nearest;
    // The document receives the values as displayed.
    if (UpdateData(true)) EndDialog(IDOK);
}

void DocAnalysis::OnAnalysisSpecialanalysis(DocDataSet& set, DocPlotState& plot,
                                            const DocRunState&, DocViews& views) {
    // The count is limited to the arrays' capacity because the dialog copies that many points from
    // both of them.
    const int n = std::clamp(set.m_setup.PointCount, 0, set.m_nCapacity);
    CCorr dlg(set.AcqX(), set.AcqY(), n);
    dlg.m_iSegment = m_nCorrSegment;
    dlg.m_fE1 = set.m_data.InitE, dlg.m_fE2 = set.m_data.FinalE;
    // In a Tafel record with a return sweep, the turning point is read from the data: the first
    // point after which the potential reverses. For 0, 0.1, 0.2, 0.1 it is 0.2. SegmentRange then
    // measures one sweep from E1 to this value.
    if (set.DataParams().TechniqueId == TechniqueId::Tafel && Disp::Segments(set.DataParams()) >= 2) {
        const bool falling = set.DataParams().FinalE < set.DataParams().InitE;
        for (int i = 0; i + 1 < n; ++i)
            if (falling ? set.AcqX()[i + 1] > set.AcqX()[i] : set.AcqX()[i + 1] < set.AcqX()[i]) {
                dlg.m_fE2 = set.AcqX()[i];
                break;
            }
    }
    dlg.m_fStep = set.m_data.SampleInterval;
    dlg.m_nSegments = int(Disp::Segments(set.DataParams()));
    dlg.m_fArea = Disp::ElectrodeArea(set.m_setup);
    dlg.m_fDensity = m_fCorrDensity, dlg.m_fFormulaWeight = m_fCorrFormulaWeight;
    dlg.m_fElectrons = m_fCorrElectrons, dlg.m_fEeq = m_fCorrEeq;
    dlg.m_fAnodicHigh = m_fCorrAnodicHigh, dlg.m_fCathodicHigh = m_fCorrCathodicHigh;
    dlg.m_fAnodicLow = m_fCorrAnodicLow, dlg.m_fCathodicLow = m_fCorrCathodicLow;
    dlg.m_fTafelRange = m_fCorrTafelRange;
    dlg.m_bFixAnodic = m_bCorrFixAnodic, dlg.m_bFixCathodic = m_bCorrFixCathodic;
    dlg.m_fAnodicSlope = m_fAnodicTafelSlope, dlg.m_fCathodicSlope = m_fCathodicTafelSlope;
    dlg.m_fAnodicLogSlope = m_fAnodicGradient, dlg.m_fCathodicLogSlope = m_fCathodicGradient;
    dlg.m_fAnodicIntercept = m_fAnodicIntercept, dlg.m_fCathodicIntercept = m_fCathodicIntercept;
    dlg.m_fPolarR = m_fLinearPolarizationR, dlg.m_fCorrCurrent = m_fCorrosionCurrent;
    dlg.m_fRateMil = m_fCorrRateMilYear, dlg.m_fRateAngstrom = m_fCorrRateAngsMin;
    dlg.m_fRateGram = m_fCorrRateGramHour;
    // Everything below is reached only after OK, so Cancel leaves the document's corrosion
    // settings and results unchanged.
    if (dlg.DoModal() != IDOK) return;

    m_nCorrSegment = dlg.m_iSegment;
    m_fCorrDensity = dlg.m_fDensity, m_fCorrFormulaWeight = dlg.m_fFormulaWeight;
    m_fCorrElectrons = dlg.m_fElectrons,
    Disp::ElectrodeArea(set.NextRunParams(SetupWriter::SetupDialog)) = dlg.m_fArea;
    m_bCorrFixAnodic = dlg.m_bFixAnodic, m_bCorrFixCathodic = dlg.m_bFixCathodic;
    m_fCorrEeq = dlg.m_fEeq;
    m_fCorrAnodicHigh = dlg.m_fAnodicHigh, m_fCorrCathodicHigh = dlg.m_fCathodicHigh;
    m_fCorrAnodicLow = dlg.m_fAnodicLow, m_fCorrCathodicLow = dlg.m_fCathodicLow;
    m_fCorrTafelRange = dlg.m_fTafelRange;
    // The order is fixed: cathodic low and high, anodic low and high, then equilibrium.
    const int markers[5] = {dlg.m_iCathodicLow, dlg.m_iCathodicHigh, dlg.m_iAnodicLow, dlg.m_iAnodicHigh,
                            dlg.m_iEeqIndex};
    std::copy(markers, markers + 5, m_nCorrIndex);
    m_fAnodicTafelSlope = dlg.m_fAnodicSlope, m_fCathodicTafelSlope = dlg.m_fCathodicSlope;
    m_fAnodicGradient = dlg.m_fAnodicLogSlope, m_fCathodicGradient = dlg.m_fCathodicLogSlope;
    m_fAnodicIntercept = dlg.m_fAnodicIntercept, m_fCathodicIntercept = dlg.m_fCathodicIntercept;
    m_fLinearPolarizationR = dlg.m_fPolarR, m_fCorrosionCurrent = dlg.m_fCorrCurrent;
    m_fCorrRateMilYear = dlg.m_fRateMil, m_fCorrRateAngsMin = dlg.m_fRateAngstrom;
    m_fCorrRateGramHour = dlg.m_fRateGram;
    // Limits the display to the analysed segment, whose end index is excluded.
    Disp::FirstShownPoint(set.DataSetParams(DataSetWriter::Processing)) = dlg.m_iSegStart;
    Disp::ShownEnd(set.DataSetParams(DataSetWriter::Processing)) = dlg.m_iSegEnd;
    set.DataSetParams(DataSetWriter::Processing).PointCount = dlg.m_iSegEnd - dlg.m_iSegStart;
    plot.ClearResultMarkers();
    m_bCorrosionResults = 1;
    views.UpdateAllViews();
}
