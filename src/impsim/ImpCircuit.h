#pragma once

// The document's equivalent-circuit model. Empty until the circuit editor is built.
class CImpCircuit {
public:
    CImpCircuit() = default;
    ~CImpCircuit() = default;
};

// A circuit fit runs / is asked to stop.
extern int g_bImpFitRunning;
extern int g_bImpFitStop;
