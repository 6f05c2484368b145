#pragma once

// Hands the probe run loops to the engine's loop table and the probe curves' simulation and
// fit to the Sim menu (called once at start).
void RegisterProbeRunLoops();
