#pragma once
#include <cmath>

// The normalised steady-state current of a disk probe tip at L = gap / tip radius over an
// insulating and over a conducting substrate (the approximations for RG about 10).
inline double ApproachInsulator(double L)
{
    return 1.0 / (0.292 + 1.5151 / L + 0.6553 * std::exp(-2.4035 / L));
}
inline double ApproachConductor(double L)
{
    return 0.68 + 0.78377 / L + 0.3315 * std::exp(-1.0672 / L);
}
