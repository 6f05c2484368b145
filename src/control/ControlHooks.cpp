/*
 * Installs a callback in the run engine that loads the calibration through a temporary CTest23F
 * and returns its link flag.
 */
#include "control/ControlHooks.h"

#include "control/Test23F.h"
#include "run/RunHooks.h"

void RegisterControlEngineHooks() {
    RunEngineHooks().loadCalibration = [](int model, CursorKind arrow, CursorKind wait) {
        CTest23F test;
        test.m_iModel = model;
        test.m_hArrow = arrow;
        test.m_hWait = wait;
        test.LoadCalibration();
        return int(test.m_bLinkOk);
    };
}
