#include "run/EcRun.h"
#include "run/RunFlags.h"

// The probe-image redraws the idle step calls. Until the probe-scan loops provide them, each
// only takes the pending repaint.
void CEcRun::RedrawSecmImage(DrawContext&) { g_bLivePlotRepaint = 0; }
void CEcRun::RedrawSecmImageDual(DrawContext&) { g_bLivePlotRepaint = 0; }
