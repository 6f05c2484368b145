// The cell under current control against the closed forms of planar semi-infinite diffusion
// with a reversible couple: Sand's transition time, the quarter-wave potential, the reverse
// transition after a current reversal, and the Nernst potential of a pulse-rest sequence.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "Cell.h"

namespace {

constexpr double kF = 96485.33212;
constexpr double kPi = 3.14159265358979323846;
const double kFRT = kF / (8.314462618 * 298.15);

emu::CellParams Reversible()
{
    emu::CellParams p;
    p.formalPotential = 0;
    p.oxidised = 1e-6;
    p.diffusion = 1e-5;
    p.resistance = 1;
    p.capacitance = 1e-7;
    return p;
}

// n F A C (pi D)^1/2 / 2: i tau^1/2 of Sand's equation.
double SandConstant() { return kF * 0.0707 * 1e-6 * std::sqrt(kPi * 1e-5) / 2; }

// Runs the current until the potential passes `limit` (falling for a cathodic current,
// rising for an anodic one); the time it took, linearly interpolated between steps.
double TimeTo(emu::Cell& c, double current, double limit, double step, double maxTime, std::vector<double>* e = nullptr,
              std::vector<double>* t = nullptr)
{
    const double start = c.Time();
    double before = c.CellVoltage(), tb = start;
    while (c.Time() - start < maxTime) {
        const double v = c.StepCurrent(step, current);
        if (e) e->push_back(v);
        if (t) t->push_back(c.Time() - start);
        const bool crossed = current > 0 ? v < limit : v > limit;
        if (crossed) return tb - start + (c.Time() - tb) * (before - limit) / (before - v);
        before = v;
        tb = c.Time();
    }
    return -1;
}

TEST(CellCurrentControl, TransitionTimeAndQuarterWavePotentialFollowSand)
{
    for (double i : {10e-6, 20e-6}) {
        SCOPED_TRACE(i);
        emu::Cell c(Reversible());
        std::vector<double> e, t;
        const double tau = TimeTo(c, i, -1.0, 0.002, 60, &e, &t);
        const double expected = std::pow(SandConstant() / i, 2);
        ASSERT_GT(tau, 0);
        EXPECT_NEAR(tau / expected, 1.0, 0.02);
        // E(tau/4) = E°' for a reversible couple with only O in the bulk.
        for (size_t k = 1; k < t.size(); ++k) {
            if (t[k] >= expected / 4) {
                EXPECT_NEAR(e[k], 0.0, 0.003) << t[k];
                break;
            }
        }
        // Before the transition the potential is the Nernst potential of Sand's surface
        // concentrations: C(O)/C* = 1 - (t/tau)^1/2.
        for (double f : {0.1, 0.5, 0.8}) {
            size_t k = 0;
            while (k < t.size() && t[k] < f * expected) ++k;
            ASSERT_LT(k, t.size());
            const double r = std::sqrt(t[k] / expected);
            EXPECT_NEAR(e[k], std::log((1 - r) / r) / kFRT, 0.003) << f;
        }
    }
}

TEST(CellCurrentControl, ReversalAfterT1GivesAReverseTransitionOfAThirdOfT1)
{
    emu::Cell c(Reversible());
    const double i = 10e-6;
    const double t1 = 0.5 * std::pow(SandConstant() / i, 2);
    c.AdvanceCurrentTo(t1, i, 0.002);
    // The reduced form made during t1 is oxidised back; it runs out at the surface after t1/3.
    const double back = TimeTo(c, -i, 1.0, 0.001, 10);
    ASSERT_GT(back, 0);
    EXPECT_NEAR(back / (t1 / 3), 1.0, 0.03);
}

TEST(CellCurrentControl, PulseAndRestFollowTheSuperpositionOfSqrtTerms)
{
    // Planar semi-infinite diffusion under a piecewise constant flux: the surface loses
    // 2 i / (nFA sqrt(pi D)) sum_k (i_k - i_k-1)/i sqrt(t - t_k) of O.
    emu::Cell c(Reversible());
    const double i = 5e-6, pulse = 4;  // then a rest to 10 s
    const double k = 2 / (kF * 0.0707 * std::sqrt(kPi * 1e-5));
    auto surfaceO = [&](double t) {
        double lost = i * std::sqrt(t);
        if (t > pulse) lost -= i * std::sqrt(t - pulse);
        return 1e-6 - k * lost;
    };
    for (double t : {0.5, 2.0, 4.0}) {
        c.AdvanceCurrentTo(t, i, 0.002);
        const double o = surfaceO(t);
        EXPECT_NEAR(c.CellVoltage() + 1 * i, std::log(o / (1e-6 - o)) / kFRT, 0.003) << t;
    }
    for (double t : {5.0, 7.0, 10.0}) {
        c.AdvanceCurrentTo(t, 0.0, 0.002);
        const double o = surfaceO(t);
        EXPECT_NEAR(c.CellVoltage(), std::log(o / (1e-6 - o)) / kFRT, 0.003) << t;
    }
    // All of the charge went through the couple but what the double layer took back.
    EXPECT_NEAR(c.PassedCharge(), i * pulse, 1e-3 * i * pulse);
}

TEST(CellCurrentControl, APotentialHoldAfterCurrentControlIsAStep)
{
    emu::Cell c(Reversible());
    c.AdvanceCurrentTo(1.0, 10e-6, 0.002);
    // Held at a potential where O is reduced at the diffusion limit: the current is large at
    // first and positive, then decays.
    const double first = c.Step(1e-4, -0.3);
    const double later = c.AdvanceTo(2.0, -0.3, 0.01);
    EXPECT_GT(first, later);
    EXPECT_GT(later, 0);
}

}  // namespace
