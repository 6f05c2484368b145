/*
 * Fills a rotating 3D plot with a synthetic hill and draws it in one of four fixed states, so that
 * a scene name gives the same picture on each call. A scene builds its own plot, loads the data
 * with its ranges and colour levels, sets the step, zoom or mesh, and draws last.
 */
#include "probe/RotPlotScene.h"

#include <cmath>
#include <memory>

#include "probe/SecmRotPlot3D.h"

void LoadRotPlotHill(CSecmRotPlot3D& plot, int n) {
    n = std::min(n, CSecmRotPlot3D::kMaxPoints);
    const double c = n / 2.0, w = n / 6.0;
    for (int i = 0; i < n; ++i) {
        plot.m_fX[i] = float(i);
        plot.m_fY[i] = float(i);
        for (int j = 0; j < n; ++j) {
            const double r2 = ((i - c) * (i - c) + (j - c) * (j - c)) / (w * w);
            // At n = 200 the centre value is 1e-9 * (0.2 + 0.15 + 0.05 + 1) = 1.4e-9. The base
            // climbs three times as fast along i as along j, so swapped axes would show.
            plot.Z(i, j) = float(1e-9 * (0.2 + 0.3 * i / n + 0.1 * j / n + std::exp(-r2)));
        }
    }
    plot.m_nX = plot.m_nY = n;
    plot.m_nPointCount = n * n;
    plot.m_iWinStart[0] = plot.m_iWinStart[1] = 0;
    plot.m_iWinEnd[0] = plot.m_iWinEnd[1] = n;
    plot.ComputeFullRanges();
    plot.ComputeColourLevels();
    plot.m_bRecompute = 1;
}

const std::vector<PlotScene>& RotPlotScenes() {
    static const std::vector<PlotScene> scenes = {
        {"rotplot-step0", 800, 600, false},
        {"rotplot-step5", 800, 600, false},
        {"rotplot-zoomed", 800, 600, false},
        {"rotplot-mesh", 800, 600, false},
    };
    return scenes;
}

int DrawRotPlotScene(const std::string& name, DrawContext& dc) {
    auto plot = std::make_unique<CSecmRotPlot3D>();
    plot->m_rcClient = RECT{0, 0, 800, 600};
    const bool mesh = name == "rotplot-mesh";
    // The stored first step and the mesh use the small hill; the others the full 200 x 200.
    LoadRotPlotHill(*plot, mesh || name == "rotplot-step0" ? 50 : 200);
    if (name == "rotplot-step5") {
        plot->m_iStep = 5;
    } else if (name == "rotplot-zoomed") {
        plot->Draw(dc);  // lays out the page the click and the wheel work on
        plot->m_ptLastMouse = POINT{};
        const POINT peak = plot->Proj(100, 100);
        // Proj counts y upwards on a page of 10000 units, while the click counts pixels downwards,
        // hence the flip before the scaling.
        plot->HitTest(int(peak.x / plot->m_fPageScaleX),
                      int((10000 - peak.y) / plot->m_fPageScaleY));
        for (int k = 0; k < 4; ++k) plot->OnMouseWheel(120);
        // White covers the unzoomed hill that the layout pass has drawn.
        dc.FillRect(RECT{0, 0, 10000, 10000}, RGB(255, 255, 255));
    } else if (mesh) {
        plot->m_bMesh = 1;
        plot->m_iStep = 2;
    } else if (name != "rotplot-step0") {
        return 0;
    }
    plot->Draw(dc);
    return 1;
}
