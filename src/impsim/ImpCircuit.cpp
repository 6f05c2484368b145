#include "impsim/ImpCircuit.h"


bool CImpCircuit::IsFitOnStack() { return g_nImpFitDepth > 0; }
