// The routines against published weights and closed forms.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kernels/DataProc.h"

namespace {

TEST(NumericsTest, LeastSquaresImpulseResponsesAreThePublishedWeights) {
    struct Case {
        int order, points;
        std::vector<double> weights;  // applied to y[i - m] .. y[i + m]
        double norm;
    } cases[] = {
        {0, 5, {-3, 12, 17, 12, -3}, 35},
        {0, 7, {-2, 3, 6, 7, 6, 3, -2}, 21},
        {0, 9, {-21, 14, 39, 54, 59, 54, 39, 14, -21}, 231},
        {1, 5, {-2, -1, 0, 1, 2}, 10},
        {1, 7, {-3, -2, -1, 0, 1, 2, 3}, 28},
        {2, 5, {2, -1, -2, -1, 2}, 7},
    };
    for (const Case& c : cases) {
        CDataProc p(64);
        const int centre = 30, m = c.points / 2;
        p.m_pY[centre] = 1.0f;
        p.m_fInterval = 1.0f;
        if (c.order == 0) {
            p.m_nSmoothPoints = c.points;
            p.Smooth(0, 64);
        } else {
            p.m_iDerivOrder = c.order;
            p.m_nDerivPoints = c.points;
            p.Derivative(0, 64);
        }
        // out[centre + j] = weight of y[i - j] at i = centre + j.
        for (int j = -m; j <= m; ++j)
            EXPECT_NEAR(p.m_pY[centre + j], c.weights[size_t(m - j)] / c.norm, 2e-7)
                << c.order << "/" << c.points << " at " << j;
    }
}

TEST(NumericsTest, PolynomialsAreReproducedAtEveryIndexEndsIncluded) {
    // Derivative s of a polynomial of degree max(2, s) equals its closed form.
    const double h = 0.05;
    for (int s = 0; s <= 5; ++s) {
        const int degree = std::max(2, s);
        auto f = [&](double x, int d) {  // x^degree differentiated d times
            double c = 1;
            for (int k = 0; k < d; ++k) c *= degree - k;
            return c * std::pow(x, degree - d);
        };
        CDataProc p(64);
        for (int i = 0; i < 41; ++i) p.m_pY[i] = float(f(-1 + i * h, 0));
        p.m_fInterval = float(h);
        p.m_nSmoothPoints = 11;
        p.m_nDerivPoints = 11;
        p.m_iDerivOrder = s;
        if (s == 0) p.Smooth(0, 41);
        else p.Derivative(0, 41);
        // Single-precision data divided by h^s: the tolerance grows with the order.
        const double tol = (s < 3 ? 1e-4 : 3e-3) * f(1, s);
        for (int i = 0; i < 41; ++i) {
            const double want = f(-1 + i * h, s);
            EXPECT_NEAR(p.m_pY[i], want, tol) << s << " " << i;
        }
    }
}

TEST(NumericsTest, DegenerateWindowsAndStepsLeaveDataUnchanged) {
    auto fill = [](CDataProc& p) {
        for (int i = 0; i < 20; ++i) p.m_pY[i] = float(i * i % 7);
    };
    struct Case {
        const char* what;
        void (*call)(CDataProc&);
    } cases[] = {
        {"order 5 over 5 points", [](CDataProc& p) { p.m_iDerivOrder = 5, p.m_nDerivPoints = 5, p.Derivative(0, 20); }},
        {"order 3 over 3 points", [](CDataProc& p) { p.m_iDerivOrder = 3, p.m_nDerivPoints = 3, p.Derivative(0, 20); }},
        {"zero step", [](CDataProc& p) { p.m_fInterval = 0, p.Derivative(0, 20); }},
        {"infinite step", [](CDataProc& p) { p.m_fInterval = INFINITY, p.Derivative(0, 20); }},
        {"tail over 2 points", [](CDataProc& p) { p.SmoothTail(0, 2); }},
        {"ends over 2 points", [](CDataProc& p) { p.SmoothEnds(3, 5); }},
        {"smooth 4 points", [](CDataProc& p) { p.Smooth(0, 4); }},
        {"derivative 6 points", [](CDataProc& p) { p.Derivative(0, 6); }},
        {"low-pass, scan rate 0", [](CDataProc& p) { p.m_iSmoothMode = 1, p.m_fScanRate = 0, p.Smooth(0, 20); }},
        {"notch, scan rate 0", [](CDataProc& p) { p.m_iTechnique = 1, p.m_fScanRate = 0, p.FftNotch(0, 20); }},
        {"low-pass, NaN step", [](CDataProc& p) { p.m_iSmoothMode = 1, p.m_iTechnique = 4, p.m_fInterval = NAN, p.Smooth(0, 20); }},
    };
    for (const Case& c : cases) {
        CDataProc p(32);
        fill(p);
        c.call(p);
        for (int i = 0; i < 20; ++i) EXPECT_EQ(p.m_pY[i], float(i * i % 7)) << c.what << " " << i;
    }
    // An object without arrays is inert.
    CDataProc none(0);
    EXPECT_FALSE(none.IsValid());
    none.Smooth(0, 10);
    none.Integrate(0, 10);
    none.MathOperation(0);
    none.FitBaselineOrthogonal(5, 2);
}

TEST(NumericsTest, TransformOfImpulsesAndCosinesOnWholeBins) {
    for (long n = 2; n <= (1L << 20); n <<= 1) {
        CDataProc p(n);
        const long k0 = n / 4 > 0 ? n / 4 - (n >= 8 ? 1 : 0) : 0;
        for (long j = 0; j < n; ++j) p.m_pRe[j] = float(std::cos(2 * M_PI * double(k0 * j) / double(n)));
        p.Fft(n);
        // cos on bin k0: N/2 at k0 and N - k0 (N at bin 0 when k0 = 0), zero elsewhere.
        double worst = 0;
        for (long k = 0; k < n; ++k) {
            double want = 0;
            if (k0 == 0 || 2 * k0 == n) want = (k == k0) ? double(n) : 0;
            else if (k == k0 || k == n - k0) want = double(n) / 2;
            worst = std::max(worst, std::hypot(p.m_pRe[k] - want, double(p.m_pIm[k])));
        }
        EXPECT_LT(worst, 1e-5 * double(n)) << n;
        // A unit impulse at 1: X[k] = exp(-2 pi i k / N).
        CDataProc q(n);
        q.m_pRe[1] = 1.0f;
        q.Fft(n);
        for (long k : {1L, n / 2, n - 1}) {
            EXPECT_NEAR(q.m_pRe[k], std::cos(2 * M_PI * double(k) / double(n)), 1e-5) << n;
            EXPECT_NEAR(q.m_pIm[k], -std::sin(2 * M_PI * double(k) / double(n)), 1e-5) << n;
        }
    }
}

TEST(NumericsTest, NotchRemovesTheLineFrequencyAndKeepsTheRest) {
    // 1 ms steps, 1024 points: 60 Hz hum and its harmonics on a 5 Hz signal.
    const int n = 1024;
    CDataProc p(n);
    p.m_iTechnique = 4;
    p.m_fInterval = 0.001f;
    p.m_bHarmonic2 = p.m_bHarmonic3 = 1;
    auto wanted = [](int j) { return std::sin(2 * M_PI * 5 * j * 0.001 * 1.024 / 1.024); };
    for (int j = 0; j < n; ++j) {
        const double t = j * 0.001;
        p.m_pY[j] = float(wanted(j) + 0.3 * std::sin(2 * M_PI * 60 * t) +
                          0.2 * std::sin(2 * M_PI * 120 * t) + 0.1 * std::sin(2 * M_PI * 180 * t));
    }
    p.FftNotch(0, n);
    EXPECT_EQ(p.m_bNotch, 1);
    double worst = 0;
    for (int j = 100; j < n - 100; ++j) worst = std::max(worst, std::fabs(p.m_pY[j] - wanted(j)));
    EXPECT_LT(worst, 0.08);  // 0.6 of hum before
}

TEST(NumericsTest, InterpolationOfALineAndOfASine) {
    for (int f : {2, 8}) {
        const int n = 64;
        CDataProc p(64 * f);
        for (int i = 0; i < n; ++i) p.m_pY[i] = 0.5f * float(i) - 3.0f;
        p.FftInterpolate(0, n, f);
        // Up to the last input point (the points after it wrap towards the first one); the
        // trend's end jump rings by about one input step.
        double worst = 0;
        for (int j = 0; j <= (n - 1) * f; ++j)
            worst = std::max(worst, std::fabs(p.m_pY[j] - (0.5 * j / f - 3.0)));
        EXPECT_LT(worst, 0.5 * 1.25) << f;
        for (int j = 8 * f; j <= (n - 8) * f; ++j)
            EXPECT_NEAR(p.m_pY[j], 0.5 * j / f - 3.0, 0.1) << f << " " << j;
        // The original points keep their positions f apart.
        EXPECT_NEAR(p.m_pY[10 * f], 2.0, 0.05);
    }
    // Too small an object: unchanged.
    CDataProc small(128);
    small.m_pY[5] = 9;
    small.FftInterpolate(0, 100, 4);
    EXPECT_EQ(small.m_pY[5], 9.0f);
}

TEST(NumericsTest, SemiIntegralOfOneIsExactAndBothPathsAgree) {
    // Semi-integral of 1 at point k: sqrt(h) (2k + 1) C(2k, k) / 4^k.
    const double h = 0.01;
    CDataProc p(100);
    for (int i = 0; i < 100; ++i) p.m_pY[i] = 1.0f;
    p.m_fInterval = float(h);
    p.SemiIntegral(0, 100);
    double exact = 1;  // (2k + 1) C(2k, k) / 4^k by its ratio (2k + 1) / (2k)
    for (int k = 0; k < 100; ++k) {
        if (k > 0) exact *= (2.0 * k + 1) / (2.0 * k);
        EXPECT_NEAR(p.m_pY[k], std::sqrt(double(float(h))) * exact, 2e-6 * exact) << k;
    }
    // Above the direct limit the transform path gives the direct sums: check sample points
    // of a Cottrell-like current against the direct sum computed here.
    const int n = 70000;
    CDataProc q(n);
    std::vector<float> y(n);
    for (int i = 0; i < n; ++i) y[size_t(i)] = q.m_pY[i] = float(1.0 / std::sqrt((i + 1) * 1e-4) + std::sin(i * 1e-3));
    q.m_fInterval = 1e-4f;
    q.SemiIntegral(0, n);
    std::vector<float> w(n);
    w[0] = 1;
    for (int k = 1; k < n; ++k) w[size_t(k)] = w[size_t(k - 1)] * float(2 * k - 1) / float(2 * k);
    double largest = 0;
    for (int i = 0; i < n; ++i) largest = std::max(largest, double(std::fabs(q.m_pY[i])));
    for (int i : {0, 1, 77, 5000, 33333, 65536, 69999}) {
        double sum = 0;
        for (int j = 0; j <= i; ++j) sum += double(w[size_t(i - j)]) * y[size_t(j)];
        EXPECT_NEAR(q.m_pY[i], std::sqrt(double(1e-4f)) * sum, 2e-6 * largest) << i;
    }
}

TEST(NumericsTest, FourierSemiIntegralFollowsItsKernel) {
    // Mode 1 multiplies by the transform of 1/sqrt(k + 1): on a range padded to 2 N the
    // product is the linear convolution with that kernel, times sqrt(h).
    const int n = 20;
    CDataProc p(64);
    std::vector<double> y(n);
    for (int i = 0; i < n; ++i) y[size_t(i)] = p.m_pY[i] = float(1 + 0.1 * i);
    p.m_fInterval = 0.25f;
    p.m_iSemiMode = 1;
    p.SemiIntegFft(0, n);
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int j = 0; j <= i; ++j) sum += y[size_t(j)] / std::sqrt(double(i - j + 1));
        EXPECT_NEAR(p.m_pY[i], 0.5 * sum, 1e-4 * std::fabs(sum)) << i;
    }
    // Below 14 points, or with no room for twice the padded length: unchanged.
    CDataProc q(32);
    for (int i = 0; i < 20; ++i) q.m_pY[i] = 1;
    q.SemiIntegFft(0, 13);
    q.SemiIntegFft(0, 20);  // 64 > 32
    for (int i = 0; i < 20; ++i) EXPECT_EQ(q.m_pY[i], 1.0f);
}

}  // namespace
