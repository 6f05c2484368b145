#pragma once

// Hands the probe run loops to the engine's loop table (called once at start).
void RegisterProbeRunLoops();
