#pragma once
#include <vector>

#include "series/SeriesDialogs.h"

// Every dialog class of the instrument-facing variants, by name, for the layout checks.
std::vector<SeriesDialogClass> PanelDialogClasses();
