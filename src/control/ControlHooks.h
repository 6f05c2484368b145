#pragma once

// Gives the run engine this folder's calibration reading (the hardware test's).
void RegisterControlEngineHooks();
