#pragma once
#include <cmath>
#include <functional>
#include <string>
#include <vector>
#include <algorithm>

#include "platform/DrawContext.h"
#include "platform/PlotScene.h"
#include "plot/ProbeSurface.h"

// Synthetic probe images for the plot's review scenes, tests and benchmarks: a 512-wide
// image and the source the view would hand over for it.
struct ProbeTestImage {
    std::vector<float> values;  // 512 a row
    ProbeImageSource source;

    ProbeTestImage(int nx, int ny, float step, const std::function<float(int, int)>& value,
                   const std::string& name = "synthetic", float xSign = 1, float ySign = 1)
        : values(size_t(512) * size_t(std::max(ny, 1)), 0.0f) {
        for (int y = 0; y < ny; ++y)
            for (int x = 0; x < nx && x < 512; ++x) values[size_t(y) * 512 + size_t(x)] = value(x, y);
        source.dataFile = name;
        source.step = step;
        source.xDistance = xSign * float(nx) * step;
        source.yDistance = ySign * float(ny) * step;
        source.image = values.data();
        source.imageRows = ny;
    }
};

// A Gaussian hill on a tilted plane, n x n points.
inline ProbeTestImage HillImage(int n, const std::string& name = "hill", float xSign = 1) {
    return ProbeTestImage(
        n, n, 1.0f,
        [n](int x, int y) {
            const double c = n / 2.0, w = n / 6.0;
            const double r2 = ((x - c) * (x - c) + (y - c) * (y - c)) / (w * w);
            return float(1e-9 * (0.2 + 0.3 * x / n + 0.1 * y / n + std::exp(-r2)));
        },
        name, xSign);
}

// Pages of the probe surface plot for review: a hill in the front view, tumbled, as a wire
// frame, the flat colour map in all six schemes, a selected node, a scan run backwards.
const std::vector<PlotScene>& ProbeSurfaceScenes();
// Draws the named scene on a context of the scene's size; 0 for an unknown name.
int DrawProbeSurfaceScene(const std::string& name, DrawContext& dc);
