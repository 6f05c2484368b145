/*
 * Draws one data set's curve, or its bars, through a batch of points, lifting the pen wherever the
 * segment rules begin a new line. The long overload packs its arguments into a SeriesCurveCall,
 * and the other draws from that alone. Unbarred curves at step 1 go to the batch in whole runs
 * between line starts; the rest go point by point. Both paths skip indexes outside the stored
 * arrays and count the points they take.
 */
#include "app/DisplayFields.h"
#include "plot/SeriesCurve.h"

#include <algorithm>
#include <climits>
#include <limits>

#include "catalogue/TechniqueId.h"
#include "plot/CurveBatch.h"
#include "plot/EcView.h"

SeriesCurveCall SeriesCurveCall::Of(const float* X, const float* Y, long stored,
                                    const EcParamBlock& d, long first, long end, long step,
                                    bool bars, float foot) {
    SeriesCurveCall c;
    c.x = X, c.y = Y, c.stored = stored;
    c.points = d.PointCount, c.segments = Disp::Segments(d), c.perStep = Disp::PointsPerStep(d);
    c.technique = d.TechniqueId;
    c.first = first, c.end = end, c.step = step, c.bars = bars, c.foot = foot;
    return c;
}

long DrawSeriesCurve(CGraphDraw& g, DrawContext& dc, const float* X, const float* Y, long stored,
                     const EcParamBlock& d, long first, long end, long step, bool bars, float foot,
                     const CurveBatchChunks* chunks) {
    const SeriesCurveCall c = SeriesCurveCall::Of(X, Y, stored, d, first, end, step, bars, foot);
    return DrawSeriesCurve(g, dc, c, chunks);
}

long DrawSeriesCurve(CGraphDraw& g, DrawContext& dc, const SeriesCurveCall& c,
                     const CurveBatchChunks* chunks) {
    const float* const X = c.x;
    const float* const Y = c.y;
    const long stored = c.stored, first = c.first, end = c.end, step = c.step;
    const bool bars = c.bars;
    const float foot = c.foot;
    const long N = c.points;
    // Clamped as a double first, since converting an out-of-range floating value to long is
    // undefined.
    const long steps = long(std::clamp(double(c.segments), 0.0, 1e9));
    const long perStep = c.perStep;
    const bool stepped = c.technique == TechniqueId::Ca || c.technique == TechniqueId::Cc;
    // Whether a line starts at point i, and the next point after i where one may.
    auto starts = [&](long i) {
        if (stepped)
            return perStep > 0 ? (i % perStep == 0 && i / perStep < steps) : (i == 0 && steps > 0);
        return N > 0 && i > 0 && i % N == 0;
    };
    // Must agree with starts, or a run would cross a line start without lifting the pen. With 2800
    // points per step and 3 steps, 150 gives 2800 and 5600 gives LONG_MAX, so the last step runs
    // to the end of the range.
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
            // A range that begins inside a line, say at 150, does not lift the pen here, so the
            // caller's pen state matters.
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
            // Lifted for every bar, so that its foot is not joined to the top of the previous one.
            g.m_bPenUp = 1;
            points.Plot(X[i], foot);
            points.Plot(X[i], std::min(Y[i], g.m_fYMax));
        } else {
            points.Plot(X[i], Y[i]);
        }
    });
    return drawn;
}
