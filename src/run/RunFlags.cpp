#include "run/RunFlags.h"

int g_nProbeScanValue = 0;

void ResetRunFlags()
{
    g_bLivePlotRepaint = 0;
    g_bRedrawRequest = 0;
    g_nProbeScanValue = 0;
}
