/*
 * Checks the axis arithmetic and label texts against tables of inputs and expected results, one
 * test for each function it covers. The rows sit mostly at the edges: values on or just beside a
 * band bound, exact powers of ten, zero, and non-finite input that has to end the scaling loops.
 * Each table loop streams the input into the failure message, so a failing row can be found
 * without a debugger. The tests share no state and can run in any order.
 */
#include "plot/AxisMath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace axismath;

namespace {
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
}  // namespace

// 10 expects decade 1 and 1 expects 0.1, which pins the half-open range: a power of ten is counted
// as ten of the decade below. With engineering on, 4e-4 has the decade 1e-4 and is lowered by two
// more to 1e-6.
TEST(AxisMath, TickDecade) {
    struct Case {
        float v;
        int engineering;
        float expected;
    } cases[] = {
        {5.0f, 0, 1.0f},     {10.0f, 0, 1.0f},      {10.5f, 0, 10.0f},   {0.6f, 0, 0.1f},
        {1.0f, 0, 0.1f},     {-250.0f, 0, 100.0f},  {4e-6f, 0, 1e-6f},   {0.6f, 1, 0.001f},
        {250.0f, 1, 1.0f},   {25.0f, 1, 1.0f},      {2500.0f, 1, 1000.0f}, {4e-6f, 1, 1e-6f},
        {4e-5f, 1, 1e-6f},   {4e-4f, 1, 1e-6f},
        // No decade for these: the loops end with the neutral power.
        {0.0f, 0, 1.0f},     {0.0f, 1, 1.0f},       {kNaN, 0, 1.0f},     {kInf, 1, 1.0f},
        {-kInf, 0, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(TickDecade(c.v, c.engineering), c.expected) << c.v << " " << c.engineering;
}

// The pair 5e-6 and -2e-6 shows that magnitudes are compared, not signed values. "prev" stands for
// the prefix already in use, which has to come back unchanged.
TEST(AxisMath, EngineeringPrefix) {
    struct Case {
        float a, b;
        const char* expected;
    } cases[] = {
        {5e-6f, -2e-6f, "u"}, {0.5f, 0.2f, "m"}, {-3e-9f, 1e-10f, "n"}, {2e-12f, 0, "p"},
        {3e-15f, 0, "f"},     {5.0f, 0, ""},      {500.0f, 0, ""},       {2500.0f, 0, "k"},
        {3e7f, 0, "M"},       {3e9f, 0, "G"},     {3e13f, 0, "T"},
        // Out of the prefix range, zero and non-finite: the previous prefix stays.
        {3e17f, 0, "prev"},   {3e-18f, 0, "prev"}, {0, 0, "prev"},       {kNaN, 0, "prev"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(EngineeringPrefix(c.a, c.b, "prev"), c.expected) << c.a;
}

// The nextafter rows take the closest float above 120 and 1200. Even that one step exceeds the
// tolerance, so the span moves to the next band and gets 7 divisions.
TEST(AxisMath, MajorTickCountBands) {
    struct Case {
        float s;
        float step;
        int count;
    } cases[] = {
        {0.5f, 0.1f, 10},   {1.0f, 0.1f, 10},   {1.4f, 0.2f, 7},   {1.9f, 0.2f, 10},
        {2.0f, 0.2f, 10},   {3.0f, 0.3f, 10},   {3.5f, 0.4f, 9},   {4.0f, 0.5f, 8},
        {5.0f, 0.5f, 10},   {5.99992f, 1, 6},   {12.0f, 1, 12},    {13.0f, 2, 7},
        {20.0f, 2, 10},     {35.0f, 4, 9},      {50.0f, 5, 10},    {120.0f, 10, 12},
        {200.0f, 20, 10},   {350.0f, 40, 9},    {1000.0f, 100, 10}, {1200.0f, 100, 12},
        {2000.0f, 200, 10}, {2000.1f, 300, 7},  {1e6f, 300, 7},
        // A span that is not above a bound by more than the tolerance stays in its band.
        {120.0f, 10, 12}, {1200.0f, 100, 12}, {std::nextafter(120.0f, 200.0f), 20, 7},
        {std::nextafter(1200.0f, 2000.0f), 200, 7},
        // Single-precision spans compare with the double bounds: 1.2f lies above 1.2.
        {1.2f, 0.2f, 7},
    };
    for (const Case& c : cases) {
        // A step that no band returns, so a call that failed to write it would be noticed.
        float step = -1;
        EXPECT_EQ(MajorTickCount(c.s, step), c.count) << c.s;
        EXPECT_FLOAT_EQ(step, c.step) << c.s;
    }
}

// 20.5 jumps to 30 because the series goes on in tens after 20, and 201 to 300 because it goes on
// in hundreds after 200. 5e6 shows the upper limit: the count stops at 2000.
TEST(AxisMath, StepCount) {
    struct Case {
        float a, step;
        int expected;
    } cases[] = {
        {3.99986f, 1, 4}, {4.0f, 1, 4},       {4.000005f, 1, 4}, {4.0001f, 1, 5},
        {0.2f, 1, 1},     {2.0f, 0.5f, 4},    {20.5f, 1, 30},    {199.0f, 1, 200},
        {201.0f, 1, 300}, {1900.0f, 1, 1900}, {1900.2f, 1, 2000}, {5e6f, 1, 2000},
        {kNaN, 1, 2000},
    };
    for (const Case& c : cases) EXPECT_EQ(StepCount(c.a, c.step), c.expected) << c.a;
}

// The pairs 2.345 and 2.301, and 0.03203 and 0.03201, lie on either side of the remainder of two
// thousandths that triggers rounding up.
TEST(AxisMath, RoundUpNice) {
    EXPECT_FLOAT_EQ(RoundUpNice(2.345f), 2.4f);
    EXPECT_FLOAT_EQ(RoundUpNice(2.301f), 2.3f);
    EXPECT_FLOAT_EQ(RoundUpNice(0.03203f), 0.033f);
    EXPECT_FLOAT_EQ(RoundUpNice(0.03201f), 0.032f);
    EXPECT_FLOAT_EQ(RoundUpNice(3200.0f), 3200.0f);
    EXPECT_FLOAT_EQ(RoundUpNice(0.0f), 0.0f);
    EXPECT_TRUE(std::isnan(RoundUpNice(kNaN)));
    EXPECT_EQ(RoundUpNice(kInf), kInf);
}

// -0.001 with two decimals would print as "-0.00" and must read "0". Decimal counts of 9 and -1
// both give seven decimals.
TEST(AxisMath, FormatFixed) {
    struct Case {
        float v;
        int decimals;
        const char* expected;
    } cases[] = {
        {0.0f, 2, "0"},        {-0.001f, 2, "0"},     {1.49e-8f, 2, "0"},
        {-0.2f, 2, "-0.20"},   {0.6f, 2, "0.60"},     {5.0f, 1, "5.0"},
        {12.5f, 0, "12"},      {0.5f, 9, "0.5000000"}, {1.0f, -1, "1.0000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatFixed(c.v, c.decimals), c.expected) << c.v;
    // Seven decimals of the largest floats: the whole text, no fixed-size buffer.
    std::string big = FormatFixed(-3e38f, 7);
    // Sign, 39 digits, decimal point and seven decimals make 48 characters.
    EXPECT_EQ(big.size(), 48u);
    EXPECT_EQ(big.substr(0, 4), "-300");
    EXPECT_EQ(big.substr(big.size() - 8), ".0000000");
}

// Unlike the other formats, zero keeps its exponent here: "0e+0".
TEST(AxisMath, FormatExponent) {
    struct Case {
        float v;
        int decimals;
        const char* expected;
    } cases[] = {
        {1e-6f, 0, "1e-6"}, {2500.0f, 2, "2.50e+3"}, {1e10f, 0, "1e+10"}, {1.0f, 0, "1e+0"},
        {-3.5e-12f, 1, "-3.5e-12"}, {0.0f, 0, "0e+0"}, {1e-6f, 8, "1.0000000e-6"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatExponent(c.v, c.decimals), c.expected) << c.v;
}

// 12.96 prints with one decimal as "13.0" and loses only the zero, so the point stays. 999.9 is
// still below the exponent limit and rounds to "1000" in fixed form.
TEST(AxisMath, FormatAxisNumber) {
    struct Case {
        float v;
        const char* expected;
    } cases[] = {
        {0.0f, "0"},        {0.000015f, "1.5e-5"}, {2e10f, "2e+10"},  {-1234.5f, "-1.234e+3"},
        {12.96f, "13."},    {0.5f, "0.5"},         {7.0004f, "7"},    {100.0f, "100"},
        {500.5f, "500"},    {0.0123f, "0.0123"},   {0.005f, "0.005"}, {-2.25f, "-2.25"},
        {999.9f, "1000"},   {0.001f, "0.001"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatAxisNumber(c.v), c.expected) << c.v;
}
