#pragma once
#include <array>
#include <cstdint>

// The three-axis plot's cursor: 32 x 32 monochrome, hot spot at the top-left corner, a
// rounded frame over rows 4 to 27 and a cross of two-pixel strokes at its centre, so the
// point the view hands to the plot (16 device units right of and below the pointer) lies on
// the cross. One word per row, the most significant bit being column 0.
std::array<uint32_t, 32> ThreeAxisCursorRows();
bool ThreeAxisCursorPixel(const std::array<uint32_t, 32>& rows, int x, int y);
