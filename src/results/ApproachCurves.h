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

// The same for a tip whose insulating sheath is RG tip radii wide; both tend to 1 far from
// the substrate. Insulator: Cornut & Lefrou, J. Electroanal. Chem. 608 (2007) 59, within
// about 1 % from RG 1.1 up; conductor: Lefrou, J. Electroanal. Chem. 592 (2006) 103.
inline double ApproachInsulator(double L, double rg)
{
    const double pi = 3.14159265358979;
    const double c = 2.08 / std::pow(rg, 0.358);
    return (c * (L - 0.145 / rg) + 1.585) /
           (c * (L + 0.0023 * rg) + 1.57 + std::log(rg) / L + 2 / (pi * rg) * std::log(1 + pi * rg / (2 * L)));
}
inline double ApproachConductor(double L, double rg)
{
    const double pi = 3.14159265358979, ln2 = std::log(2.0);
    const double g = 2 / pi * std::acos(1 / rg);
    const double alpha = ln2 + ln2 * (1 - g) - ln2 * (1 - g * g);
    const double beta = 1 + 0.639 * (1 - g) - 0.186 * (1 - g * g);
    const double at = std::atan(L);
    return alpha + pi / (4 * beta * at) + (1 - alpha - 1 / (2 * beta)) * 2 / pi * at;
}
