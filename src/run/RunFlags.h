#pragma once

#include "app/ActivityFlags.h"

// Process-wide run flags that the view sets and the run engine polls.
extern int g_nProbeScanValue;   // the probe scan word of the probe commands
extern int g_bProbeRun;              // the run draws probe values (techniques 23, 24, 25)
extern int g_bProbeSecondChannel;    // ... with the substrate current as a second channel

// Tests: the flags back to 0.
void ResetRunFlags();
