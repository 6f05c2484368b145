#include "plot/Plot3DSeams.h"

void CVTKpipelineZplot::Draw(DrawContext&, int, int, float) {}
