#pragma once
// The unit of a Fourier spectrum's coefficients: the plot and the listing name it the same way.
#include <string>

#include "results/PerArea.h"

// The coefficients are the transform of the stored signal divided by its point count, so they
// carry the signal's unit as earlier processing left it (amperes, coulombs, volts, amperes a
// second), never a per-area one, since the transform reads the stored values. Empty when the
// signal has no unit.
std::string SpectrumUnit(int technique, const ProcessingChain& steps);

// The title of a coefficient column or axis: `name` with the unit, or on a logarithmic scale
// the logarithm of the name over the unit; the name alone (or its log) without a unit.
std::string SpectrumTitle(const std::string& name, const std::string& unit, bool log);
