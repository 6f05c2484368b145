/*
 * Holds the calibration values, starting at neutral ones: offsets and phases 0, factors 1.
 */
#include "link/CalibrationGlobals.h"

float g_fAdcOff1 = 0;
float g_fAdcOff2 = 0;
float g_fAdcOff1Lo = 0;
float g_fAdcOff2Lo = 0;
float g_fAdcFs1 = 1;
float g_fAdcFs2 = 1;
float g_fAdcFs1Lo = 1;
float g_fAdcFs2Lo = 1;
float g_fSens1Scale = 1;
float g_fCcCap = 1;
float g_fDacScale[4] = {1, 1, 1, 1};
float g_fFtGain[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
float g_fFtPhase[12] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
float g_fDacGain = 1;

// Repeats the initialisers above; change both together, or a reset value no longer matches the
// ideal one that means not loaded yet.
void ResetCalibrationGlobals()
{
    g_fAdcOff1 = g_fAdcOff2 = g_fAdcOff1Lo = g_fAdcOff2Lo = 0;
    g_fAdcFs1 = g_fAdcFs2 = g_fAdcFs1Lo = g_fAdcFs2Lo = 1;
    g_fSens1Scale = 1;
    g_fCcCap = 1;
    for (float& f : g_fDacScale) f = 1;
    for (float& f : g_fFtGain) f = 1;
    for (float& f : g_fFtPhase) f = 0;
    g_fDacGain = 1;
}
