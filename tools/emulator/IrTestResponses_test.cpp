#include "IrTestResponses.h"

#include <gtest/gtest.h>

#include <cmath>

// The step response the iR test's transient reads, against closed forms.
TEST(IrTestResponses, StepResponseFollowsTheClosedForms)
{
    const double kPi = 3.141592653589793;
    // Ru + (Cdl || Rct): the inverse transform agrees with the exponential wherever the
    // diffusion term is negligible, over RC from 1 us to 10 ms and Rct from 100 ohm to open.
    struct Rc {
        double rs, cdl, rct;
    };
    for (const Rc& c : {Rc{10, 1e-7, 1e12}, Rc{10, 7.07e-7, 1e12}, Rc{100, 1e-6, 1000}, Rc{1000, 1e-5, 1e6},
                        Rc{50, 2e-4, 100}}) {
        emu::StepCircuit exact;
        exact.rs = c.rs, exact.cdl = c.cdl, exact.rct = c.rct;
        emu::StepCircuit inverted = exact;
        inverted.sigma = 1e-9;
        const double tau = c.cdl * c.rs * c.rct / (c.rs + c.rct);
        for (double t : {0.05 * tau, 0.5 * tau, tau, 3 * tau}) {
            const double want = exact.Current(0.05, t);
            EXPECT_NEAR(inverted.Current(0.05, t), want, 1e-4 * 0.05 / c.rs) << c.rs << " " << c.cdl << " " << t;
        }
        EXPECT_NEAR(exact.Current(0.05, 0), 0.05 / c.rs, 1e-12);
        EXPECT_NEAR(exact.Current(0.05, 50 * tau), 0.05 / (c.rs + c.rct), 1e-9 * 0.05 / c.rs);
    }
    // A bare Warburg element: i = dE / (sigma sqrt(2 pi t)), Cottrell's t^-1/2.
    emu::StepCircuit warburg;
    warburg.rs = 1e-6, warburg.cdl = 0, warburg.rct = 0, warburg.sigma = 1500;
    for (double t : {1e-6, 1e-4, 1e-2}) {
        const double want = 0.05 / (1500 * std::sqrt(2 * kPi * t));
        EXPECT_NEAR(warburg.Current(0.05, t), want, 1e-4 * want) << t;
    }
    EXPECT_DOUBLE_EQ(warburg.Resting(0.1), 0.0);  // no direct current through diffusion
    // The compensated part of Rs shortens the decay as Ru Cdl.
    emu::StepCircuit compensated;
    compensated.rs = 100, compensated.cdl = 1e-6, compensated.rc = 90;
    EXPECT_NEAR(compensated.Current(0.05, 10e-6), 0.05 / 10 * std::exp(-1.0), 1e-9);
}
