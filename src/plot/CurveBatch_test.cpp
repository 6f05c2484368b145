// A batch of points asks the context for exactly the primitives the same points plotted one
// by one ask for: same kinds, same logical points, same pens, in the same order.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/RecordingDrawContext.h"
#include "plot/CurveBatch.h"

namespace {

constexpr int kPoints = 80000;
using Prim = RecordingDrawContext::Primitive;

struct Curve {
    std::vector<float> x, y;
    float xMin, xMax, yMin, yMax;
};

struct Noise {
    unsigned state = 777;
    float operator()() {
        state = state * 1664525u + 1013904223u;
        return float(state >> 8) / float(1u << 23) - 1.0f;
    }
};

// Two noisy voltammogram cycles, part of them off the plot, with non-finite points.
Curve Voltammogram() {
    Curve c{{}, {}, -0.25f, 0.5f, -6e-6f, 8e-6f};
    Noise noise;
    for (int i = 0; i < kPoints; ++i) {
        const double t = std::fmod(2.0 * i / kPoints, 1.0);
        const double e = t < 0.5 ? -0.2 + 1.6 * t : 1.4 - 1.6 * t;
        const double peak = 5e-6 * std::exp(-std::pow((e - 0.2) / 0.05, 2));
        c.x.push_back(float(e));
        c.y.push_back(float((t < 0.5 ? peak : -peak) + 1e-6 * e + 2e-7 * noise()));
    }
    for (int i = 7001; i < kPoints; i += 15001) c.y[size_t(i)] = NAN;
    for (int i = 30000; i < 30050; ++i) c.y[size_t(i)] = INFINITY;
    return c;
}

// A falling current over time, its start above the plot.
Curve Decay() {
    Curve c{{}, {}, 0.0f, 10.0f, 0.0f, 2e-5f};
    Noise noise;
    for (int i = 0; i < kPoints; ++i) {
        const double t = 10.0 * i / kPoints;
        c.x.push_back(float(t));
        c.y.push_back(float(4e-6 / std::sqrt(t + 1e-4) + 3e-8 * noise()));
    }
    return c;
}

// A signal that holds exact values for long runs (lines of no length) and jumps between them.
Curve Plateaus() {
    Curve c{{}, {}, 0.0f, 1.0f, -1.0f, 1.0f};
    for (int i = 0; i < kPoints; ++i) {
        c.x.push_back(float(i) / kPoints);
        c.y.push_back(float((i / 997) % 7) * 0.25f - 0.75f);
    }
    return c;
}

// A slow wave creeping over a few columns, long enough that whole runs of the coarsest
// summaries stay in one column and others cross at every level; a long stretch off the plot
// to the right (with a point that is not a number in it) and a few more such points.
Curve Creep() {
    constexpr int n = 4 * 65536 + 37;
    Curve c{{}, {}, 0.0f, 1.0f, -1.0f, 1.0f};
    Noise noise;
    for (int i = 0; i < n; ++i) {
        c.x.push_back(0.02f * float(i) / float(n));
        c.y.push_back(float(0.3 * std::sin(6.283 * i / n) + 2e-3 * noise()));
    }
    for (int i = 100000; i < 170000; ++i) c.x[size_t(i)] = 1.5f;
    for (const int i : {140001, 200017, 262143}) c.y[size_t(i)] = NAN;
    return c;
}

struct View {
    std::string name;
    int width, height;
    bool anisotropic;  // else one logical unit per device unit
    bool yDown;        // the viewport's y runs down the screen
    int reverseX, reverseY;
    int style;
};

// Stored: ranges over the arrays themselves, taken in blocks where they stay in a column.
// Chunks: the same with the arrays' chunk summaries, taken whole where they stay.
enum class Way { OneByOne, Batch, Range, Stored, Chunks };

// With `restarts` the caller lifts the pen now and then (not with stored points, whose pen
// only lifts off the plot).
std::vector<Prim> Draw(const Curve& c, const View& v, Way way, int penEvery, bool restarts) {
    RecordingDrawContext dc(v.width, v.height);
    if (v.anisotropic) {
        dc.SetMapMode(MM_ANISOTROPIC);
        dc.SetWindowExt(10000, 10000);
        dc.SetViewportOrg(0, v.yDown ? v.height - 1 : 0);
        dc.SetViewportExt(v.width - 1, v.yDown ? -(v.height - 1) : v.height - 1);
    }
    CGraphDraw g;
    g.m_iViewportX = v.width - 1;
    g.m_iViewportY = v.height - 1;
    g.m_fXMin = c.xMin, g.m_fXMax = c.xMax, g.m_fYMin = c.yMin, g.m_fYMax = c.yMax;
    g.m_bReverseX = v.reverseX;
    g.m_bReverseY = v.reverseY;
    g.m_iCurveStyle = v.style;
    g.CreateTools(dc);
    g.ResetCurvePen(dc);
    g.PrepareSymbol(dc);
    dc.Clear();
    g.m_bPenUp = 1;
    const long n = long(c.x.size());
    // A change of pen now and then, and a line restarted by the caller half way between.
    auto changesPen = [&](long i) { return penEvery && i % penEvery == 0 && i > 0; };
    auto lifts = [&](long i) { return restarts && penEvery && i % penEvery == penEvery / 2; };
    auto changePen = [&](long i) {
        g.m_crCurve = RGB(int(i % 200), 0, 0);
        g.ResetCurvePen(dc);
    };
    {
        CurveScope scope(g, dc);
        CurveBatch points(g, dc);
        if (way == Way::Range || way == Way::Stored || way == Way::Chunks) {
            CurveBatchChunks chunks;
            chunks.Make(c.x.data(), c.y.data(), n);
            const CurveBatch::Stored stored{c.x.data(), c.y.data(), c.yMin, c.yMax,
                                            way == Way::Chunks ? &chunks : nullptr};
            for (long from = 0; from < n;) {
                if (changesPen(from)) changePen(from);
                const long to = penEvery ? std::min(n, (from / penEvery + 1) * penEvery) : n;
                points.PlotRange(
                    from, to, 1,
                    [&](long i, float& x, float& y) {
                        x = c.x[size_t(i)];
                        y = c.y[size_t(i)];
                        return lifts(i) ? CurveBatch::Act::LiftAndPlot : CurveBatch::Act::Plot;
                    },
                    way == Way::Range ? CurveBatch::Stored{} : stored);
                from = to;
            }
        } else {
            for (long i = 0; i < n; ++i) {
                if (changesPen(i)) changePen(i);
                if (lifts(i)) g.m_bPenUp = 1;
                if (way == Way::Batch) points.Plot(c.x[size_t(i)], c.y[size_t(i)]);
                else g.PlotPoint(dc, c.x[size_t(i)], c.y[size_t(i)]);
            }
        }
    }
    g.ReleaseTools(dc);
    return dc.Primitives();
}

void ExpectSame(const std::vector<Prim>& one, const std::vector<Prim>& many) {
    ASSERT_EQ(one.size(), many.size());
    ASSERT_GT(one.size(), 10u);
    for (size_t i = 0; i < one.size(); ++i) {
        ASSERT_EQ(one[i].kind, many[i].kind) << "primitive " << i;
        ASSERT_EQ(one[i].logical.size(), many[i].logical.size()) << "primitive " << i;
        for (size_t k = 0; k < one[i].logical.size(); ++k) {
            ASSERT_EQ(one[i].logical[k].x, many[i].logical[k].x) << "primitive " << i;
            ASSERT_EQ(one[i].logical[k].y, many[i].logical[k].y) << "primitive " << i;
        }
        ASSERT_TRUE(one[i].pen == many[i].pen) << "primitive " << i;
    }
}

void ExpectSameDrawing(const Curve& c, const View& v, int penEvery = 0) {
    SCOPED_TRACE(v.name + " pen every " + std::to_string(penEvery));
    const std::vector<Prim> one = Draw(c, v, Way::OneByOne, penEvery, true);
    {
        SCOPED_TRACE("point by point through the batch");
        ExpectSame(one, Draw(c, v, Way::Batch, penEvery, true));
    }
    {
        SCOPED_TRACE("ranges through the batch");
        ExpectSame(one, Draw(c, v, Way::Range, penEvery, true));
    }
    {
        SCOPED_TRACE("stored points in blocks");
        ExpectSame(penEvery ? Draw(c, v, Way::OneByOne, penEvery, false) : one,
                   Draw(c, v, Way::Stored, penEvery, false));
    }
    {
        SCOPED_TRACE("stored points in chunks");
        ExpectSame(penEvery ? Draw(c, v, Way::OneByOne, penEvery, false) : one,
                   Draw(c, v, Way::Chunks, penEvery, false));
    }
}

// clang-format off
const View kViews[] = {
    {"screen",            1200, 800, true,  true,  0, 0, 0},
    {"screen reversed",   1200, 800, true,  true,  1, 1, 0},
    {"y down the screen",  900, 700, true,  false, 0, 0, 0},
    {"logical units",     1000, 1000, false, true, 0, 0, 0},
    {"small window",       120,  90, true,  true,  0, 1, 0},
    {"printer page",      6600, 5100, true, true,  0, 0, 0},
    {"symbols",           1200, 800, true,  true,  0, 0, 3},
};
// clang-format on

TEST(CurveBatch, VoltammogramDrawsAsPointByPoint) {
    const Curve c = Voltammogram();
    for (const View& v : kViews) ExpectSameDrawing(c, v);
    ExpectSameDrawing(c, kViews[0], 5003);
}

TEST(CurveBatch, DecayDrawsAsPointByPoint) {
    const Curve c = Decay();
    for (const View& v : kViews) ExpectSameDrawing(c, v);
    ExpectSameDrawing(c, kViews[1], 777);
}

TEST(CurveBatch, PlateausDrawAsPointByPoint) {
    const Curve c = Plateaus();
    for (const View& v : kViews) ExpectSameDrawing(c, v);
}

TEST(CurveBatch, CreepDrawsAsPointByPoint) {
    const Curve c = Creep();
    for (const View& v : {kViews[0], kViews[2], kViews[4], kViews[6]}) ExpectSameDrawing(c, v);
    ExpectSameDrawing(c, kViews[4], 70001);
}

}  // namespace

// The summary of each run of 16 points is what a plain pass over the run gives: its lowest and
// highest X and Y, and of each pair of neighbours (from the point before the run on) the
// lowest greater and highest smaller value; a run that holds a value that is not a number,
// or follows one, has no summary. Values that are not numbers sit in every lane of a run, on
// its first and last point and on the point before it.
TEST(CurveBatch, RunSummariesAreThoseOfAPlainPass) {
    constexpr long kRun = CurveBatchChunks::kSizes[CurveBatchChunks::kLevels - 1];
    constexpr long kRuns = 64;
    Noise noise;
    std::vector<float> x(kRuns * kRun + 5), y(x.size());
    for (size_t i = 0; i < x.size(); ++i) x[i] = noise() * 3, y[i] = noise() * 1e-6f;
    y[40] = 0.0f, y[41] = -0.0f;  // zeros of both signs compare equal
    const float nan = std::nanf("");
    for (long at : {3 * kRun, 5 * kRun + 1, 7 * kRun + 2, 9 * kRun + 3, 11 * kRun + 15, 14 * kRun - 1})
        y[size_t(at)] = nan;
    x[size_t(20 * kRun + 6)] = nan;
    CurveBatchChunks chunks;
    chunks.Make(x.data(), y.data(), long(x.size()));
    const auto& finest = chunks.levels[CurveBatchChunks::kLevels - 1];
    ASSERT_EQ(finest.size(), size_t(kRuns));
    for (long c = 0; c < kRuns; ++c) {
        const long from = c * kRun, to = from + kRun;
        bool numbers = true;
        float xLo = INFINITY, xHi = -INFINITY, yLo = INFINITY, yHi = -INFINITY;
        float pairLo = INFINITY, pairHi = -INFINITY;
        for (long k = from; k < to; ++k) {
            numbers = numbers && !std::isnan(x[size_t(k)]) && !std::isnan(y[size_t(k)]);
            xLo = std::min(xLo, x[size_t(k)]), xHi = std::max(xHi, x[size_t(k)]);
            yLo = std::min(yLo, y[size_t(k)]), yHi = std::max(yHi, y[size_t(k)]);
            if (k == 0) continue;
            const float a = y[size_t(k - 1)], b = y[size_t(k)];
            numbers = numbers && !std::isnan(a);
            pairLo = std::min(pairLo, std::max(a, b)), pairHi = std::max(pairHi, std::min(a, b));
        }
        const CurveBatchChunks::Chunk& s = finest[size_t(c)];
        SCOPED_TRACE("run " + std::to_string(c));
        if (!numbers) {
            EXPECT_TRUE(std::isnan(s.xLo));
            continue;
        }
        EXPECT_EQ(s.xLo, xLo);
        EXPECT_EQ(s.xHi, xHi);
        EXPECT_EQ(s.yLo, yLo);
        EXPECT_EQ(s.yHi, yHi);
        EXPECT_EQ(s.pairLo, pairLo);
        EXPECT_EQ(s.pairHi, pairHi);
    }
}
