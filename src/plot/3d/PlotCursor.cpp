/*
 * Draws the cursor bitmap row by row from spans of columns and reads single pixels back with the
 * same bit order.
 */
#include "plot/3d/PlotCursor.h"

#include <cstddef>

namespace {

// Both ends are inclusive and must lie in 0 to 31, since a shift by 32 or more is undefined;
// Span(1, 2) gives 0x60000000.
uint32_t Span(int from, int to) {
    uint32_t bits = 0;
    for (int x = from; x <= to; ++x) bits |= 0x80000000u >> x;
    return bits;
}

}  // namespace

std::array<uint32_t, 32> ThreeAxisCursorRows() {
    std::array<uint32_t, 32> rows{};
    // The frame, its corners rounded over three pixels.
    rows[4] = rows[27] = Span(3, 28);
    rows[5] = rows[26] = Span(1, 2) | Span(29, 30);
    rows[6] = rows[25] = Span(1, 1) | Span(30, 30);
    for (int y = 7; y <= 24; ++y) rows[y] = Span(0, 0) | Span(31, 31);
    // The cross.
    for (int y = 9; y <= 22; ++y) rows[y] |= Span(15, 16);
    rows[15] |= Span(8, 23);
    rows[16] |= Span(8, 23);
    return rows;
}

bool ThreeAxisCursorPixel(const std::array<uint32_t, 32>& rows, int x, int y) {
    if (x < 0 || x > 31 || y < 0 || y > 31) return false;
    return (rows[size_t(y)] & (0x80000000u >> x)) != 0;
}
