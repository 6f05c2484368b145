/*
 * Goes by the depth of the fit's call mode, not a flag.
 */
#include "impsim/ImpCircuit.h"


bool CImpCircuit::IsFitOnStack() { return Modes().Depth(Mode::CircuitFitCall) > 0; }
