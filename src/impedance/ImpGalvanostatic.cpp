// Galvanostatic A.C. impedance: the synthesiser drives the current.
#include "run/EcRun.h"

void CEcRun::RunImpGalvanostatic(DrawContext& dc)
{
    RunImpSingleFreq(dc);
}
