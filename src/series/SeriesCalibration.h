#pragma once

// Converter and DAC corrections of the other instrument series. They are kept apart from the
// selected series' live calibration on purpose: a service dialog of another series must
// never change what the selected series' runs are corrected with.
extern float g_fAdcOffset1, g_fAdcOffset2, g_fAdcOffset3;  // V
extern float g_fAdcScale1, g_fAdcScale2, g_fAdcScale3;
// Sensitivity corrections of channel 1 and 2 at 1e-2 A/V (_2) and 1e-3 A/V (_3).
extern float g_fSensGain1_2, g_fSensGain2_2, g_fSensGain1_3, g_fSensGain2_3;
extern float g_afDacGain[8];    // all 1.0: not calibrated
extern float g_afDacOffset[8];  // V
// Set once a DAC calibration was accepted or read back; gains that happen to be 1.0 are a
// calibration too.
extern int g_bDacCalibrated;

// Program-start values.
void ResetSeriesCalibration();
