#pragma once

// Calibration values of the instrument, loaded once per process from its calibration
// memory. Until then they hold the ideal values, which the run engine recognises as
// "not loaded yet". Only the calibration routines write them.
extern float g_fAdcOff1;     // offset of ADC 1 on its 10 V range (V)
extern float g_fAdcOff2;     // offset of ADC 2 on its 10 V range
extern float g_fAdcOff1Lo;   // offset of ADC 1 on its 3 V range
extern float g_fAdcOff2Lo;   // offset of ADC 2 on its 3 V range
extern float g_fAdcFs1;      // full-scale factor of ADC 1, 10 V range
extern float g_fAdcFs2;      // full-scale factor of ADC 2, 10 V range
extern float g_fAdcFs1Lo;    // full-scale factor of ADC 1, 3 V range
extern float g_fAdcFs2Lo;    // full-scale factor of ADC 2, 3 V range
extern float g_fSens1Scale;  // scale factor of the 1e-1 A/V sensitivity (0.1 / factor)
extern float g_fCcCap;       // charge-integrator factor
extern float g_fDacScale[4]; // full-scale factors of potential output ranges 2..5
extern float g_fFtGain[12];  // multi-sine magnitude ratio / 1000 per test harmonic
extern float g_fFtPhase[12]; // multi-sine phase (degrees) per test harmonic
extern float g_fDacGain;     // DAC gain factor k of the potential outputs

// Puts every value back to its start-of-process value (test fixtures).
void ResetCalibrationGlobals();
