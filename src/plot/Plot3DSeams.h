#pragma once
#include <string>

#include "platform/DrawContext.h"

// The view's two 3-D impedance plots. Until the 3-D plot subsystem lands the interactive
// pipeline is never built and the three-axis plot draws nothing.
class CVTKpipelineZplot {
public:
    void Draw(DrawContext& dc, int width, int height, float aspect);
};
