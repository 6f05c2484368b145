/*
 * Holds the probe run flags and zeroes them together with two redraw flags.
 */
#include "run/RunFlags.h"

int g_nProbeScanValue = 0;
int g_bProbeRun = 0;
int g_bProbeSecondChannel = 0;

void ResetRunFlags()
{
    g_bLivePlotRepaint = 0;
    g_bRedrawRequest = 0;
    g_nProbeScanValue = 0;
    g_bProbeRun = 0;
    g_bProbeSecondChannel = 0;
}
