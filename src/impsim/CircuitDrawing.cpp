// The circuit editor's drawing fills these; until then the engine calls them and nothing is
// drawn, so a fit runs the same with or without a picture of the circuit.
#include "impsim/ImpCircuit.h"

int CImpCircuit::Draw(DrawContext&) { return 0; }

void CImpCircuit::DrawCircuit(DrawContext&) {}

void CImpCircuit::DrawElementLabel(DrawContext&, int) {}
