#include "plot/SeriesCurve.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "catalogue/TechniqueId.h"
#include "plot/CurveBatch.h"
#include "plot/EcView.h"

long DrawSeriesCurve(CGraphDraw& g, DrawContext& dc, const float* X, const float* Y, long stored,
                     const EcParamBlock& d, long first, long end, long step, bool bars, float foot,
                     const CurveBatchChunks* chunks) {
    const long N = d.PointCount;
    const long steps = long(std::clamp(double(d.SweepSegments), 0.0, 1e9));
    const long perStep = d.RunCountWord;
    const bool stepped = d.TechniqueId == TechniqueId::Ca || d.TechniqueId == TechniqueId::Cc;
    // Whether a line starts at point i, and the next point after i where one may.
    auto starts = [&](long i) {
        if (stepped)
            return perStep > 0 ? (i % perStep == 0 && i / perStep < steps) : (i == 0 && steps > 0);
        return N > 0 && i > 0 && i % N == 0;
    };
    auto nextStart = [&](long i) {
        const long every = stepped ? perStep : N;
        if (every <= 0) return LONG_MAX;
        if (stepped && i / every + 1 >= steps) return LONG_MAX;
        return (i / every + 1) * every;
    };
    CurveScope curve(g, dc);
    CurveBatch points(g, dc);
    long drawn = 0;
    if (!bars && step == 1) {
        // Every stored point of the range, a line at a time: the batch takes the points of a
        // line straight from the arrays.
        const CurveBatch::Stored arrays{X, Y, -std::numeric_limits<float>::infinity(),
                                        std::numeric_limits<float>::infinity(), chunks};
        auto point = [&](long i, float& x, float& y) {
            x = X[i];
            y = Y[i];
            return CurveBatch::Act::Plot;
        };
        const long stop = std::min(end, stored);
        for (long a = std::max(first, 0L); a < stop;) {
            const long b = std::min(stop, nextStart(a));
            if (starts(a)) g.m_bPenUp = 1;
            points.PlotRange(a, b, 1, point, arrays);
            drawn += b - a;
            a = b;
        }
        return drawn;
    }
    ForEachDrawnPoint(first, end, step, [&](long i) {
        if (i < 0 || i >= stored) return;
        ++drawn;
        if (starts(i)) g.m_bPenUp = 1;
        if (bars) {
            g.m_bPenUp = 1;
            points.Plot(X[i], foot);
            points.Plot(X[i], std::min(Y[i], g.m_fYMax));
        } else {
            points.Plot(X[i], Y[i]);
        }
    });
    return drawn;
}
