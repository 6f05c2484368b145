/*
 * Holds the process-wide stage and piezo state that outlasts a run object, and picks the scale
 * used to decode stepper positions. The initial values and those set by the reset function must
 * stay the same.
 */
#include "variants/probe/ProbeGlobals.h"

double g_dStagePosX = 0.0, g_dStagePosY = 0.0, g_dStagePosZ = 0.0;
double g_dStageZeroX = 0.0, g_dStageZeroY = 0.0, g_dStageZeroZ = 0.0;
int g_bStageValid = 0;
int g_iStepperType = 0;
double g_dStepperScale = 16000.0;
int g_iStepperReady = 0;

float g_fPiezoPosX = 0.0f, g_fPiezoPosY = 0.0f, g_fPiezoPosZ = 0.0f;
float g_fPiezoZeroX = 0.0f, g_fPiezoZeroY = 0.0f, g_fPiezoZeroZ = 0.0f;
float g_fPiezoRangeX = 10000.0f, g_fPiezoRangeY = 10000.0f, g_fPiezoRangeZ = 10000.0f;
int g_iClosedLoopPiezo = 0;
float g_fLiveCurrent1 = 0.0f, g_fLiveCurrent2 = 0.0f;

// An unknown type keeps the scale passed in. Type 2 shares 10000 with type 1; its doubled counts
// are handled where positions are decoded.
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
