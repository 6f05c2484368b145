/*
 * Holds the single shared set of panel hooks, built empty on first use.
 */
#include "control/PositionerHooks.h"

PositionerPanelHooks& HardwareTestPanels() {
    static PositionerPanelHooks hooks;
    return hooks;
}
