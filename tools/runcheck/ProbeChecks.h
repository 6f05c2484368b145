#pragma once
#include "RunCheckBench.h"

// The probe runs against the in-process instrument's tip, beside the published approach
// curves and the tip's steady-state wave: -1 when the check is none of them, else the number
// of figures out of range (1 also when the CSV could not be written).
int RunProbeCheck(const runcheck::Options& o);
// The impedance images (secm-imp, secm-cimp): -1 for any other name.
int RunProbeImpedanceImageCheck(const runcheck::Options& o);
