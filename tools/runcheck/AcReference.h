#pragma once
#include <vector>

// An independent reference for the A.C. voltammetry checks: a reversible couple O + ne = R
// (equal D, only O in the bulk, the surface at Nernst with the interface potential) behind
// the solution resistance and the double layer, under a potential staircase with a sine on
// it, solved by implicit (backward Euler) steps on a geometrically expanding grid, the
// faradaic charge of each step from the solution's loss of O. Each
// step's current is demodulated as the instrument does it: the charge over each quarter of
// the sine's period, summed over whole periods, in-phase = Q1 + Q2 - Q3 - Q4 and quadrature =
// Q1 - Q2 - Q3 + Q4 over four times the time they cover. It shares no code with the
// instrument's cell or streams.
namespace runcheck {

struct AcCell {
    int electrons = 1;
    double formalPotential = 0;  // V
    double bulk = 1e-6;          // mol/cm^3 of O
    double diffusion = 1e-5;     // cm^2/s
    double area = 0.0707;        // cm^2
    double resistance = 0;       // ohm
    double capacitance = 0;      // F/cm^2
    double kelvin = 298.15;
};

// The staircase: `before` held for `lead` seconds (no sine), then `steps` steps of `step`
// volts each `period` seconds long. The sine (peak `amplitude`, `frequency` Hz) runs from the
// first step on without a break; each step is measured over `cycles` whole periods that begin
// `settle` seconds after the step.
struct AcProgram {
    double before = 0;
    double lead = 0;
    double step = 0.002;
    int steps = 1;
    double period = 0.5;
    double amplitude = 0.005;
    double frequency = 100;
    double settle = 0;
    int cycles = 1;
};

// A step's reading: the step's potential (V) and the demodulated current (A, cathodic
// positive): a sine of peak I reads a magnitude of 2I/pi.
struct AcReading {
    double e = 0;
    double inPhase = 0, quadrature = 0, magnitude = 0;
};

std::vector<AcReading> SimulateAcStaircase(const AcCell& cell, const AcProgram& program);

// The reversible couple's fundamental in the same demodulation, from the closed form
// n^2 F^2 A C sqrt(omega D) dE / (4 R T cosh^2(nF(E - E°')/2RT)) times 2/pi.
double AcClosedForm(const AcCell& cell, double frequency, double amplitude, double e);

}  // namespace runcheck
