#pragma once

#include "app/ActivityFlags.h"

// Process-wide run flags that the view sets and the run engine polls.
extern int g_nProbeScanValue;   // the probe scan word of the probe commands

// Tests: the flags back to 0.
void ResetRunFlags();
