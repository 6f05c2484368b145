#pragma once
#include <functional>

#include "platform/Ui.h"

// The probe positioner's panels the hardware test opens, each shown modally with the model
// and the two cursors; set at start by the folder that builds them (empty: nothing opens).
struct PositionerPanelHooks {
    std::function<void(int model, CursorKind arrow, CursorKind wait)> closedLoop;
    std::function<void(int model, CursorKind arrow, CursorKind wait)> stepperMotor;
};

PositionerPanelHooks& HardwareTestPanels();
