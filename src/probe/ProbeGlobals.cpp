/*
 * Holds the stepper, piezo and inchworm values that outlive a single run, with the two resets that
 * restore them. Each start value is written twice, at its definition and in a reset, so a changed
 * default must be changed in both places. The resets cover separate groups and neither calls the
 * other.
 */
#include "probe/ProbeGlobals.h"

double g_dStagePosX = 0.0, g_dStagePosY = 0.0, g_dStagePosZ = 0.0;
double g_dStageZeroX = 0.0, g_dStageZeroY = 0.0, g_dStageZeroZ = 0.0;
int g_bStageValid = 0;
int g_iStepperType = 0;
// Agrees with StepperScaleForType for type 0, the start value of g_iStepperType. Setting the type
// does not update this by itself.
double g_dStepperScale = 16000.0;
int g_iStepperReady = 0;

float g_fPiezoPosX = 0.0f, g_fPiezoPosY = 0.0f, g_fPiezoPosZ = 0.0f;
float g_fPiezoZeroX = 0.0f, g_fPiezoZeroY = 0.0f, g_fPiezoZeroZ = 0.0f;
float g_fPiezoRangeX = 10000.0f, g_fPiezoRangeY = 10000.0f, g_fPiezoRangeZ = 10000.0f;
int g_iClosedLoopPiezo = 0;
float g_fLiveCurrent1 = 0.0f, g_fLiveCurrent2 = 0.0f;

// Only returns the weight; the caller has to store it. Type 1 gives 10000 whatever is passed,
// while type 5 with 12000 gives 12000 back.
double StepperScaleForType(int type, double current) {
    if (type == 0) return 16000.0;
    if (type == 1 || type == 2) return 10000.0;
    return current;
}

void ResetProbeGlobalsForTests() {
    g_dStagePosX = g_dStagePosY = g_dStagePosZ = 0.0;
    g_dStageZeroX = g_dStageZeroY = g_dStageZeroZ = 0.0;
    g_bStageValid = 0;
    g_iStepperType = 0;
    g_dStepperScale = 16000.0;
    g_iStepperReady = 0;
    g_fPiezoPosX = g_fPiezoPosY = g_fPiezoPosZ = 0.0f;
    g_fPiezoZeroX = g_fPiezoZeroY = g_fPiezoZeroZ = 0.0f;
    g_fPiezoRangeX = g_fPiezoRangeY = g_fPiezoRangeZ = 10000.0f;
    g_iClosedLoopPiezo = 0;
    g_fLiveCurrent1 = g_fLiveCurrent2 = 0.0f;
}

float g_fInchDistanceX = 10000.0f, g_fInchDistanceY = 10000.0f, g_fInchDistanceZ = 10000.0f;
float g_fInchClicksX = 10000.0f, g_fInchClicksY = 10000.0f, g_fInchClicksZ = 10000.0f;
int g_iInchStartAddr = 3000, g_iInchEndAddr = 50000;
int g_iInchTurnAddrX = 50000, g_iInchTurnAddrY = 50000;
int g_iInchAddrX = 3000, g_iInchAddrY = 3000, g_iInchAddrZ = 3000;
int g_iInchPhaseX = 0, g_iInchPhaseY = 0, g_iInchPhaseZ = 0;
int g_iInchPeriodsX = 0, g_iInchPeriodsY = 0, g_iInchPeriodsZ = 0;
int g_bProbeOn = 0, g_bSubstrateOn = 0;

// Leaves the live currents alone; ResetProbeGlobalsForTests clears those.
void ResetInchwormGlobalsForTests() {
    g_fInchDistanceX = g_fInchDistanceY = g_fInchDistanceZ = 10000.0f;
    g_fInchClicksX = g_fInchClicksY = g_fInchClicksZ = 10000.0f;
    g_iInchStartAddr = 3000;
    g_iInchEndAddr = 50000;
    g_iInchTurnAddrX = g_iInchTurnAddrY = 50000;
    g_iInchAddrX = g_iInchAddrY = g_iInchAddrZ = 3000;
    g_iInchPhaseX = g_iInchPhaseY = g_iInchPhaseZ = 0;
    g_iInchPeriodsX = g_iInchPeriodsY = g_iInchPeriodsZ = 0;
    g_bProbeOn = g_bSubstrateOn = 0;
}
