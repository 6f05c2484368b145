#pragma once
// Runs of the further voltammetry loops through the run sequence against the software
// instrument and its emulated cell, on virtual time.
#include <cmath>
#include <memory>
#include <vector>

#include "testing/run/DcLoopFixture.h"
#include "loops/VoltammetryRunLoops.h"
#include "loops/testing/ClosedForm.h"

class VoltammetryLoopFixture : public DcLoopFixture {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterVoltammetryRunLoops();
    }
    // The engine of a pulse or staircase scan.
    std::unique_ptr<CEcRun> Scan(int technique, float initE, float finalE, float incrE)
    {
        auto r = Engine(technique);
        r->InitE = initE;
        r->FinalE = finalE;
        r->HighE = std::fmax(initE, finalE);
        r->LowE = std::fmin(initE, finalE);
        r->IncrE = incrE;
        return r;
    }
};

namespace closedform {
// The mean of t^-1/2 over [t1, t2]: what a converter integrating a Cottrell decay reads.
inline double MeanInvSqrt(double t1, double t2) { return 2 * (std::sqrt(t2) - std::sqrt(t1)) / (t2 - t1); }
// The reversible staircase: after steps to E_0 .. E_j (each a period T long) the current
// sampled over the last w of step j is K sum_m (P_m - P_m-1) <t^-1/2> over the window, P
// the reduced fraction the surface holds at E_m.
inline std::vector<double> Superposition(const float* e, int n, double T, double w)
{
    const double f = kF / (kR * kT);
    auto P = [&](double volts) { return 1 / (1 + std::exp(f * volts)); };
    std::vector<double> out(size_t(n), 0.0);
    for (int j = 0; j < n; ++j) {
        double before = 0;  // the fresh solution: no reduced form at the surface
        for (int m = 0; m <= j; ++m) {
            const double p = P(e[m]);
            const double end = (j + 1 - m) * T;
            out[size_t(j)] += (p - before) * MeanInvSqrt(end - w, end);
            before = p;
        }
        out[size_t(j)] *= CottrellConstant();
    }
    return out;
}
}  // namespace closedform
