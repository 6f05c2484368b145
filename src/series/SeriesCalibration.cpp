/*
 * Defines the correction values the series share and puts them back to their starting state; the
 * initializers and the reset write the same numbers out separately, so a changed default must be
 * edited in both.
 */
#include "series/SeriesCalibration.h"

float g_fAdcOffset1 = 0, g_fAdcOffset2 = 0, g_fAdcOffset3 = 0;
float g_fAdcScale1 = 1, g_fAdcScale2 = 1, g_fAdcScale3 = 1;
float g_fSensGain1_2 = 1.08f, g_fSensGain2_2 = 1.04f, g_fSensGain1_3 = 1.005f,
      g_fSensGain2_3 = 1.005f;
float g_afDacGain[8] = {1, 1, 1, 1, 1, 1, 1, 1};
float g_afDacOffset[8] = {};
int g_bDacCalibrated = 0;

void ResetSeriesCalibration() {
    g_fAdcOffset1 = g_fAdcOffset2 = g_fAdcOffset3 = 0;
    g_fAdcScale1 = g_fAdcScale2 = g_fAdcScale3 = 1;
    g_fSensGain1_2 = 1.08f, g_fSensGain2_2 = 1.04f, g_fSensGain1_3 = g_fSensGain2_3 = 1.005f;
    for (int k = 0; k < 8; ++k) g_afDacGain[k] = 1, g_afDacOffset[k] = 0;
    g_bDacCalibrated = 0;
}
