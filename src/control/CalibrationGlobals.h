#pragma once

// Calibration values of the instrument, loaded once per process from its calibration
// memory. Until then they hold the ideal values, which the run engine recognises as
// "not loaded yet".
extern float g_fAdcOffset[4];        // ADC offsets: ADC 1 10 V, ADC 2 10 V, ADC 1 3 V, ADC 2 3 V
extern float g_fAdcGain[4];          // ADC full-scale factors, same order
extern float g_fDacGain;             // DAC gain factor k of the potential outputs
extern float g_fOutputRangeGain[4];  // full-scale factors of output ranges 2..5
extern float g_fSensGain1;           // scale factor of the 1e-1 A/V sensitivity
extern float g_fRangeFactor;         // charge-integrator factor

// Puts every value back to its start-of-process value (test fixtures).
void ResetCalibrationGlobals();
