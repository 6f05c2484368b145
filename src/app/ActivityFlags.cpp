#include "app/ActivityFlags.h"

int g_nCvFitDepth = 0;
int g_bImpFitRunning = 0;
int g_bImpFitStop = 0;
int g_nImpFitDepth = 0;
int g_bMacroRunning = 0;
int g_bLivePlotRepaint = 0;
int g_bRedrawRequest = 0;
int g_bSyncToolbarOnPaint = 0;
int g_bEditMechanismPending = 0;
int g_bSkipNextPortOpen = 0;
int g_bCircuitEditable = 0;
