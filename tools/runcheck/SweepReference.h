#pragma once
#include <vector>

// An independent reference for the sweep checks: a couple O + ne = R (equal D, only O in the
// bulk), reversible or with Butler-Volmer kinetics, behind the solution resistance and the
// double layer, swept linearly
// and solved by second-order backward differences in time on a geometrically expanding
// grid, with a second-order surface gradient. It shares no code with the instrument's cell,
// so a fault in either shows as a difference between them.
namespace runcheck {

struct SweepCell {
    int electrons = 1;
    double formalPotential = 0;  // V
    double bulk = 1e-6;          // mol/cm^3 of O
    double diffusion = 1e-5;     // cm^2/s
    double area = 0.0707;        // cm^2
    double resistance = 10;      // ohm
    double capacitance = 10e-6;  // F/cm^2
    double kelvin = 298.15;
    double rateConstant = 0;     // k°, cm/s; 0: reversible (Nernst at the interface)
    double transfer = 0.5;       // α, the cathodic transfer coefficient (with k° only)
};

// From `start` through each turning potential in `vertices` (the last one ends the sweep) at
// `rate` V/s; one reading per `reading` volts of sweep. The cell is held at `start` for `hold`
// seconds before the ramp (from fresh solution), as the instrument holds it between switching
// the cell on and the sweep.
struct SweepProgram {
    double start = 0.3;
    std::vector<double> vertices;
    double rate = 0.1;
    double reading = 0.001;
    double hold = 0;
};

// A reading: the potential where it began (V) and the mean current over it (A, cathodic
// positive), as the instrument reports a sweep point.
struct SweepReading {
    double e = 0;
    double i = 0;
};

std::vector<SweepReading> SimulateSweep(const SweepCell& cell, const SweepProgram& program);

}  // namespace runcheck
