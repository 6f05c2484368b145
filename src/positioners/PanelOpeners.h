#pragma once

// Gives the hardware test the positioner panels it opens.
void RegisterPanelOpeners();
