#pragma once
#include "platform/DrawContext.h"

// The document's equivalent-circuit model. Until the circuit editor is built it holds only what
// the view stores in it, and Draw draws nothing.
class CImpCircuit {
public:
    CImpCircuit() = default;
    ~CImpCircuit() = default;
    RECT m_rcWindow;       // the view's window rectangle
    int m_bPrinting = 0;   // the view draws for the printer
    // Draws the circuit and carries out the editor's pending action; 0 when skipped.
    int Draw(DrawContext& dc);
};

// A circuit fit runs / is asked to stop.
extern int g_bImpFitRunning;
extern int g_bImpFitStop;
