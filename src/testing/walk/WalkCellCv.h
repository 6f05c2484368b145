#pragma once
// A CV of the software instrument's cell (its finite-difference physics, not the program's
// simulator): the measured data of the walker's CV fits and the model of its own least-squares
// search. One couple O + e = R at 1 mM, D 1e-5 cm^2/s, 25 C, behind an uncompensated
// resistance and a double layer; a staircase from highE down to lowE and back, each point's
// current the charge passed over its step divided by the step's time, as the instrument's
// converter reads it (cathodic positive).
#include <cstdint>
#include <vector>

namespace Walk {

struct CellCvRun {
    double highE = 0.35, lowE = -0.35;  // V
    double step = 0.005;                // V a point
    double rate = 0.1;                  // V/s
    double area = 0.1;                  // cm^2
    double ru = 0;                      // ohm, uncompensated
};

// What a fit finds: the couple's standard rate constant, formal potential and transfer
// coefficient, and the whole electrode's double-layer capacitance.
struct CellCvValues {
    double k0 = 0.005;   // cm/s
    double e0 = 0;       // V
    double alpha = 0.5;  // cathodic
    double cdl = 1;      // uF
};

// The potentials of the points, the first one step below highE, the vertex at lowE included.
std::vector<double> CellCvPotentials(const CellCvRun& run);
// The currents of the points (A); empty for values the cell cannot take.
std::vector<double> CellCvCurrents(const CellCvRun& run, const CellCvValues& v);
// Gaussian noise of `share` times the largest magnitude, drawn from `seed`.
void AddCellNoise(std::vector<double>& current, double share, uint64_t seed);

}  // namespace Walk
