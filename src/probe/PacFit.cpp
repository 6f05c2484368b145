/*
 * Simulates and fits probe approach curves, the tip current against its distance from an
 * insulating or conducting substrate. The command takes the document's probe settings through the
 * dialog, then either writes a theoretical curve as a new data set or fits the acquired points.
 * The fit searches one variable only, the contact position, because the best far current for each
 * trial position follows in closed form. Simulation and fit share one curve helper, and both end
 * by copying the setup to the data and refreshing the views.
 */
#include "app/DisplayFields.h"
#include "probe/PacFit.h"

#include <algorithm>
#include <cmath>

#include "app/DocDataSet.h"
#include "app/DocProbeState.h"
#include "app/DocViews.h"
#include "platform/Ui.h"
#include "results/ApproachCurves.h"

namespace {

constexpr const char* kCaption = "Probe Approach Curve Simulation and Fitting";
constexpr const char* kSubstrateOptions[] = {"Insulator", "Conductor"};
constexpr int kSubstrateIds[] = {201, 202};
using R = ParamRow<CPacFit>;

// clang-format off
const R kRows[] = {
    {.label = "Dimensionless Current",              .id = 438,  .kind = FieldKind::Check,   .i = &CPacFit::m_bDimensionless, .order = 1, .initial = 1},
    {.label = "Tip Radius (um): ",                  .id = 1046, .kind = FieldKind::Decimal, .f = &CPacFit::m_fTipRadius,     .order = 2, .lo = 0.01,  .hi = 500,  .initial = 5},
    {.label = "Tip RG Ratio: ",                     .id = 1047, .kind = FieldKind::Decimal, .f = &CPacFit::m_fTipRg,         .order = 3, .lo = 1.1,   .hi = 10,   .initial = 5},
    {.label = "Current at Infinit Dist io (A) :  ", .id = 1110, .kind = FieldKind::Decimal, .f = &CPacFit::m_fCurrentInf,    .order = 4, .lo = 1e-12, .hi = 1e-7, .initial = 1e-9},
    {.label = "Substrate",                          .id = 201,  .kind = FieldKind::Radio,   .i = &CPacFit::m_iSubstrate,     .order = 5, .initial = 0, .options = kSubstrateOptions, .optionIds = kSubstrateIds},
};
// clang-format on

// The tip's sheath sets how much mediator reaches it from behind: the curve is RG's own.
double Curve(int substrate, double L, double rg)
{
    return substrate ? ApproachConductor(L, rg) : ApproachInsulator(L, rg);
}

// Least squares of io for a fixed contact z: the model is linear in io.
double BestCurrent(const float* z, const float* i, int n, double radius, int substrate, double rg, double z0,
                   double* residual)
{
    // For curve f and reading i the squared error is syy - 2 io sfy + io² sff, least at io = sfy /
    // sff, so three sums from one pass give both the current and its residual.
    double sfy = 0, sff = 0, syy = 0;
    for (int k = 0; k < n; ++k) {
        // The floor of 0.01 radii keeps a trial contact at or before a point from giving the curve
        // a zero or negative distance.
        const double L = std::max((z0 - z[k]) / radius, 0.01);
        const double f = Curve(substrate, L, rg);
        sfy += f * i[k];
        sff += f * f;
        syy += double(i[k]) * i[k];
    }
    const double io = sff > 0 ? sfy / sff : 0;
    *residual = syy - 2 * io * sfy + io * io * sff;
    return io;
}

}  // namespace

CPacFit::CPacFit() : CParamDialog(827, kCaption, 200, 130)
{
    Lay(*this, ParamTable<CPacFit>{827, kCaption, 200, 130, kRows});
}

PacCurve TheoreticalPacCurve(int substrate, double rg, int points)
{
    PacCurve c;
    for (int k = 0; k < points; ++k) {
        // The first point falls on 0.01 and the last on 10; the max() keeps a single point from
        // dividing 0 by 0.
        const double L = 0.01 + (10.0 - 0.01) * k / std::max(points - 1, 1);
        c.x.push_back(float(L));
        c.y.push_back(float(Curve(substrate, L, rg)));
    }
    return c;
}

PacFitResult FitPacCurve(const float* z, const float* i, int n, double radius, int substrate, double rg)
{
    PacFitResult r;
    // The negated comparisons also refuse NaN, which `radius <= 0` would let through.
    if (!z || !i || n < 3 || !(radius > 0) || !(rg > 1) || !std::isfinite(rg)) return r;
    double zMax = -1e30;
    for (int k = 0; k < n; ++k)
        if (std::isfinite(z[k])) zMax = std::max(zMax, double(z[k]));
    // Still at its starting value, zMax shows that no z was finite.
    if (!(zMax > -1e30)) return r;
    // The contact lies beyond the last point: scan, then narrow by golden sections.
    double best = zMax, bestRes = 1e300;
    // The scan reaches 10 radii past the last point in steps of radius / 40: 0.125 µm for a 5 µm
    // tip.
    for (int k = 0; k <= 400; ++k) {
        const double z0 = zMax + radius * 10.0 * k / 400;
        double res = 0;
        BestCurrent(z, i, n, radius, substrate, rg, z0, &res);
        // A NaN residual fails this test, so it can't become the best.
        if (res < bestRes) bestRes = res, best = z0;
    }
    // The bracket spans one scan step to each side, but does not start before the last measured
    // point.
    double a = std::max(zMax, best - radius / 40), b = best + radius / 40;
    const double g = (std::sqrt(5.0) - 1) / 2;
    // Each round keeps 0.618 of the bracket, so 80 rounds shrink it to the limit of double
    // precision.
    for (int k = 0; k < 80; ++k) {
        const double c = b - g * (b - a), d = a + g * (b - a);
        double rc = 0, rd = 0;
        BestCurrent(z, i, n, radius, substrate, rg, c, &rc);
        BestCurrent(z, i, n, radius, substrate, rg, d, &rd);
        if (rc < rd) b = d;
        else a = c;
    }
    r.contactZ = (a + b) / 2;
    r.currentInf = BestCurrent(z, i, n, radius, substrate, rg, r.contactZ, &r.residual);
    r.ok = std::isfinite(r.currentInf) && std::isfinite(r.contactZ);
    return r;
}

void RunPacCurveCommand(CEcDoc& doc, int fit)
{
    DocProbeState& probe = ProbeStateOf(doc);
    DocDataSet& set = DataSetOf(doc);
    CPacFit dlg;
    dlg.m_bDimensionless = probe.m_bPacDimensionless;
    dlg.m_fTipRadius = probe.m_fPacTipRadius;
    dlg.m_fTipRg = probe.m_fPacTipRg;
    dlg.m_fCurrentInf = probe.m_fPacCurrentInf;
    dlg.m_iSubstrate = probe.m_iPacSubstrate;
    // Cancel leaves before anything is copied back, so the document keeps its old settings.
    if (CurrentUi().DoModal(dlg) != IDOK) return;
    probe.m_bPacDimensionless = dlg.m_bDimensionless;
    probe.m_fPacTipRadius = dlg.m_fTipRadius;
    probe.m_fPacTipRg = dlg.m_fTipRg;
    probe.m_fPacCurrentInf = dlg.m_fCurrentInf;
    probe.m_iPacSubstrate = dlg.m_iSubstrate;
    EcParamBlock& s = set.NextRunParams(SetupWriter::DataDescribed);
    if (!set.AcqX() || !set.AcqY()) return;
    if (fit) {
        const int n = s.PointCount;
        // The fitted curve is stored behind the n readings, so 300 points need room for 600.
        if (n < 3 || 2 * n > set.Capacity()) return;
        const PacFitResult r = FitPacCurve(set.AcqX(), set.AcqY(), n, probe.m_fPacTipRadius,
                                           probe.m_iPacSubstrate, probe.m_fPacTipRg);
        if (!r.ok) return;
        probe.m_fPacCurrentInf = float(r.currentInf);
        probe.m_fPacOffset = float(r.contactZ);
        // The fitted curve at the measured distances, behind the data.
        const DocDataSet::StoredValues out = set.ValuesBesideData();
        float* const x = out.x;
        float* const y = out.y;
        for (int k = 0; k < n; ++k) {
            // The same floor as in the fit, so the stored curve is the one whose residual was
            // minimised.
            const double L = std::max((r.contactZ - x[k]) / probe.m_fPacTipRadius, 0.01);
            x[n + k] = x[k];
            y[n + k] = float(r.currentInf * Curve(probe.m_iPacSubstrate, L, probe.m_fPacTipRg));
        }
        Disp::FittedData(s) = 1;
    } else {
        const PacCurve c = TheoreticalPacCurve(probe.m_iPacSubstrate, probe.m_fPacTipRg);
        const int n = std::min(int(c.x.size()), set.Capacity());
        // In absolute form distances scale with the radius and currents with the far current: L =
        // 10 at 12.5 µm becomes 125 µm.
        const double xs = probe.m_bPacDimensionless ? 1.0 : probe.m_fPacTipRadius;
        const double ys = probe.m_bPacDimensionless ? 1.0 : probe.m_fPacCurrentInf;
        set.StampNewDataSet();
        const DocDataSet::StoredValues out = set.NewStoredValues();
        for (int k = 0; k < n; ++k) {
            out.x[k] = float(c.x[size_t(k)] * xs);
            out.y[k] = float(c.y[size_t(k)] * ys);
        }
        s.PointCount = n;
        s.SourceExperiment = 0;
        Disp::SimulatedData(s) = 1;
        Disp::FittedData(s) = 0;
        // The shown range is reset to the whole new curve, since the old range belonged to other
        // data.
        Disp::FirstShownPoint(s) = 0;
        Disp::ShownEnd(s) = n;
    }
    set.CopySetupToData();
    set.PrepareDisplayData();
    ViewsOf(doc).UpdateAllViews();
}
