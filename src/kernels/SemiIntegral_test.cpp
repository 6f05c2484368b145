#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "kernels/DataProc.h"

namespace {

// The semi-integral of 1 and the semi-derivative of t are both 2·sqrt(t/pi); the first-order
// sum lags the exact value by about half a step.
TEST(SemiIntegralTest, ConstantAndLineGiveTheSquareRootLaw) {
    const int n = 1000;
    const float h = 0.001f;
    struct Case {
        int mode;
        bool line;
    };
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        CDataProc p(n);
        p.m_fInterval = -h;  // the sign is dropped
        p.m_iSemiMode = c.mode;
        for (int i = 0; i < n; ++i) p.m_pY[i] = c.line ? float(i) * h : 1.0f;
        p.SemiIntegDeriv(0, n);
        EXPECT_FLOAT_EQ(p.m_fInterval, h);
        for (int i : {99, 499, 999}) {
            const double t = (i + 0.5) * h;
            EXPECT_NEAR(p.m_pY[i], 2 * std::sqrt(t / M_PI), 0.01 * std::sqrt(t)) << c.mode << " " << i;
        }
    }
}

TEST(SemiIntegralTest, ShortOrBadRangesChangeNothing) {
    CDataProc p(10);
    for (int i = 0; i < 10; ++i) p.m_pY[i] = float(i);
    p.m_fInterval = 0.01f;
    p.SemiIntegDeriv(2, 6);    // four points
    p.SemiIntegDeriv(5, 11);   // beyond the arrays
    p.SemiIntegDeriv(-1, 5);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(p.m_pY[i], float(i));
    // Only the range is touched.
    p.m_iSemiMode = 1;
    p.SemiIntegDeriv(3, 9);
    EXPECT_EQ(p.m_pY[2], 2.0f);
    EXPECT_EQ(p.m_pY[9], 9.0f);
    EXPECT_FLOAT_EQ(p.m_pY[3], 3.0f * 0.1f);
}

TEST(SemiIntegralTest, SemiDerivativeWithoutAnIncrementFails) {
    for (float dx : {0.0f, NAN}) {
        CDataProc p(10);
        for (int i = 0; i < 10; ++i) p.m_pY[i] = float(i);
        p.m_fInterval = dx;
        p.m_iSemiMode = 0;
        EXPECT_FALSE(p.SemiIntegDeriv(0, 10));
        for (int i = 0; i < 10; ++i) EXPECT_EQ(p.m_pY[i], float(i));
        // The semi-integral needs no division by it.
        p.m_iSemiMode = 1;
        if (dx == 0) {
            EXPECT_TRUE(p.SemiIntegDeriv(0, 10));
        }
    }
}

// Above the direct limit the sum goes by transform: its results must print as the direct sum's
// (nine digits of the float), whatever the data's scale. Currents of nanoamperes and values in
// millions sit far from the weights' scale of 1.
TEST(SemiIntegralTest, TransformPrintsAsTheDirectSumAtEveryScale) {
    const int n = CDataProc::kDirectSemiLimit + 4465;
    const float h = 0.001f;
    struct Case {
        const char* what;
        double scale;
        bool crossesZero;
    };
    for (const Case c : {Case{"nanoamperes", 1e-9, false}, Case{"microamperes, crossing zero", 1e-5, true},
                         Case{"unit", 1, true}, Case{"millions", 1e6, false}}) {
        std::vector<float> y(static_cast<size_t>(n)), w(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double wave = c.crossesZero ? std::sin(i * 2e-4) : std::exp(-i * 2e-5);
            y[size_t(i)] = float(c.scale * (wave + 0.01 * std::sin(i * 0.37)));
        }
        CDataProc p(n);
        std::copy(y.begin(), y.end(), p.m_pY);
        p.m_fInterval = h;
        p.SemiIntegral(0, n);
        w[0] = 1.0f;
        for (int k = 1; k < n; ++k) w[size_t(k)] = w[size_t(k - 1)] * float(2 * k - 1) / float(2 * k);
        int differ = 0;
        for (int i = 0; i < n; i += 1747) {
            double sum = 0;
            for (int j = 0; j <= i; ++j) sum += double(w[size_t(i - j)]) * double(y[size_t(j)]);
            char want[32], got[32];
            std::snprintf(want, sizeof want, "%.9g", double(float(std::sqrt(double(h)) * sum)));
            std::snprintf(got, sizeof got, "%.9g", double(p.m_pY[i]));
            if (std::string(want) != got && ++differ <= 3) ADD_FAILURE() << c.what << " at " << i << ": " << got << " against " << want;
        }
        EXPECT_EQ(differ, 0) << c.what;
    }
}

}  // namespace
