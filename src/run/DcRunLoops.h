#pragma once
#include "run/RunDispatch.h"

// The direct-current run loops of this folder, one technique a line (the entry kinds are
// RunDispatch.h's): the dispatch has them from the start.
#define QEL_DC_RUN_LOOPS(T, F, L)                                                          \
    T(Cv, SelectCv) T(Lsv, SelectCv) L(RunCv) L(RunCvTwoChannel) L(RunCvDualElectrode)     \
    F(Tafel, RunTafel)                                                                     \
    T(Ca, SelectCa) L(RunCa) L(RunCaTwoChannel)                                            \
    T(Cc, SelectCc) L(RunCc)                                                               \
    F(Be, RunBe)                                                                           \
    F(Ocpt, RunOcpt)

QEL_DECLARE_RUN_LOOPS(QEL_DC_RUN_LOOPS)

// One bulk-electrolysis phase; RunWordD tells which (0 preelectrolysis, 1 electrolysis).
void RunBeElectrolysis(CEcRun& r, DrawContext& dc);
// |current / BeInitialCurrent|, as the live plot and its redraws show it; NaN (not drawn)
// while there is no reference.
float BeRelativeCurrent(const CEcRun& r, float current);
