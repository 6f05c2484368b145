/*
 * Checks the cumulative trapezoid, the point-wise arithmetic and the straight-line fit against
 * values known in closed form. Each test fills a small work object by hand, sets its parameters,
 * runs the routine and reads the results back from the same object. Refused input is covered too:
 * the data must then stay as they were, or the fit must report zeros.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernels/DataProc.h"

namespace {

TEST(IntegrationTest, TrapezoidMatchesClosedForms) {
    // Integral of 1 with h = 0.1 over 11 points: 0, 0.1, ..., 1.0.
    CDataProc p(16);
    for (int i = 0; i < 11; ++i) p.m_pY[i] = 1.0f;
    // Integrate takes the step's magnitude and stores it back, so the sums below rise although the
    // step is given as negative.
    p.m_fInterval = -0.1f;
    p.Integrate(0, 11);
    EXPECT_EQ(p.m_fInterval, 0.1f);
    for (int i = 0; i < 11; ++i) EXPECT_NEAR(p.m_pY[i], 0.1 * i, 1e-6) << i;
    // Cumulative trapezoid of x^2 at x_k = k h: h^3 (k^3 / 3 + k / 6).
    const int n = 200;
    const double h = 0.01;
    CDataProc q(n);
    for (int i = 0; i < n; ++i) q.m_pY[i] = float((i * h) * (i * h));
    q.m_fInterval = float(h);
    q.Integrate(0, n);
    // At k = 1 the formula gives h^3 / 2 = 5e-7, the single trapezoid between 0 and 1e-4; the k /
    // 6 term is what the trapezoids add to the true integral.
    for (int k : {1, 10, 100, 199})
        EXPECT_NEAR(q.m_pY[k], std::pow(h, 3) * (k * k * k / 3.0 + k / 6.0), 2e-6 * std::pow(k * h, 3) + 1e-9) << k;
    // One point: unchanged.
    q.m_pY[5] = 7;
    q.Integrate(5, 6);
    EXPECT_EQ(q.m_pY[5], 7.0f);
}

TEST(IntegrationTest, ArithmeticTableWithItsLimits) {
    struct Case {
        int code;
        float operand, in, out;
    } cases[] = {
        {0, 2.0f, 3.0f, 5.0f},      {1, 2.0f, 3.0f, 1.0f},       {2, 0.0f, 3.0f, 0.0f},
        {3, 4.0f, 3.0f, 0.75f},     {4, 0, 60.0f, std::exp(50.0f)}, {4, 0, -60.0f, std::exp(-50.0f)},
        {5, 0, 0.0f, -20.0f},       {5, 0, -100.0f, 2.0f},       {6, 0, 2e10f, 1e20f},
        {6, 0, -2e10f, 4e20f},      {6, 0, -3.0f, 9.0f},         {7, 0, -4.0f, 2.0f},
        {8, 0, 0.0f, 1e20f},        {8, 0, -4.0f, -0.25f},       {9, 5.0f, 3.0f, 3.0f},
    };
    for (const Case& c : cases) {
        CDataProc p(4);
        p.m_pY[0] = c.in;
        // The same input just past m_nPoints shows that the loop stops there.
        p.m_pY[1] = c.in;
        p.m_nPoints = 1;
        p.m_fOperand = c.operand;
        p.MathOperation(c.code);
        EXPECT_FLOAT_EQ(p.m_pY[0], c.out) << c.code << " " << c.in;
        EXPECT_EQ(p.m_pY[1], c.in) << "beyond m_nPoints";
    }
}

TEST(IntegrationTest, RegressionOfALine) {
    CDataProc p(8);
    // X is centred on 0, so the intercept equals the mean of Y, here 1.
    for (int i = 0; i < 5; ++i) p.m_pX[i] = float(i - 2), p.m_pY[i] = 2.0f * float(i - 2) + 1.0f;
    EXPECT_TRUE(p.LinearRegression(0, 5));
    EXPECT_FLOAT_EQ(p.m_fSlope, 2.0f);
    EXPECT_FLOAT_EQ(p.m_fIntercept, 1.0f);
    EXPECT_FLOAT_EQ(p.m_fCorrCoef, 1.0f);
    // Constant X has no line: the failure is reported, the results are zero.
    for (int i = 0; i < 5; ++i) p.m_pX[i] = 3.0f;
    // The fit above left nonzero results, so the zeros below show that a failed fit clears them.
    EXPECT_FALSE(p.LinearRegression(0, 5));
    EXPECT_EQ(p.m_fSlope, 0.0f);
    EXPECT_EQ(p.m_fIntercept, 0.0f);
    EXPECT_EQ(p.m_fCorrCoef, 0.0f);
    EXPECT_FALSE(p.LinearRegression(0, 2));  // too few points
}

}  // namespace
