#include <gtest/gtest.h>

#include <cmath>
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
