/*
 * Draws a curve's lines cut at the axis ranges. DrawClippedCurve walks the points once, passes
 * each pair of finite neighbours through ClipSegment and hands what remains to PlotPoint, lifting
 * the pen wherever the line breaks. Symbol styles go straight to PlotPoint, unclipped.
 */
#include "plot/ClippedCurve.h"

#include <algorithm>
#include <cmath>

#include "plot/EcView.h"
#include "plot/GraphDraw.h"

bool ClipSegment(double& x0, double& y0, double& x1, double& y1, double xMin, double xMax,
                 double yMin, double yMax) {
    const double dx = x1 - x0, dy = y1 - y0;
    double t0 = 0, t1 = 1;
    // One edge: p the segment's motion towards the outside, q the room left inside.
    auto edge = [&](double p, double q) {
        // Parallel to this edge, or of no length: wholly kept or rejected, without dividing by
        // zero.
        if (p == 0) return q >= 0;
        const double r = q / p;
        // Entering raises t0, leaving lowers t1: x from -5 to 15 in [0, 10] gives t0 = 0.25, t1 =
        // 0.75.
        if (p < 0) {
            if (r > t1) return false;
            t0 = std::max(t0, r);
        } else {
            if (r < t0) return false;
            t1 = std::min(t1, r);
        }
        return true;
    };
    if (!edge(-dx, x0 - xMin) || !edge(dx, xMax - x0) || !edge(-dy, y0 - yMin) ||
        !edge(dy, yMax - y0))
        return false;
    const double ax = x0 + t0 * dx, ay = y0 + t0 * dy;
    // An uncut end is copied exactly, as x0 + dx may round differently and the caller compares it
    // with the point.
    const double bx = t1 == 1 ? x1 : x0 + t1 * dx, by = t1 == 1 ? y1 : y0 + t1 * dy;
    x0 = ax, y0 = ay, x1 = bx, y1 = by;
    return true;
}

void DrawClippedCurve(CGraphDraw& g, DrawContext& dc, const float* X, const float* Y, long first,
                      long end, long step) {
    if (!X || !Y) return;
    if (g.m_bFourier == 0 && g.m_iCurveStyle != 0) {
        ForEachDrawnPoint(first, end, step, [&](long i) { g.PlotPoint(dc, X[i], Y[i]); });
        return;
    }
    // An axis may run backwards, but clipping and clamp need the lower bound first.
    const float xLo = std::min(g.m_fXMin, g.m_fXMax), xHi = std::max(g.m_fXMin, g.m_fXMax);
    const float yLo = std::min(g.m_fYMin, g.m_fYMax), yHi = std::max(g.m_fYMin, g.m_fYMax);
    // A cut end rounded to a float may fall a hair outside, where the drawer would drop it.
    auto plot = [&](double x, double y) {
        g.PlotPoint(dc, std::clamp(float(x), xLo, xHi), std::clamp(float(y), yLo, yHi));
    };
    bool have = false;  // a previous point to join
    bool atPrev = false;  // the pen stands at the previous point
    double px = 0, py = 0;
    g.m_bPenUp = 1;
    ForEachDrawnPoint(first, end, step, [&](long i) {
        const double x = X[i], y = Y[i];
        if (!std::isfinite(x) || !std::isfinite(y)) {
            have = atPrev = false;
            return;
        }
        if (have) {
            double ax = px, ay = py, bx = x, by = y;
            if (ClipSegment(ax, ay, bx, by, xLo, xHi, yLo, yHi)) {
                if (!atPrev || ax != px || ay != py) {
                    g.m_bPenUp = 1;
                    plot(ax, ay);
                }
                plot(bx, by);
                atPrev = bx == x && by == y;
            } else {
                atPrev = false;
            }
        }
        // Kept even when off the plot, so the next segment can be cut where it enters.
        px = x, py = y, have = true;
    });
    g.m_bPenUp = 1;
}
