/*
 * Fills two HardwareTestPanels slots with functions that run a panel modally and destroy it on
 * closing; call it before those slots are used.
 */
#include "positioners/PanelOpeners.h"

#include "control/PositionerHooks.h"
#include "positioners/CloseLp.h"
#include "positioners/StepperPanel.h"

void RegisterPanelOpeners() {
    HardwareTestPanels().closedLoop = [](int model, CursorKind arrow, CursorKind wait) {
        CCloseLp panel(model, arrow, wait);
        panel.DoModal();
    };
    HardwareTestPanels().stepperMotor = [](int model, CursorKind arrow, CursorKind wait) {
        CStepper2 panel(model, arrow, wait);
        panel.DoModal();
    };
}
