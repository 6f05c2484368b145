#include "AcReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>

using runcheck::AcCell;
using runcheck::AcClosedForm;
using runcheck::AcProgram;
using runcheck::AcReading;
using runcheck::SimulateAcStaircase;

namespace {

constexpr double kPi = 3.14159265358979323846;

}  // namespace

// Measured long after small steps the reference is the reversible couple's small-signal
// response: n²F²AC√(ωD)ΔE / (4RT cosh²(nF(E - E°')/2RT)) times the 2/pi of the quarter-sum
// demodulation, the current 45° ahead of the potential, for one and two electrons and from
// 20 Hz to 500 Hz.
TEST(AcReference, SettledStepsGiveTheReversibleClosedForm)
{
    for (double hz : {20.0, 100.0, 500.0}) {
        for (int n : {1, 2}) {
            SCOPED_TRACE(testing::Message() << hz << " Hz, n = " << n);
            AcCell cell;
            cell.electrons = n;
            cell.formalPotential = 0.1;
            AcProgram p;
            p.before = 0.125;  // held a second before the first step
            p.lead = 1;
            p.step = -0.005;
            p.steps = 10;
            p.period = 0.6;
            p.amplitude = 0.003;
            p.frequency = hz;
            p.settle = 0.35;
            p.cycles = int(0.25 * hz);
            const std::vector<AcReading> r = SimulateAcStaircase(cell, p);
            ASSERT_EQ(r.size(), 10u);
            for (const AcReading& a : r) {
                EXPECT_NEAR(a.e, 0.125 - 0.005 * double(&a - r.data() + 1), 1e-12);
                const double cf = AcClosedForm(cell, hz, p.amplitude, a.e);
                EXPECT_NEAR(a.magnitude, cf, 0.01 * cf) << a.e;
                // The sine's sign leaves the quadrant open: the angle of the two parts is 45° off
                // the axes (the time steps lag it by about a degree and a half).
                const double angle = std::fmod(std::atan2(a.quadrature, a.inPhase) * 180 / kPi + 360, 90);
                EXPECT_NEAR(angle, 45, 2.5) << a.e;
            }
        }
    }
}

// Behind a solution resistance R the couple's Warburg impedance at E°' (|Zw| = ΔE over the
// closed form's peak, 45° capacitive) takes the sine's share Zw / (R + Zw).
TEST(AcReference, SolutionResistanceTakesItsShareOfTheSine)
{
    AcCell cell;
    AcProgram p;
    p.before = 0.01;
    p.lead = 1;
    p.step = -0.01;
    p.steps = 1;
    p.period = 0.5;
    p.amplitude = 0.002;
    p.frequency = 100;
    p.settle = 0.25;
    p.cycles = 25;
    const double open = AcClosedForm(cell, p.frequency, p.amplitude, 0);
    const double warburg = p.amplitude / (open * kPi / 2);
    for (double ohms : {20.0, 100.0}) {
        cell.resistance = ohms;
        const std::vector<AcReading> r = SimulateAcStaircase(cell, p);
        ASSERT_EQ(r.size(), 1u);
        const std::complex<double> zw = std::polar(warburg, -kPi / 4);
        EXPECT_NEAR(r[0].magnitude, open * std::abs(zw / (ohms + zw)), 0.01 * open) << ohms;
    }
}

// Nothing to measure, or a window longer than the step: no readings.
TEST(AcReference, RefusesAProgramItCannotMeasure)
{
    AcCell cell;
    AcProgram p;
    p.frequency = 0;
    EXPECT_TRUE(SimulateAcStaircase(cell, p).empty());
    p.frequency = 100;
    p.period = 0.1;
    p.cycles = 20;
    EXPECT_TRUE(SimulateAcStaircase(cell, p).empty());
}
