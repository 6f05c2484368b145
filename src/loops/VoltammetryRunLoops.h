#pragma once

// Hands the run engine the further voltammetry loops this folder defines (called once at
// start by the program's start list, and by tests).
void RegisterVoltammetryRunLoops();
