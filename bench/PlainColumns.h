#pragma once
// The plain baseline of the curve-drawing benchmarks: points mapped to device columns, and per
// column its first, lowest, highest and last row drawn as lines, in point order.
#include <climits>

#include "platform/DrawContext.h"

// One device column of a curve: its first, lowest, highest and last row, in point order.
struct PlainColumn {
    int col = INT_MIN, first = 0, low = 0, high = 0, last = 0;
    long lowAt = 0, highAt = 0;

    // Takes point i at (col, row): false when it opens another column (the caller draws this
    // one and starts anew).
    bool Take(int c, int row, long i) {
        if (c != col) return false;
        if (row < low) low = row, lowAt = i;
        if (row > high) high = row, highAt = i;
        last = row;
        return true;
    }
    void Draw(DrawContext& dc) const {
        if (col == INT_MIN) return;
        dc.LineTo(col, first);
        dc.LineTo(col, lowAt < highAt ? low : high);
        dc.LineTo(col, lowAt < highAt ? high : low);
        dc.LineTo(col, last);
    }
};
