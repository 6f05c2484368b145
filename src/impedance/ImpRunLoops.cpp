/*
 * Plugs the impedance loops and the zero-correction check into the run engine.
 */
#include "impedance/ImpRunLoops.h"

#include "impedance/ImpRunState.h"
#include "run/RunHooks.h"
#include "catalogue/TechniqueId.h"

void RegisterImpedanceRunLoops() {
    QEL_PROVIDE_RUN_LOOPS(QEL_IMPEDANCE_RUN_LOOPS)
    RunEngineHooks().impedanceZeroCheck = [](CEcRun& r, DrawContext& dc) {
        // The status is dropped here; a failed read leaves ImpCheckValue unchanged.
        ImpPreRunCheck(r, dc);
    };
}
