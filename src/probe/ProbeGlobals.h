#pragma once

// Process-wide positioner state: kept between runs and shared by the probe runs and the
// positioner panels of the Control menu. Positions and ranges are micrometres. Defined once
// in ProbeGlobals.cpp; ResetProbeGlobalsForTests() restores the program-start values.

// ---- Stepper stage ----
extern double g_dStagePosX, g_dStagePosY, g_dStagePosZ;     // last known absolute position
extern double g_dStageZeroX, g_dStageZeroY, g_dStageZeroZ;  // the panels' relative origins
extern int g_bStageValid;  // the panels hold a known stage position
// Thread and motor type: 0 "800 um && 1.8 deg", 1 "500 um && 1.8 deg", 2 "500 um && 0.9 deg".
// Type 2 is half-step drive: counts sent are doubled, positions read are halved.
extern int g_iStepperType;
// Weight of the high word of a position reply (nm per electrical period): 16000 for type 0,
// 10000 for types 1 and 2. StepperScaleForType gives the value the document sets.
extern double g_dStepperScale;
// 1 once the positions of all three stepper axes were read and lay within the travel;
// 0 while the stepper needs a reset.
extern int g_iStepperReady;

// ---- Piezo stage ----
extern float g_fPiezoPosX, g_fPiezoPosY, g_fPiezoPosZ;     // commanded position, 0 .. range
extern float g_fPiezoZeroX, g_fPiezoZeroY, g_fPiezoZeroZ;  // the panels' relative origins
extern float g_fPiezoRangeX, g_fPiezoRangeY, g_fPiezoRangeZ;  // full travel per axis
// The piezo stage runs under its closed-loop controller; also a word of the probe run
// commands. Nothing sets it but tests.
extern int g_iClosedLoopPiezo;

// ---- Probe readings ----
extern float g_fLiveCurrent1, g_fLiveCurrent2;  // last probe and substrate currents (A)

// The high-word weight a stepper of this type uses; any other type keeps `current`.
double StepperScaleForType(int type, double current);

void ResetProbeGlobalsForTests();

// ---- Inchworm drive (the inchworm panel, its status read-out and the probe runs) ----
// Scale of each motor: distance (um) per number of clicks.
extern float g_fInchDistanceX, g_fInchDistanceY, g_fInchDistanceZ;
extern float g_fInchClicksX, g_fInchClicksY, g_fInchClicksZ;
extern int g_iInchStartAddr, g_iInchEndAddr;       // the two ends of the drive address range
extern int g_iInchTurnAddrX, g_iInchTurnAddrY;     // X and Y turning address this direction
extern int g_iInchAddrX, g_iInchAddrY, g_iInchAddrZ;        // current drive address
extern int g_iInchPhaseX, g_iInchPhaseY, g_iInchPhaseZ;     // 1 rising, 0 falling
extern int g_iInchPeriodsX, g_iInchPeriodsY, g_iInchPeriodsZ;  // whole periods from the limit
// The inchworm panel's electrodes; their last currents are g_fLiveCurrent1/2.
extern int g_bProbeOn, g_bSubstrateOn;
void ResetInchwormGlobalsForTests();
