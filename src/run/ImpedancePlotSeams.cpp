#include "run/EcRun.h"

// The impedance point plotters the full redraw calls for each stored point. The impedance
// live plot fills them.
void CEcRun::RedrawImpedancePlot(DrawContext&, float, float, float) {}
void CEcRun::RedrawImptPlot(DrawContext&, float, float, float) {}
