#include "variants/panels/PanelOpeners.h"

#include "control/PositionerHooks.h"
#include "variants/panels/CloseLp.h"

void RegisterPanelOpeners() {
    HardwareTestPanels().closedLoop = [](int model, CursorKind arrow, CursorKind wait) {
        CCloseLp panel(model, arrow, wait);
        panel.DoModal();
    };
}
