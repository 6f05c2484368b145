#pragma once

// Hands the run engine the pulse-cycle loops this folder defines: the two-channel
// differential pulse record, the triple pulse records and the double differential one
// (called once at start by the program's start list, and by tests).
void RegisterPulseCycleRunLoops();
