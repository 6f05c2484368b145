#include "run/EcRun.h"
#include "run/RunFlags.h"
#include "run/RunHooks.h"

// The probe-image redraws the idle step calls; the probe folder provides the drawing. Without
// it the pending repaint is only taken.
void CEcRun::RedrawSecmImage(DrawContext& dc)
{
    if (RunEngineHooks().redrawProbeImage) RunEngineHooks().redrawProbeImage(*this, dc, false);
    g_bLivePlotRepaint = 0;
}
void CEcRun::RedrawSecmImageDual(DrawContext& dc)
{
    if (RunEngineHooks().redrawProbeImage) RunEngineHooks().redrawProbeImage(*this, dc, true);
    g_bLivePlotRepaint = 0;
}
