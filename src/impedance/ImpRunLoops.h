#pragma once
#include "run/RunDispatch.h"

// The A.C. impedance run loops, one technique a line (the entry kinds are RunDispatch.h's):
// the frequency scan, the single frequency and its alternative, the galvanostatic scan, and
// impedance against time or potential.
#define QEL_IMPEDANCE_RUN_LOOPS(T, F, L)                                                   \
    T(Impedance, SelectImpedance) L(RunImpFt) L(RunImpSingleFreq) L(RunImpSingleFreqAlt)   \
        L(RunImpGalvanostatic)                                                             \
    T(ImpedanceTime, SelectImpt) T(ImpedancePotential, SelectImpt) L(RunImpt)

QEL_DECLARE_RUN_LOOPS(QEL_IMPEDANCE_RUN_LOOPS)

// Hands the dispatch this folder's loops and gives the engine the zero-correction check it
// makes before a high-frequency run.
void RegisterImpedanceRunLoops();
