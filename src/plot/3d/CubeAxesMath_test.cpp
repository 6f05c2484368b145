#include "plot/3d/CubeAxesMath.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using namespace cubeaxes;

namespace {
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
}  // namespace

TEST(CubeAxesMath, TickSpacing) {
    struct Case {
        double a, b;
        double major, minor, firstMajor, firstMinor;
    } cases[] = {
        {0.0, 2.3, 0.5, 0.05, 0.0, 0.0},   {2.3, 0.0, 0.5, 0.05, 0.0, 0.0},  // either order
        {0.0, 50.0, 10.0, 1.0, 0.0, 0.0},   // six divisions of the unit
        {0.0, 10.0, 2.0, 0.2, 0.0, 0.0},    // an exact decade counts as two
        {0.0, 0.5, 0.1, 0.01, 0.0, 0.0},    // below 1: the decade under the range
        {1.0, 4.0, 0.5, 0.05, 1.5, 1.05},   // a positive start moves one step past it
        {-3.0, 2.0, 1.0, 0.1, -3.0, -3.0},  // a negative start stays on it
        {3.0, 3.0, 0.2, 0.02, 3.2, 3.02},   // no range: the unit 1
    };
    for (const Case& c : cases) {
        const TickSpacing t = ComputeTickSpacing(c.a, c.b);
        EXPECT_NEAR(t.majorStep, c.major, 1e-12) << c.a << ".." << c.b;
        EXPECT_NEAR(t.minorStep, c.minor, 1e-12) << c.a << ".." << c.b;
        EXPECT_NEAR(t.firstMajor, c.firstMajor, 1e-12) << c.a << ".." << c.b;
        EXPECT_NEAR(t.firstMinor, c.firstMinor, 1e-12) << c.a << ".." << c.b;
    }
    // Ranges without a decade still give finite, positive steps.
    for (const auto& [a, b] : {std::pair{0.0, kNaN}, {kNaN, 1.0}, {0.0, kInf}, {0.0, 1e-320}}) {
        const TickSpacing t = ComputeTickSpacing(a, b);
        EXPECT_TRUE(std::isfinite(t.majorStep) && t.majorStep > 0) << a << ".." << b;
        EXPECT_TRUE(std::isfinite(t.minorStep) && t.minorStep > 0) << a << ".." << b;
    }
}

TEST(CubeAxesMath, LabelsShowDataValuesThroughTheScale) {
    // Scale (1, 0.001, 2): the y tick at world 0.5 is the data value 500, the z tick at 4 is 2.
    const std::vector<std::string> y = AxisLabels(0.0, 0.5, 1.0, 1.0 / 0.001, "%-6.4g");
    ASSERT_EQ(y.size(), 3u);
    EXPECT_EQ(y[1], "500   ");
    const std::vector<std::string> z = AxisLabels(0.0, 2.0, 4.0, 1.0 / 2.0, "%-6.4g");
    ASSERT_EQ(z.size(), 3u);
    EXPECT_EQ(z[0], "0     ");
    EXPECT_EQ(z[2], "2     ");
    EXPECT_EQ(AxisLabels(0.0, 0.5, 2.3, 1.0, "%-6.4g").back(), "2     ");
    EXPECT_EQ(AxisLabels(0.0, 0.5, 2.3, 1.0, "%-6.4g")[1], "0.5   ");
}

TEST(CubeAxesMath, LabelCountIsCappedAndEnds) {
    EXPECT_EQ(AxisLabels(0.0, 1e-6, 1.0, 1.0, "%g").size(), 200u);
    EXPECT_EQ(AxisLabels(0.0, 0.0, 1.0, 1.0, "%g").size(), 200u);  // no step: still ends
    EXPECT_EQ(AxisLabels(kNaN, 1.0, 5.0, 1.0, "%g").size(), 0u);
    EXPECT_EQ(AxisLabels(2.0, 1.0, 1.0, 1.0, "%g").size(), 0u);
    EXPECT_EQ(AxisLabels(1.0, 1.0, 1.0, 1.0, "%g").size(), 1u);
}

TEST(CubeAxesMath, LabelFormats) {
    struct Case {
        const char* format;
        double value;
        const char* expected;
    } cases[] = {
        {"%-6.4g", 0.5, "0.5   "},
        {"%-6.4g", 123456.0, "1.235e+05"},
        {"%5.2f", 3.14159, " 3.14"},
        {"x=%.1e%%", 1500.0, "x=1.5e+03%"},
        {"%lg", 2.0, "2"},
        // Formats that would read an argument that is not a double print with the default.
        {"%s", 0.5, "0.5   "},
        {"%d", 0.5, "0.5   "},
        {"%g %g", 0.5, "0.5   "},
        {"%n", 0.5, "0.5   "},
        {"%*g", 0.5, "0.5   "},
        {"no number", 0.5, "0.5   "},
        {"%", 0.5, "0.5   "},
        {nullptr, 0.5, "0.5   "},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatLabel(c.format, c.value), c.expected) << (c.format ? c.format : "null");
    // No fixed text buffer: a long format prints whole.
    const std::string wide = "%-100.3f";
    EXPECT_EQ(FormatLabel(wide.c_str(), 1.0).size(), 100u);
}

TEST(CubeAxesMath, ComposedTitles) {
    const std::string longTitle(100, 'T');
    struct Case {
        const char* title;
        const char* units;
        std::string expected;
    } cases[] = {
        {"Z'", "ohm", "Z' / ohm"},
        {"log (freq / Hz)", nullptr, "log (freq / Hz)"},
        {"log (freq / Hz)", "", "log (freq / Hz)"},
        {nullptr, nullptr, ""},
        {nullptr, "ohm", " / ohm"},
        {longTitle.c_str(), "ohm", longTitle + " / ohm"},  // no 63-character cut
    };
    for (const Case& c : cases) EXPECT_EQ(ComposeTitle(c.title, c.units), c.expected);
}

TEST(CubeAxesMath, CornerTableMatchesTheEdges) {
    const Box box{-1, 2, -3, 4, -5, 6};
    for (int c = 0; c < 8; ++c) {
        const Point corner{box[c & 1], box[2 + ((c >> 1) & 1)], box[4 + ((c >> 2) & 1)]};
        const Positions at = CornerEdges(c);
        for (int d = 0; d < 3; ++d) {
            const auto ends = EdgeEnds(d, at[d], box);
            EXPECT_TRUE(ends[0] == corner || ends[1] == corner) << "corner " << c << " dir " << d;
            // The corner's neighbour along the direction is the edge's other end.
            const int n = Neighbour(c, d);
            const Point other{box[n & 1], box[2 + ((n >> 1) & 1)], box[4 + ((n >> 2) & 1)]};
            EXPECT_TRUE(ends[0] == other || ends[1] == other) << "corner " << c << " dir " << d;
        }
    }
    // Positions p and p + 2 are diagonally opposite: they share no coordinate.
    for (int d = 0; d < 3; ++d)
        for (int p = 0; p < 2; ++p) {
            const auto a = EdgeEnds(d, p, box), b = EdgeEnds(d, p + 2, box);
            for (int k = 0; k < 3; ++k) {
                if (k != d) {
                    EXPECT_NE(a[0][k], b[0][k]) << d << " " << p;
                }
            }
        }
}

namespace {

// An oblique view: x to the right, y up, z back and up to the right; `depthPerX` tilts the
// box so that its right side comes nearer.
ProjectedCorners Oblique(double depthPerX) {
    ProjectedCorners corners{};
    for (int c = 0; c < 8; ++c) {
        const int ix = c & 1, iy = (c >> 1) & 1, iz = (c >> 2) & 1;
        corners[c] = {100.0 + 100 * ix + 40 * iz, 100.0 + 100 * iy + 30 * iz, iz - depthPerX * ix};
    }
    return corners;
}

}  // namespace

TEST(CubeAxesMath, OuterEdgesFollowTheOutline) {
    // The front bottom and left edges, and the back edge of the upper left (or, when the right
    // side comes nearer, of the lower right).
    EXPECT_EQ(OuterEdgePositions(Oblique(0.0)), (Positions{0, 0, 1}));
    EXPECT_EQ(OuterEdgePositions(Oblique(0.1)), (Positions{0, 0, 3}));
    // No edge from the start corner runs to the right: corner 0 and the x direction.
    ProjectedCorners column{};
    for (int c = 0; c < 8; ++c) column[c] = {50.0, 10.0 * (7 - c), static_cast<double>(c)};
    EXPECT_EQ(OuterEdgePositions(column), (Positions{0, 0, 0}));
    ProjectedCorners nan{};
    for (auto& c : nan) c = {kNaN, kNaN, kNaN};
    EXPECT_EQ(OuterEdgePositions(nan), (Positions{0, 0, 0}));
}

TEST(CubeAxesMath, TriadsFromDepth) {
    ProjectedCorners corners{};
    const double depth[8] = {0.5, 0.2, 0.9, 0.2, 0.9, 0.4, 0.6, 0.7};
    for (int c = 0; c < 8; ++c) corners[c] = {0, 0, depth[c]};
    EXPECT_EQ(ClosestCorner(corners), 1);  // the first of a tie
    EXPECT_EQ(FurthestCorner(corners), 2);
    EXPECT_EQ(ChooseEdgePositions(kClosestTriad, corners), CornerEdges(1));
    EXPECT_EQ(ChooseEdgePositions(kFurthestTriad, corners), CornerEdges(2));
    EXPECT_EQ(CornerEdges(2), (Positions{3, 0, 1}));
    for (auto& c : corners) c.depth = kNaN;
    EXPECT_EQ(ClosestCorner(corners), 0);
    EXPECT_EQ(FurthestCorner(corners), 0);
}

TEST(CubeAxesMath, InertiaRechoosesAtFirstThenEveryInertiaThRender) {
    int passes = 0;
    std::vector<int> chosen;
    for (int render = 1; render <= 10; ++render)
        if (CountRenderPass(passes, 3)) chosen.push_back(render);
    EXPECT_EQ(chosen, (std::vector<int>{1, 3, 6, 9}));
    passes = 0;
    int every = 0;
    for (int render = 1; render <= 5; ++render) every += CountRenderPass(passes, 1);
    EXPECT_EQ(every, 5);
    passes = INT_MAX;  // no overflow after years of renders
    CountRenderPass(passes, 3);
    EXPECT_EQ(passes, 1);
}

TEST(CubeAxesMath, FlyModeNames) {
    const std::pair<int, const char*> names[] = {
        {0, "OUTER_EDGES"},  {1, "CLOSEST_TRIAD"}, {2, "FURTHEST_TRIAD"}, {3, "STATIC_TRIAD"},
        {4, "STATIC_EDGES"}, {7, "OUTER_EDGES"},   {-1, "OUTER_EDGES"},
    };
    for (const auto& [mode, name] : names) EXPECT_STREQ(FlyModeName(mode), name) << mode;
}

TEST(CubeAxesMath, TickAndTextSizesFromTheBox) {
    const Box box{0, 3, 0, 4, 0, 5};
    EXPECT_DOUBLE_EQ(MajorTickSize(box), 12 * 0.02 / 3.0);
    // Face diagonal 5 (z plays no part): label 0.04 * 5 / 2, doubled; title 0.1 * 5, / 1.5.
    TextScales s = ComputeTextScales(box, 2.0, 1.0, false);
    EXPECT_DOUBLE_EQ(s.label, 0.2);
    EXPECT_DOUBLE_EQ(s.title, 0.5 / 1.5);
    EXPECT_DOUBLE_EQ(ComputeTextScales(box, 2.0, 1.0, true).title, 1.0 / 1.5);
    s = ComputeTextScales(box, 0.0, -1.0, false);  // no text: the neutral scales
    EXPECT_DOUBLE_EQ(s.label, 2.0);
    EXPECT_DOUBLE_EQ(s.title, 1.0 / 1.5);
}
