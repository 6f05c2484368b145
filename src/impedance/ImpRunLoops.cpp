#include "impedance/ImpRunLoops.h"

#include "run/EcRun.h"
#include "run/RunHooks.h"
#include "techniques/catalogue/TechniqueId.h"

void RegisterImpedanceRunLoops() {
    QEL_PROVIDE_RUN_LOOPS(QEL_IMPEDANCE_RUN_LOOPS)
    RunEngineHooks().impedanceZeroCheck = [](CEcRun& r, DrawContext& dc) {
        r.ImpPreRunCheck(dc);
    };
}
