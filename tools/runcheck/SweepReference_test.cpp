#include "SweepReference.h"

#include <gtest/gtest.h>

#include <cmath>

using runcheck::SimulateSweep;
using runcheck::SweepCell;
using runcheck::SweepProgram;
using runcheck::SweepReading;

namespace {

constexpr double kF = 96485.33212, kR = 8.314462618;

// The largest current of the readings (A) and the potential of the reading's middle (V).
SweepReading Largest(const std::vector<SweepReading>& r, double sign)
{
    SweepReading best{0, 0};
    for (size_t k = 0; k < r.size(); ++k)
        if (sign * r[k].i > sign * best.i) best = r[k];
    return best;
}

}  // namespace

// Without resistance or double layer the sweep is the textbook one: the Randles-Sevcik peak
// 0.4463 nFAC sqrt(nFvD/RT) at E°' - 1.109 RT/nF, at any rate and for two electrons.
TEST(SweepReference, LinearSweepGivesRandlesSevcik)
{
    struct Case {
        double rate;
        int electrons;
    } cases[] = {{0.01, 1}, {1, 1}, {100, 1}, {0.1, 2}};
    for (const Case& c : cases) {
        SweepCell cell;
        cell.resistance = 0;
        cell.capacitance = 0;
        cell.electrons = c.electrons;
        cell.formalPotential = 0.05;
        SweepProgram p;
        p.start = 0.35;
        p.vertices = {-0.25};
        p.rate = c.rate;
        p.reading = 0.0001;  // fine readings: the peak to a tenth of a millivolt
        const std::vector<SweepReading> r = SimulateSweep(cell, p);
        ASSERT_EQ(r.size(), 6000u);
        const double f = c.electrons * kF / (kR * cell.kelvin);
        const double rs = 0.4463 * c.electrons * kF * cell.area * cell.bulk * std::sqrt(f * c.rate * cell.diffusion);
        const SweepReading peak = Largest(r, 1);
        EXPECT_NEAR(peak.i, rs, 0.001 * rs) << c.rate << " V/s, n " << c.electrons;
        // The reading's mean lies half a reading past where it began.
        EXPECT_NEAR(peak.e - 0.00005, cell.formalPotential - 1.109 / f, 0.0002) << c.rate;
    }
}

// The double layer adds Cdl A v to the diffusion current and the resistance delays the
// peak by about ip Ru and lowers it; a cyclic sweep returns an anodic peak 2.22 RT/nF or more past the
// cathodic one.
TEST(SweepReference, CellTermsAndTheReturnSweep)
{
    SweepCell cell;
    cell.resistance = 0;
    SweepProgram p;
    p.start = 0.3;
    p.vertices = {-0.3, 0.3};
    p.rate = 1;
    const std::vector<SweepReading> bare = SimulateSweep(cell, p);
    ASSERT_EQ(bare.size(), 1200u);
    // 250 mV before E°' the couple hardly reacts yet.
    EXPECT_NEAR(bare[50].i, cell.capacitance * cell.area * p.rate, 0.02 * cell.capacitance * cell.area);
    const double rt = kR * cell.kelvin / kF;
    const double separation = Largest(std::vector<SweepReading>(bare.begin() + 600, bare.end()), -1).e -
                              Largest(std::vector<SweepReading>(bare.begin(), bare.begin() + 600), 1).e;
    EXPECT_GT(separation, 2.2 * rt);
    EXPECT_LT(separation, 2.35 * rt);

    cell.resistance = 100;
    const std::vector<SweepReading> slowed = SimulateSweep(cell, p);
    const SweepReading a = Largest(std::vector<SweepReading>(bare.begin(), bare.begin() + 600), 1);
    const SweepReading b = Largest(std::vector<SweepReading>(slowed.begin(), slowed.begin() + 600), 1);
    EXPECT_GT(a.e - b.e, 0.5 * b.i * cell.resistance);
    EXPECT_LT(a.e - b.e, 1.5 * b.i * cell.resistance);
    EXPECT_LT(b.i, a.i);
}

// With Butler-Volmer kinetics the reference leaves Nernst: a totally irreversible couple
// (k° 1e-6 cm/s, alpha 0.5) peaks at 0.4958 nFAC sqrt(alpha f v D) and at
// E°' - (0.780 + ln(sqrt(D) / k°) + ln sqrt(alpha f v)) / (alpha f) (Bard & Faulkner 6.3); a fast
// one (k° 10 cm/s) is the reversible sweep again.
TEST(SweepReference, KineticsFromIrreversibleToReversible)
{
    SweepCell cell;
    cell.resistance = 0;
    cell.capacitance = 0;
    cell.transfer = 0.5;
    SweepProgram p;
    p.start = 0.3;
    p.vertices = {-0.9};
    p.rate = 0.1;
    p.reading = 0.0002;
    const double f = kF / (kR * cell.kelvin), af = cell.transfer * f;

    cell.rateConstant = 1e-6;
    const SweepReading slow = Largest(SimulateSweep(cell, p), 1);
    const double ip = 0.4958 * kF * cell.area * cell.bulk * std::sqrt(af * p.rate * cell.diffusion);
    const double ep = cell.formalPotential -
                      (0.780 + std::log(std::sqrt(cell.diffusion) / cell.rateConstant) + std::log(std::sqrt(af * p.rate))) / af;
    EXPECT_NEAR(slow.i, ip, 0.005 * ip);
    EXPECT_NEAR(slow.e - p.reading / 2, ep, 0.001);

    cell.rateConstant = 10;
    const SweepReading fast = Largest(SimulateSweep(cell, p), 1);
    cell.rateConstant = 0;
    const SweepReading reversible = Largest(SimulateSweep(cell, p), 1);
    EXPECT_NEAR(fast.i, reversible.i, 0.002 * reversible.i);
    EXPECT_NEAR(fast.e, reversible.e, 0.0005);
}
