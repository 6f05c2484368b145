/*
 * Defines the process-wide calibration values at offset 0 and factor 1; ResetCalibrationGlobals
 * repeats those initial values, so change both together.
 */
#include "control/CalibrationGlobals.h"

float g_fAdcOffset[4] = {0, 0, 0, 0};
float g_fAdcGain[4] = {1, 1, 1, 1};
float g_fDacGain = 1;
float g_fOutputRangeGain[4] = {1, 1, 1, 1};
float g_fSensGain1 = 1;
float g_fRangeFactor = 1;

void ResetCalibrationGlobals()
{
    for (int i = 0; i < 4; ++i) {
        g_fAdcOffset[i] = 0;
        g_fAdcGain[i] = 1;
        g_fOutputRangeGain[i] = 1;
    }
    g_fDacGain = 1;
    g_fSensGain1 = 1;
    g_fRangeFactor = 1;
}
