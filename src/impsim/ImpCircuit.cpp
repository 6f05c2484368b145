#include "impsim/ImpCircuit.h"

int g_bImpFitRunning = 0;
int g_bImpFitStop = 0;
int g_nImpFitDepth = 0;

bool CImpCircuit::IsFitOnStack() { return g_nImpFitDepth > 0; }
