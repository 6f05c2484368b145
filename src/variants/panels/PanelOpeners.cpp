/*
 * Fills the closedLoop and stepperMotor hooks with functions that show a panel modally;
 * registering opens none.
 */
#include "variants/panels/PanelOpeners.h"

#include "control/PositionerHooks.h"
#include "variants/panels/CloseLp.h"
#include "variants/panels/StepperPanel.h"

void RegisterPanelOpeners() {
    HardwareTestPanels().closedLoop = [](int model, CursorKind arrow, CursorKind wait) {
        // The panel lives on the stack, for this one call.
        CCloseLp panel(model, arrow, wait);
        panel.DoModal();
    };
    HardwareTestPanels().stepperMotor = [](int model, CursorKind arrow, CursorKind wait) {
        CStepper2 panel(model, arrow, wait);
        panel.DoModal();
    };
}
