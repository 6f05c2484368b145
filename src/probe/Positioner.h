#pragma once

class CEcRun;

// A calibration pair read from the instrument can be used: both codes are 24-bit values and
// the span is at least one code. An erased or damaged store gives no pair to divide by.
bool PiezoCalibrationUsable(float low, float high);
// A stepper position reply (low word, high word) in µm, for the drive type in force.
double DecodeStepperPosition(int lo, int hi);
// The open-loop move of axis 0 (X), 1 (Y) or 2 (Z) with the axis' DAC code as last word.
void SendOpenLoopMove(CEcRun& r, int axis);
