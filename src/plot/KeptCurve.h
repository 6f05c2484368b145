#pragma once
// A further file's curve as the last paint drew it. Tracing the curve of a 16M-point file reads
// its points around every edge of a device column and row; a paint that draws the same curve
// again under the same state (a window uncovered or shown again, the window's own data redrawn)
// draws the kept primitives instead. Whatever the tracing reads that differs (the context's
// state, the drawer's ranges, frame, direction, symbol and colours, and the pass's own
// arguments: the arrays, the segment rules, the range and step of points) traces it again.
#include <cstddef>
#include <memory>

#include "app/EcParamBlock.h"

class CGraphDraw;
class DrawContext;
struct CurveBatchChunks;

class KeptCurve {
public:
    KeptCurve();
    ~KeptCurve();
    KeptCurve(KeptCurve&&) noexcept;
    KeptCurve& operator=(KeptCurve&&) noexcept;

    // What DrawSeriesCurve with these arguments draws, leaves in the drawer and the context,
    // and returns. The arrays are told apart by where they are: their values must stay as
    // they are while the curve is kept (a record's never change; it keeps its own curve).
    long Draw(CGraphDraw& g, DrawContext& dc, const float* X, const float* Y, long stored,
              const EcParamBlock& d, long first, long end, long step, bool bars, float foot,
              const CurveBatchChunks* chunks);

    // Curves traced from their points by any kept curve in this process (tests and benchmarks
    // read it).
    static long Traced();
    // The most coordinates a kept curve holds (8M); returns the one before. Tests lower it to
    // try a curve too long to keep at a size they can draw.
    static size_t SetMostKeptForTests(size_t coordinates);

    struct Tape;  // what a tracing drew (defined where it is made)

private:
    std::unique_ptr<Tape> m_tape;
};
