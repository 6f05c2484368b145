#pragma once
// Whether the display data of a data set are per square centimetre of electrode, and the
// units that say so.
#include <string>

struct EcParamBlock;

// True when the derivation divided the shown currents (or charges) of the data set by its
// electrode area: the data set asks for current density, its area can divide, and its display
// form shows the divided values (the Cottrell and Anson forms show the stored ones).
bool DisplayPerArea(const EcParamBlock& d);

// The unit of a divided value: "A" gives "A/cm^2", "C" gives "C/cm^2"; the unit itself when
// `perArea` is false.
std::string PerAreaUnit(const std::string& unit, bool perArea);
