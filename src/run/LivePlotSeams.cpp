#include "run/EcRun.h"
#include "run/RunFlags.h"

// The live-plot redraws the idle step calls. Until the live plot and the loops that draw
// progressively provide them, each only takes the pending repaint.
void CEcRun::PlotProgress(DrawContext&) { g_bLivePlotRepaint = 0; }
void CEcRun::PlotImpedanceProgress(DrawContext&) { g_bLivePlotRepaint = 0; }
void CEcRun::RedrawSecmImage(DrawContext&) { g_bLivePlotRepaint = 0; }
void CEcRun::RedrawSecmImageDual(DrawContext&) { g_bLivePlotRepaint = 0; }
