/*
 * Gives six process-wide flags their storage, each starting at zero.
 */
#include "app/ActivityFlags.h"

int g_bImpFitStop = 0;
int g_bLivePlotRepaint = 0;
int g_bRedrawRequest = 0;
int g_bSyncToolbarOnPaint = 0;
int g_bEditMechanismPending = 0;
int g_bSkipNextPortOpen = 0;
