#pragma once
// The unit of a Fourier spectrum's coefficients, for the plot's title and the listing's
// captions alike.
#include <string>

#include "results/PerArea.h"

// A spectrum's coefficients are the transform of the stored signal over its point count, so
// they are in the signal's unit as the processing before the transform left it ("A", "C",
// "V", "A/s" ...), never per area (the transform reads the stored values); empty where the
// technique's signal has no unit here.
std::string SpectrumUnit(int technique, const ProcessingSteps& steps);

// The title of a coefficient column or axis: `name` with the unit, or on a logarithmic scale
// the logarithm of the name over the unit ("log (FT Coefficient/A)"); the name alone (or its
// log) without a unit.
std::string SpectrumTitle(const std::string& name, const std::string& unit, bool log);
