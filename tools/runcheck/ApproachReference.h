#pragma once
// The run check's own approach curves of a disk probe tip (radius a in an insulating sheath
// of radius RG x a) at L = gap / a, normalised by the tip's current far from the substrate:
// published analytical approximations, kept apart from the instrument's tip so that either
// one's fault shows as a difference.
#include <cmath>

namespace runcheck {

// An insulating substrate (hindered diffusion): Cornut & Lefrou, J. Electroanal. Chem. 608
// (2007) 59-66,
//   I = (2.08 RG^-0.358 (L - 0.145 / RG) + 1.585)
//       / (2.08 RG^-0.358 (L + 0.0023 RG) + 1.57 + ln(RG) / L + 2 / (pi RG) ln(1 + pi RG / (2 L))),
// within about 1 % of the simulated curves for RG from 1.1 up.
inline double PublishedInsulator(double L, double rg)
{
    const double pi = 3.14159265358979;
    const double c = 2.08 / std::pow(rg, 0.358);
    return (c * (L - 0.145 / rg) + 1.585) /
           (c * (L + 0.0023 * rg) + 1.57 + std::log(rg) / L + 2 / (pi * rg) * std::log(1 + pi * rg / (2 * L)));
}

// The far current of a tip in a sheath of RG against one in an infinite insulator, from the
// back diffusion round the sheath (Lefrou, as below): beta(RG).
inline double PublishedSheathFactor(double rg)
{
    const double pi = 3.14159265358979;
    const double g = 2 / pi * std::acos(1 / rg);
    return 1 + 0.639 * (1 - g) - 0.186 * (1 - g * g);
}

// A conducting substrate (the mediator regenerated at the diffusion limit): Lefrou,
// J. Electroanal. Chem. 592 (2006) 103-112,
//   I = alpha(RG) + pi / (4 beta(RG) atan L) + (1 - alpha(RG) - 1 / (2 beta(RG))) (2 / pi) atan L,
//   alpha = ln 2 + ln 2 (1 - (2/pi) acos(1/RG)) - ln 2 (1 - ((2/pi) acos(1/RG))^2),
//   beta = 1 + 0.639 (1 - (2/pi) acos(1/RG)) - 0.186 (1 - ((2/pi) acos(1/RG))^2).
inline double PublishedConductor(double L, double rg)
{
    const double pi = 3.14159265358979, ln2 = std::log(2.0);
    const double g = 2 / pi * std::acos(1 / rg);
    const double alpha = ln2 + ln2 * (1 - g) - ln2 * (1 - g * g);
    const double beta = PublishedSheathFactor(rg);
    const double at = std::atan(L);
    return alpha + pi / (4 * beta * at) + (1 - alpha - 1 / (2 * beta)) * 2 / pi * at;
}

}  // namespace runcheck
