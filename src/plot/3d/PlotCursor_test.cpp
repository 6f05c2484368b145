#include "plot/3d/PlotCursor.h"

#include <gtest/gtest.h>

namespace {

TEST(PlotCursor, FrameAndCrossWithThePickedPointOnTheCross) {
    const auto rows = ThreeAxisCursorRows();
    auto at = [&](int x, int y) { return ThreeAxisCursorPixel(rows, x, y); };
    struct Pixel {
        int x, y;
        bool set;
    };
    // clang-format off
    const Pixel pixels[] = {
        {16, 16, true},                                   // where the plot's point lies
        {15, 9, true},  {16, 22, true}, {15, 8, false}, {16, 23, false},   // vertical stroke
        {8, 15, true},  {23, 16, true}, {7, 15, false}, {24, 16, false},   // horizontal stroke
        {14, 12, false}, {17, 12, false},                  // two pixels wide, no more
        {0, 15, true},  {31, 15, true}, {16, 4, true},  {16, 27, true},    // the frame
        {0, 4, false},  {31, 27, false},                   // rounded corners
        {16, 3, false}, {16, 28, false}, {-1, 0, false}, {0, 32, false},
    };
    // clang-format on
    for (const Pixel& p : pixels) EXPECT_EQ(at(p.x, p.y), p.set) << p.x << "," << p.y;
    for (int y : {0, 1, 2, 3, 28, 29, 30, 31}) EXPECT_EQ(rows[size_t(y)], 0u) << y;
}

}  // namespace
