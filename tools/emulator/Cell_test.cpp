#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <string>
#include <utility>
#include <vector>

#include "Cell.h"

namespace {

struct Peaks {
    double epc = 0, ipc = 0, epa = 0, ipa = 0;
};

// A staircase CV from +0.3 to -0.3 V and back; the cathodic peak current is measured above
// the charging baseline of the first 100 mV, the anodic one above the cathodic branch's end.
Peaks RunCv(double rate, double step = 0.0001)
{
    emu::CellParams p;
    emu::Cell cell(p);
    const double dt = step / rate;
    std::vector<double> e, i;
    double x = 0.3;
    for (int dir = -1, k = 0; k < 2 * 6000; ++k) {
        e.push_back(x);
        i.push_back(cell.Step(dt, x));
        x += dir * step;
        if (x < -0.3 - 1e-9) {
            x = -0.3 + (-0.3 - x);
            dir = 1;
        }
    }
    Peaks r;
    // Baseline: the mean current of the first 100 mV (charging only).
    double base = 0;
    int nb = 1000;
    for (int k = 0; k < nb; ++k) base += i[size_t(k)];
    base /= nb;
    for (size_t k = 0; k < 6000; ++k)
        if (i[k] - base > r.ipc) {
            r.ipc = i[k] - base;
            r.epc = e[k];
        }
    for (size_t k = 6000; k < i.size(); ++k)
        if (-i[k] > r.ipa) {
            r.ipa = -i[k];
            r.epa = e[k];
        }
    return r;
}

double RandlesSevcik(double v)
{
    const double F = 96485.33212, R = 8.314462618, T = 298.15;
    return 0.4463 * F * 0.0707 * 1e-6 * std::sqrt(F * v * 1e-5 / (R * T));
}

}  // namespace

TEST(Cell, ReversibleCvPeaks)
{
    for (double v : {0.1, 1.0}) {
        Peaks p = RunCv(v);
        double dEp = p.epa - p.epc;
        EXPECT_GT(dEp, 0.057) << v;
        EXPECT_LT(dEp, 0.061 + (v > 0.5 ? 0.002 : 0)) << v;
        EXPECT_NEAR((p.epa + p.epc) / 2, 0.0, 0.002) << v;
        EXPECT_NEAR(p.ipc / RandlesSevcik(v), 1.0, 0.03) << v;
    }
}

// nFAC*sqrt(D/pi) of the default cell (A s^1/2).
const double kCottrell = 96485.33212 * 0.0707 * 1e-6 * std::sqrt(1e-5 / 3.14159265358979);

TEST(Cell, CottrellCurrentOfEverySample)
{
    // The mean current over each 1 ms sample (as the converters integrate it) against the
    // exact mean of nFAC sqrt(D / pi t) over the same interval.
    emu::Cell cell{emu::CellParams()};
    cell.Step(1e-3, 0.3);
    const double dt = 1e-3;
    double worstFrom2 = 0, worstFrom10 = 0;
    for (int k = 1; k <= 1000; ++k) {
        const double before = cell.PassedCharge();
        cell.Step(dt, -0.3);
        const double mean = (cell.PassedCharge() - before) / dt;
        const double exact = 2 * kCottrell * (std::sqrt(k * dt) - std::sqrt((k - 1) * dt)) / dt;
        const double error = std::fabs(mean / exact - 1);
        if (k >= 2) worstFrom2 = std::max(worstFrom2, error);
        if (k >= 10) worstFrom10 = std::max(worstFrom10, error);
    }
    EXPECT_LT(worstFrom2, 0.01);
    EXPECT_LT(worstFrom10, 0.002);
}

TEST(Cell, AnsonPlotOfAStep)
{
    // Q against sqrt(t) over 0.1 .. 1 s: slope 2nFAC sqrt(D / pi), intercept the double
    // layer's charge Cdl A dE.
    emu::CellParams p;
    emu::Cell cell(p);
    cell.Step(1e-3, 0.25);
    const double start = cell.PassedCharge();
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    int m = 0;
    for (int k = 1; k <= 1000; ++k) {
        cell.Step(1e-3, -0.3);
        if (k < 100) continue;
        const double x = std::sqrt(k * 1e-3), y = cell.PassedCharge() - start;
        sx += x, sy += y, sxx += x * x, sxy += x * y, ++m;
    }
    const double slope = (m * sxy - sx * sy) / (m * sxx - sx * sx);
    const double intercept = (sy - slope * sx) / m;
    EXPECT_NEAR(slope / (2 * kCottrell), 1.0, 0.005);
    EXPECT_NEAR(intercept / (p.capacitance * p.area * 0.55), 1.0, 0.01);
}

TEST(Cell, OpenCircuitRelaxesAfterAStep)
{
    // After a 1 s step where O is reduced at the diffusion limit, the cell is switched off:
    // C_O(0, tau + s) / C* = 1 - (2 / pi) atan(sqrt(tau / s)) and the reading is the Nernst
    // potential of the surface.
    emu::CellParams p;
    emu::Cell cell(p);
    EXPECT_EQ(cell.OpenCircuitPotential(), p.restPotential);  // O only: the rest potential
    cell.Step(1e-3, 0.25);
    cell.AdvanceTo(1.001, -0.3);
    const double rtf = 8.314462618 * 298.15 / 96485.33212;
    for (double s : {0.05, 0.1, 0.5, 1.0, 5.0, 10.0}) {
        cell.IdleTo(1.001 + s);
        EXPECT_EQ(cell.Current(), 0);
        const double c = 1 - 2 / 3.14159265358979 * std::atan(std::sqrt(1.0 / s));
        EXPECT_NEAR(cell.OpenCircuitPotential(), rtf * std::log(c / (1 - c)), 0.002) << s;
    }
    // Long after, O has come back to the surface and the rest potential holds again.
    cell.IdleTo(1e9);
    EXPECT_EQ(cell.OpenCircuitPotential(), p.restPotential);
}

TEST(Cell, StirredCellDepletes)
{
    emu::CellParams p;
    p.area = 1;
    p.volume = 1;
    p.layer = 1e-3;
    emu::Cell cell(p);
    double i0 = 0, i = 0;
    for (int k = 0; k < 4000; ++k) {
        i = cell.Step(0.1, -0.3);
        if (k == 10) i0 = i;
    }
    EXPECT_LT(i / i0, 0.05);
    EXPECT_NEAR(cell.Charge(), 96485.33212 * 1e-6, 0.0965 * 0.05);
    EXPECT_LT(cell.BulkOxidised(), 0.05e-6);
}

TEST(Cell, NonsenseInputsLeaveTheCellIntact)
{
    emu::Cell cell{emu::CellParams()};
    cell.Step(1e-3, 0.3);
    double before = cell.Current();
    EXPECT_EQ(cell.Step(NAN, 0.1), before);
    EXPECT_EQ(cell.Step(1e-3, INFINITY), before);
    EXPECT_TRUE(std::isfinite(cell.Step(1e-3, 50)));
}

TEST(Cell, SmallSignalImpedanceMatchesTheCellDrivenByASine)
{
    // The couple at equilibrium (both halves 0.5 mM at the formal potential), a 5 mV sine on
    // top, the current's fundamental against the potential's after the start has died away.
    emu::CellParams p;
    p.oxidised = p.reduced = 0.5e-6;
    for (double hz : {1.0, 100.0}) {
        emu::Cell cell(p);
        const int perPeriod = 2000, settle = 12, measured = 4;
        const double dt = 1 / hz / perPeriod, w = 2 * 3.14159265358979 * hz;
        std::complex<double> e(0), i(0);
        for (int k = 1; k <= (settle + measured) * perPeriod; ++k) {
            const double theta = w * k * dt;
            const double applied = 0.005 * std::sin(theta);
            const double amps = -cell.Step(dt, applied);  // anodic positive
            if (k > settle * perPeriod) {
                e += applied * std::polar(1.0, -theta);
                i += amps * std::polar(1.0, -theta);
            }
        }
        const std::complex<double> expected = cell.SmallSignalImpedance(hz, 0);
        EXPECT_LT(std::abs(e / i - expected), 0.02 * std::abs(expected)) << hz << " Hz: " << e / i << " vs " << expected;
    }
    // Without the reduced half at the surface there is no faradaic path: the double layer
    // alone.
    emu::CellParams blocked;
    blocked.reduced = 0;
    const std::complex<double> z = emu::Cell(blocked).SmallSignalImpedance(1000, 0.8);
    EXPECT_NEAR(z.real(), blocked.resistance, 0.01);
    EXPECT_NEAR(-1 / (2 * 3.14159265358979 * 1000 * z.imag()), blocked.capacitance * blocked.area, 1e-9);
}

namespace {

// The cathodic peak of a linear sweep from +0.3 V over `span` volts at `rate` V/s: its height
// above zero and its potential.
std::pair<double, double> LsvPeak(const emu::CellParams& p, double rate, double span = 0.8)
{
    emu::Cell cell(p);
    const double step = 0.0005, dt = step / rate;
    double best = 0, at = 0;
    for (double x = 0.3; x > 0.3 - span; x -= step) {
        const double i = cell.Step(dt, x);
        if (i > best) best = i, at = x;
    }
    return {best, at};
}

}  // namespace

TEST(Cell, SlowElectronTransferGivesTheIrreversiblePeak)
{
    // A totally irreversible wave (k0 / sqrt(D f v) far below 1e-3): the peak current is
    // 0.4958 nFAC sqrt(alpha f v D), and the peak moves by ln 10 / (2 alpha f) per decade of
    // scan rate.
    const double F = 96485.33212, R = 8.314462618, T = 298.15, f = F / (R * T);
    emu::CellParams p;
    p.capacitance = 0;  // the bare faradaic current
    p.rateConstant = 1e-6;
    for (double alpha : {0.3, 0.5, 0.7}) {
        p.transfer = alpha;
        const auto [ip1, ep1] = LsvPeak(p, 0.1, 1.4);
        const auto [ip2, ep2] = LsvPeak(p, 1.0, 1.4);
        EXPECT_NEAR(ip1 / (0.4958 * F * p.area * 1e-6 * std::sqrt(alpha * f * 0.1 * 1e-5)), 1.0, 0.03) << alpha;
        EXPECT_NEAR(ep1 - ep2, std::log(10.0) / (2 * alpha * f), 0.004) << alpha;
        // Ep = E0 - (1/(alpha f)) (0.780 + ln(sqrt(D alpha f v) / k0)).
        const double ep = -(0.780 + std::log(std::sqrt(1e-5 * alpha * f * 0.1) / 1e-6)) / (alpha * f);
        EXPECT_NEAR(ep1, ep, 0.003) << alpha;
    }
    // A fast couple is the reversible one.
    emu::CellParams fast;
    fast.capacitance = 0;
    fast.rateConstant = 100;
    emu::CellParams reversible = fast;
    reversible.rateConstant = 0;
    EXPECT_NEAR(LsvPeak(fast, 0.1).first / LsvPeak(reversible, 0.1).first, 1.0, 0.002);
}

TEST(Cell, ChargeTransferResistanceJoinsTheSmallSignalImpedance)
{
    // At E0 with only O in the bulk, the surface holds half of each form: i0 = nFAk0 C/2 and
    // Rct = RT / (nF i0). At high frequency the double layer shorts the couple; below it the
    // real part rises to Rs + Rct plus the Warburg part.
    const double F = 96485.33212, R = 8.314462618, T = 298.15;
    emu::CellParams p;
    p.rateConstant = 1e-3;
    const emu::Cell slow(p);
    p.rateConstant = 0;
    const emu::Cell fast(p);
    const double rct = R * T / (F * F * p.area * 1e-3 * 0.5e-6);
    const double hz = 1e4;  // the Warburg part is small here beside Rct
    const std::complex<double> zs = slow.SmallSignalImpedance(hz, 0), zf = fast.SmallSignalImpedance(hz, 0);
    const std::complex<double> j(0, 1);
    const double w = 2 * M_PI * hz;
    const std::complex<double> warburg = 1.0 / (1.0 / (zf - p.resistance) - j * w * p.capacitance * p.area);
    const std::complex<double> expect = p.resistance + 1.0 / (j * w * p.capacitance * p.area + 1.0 / (rct + warburg));
    EXPECT_NEAR(std::abs(zs - expect) / std::abs(expect), 0, 1e-9);
}

TEST(Cell, DiffusionCellFromTheCommandLineOrARefusalWithAReason)
{
    emu::CellParams p;
    std::string why;
    ASSERT_TRUE(emu::ParseDiffusionCell("C=2.5,D=7.6e-6,E0=0.2,n=2,k0=0.01,alpha=0.4,A=0.02,Ru=50,Cdl=2e-5", &p, &why))
        << why;
    EXPECT_DOUBLE_EQ(p.oxidised, 2.5e-6);  // mol/cm^3
    EXPECT_DOUBLE_EQ(p.diffusion, 7.6e-6);
    EXPECT_DOUBLE_EQ(p.formalPotential, 0.2);
    EXPECT_DOUBLE_EQ(p.restPotential, 0.45);  // as far positive of E0 as the default cell
    EXPECT_EQ(p.electrons, 2);
    EXPECT_DOUBLE_EQ(p.rateConstant, 0.01);
    EXPECT_DOUBLE_EQ(p.transfer, 0.4);
    EXPECT_DOUBLE_EQ(p.area, 0.02);
    EXPECT_DOUBLE_EQ(p.resistance, 50);
    EXPECT_DOUBLE_EQ(p.capacitance, 2e-5);
    // Values left out keep the defaults; an empty list is the default cell; C=0 is a blank.
    emu::CellParams q;
    ASSERT_TRUE(emu::ParseDiffusionCell("C=0", &q, &why)) << why;
    EXPECT_EQ(q.oxidised, 0);
    EXPECT_EQ(q.diffusion, emu::CellParams().diffusion);
    EXPECT_EQ(q.rateConstant, 0);
    ASSERT_TRUE(emu::ParseDiffusionCell("", &q, &why)) << why;

    const struct {
        const char* text;
        const char* reason;
    } bad[] = {
        {"C=-1", "C (mM) must not be negative"},
        {"D=0", "D (cm^2/s) must be above 0"},
        {"D=nan", "bad number for D"},
        {"E0=inf", "bad number for E0"},
        {"n=1.5", "n must be a whole number of electrons from 1 to 10"},
        {"n=0", "n must be a whole number of electrons from 1 to 10"},
        {"k0=-0.1", "k0 (cm/s) must be above 0"},
        {"k0=0.1,alpha=1", "alpha must lie between 0 and 1"},
        {"alpha=0.5", "alpha needs k0 (a reversible couple has none)"},
        {"A=0", "A (cm^2) must be above 0"},
        {"Ru=-5", "Ru (ohm) must not be negative"},
        {"Cdl=-1e-6", "Cdl (F/cm^2) must not be negative"},
        {"C=1,C=2", "C is given twice"},
        {"Rs=10", "unknown cell value Rs (C, D, E0, n, k0, alpha, A, Ru, Cdl)"},
        {"C=1,", "expected NAME=VALUE, got \"\""},
        {"C", "expected NAME=VALUE, got \"C\""},
        {"C=1mM", "bad number for C"},
    };
    for (const auto& b : bad) {
        emu::CellParams r;
        std::string reason;
        EXPECT_FALSE(emu::ParseDiffusionCell(b.text, &r, &reason)) << b.text;
        EXPECT_EQ(reason, b.reason) << b.text;
        EXPECT_EQ(r.oxidised, emu::CellParams().oxidised) << b.text;  // left alone
    }
}

namespace {

// The positive feedback makes up for part of Rs: the interface lags the applied potential by
// the uncompensated share of Rs times the current, exactly as a cell of only that resistance.
TEST(Cell, CompensationLeavesOnlyTheUncompensatedShareOfRs)
{
    struct Case {
        double rs, compensated, left;
    };
    // None, part, nearly all, and more than all (the loop then holds the interface at the
    // applied potential).
    for (const Case c : {Case{400, 0, 400}, Case{400, 150, 250}, Case{400, 390, 10}, Case{400, 500, 0}}) {
        SCOPED_TRACE(testing::Message() << "Rs " << c.rs << " compensated " << c.compensated);
        emu::CellParams p;
        p.resistance = c.rs;
        p.oxidised = 5e-6;
        emu::Cell compensated(p);
        compensated.SetCompensation(c.compensated);
        p.resistance = c.left;
        emu::Cell plain(p);
        const double step = 0.001, dt = step / 0.1;
        double e = 0.3, largest = 0;
        for (int k = 0; k < 600; ++k, e -= step) {
            const double i = compensated.Step(dt, e);
            ASSERT_DOUBLE_EQ(i, plain.Step(dt, e)) << e;
            // Within the double layer's charging current through what is left (under 0.1 mV).
            ASSERT_NEAR(compensated.Interface() - e, c.left * i, 1e-4) << e;
            largest = std::max(largest, std::fabs(i));
        }
        EXPECT_GT(largest, 1e-5);  // a peak's current: tens of millivolts across the whole Rs
    }
}

}  // namespace
