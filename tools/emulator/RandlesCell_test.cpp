/*
 * Checks the cell against values computed apart from it: a table at three frequencies,
 * low-frequency limits, the space-charge line and noise statistics, then texts the parser must
 * accept or refuse. The helper Cell sets the four circuit values and leaves the rest at their
 * defaults, so a test switches on just the slope, equilibrium or noise it needs.
 */
#include "RandlesCell.h"

#include <gtest/gtest.h>

#include <cmath>

using emu::RandlesCell;
using emu::RandlesParams;

namespace {
RandlesParams Cell(double rs, double rct, double cdl, double sigma = 0)
{
    RandlesParams p;
    p.rs = rs;
    p.rct = rct;
    p.cdl = cdl;
    p.sigma = sigma;
    return p;
}
}  // namespace

TEST(RandlesCell, ImpedanceMatchesTheCircuitAtFrequenciesTheSynthesiserProduces)
{
    // Rs 100, Rct 1 k, Cdl 1 uF, values worked out by hand from the circuit.
    struct Case {
        double hz, re, im;
    };
    // At 999.868 Hz wC is 6.28236e-3 S beside 1/Rct = 1e-3 S; inverting 1e-3 + 6.28236e-3 j gives
    // 24.711 - 155.243 j, and Rs brings the real part to 124.711.
    const Case cases[] = {{999.868, 124.711, -155.243}, {99.9868, 817.010, -450.451}, {9.99868, 1096.07, -62.5766}};
    const RandlesCell cell(Cell(100, 1000, 1e-6));
    for (const Case& c : cases) {
        const std::complex<double> z = cell.Impedance(c.hz, 0);
        EXPECT_NEAR(z.real(), c.re, 1e-5 * std::abs(z)) << c.hz;
        EXPECT_NEAR(z.imag(), c.im, 1e-5 * std::abs(z)) << c.hz;
    }
    // The limits: the solution resistance at high frequency, Rs + Rct at low.
    EXPECT_NEAR(cell.Impedance(1e9, 0).real(), 100, 1e-3);
    EXPECT_NEAR(cell.Impedance(1e-6, 0).real(), 1100, 1e-3);
}

TEST(RandlesCell, DiffusionGivesTheFortyFiveDegreeLineAndBlocksDirectCurrent)
{
    // At low frequency Z' = Rs + Rct + s/sqrt(w), -Z'' = s/sqrt(w) + 2 s^2 C: a line of
    // slope 1 in the Nyquist plane, offset by Rs + Rct - 2 s^2 C.
    const double sigma = 200, c = 1e-6;
    // With s = 200, s/sqrt(w) is about 798 ohm at 0.01 Hz and larger at 0.001 Hz, so diffusion
    // dominates; the 1% tolerance is about 8 ohm at the first.
    RandlesCell cell(Cell(10, 50, c, sigma));
    for (double hz : {0.01, 0.001}) {
        const std::complex<double> z = cell.Impedance(hz, 0);
        const double w = 2 * M_PI * hz;
        EXPECT_NEAR(z.real(), 60 + sigma / std::sqrt(w), 0.01 * sigma / std::sqrt(w)) << hz;
        EXPECT_NEAR(-z.imag(), sigma / std::sqrt(w) + 2 * sigma * sigma * c, 0.01 * sigma / std::sqrt(w)) << hz;
    }
    EXPECT_EQ(cell.DcCurrent(0.3), 0);
    // Without diffusion the DC path is Rs + Rct from the equilibrium potential.
    RandlesParams p = Cell(100, 1000, 1e-6);
    p.equilibrium = 0.2;
    RandlesCell dc(p);
    // 0.11 V either side of equilibrium across 1100 ohm is 0.1 mA, anodic above and cathodic
    // below.
    EXPECT_NEAR(dc.DcCurrent(0.31), 1e-4, 1e-12);
    EXPECT_NEAR(dc.DcCurrent(0.09), -1e-4, 1e-12);
    EXPECT_EQ(dc.RestPotential(), 0.2);
}

TEST(RandlesCell, SpaceChargeCapacitanceFollowsItsLineAboveTheFlatBand)
{
    // Rct of 1e9 ohm makes charge transfer negligible, so the reactance shows the capacitance
    // alone. Cdl of 5 uF lies well away from the 1 to 0.71 uF the slope gives, which tells the two
    // branches apart.
    RandlesParams p = Cell(100, 1e9, 5e-6);
    p.slope = 2e12;
    p.flatBand = -0.5;
    const RandlesCell cell(p);
    for (double e : {0.0, 0.25, 0.5}) {
        const double cs = cell.Capacitance(e);
        EXPECT_NEAR(1 / (cs * cs), 2e12 * (e + 0.5), 1e-6 * 2e12) << e;
        // What an impedance measurement at 1 kHz reads back as the series capacitance.
        const double hz = 999.868;
        const double z2 = cell.Impedance(hz, e).imag();
        EXPECT_NEAR(-1 / (2 * M_PI * hz * z2), cs, 1e-4 * cs) << e;
    }
    // The flat-band potential itself still belongs to the fixed Cdl.
    EXPECT_EQ(cell.Capacitance(-0.5), 5e-6);
    EXPECT_EQ(cell.Capacitance(-0.8), 5e-6);
}

TEST(RandlesCell, NoiseIsSeededAndOfTheGivenSize)
{
    RandlesParams p = Cell(100, 1000, 1e-6);
    p.noiseAmps = 1e-6;
    p.noiseSeed = 7;
    // Each cell owns its generator, so equal seeds give equal draws as long as both are called
    // once per turn.
    RandlesCell a(p), b(p);
    double sum = 0, squares = 0;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        const double x = a.ConversionNoise();
        EXPECT_EQ(x, b.ConversionNoise());
        sum += x;
        squares += x * x;
    }
    // The mean of 20000 draws scatters by 1e-6 / sqrt(20000), about 7e-9, so 3e-8 leaves roughly
    // four standard errors.
    EXPECT_NEAR(sum / n, 0, 3e-8);
    EXPECT_NEAR(std::sqrt(squares / n), 1e-6, 3e-8);
    EXPECT_EQ(RandlesCell(Cell(1, 1, 1)).ConversionNoise(), 0);
}

TEST(RandlesCell, CommandLineCircuitIsReadOrRefusedWithAReason)
{
    RandlesParams p;
    std::string why;
    ASSERT_TRUE(emu::ParseRandlesCircuit("Rs=100,Rct=1000,Cdl=1e-6", &p, &why)) << why;
    EXPECT_EQ(p.rs, 100);
    EXPECT_EQ(p.rct, 1000);
    EXPECT_EQ(p.cdl, 1e-6);
    EXPECT_EQ(p.sigma, 0);
    EXPECT_EQ(p.slope, 0);
    ASSERT_TRUE(emu::ParseRandlesCircuit("Rs=100,Rct=1e9,Cdl=1e-6,sigma=30,a=2e12,Efb=-0.5", &p, &why)) << why;
    EXPECT_EQ(p.sigma, 30);
    EXPECT_EQ(p.slope, 2e12);
    EXPECT_EQ(p.flatBand, -0.5);
    const char* bad[] = {"",          "Rs=100,Rct=1000",          "Rs=100,Rct=1000,Cdl=1e-6,",
                         "Rs=1,Rct=1,Cdl=x", "Rs=1,Rct=1,Cdl=1,L=2", "Rs=1,Rct=1,Cdl=1,a=1",
                         "Rs=-1,Rct=1,Cdl=1", "Rs=1,Rct=0,Cdl=1",     "Rs=1,Rct=1,Cdl=0",
                         "Rs=1,Rct=1,Cdl=1,sigma=-2", "Rs=1,Rct=1,Cdl=1,a=0,Efb=0", "Rs=1,Rct=inf,Cdl=1",
                         "Rs=1,Rct=1,Cdl=nan", "Rs=1 ,Rct=1,Cdl=1"};
    for (const char* text : bad) {
        RandlesParams q;
        q.rs = 42;
        // Cleared so a reason left from an earlier text cannot pass for this one.
        why.clear();
        EXPECT_FALSE(emu::ParseRandlesCircuit(text, &q, &why)) << text;
        EXPECT_FALSE(why.empty()) << text;
        EXPECT_EQ(q.rs, 42) << text;  // untouched
    }
}
