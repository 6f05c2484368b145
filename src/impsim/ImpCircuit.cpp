#include "impsim/ImpCircuit.h"

int g_bImpFitRunning = 0;
int g_bImpFitStop = 0;
