/*
 * Checks the polynomial baseline fits and the matrix inversion of CDataProc against answers known
 * in closed form. Each fit test writes abscissas to m_pRe and ordinates to m_pIm, sets the point
 * count and order, runs a fit, then reads the fitted curve from m_pExtra or the coefficients from
 * m_dCoef. The inversion test needs no object, since it calls a static routine on 1-based
 * matrices.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "kernels/DataProc.h"

namespace {

// Kept points of a polynomial with coefficients 1, -0.5, 0.25, ... over x in [-1, 2].
void FillPolynomial(CDataProc& p, int n, int order) {
    p.m_nPoints = p.m_nFitPoints = n;
    p.m_iOrder = order;
    for (int i = 0; i < n; ++i) {
        // Needs n of at least 2, as n - 1 divides.
        const double x = -1 + 3.0 * i / (n - 1);
        double y = 0, c = 1, power = 1;
        // Coefficient and power advance after the term is added, so term j is (-x / 2)^j; at x = 2
        // the sum is 1 for even orders and 0 for odd ones.
        for (int j = 0; j <= order; ++j, c *= -0.5, power *= x) y += c * power;
        p.m_pX[i] = p.m_pRe[i] = float(x);
        p.m_pIm[i] = float(y + 3);  // kept away from zero for the relative criterion
        p.m_pY[i] = p.m_pIm[i];
    }
}

TEST(BaselineTest, ExactPolynomialsAreRecoveredByBothMethods) {
    for (int order = 1; order <= 9; ++order) {
        for (int method : {0, 1}) {
            CDataProc p(200);
            FillPolynomial(p, 120, order);
            // Count and order are arguments here, whereas the sampled fit takes them from the
            // fields.
            if (method == 0) p.FitBaselineOrthogonal(120, order);
            else p.FitBaselineSampled();
            for (int i = 0; i < 120; ++i)
                EXPECT_NEAR(p.m_pExtra[i], p.m_pIm[i], 2e-4 * std::fabs(p.m_pIm[i]) + 1e-4)
                    << order << " " << method << " " << i;
        }
    }
}

TEST(BaselineTest, SampledFitWithOrderPlusOnePointsInterpolates) {
    CDataProc p(8);
    const float x[3] = {0, 1, 3}, y[3] = {1, 2, 10};  // y = 1 + 0 x + x^2 ... through 3 points
    for (int i = 0; i < 3; ++i) p.m_pX[i] = p.m_pRe[i] = x[i], p.m_pIm[i] = y[i];
    p.m_nPoints = p.m_nFitPoints = 3;
    p.m_iOrder = 2;
    p.FitBaselineSampled();
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(p.m_pExtra[i], y[i], 1e-5);
    // Order 1 through two points symmetric about 0: the diagonal path, still the line.
    CDataProc q(4);
    q.m_pX[0] = q.m_pRe[0] = -2, q.m_pIm[0] = 1;
    q.m_pX[1] = q.m_pRe[1] = 2, q.m_pIm[1] = 5;
    q.m_nPoints = q.m_nFitPoints = 2;
    q.m_iOrder = 1;
    q.FitBaselineSampled();
    // Mean ordinate (1 + 5) / 2 = 3, slope (5 - 1) / 4 = 1.
    EXPECT_NEAR(q.m_dCoef[0], 3, 1e-12);
    EXPECT_NEAR(q.m_dCoef[1], 1, 1e-12);
}

TEST(BaselineTest, ZeroOrdinatesAreSkippedByTheCriterionOnly) {
    CDataProc p(8);
    for (int i = 0; i < 4; ++i) p.m_pRe[i] = float(i), p.m_pIm[i] = 1;
    p.m_pIm[3] = 0;
    p.m_nFitPoints = 4;
    p.m_iOrder = 0;
    const double c[1] = {1};
    EXPECT_EQ(p.ChiSquare(c), 0.0);  // the zero point would add 1 (or divide by 0)
    p.m_nPoints = 4;
    p.FitBaselineOrthogonal(4, 0);
    EXPECT_NEAR(p.m_dCoef[0], 0.75, 1e-12);  // the mean includes it
}

TEST(BaselineTest, HilbertMatricesInvertToTheirIntegerInverses) {
    for (int n = 2; n <= 6; ++n) {
        // Row and column 0 stay unused.
        CDataProc::Matrix a = {}, inv = {}, copy = {};
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) a[i][j] = copy[i][j] = 1.0 / (i + j - 1);
        CDataProc::InvertMatrix(n, a, inv);
        auto binom = [](int top, int k) {
            double b = 1;
            // Stays whole at every step: binom(5, 2) goes 1, 4, 10.
            for (int q = 1; q <= k; ++q) b = b * (top - k + q) / q;
            return b;
        };
        for (int i = 1; i <= n; ++i)
            for (int j = 1; j <= n; ++j) {
                // For n = 2 this gives 4, -6, -6, 12.
                const double exact = ((i + j) % 2 ? -1 : 1) * (i + j - 1) * binom(n + i - 1, n - j) *
                                     binom(n + j - 1, n - i) * std::pow(binom(i + j - 2, i - 1), 2);
                EXPECT_NEAR(inv[i][j], exact, 1e-6 * std::fabs(exact)) << n << " " << i << j;
                EXPECT_EQ(a[i][j], copy[i][j]);  // the input stays
            }
    }
    // A singular matrix does not stop the elimination.
    CDataProc::Matrix z = {}, zi = {};
    // Column 1 is all zero, so it offers no pivot.
    z[1][2] = 1;
    CDataProc::InvertMatrix(2, z, zi);
    SUCCEED();
}

}  // namespace
