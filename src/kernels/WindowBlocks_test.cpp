// The block searches against the plain walks they stand in for: on curves full of ties,
// plateaus, points that are not numbers and sweeps that turn back, every window must give the
// same top, height and half-height point, to the index and the bit.
#include "kernels/WindowBlocks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <vector>

namespace {

struct Curve {
    std::vector<float> x, y;
};

// Values on a coarse grid, so that equal values (ties) are common, in plateaus, ramps and
// jumps; X sweeps up and back down like a voltammogram, with a few points that are not numbers.
Curve MakeCurve(int n, std::mt19937& rng) {
    Curve c;
    std::uniform_int_distribution<int> level(-6, 6), length(1, 400), kind(0, 9);
    float x = 0, dx = 0.001f;
    while (int(c.y.size()) < n) {
        const int len = length(rng), k = kind(rng);
        const float from = float(level(rng)) * 0.25f, to = float(level(rng)) * 0.25f;
        for (int i = 0; i < len && int(c.y.size()) < n; ++i) {
            float v = k < 4 ? from : from + (to - from) * float(i) / float(len);
            if (k >= 4) v = std::round(v * 8) / 8;  // ramps on a grid: runs of equal values
            if (k == 9 && i % 97 == 5) v = NAN;
            if (k == 8 && i == len / 2) v = i % 2 ? INFINITY : -INFINITY;
            c.y.push_back(v);
            if (int(c.x.size()) == n / 2) dx = -dx;  // the sweep turns
            x += dx;
            c.x.push_back(k == 7 && i == 3 ? NAN : x);
        }
    }
    return c;
}

struct Baseline {
    float x1, y1, x2, y2;
    float At(float x) const {
        const float dx = x2 - x1;
        if (dx == 0) return y1;
        return y1 + (y2 - y1) * (x - x1) / dx;
    }
};

void PlainTop(const Curve& c, const Baseline& b, int left, int right, int sense, int& top,
              float& height) {
    top = left, height = 0;
    float e = sense == 0 ? -INFINITY : INFINITY;
    for (int k = left; k <= right; ++k) {
        const float r = c.y[size_t(k)] - b.At(c.x[size_t(k)]);
        if (sense == 0 ? (r > 0 && c.y[size_t(k)] > e) : (r < 0 && c.y[size_t(k)] < e))
            e = c.y[size_t(k)], top = k, height = r;
    }
}

int PlainNearest(const Curve& c, const Baseline& b, int first, int last, float half) {
    float best = 1e20f;
    int at = first;
    for (int k = first; k <= last; ++k) {
        const float r = c.y[size_t(k)] - b.At(c.x[size_t(k)]);
        if (std::fabs(r - half) < std::fabs(best)) best = r - half, at = k;
    }
    return at;
}

TEST(WindowBlocks, TopAndHalfHeightPointAreThoseOfThePlainWalk) {
    std::mt19937 rng(7);
    int searched = 0;
    // Blocks from the first point, and from a later one, as a search of a later segment
    // makes them (windows then lie after it).
    for (int n : {3000, 40000, 300000})
        for (int origin : {0, n / 3 + 5}) {
            const Curve c = MakeCurve(n, rng);
            WindowBlocks blocks(c.x.data(), c.y.data(), n - origin, origin);
            std::uniform_int_distribution<int> at(origin, n - 1);
            for (int trial = 0; trial < 150; ++trial) {
                int left = at(rng), right = at(rng);
                if (left > right) std::swap(left, right);
                // Baselines through the window's ends, as the search draws them, or flat.
                Baseline b{c.x[size_t(left)], c.y[size_t(left)], c.x[size_t(right)],
                           c.y[size_t(right)]};
                if (trial % 3 == 0) b = {0, float(trial % 5) * 0.25f - 0.5f, 0, 0};
                auto residual = [&](int k) { return c.y[size_t(k)] - b.At(c.x[size_t(k)]); };
                auto baseAt = [&](float x) { return b.At(x); };
                for (int sense : {0, 1}) {
                    int top = -1, plainTop = 0;
                    float height = NAN, plainHeight = 0;
                    PlainTop(c, b, left, right, sense, plainTop, plainHeight);
                    if (blocks.FindTop(left, right, sense, residual, baseAt, top, height)) {
                        ++searched;
                        EXPECT_EQ(top, plainTop)
                            << n << " [" << left << ", " << right << "] sense " << sense;
                        EXPECT_EQ(std::memcmp(&height, &plainHeight, sizeof height), 0)
                            << height << " " << plainHeight;
                    }
                    // Half heights of the top found, and of grid values that tie with plateaus.
                    for (float half : {plainHeight / 2, float(trial % 7) * 0.125f - 0.25f}) {
                        int nearest = -2;
                        if (!blocks.FindNearest(left, plainTop, half, residual, baseAt, nearest))
                            continue;
                        ++searched;
                        EXPECT_EQ(nearest < 0 ? left : nearest,
                                  PlainNearest(c, b, left, plainTop, half))
                            << n << " [" << left << ", " << plainTop << "] half " << half;
                    }
                }
            }
        }
    EXPECT_GT(searched, 500);  // most windows are long enough for the blocks
}

}  // namespace
