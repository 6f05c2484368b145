// Marked readings left out of a working copy: each becomes the line between its unmarked
// neighbours, in every block of the stored arrays, and nothing outside the range moves.
#include <gtest/gtest.h>

#include <vector>

#include "kernels/MarkedPoints.h"

TEST(MarkedPoints, AMarkedPointBecomesTheLineBetweenItsUnmarkedNeighbours) {
    // y = 10 i, with a spike wherever a point is marked; the bridged copy is y = 10 i again
    // wherever a neighbour on each side is left, and the nearest unmarked value at an end.
    struct Case {
        const char* what;
        long first, end, period;
        std::vector<long> points;
        std::vector<long> spiked;    // positions holding a spike before
        std::vector<float> expected;  // the 12 values after
        long bridged;
    };
    auto line = [](std::vector<std::pair<long, float>> changes) {
        std::vector<float> v(12);
        for (long i = 0; i < 12; ++i) v[size_t(i)] = 10.0f * float(i);
        for (auto [i, value] : changes) v[size_t(i)] = value;
        return v;
    };
    const float S = 1e6f;
    const Case cases[] = {
        {"one inside", 0, 12, 0, {5}, {5}, line({}), 1},
        {"two adjacent", 0, 12, 0, {5, 6}, {5, 6}, line({}), 2},
        {"at the range's start", 2, 12, 0, {2}, {2}, line({{2, 30.0f}}), 1},
        {"at the range's end", 0, 8, 0, {7}, {7}, line({{7, 60.0f}}), 1},
        {"outside the range", 0, 6, 0, {8}, {8}, line({{8, S}}), 0},
        {"each block of a period", 0, 12, 4, {1}, {1, 5, 9}, line({}), 3},
        {"a block cut by the range", 3, 7, 4, {1}, {1, 5}, line({{1, S}}), 1},
        {"a point past the period", 0, 12, 4, {5}, {5}, line({{5, S}}), 0},
        {"every point marked", 4, 6, 0, {4, 5}, {4, 5}, line({{4, S}, {5, S}}), 0},
        {"none", 0, 12, 0, {}, {3}, line({{3, S}}), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> y = line({});
        for (long i : c.spiked) y[size_t(i)] = S;
        EXPECT_EQ(BridgeMarkedPoints(y.data(), c.first, c.end, c.points, c.period), c.bridged);
        for (size_t i = 0; i < y.size(); ++i) EXPECT_FLOAT_EQ(y[i], c.expected[i]) << i;
    }
}
