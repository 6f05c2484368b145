#pragma once
// The curve of one data set in the overlay, parallel and two-quantity plots.
#include <type_traits>

#include "app/DisplayFields.h"
#include "app/EcParamBlock.h"

class CGraphDraw;
class DrawContext;
struct CurveBatchChunks;

// One pass over [first, end) of a data set's X and Y arrays (`stored` points) with the segment
// rules of the multi-file plots: chronoamperometry and chronocoulometry start a new line at
// each step, every other technique at the point count and its multiples (same colour). Bars
// from `foot` up for a spectrum. Besides the drawer and the context the pass reads this alone,
// so a curve drawn from an equal one (and equal values where the arrays are) is the same.
struct SeriesCurveCall {
    const float* x = nullptr;
    const float* y = nullptr;
    long stored = 0;
    // The data set's segment rules.
    decltype(EcParamBlock::PointCount) points{};
    std::remove_cvref_t<decltype(Disp::Segments(EcParamBlock{}))> segments{};
    std::remove_cvref_t<decltype(Disp::PointsPerStep(EcParamBlock{}))> perStep{};
    decltype(EcParamBlock::TechniqueId) technique{};
    long first = 0, end = 0, step = 0;
    bool bars = false;
    float foot = 0;
    bool operator==(const SeriesCurveCall&) const = default;
    static SeriesCurveCall Of(const float* X, const float* Y, long stored, const EcParamBlock& d,
                              long first, long end, long step, bool bars, float foot);
};
// `chunks`, when given, summarize X and Y. Returns the points drawn: those of the range that
// the arrays hold, at the point step.
long DrawSeriesCurve(CGraphDraw& g, DrawContext& dc, const SeriesCurveCall& c,
                     const CurveBatchChunks* chunks = nullptr);
long DrawSeriesCurve(CGraphDraw& g, DrawContext& dc, const float* X, const float* Y, long stored,
                     const EcParamBlock& d, long first, long end, long step, bool bars, float foot,
                     const CurveBatchChunks* chunks = nullptr);
