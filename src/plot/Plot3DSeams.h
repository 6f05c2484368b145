#pragma once
#include "platform/DrawContext.h"

// The view's two 3-D impedance plots. Until the 3-D plot subsystem lands the interactive
// pipeline is never built and the three-axis plot draws nothing.
class CVTKpipelineZplot {
public:
    void Draw(DrawContext& dc, int width, int height, float aspect);
};

class CImpPlot3D {
public:
    static constexpr int kMaxPoints = 2600;
    int m_bPrinting = 0;
    int m_bDataPresent = 0;
    RECT m_rcWindow;
    int m_nPoints = 0;
    float m_fFreq[kMaxPoints] = {}, m_fZre[kMaxPoints] = {}, m_fZim[kMaxPoints] = {};
    // Draws the three-axis plot; true when something was drawn.
    bool Draw(DrawContext& dc);
};
