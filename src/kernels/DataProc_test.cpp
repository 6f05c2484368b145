#include "kernels/DataProc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace {

TEST(DataProcTest, QuadraticSmoothingKeepsALineIncludingBothEnds) {
    CDataProc p(64);
    for (int i = 0; i < 40; ++i) p.m_pY[i] = 3.0f * float(i) - 7.0f;
    p.Smooth(0, 40);
    for (int i = 0; i < 40; ++i) EXPECT_NEAR(p.m_pY[i], 3.0f * float(i) - 7.0f, 1e-3) << i;
}

TEST(DataProcTest, SmoothingRemovesNoiseAndShortRangesStay) {
    CDataProc p(64);
    for (int i = 0; i < 30; ++i) p.m_pY[i] = (i % 2) ? 1.0f : -1.0f;
    p.m_nSmoothPoints = 7;
    p.Smooth(0, 30);
    EXPECT_LT(std::fabs(p.m_pY[15]), 0.3f);
    for (int i = 40; i < 44; ++i) p.m_pY[i] = float(i % 2);
    p.Smooth(40, 44);  // 4 points: unchanged
    EXPECT_EQ(p.m_pY[41], 1.0f);
    p.m_iSmoothMode = 5;  // unknown method: nothing
    p.m_pY[20] = 9;
    p.Smooth(0, 30);
    EXPECT_EQ(p.m_pY[20], 9.0f);
}

TEST(DataProcTest, WindowShrinksToTheRangeAndEvenWindowsGrow) {
    // 5 points with a 7-point window use a 5-point window: a parabola is kept.
    CDataProc p(16);
    for (int i = 0; i < 5; ++i) p.m_pY[i] = float(i * i);
    p.Smooth(0, 5);
    for (int i = 0; i < 5; ++i) EXPECT_NEAR(p.m_pY[i], float(i * i), 1e-4);
    // An even window of 8 smooths with 9 points (half-window 4).
    CDataProc q(32);
    q.m_nSmoothPoints = 8;
    for (int i = 0; i < 20; ++i) q.m_pY[i] = i == 10 ? 1.0f : 0.0f;
    q.Smooth(0, 20);
    EXPECT_NE(q.m_pY[6], 0.0f);
    EXPECT_NEAR(q.m_pY[5], 0.0f, 1e-7);
}

TEST(DataProcTest, DerivativeOfALine) {
    CDataProc p(64);
    p.m_fInterval = -0.5f;
    p.m_nDerivPoints = 27;
    for (int i = 0; i < 50; ++i) p.m_pY[i] = 2.0f * float(i);
    p.Derivative(0, 50);
    EXPECT_EQ(p.m_fInterval, 0.5f);
    for (int i = 0; i < 50; ++i) EXPECT_NEAR(p.m_pY[i], 4.0f, 1e-3) << i;
    for (int i = 0; i < 6; ++i) p.m_pY[i] = float(i);
    p.Derivative(0, 6);  // six points: unchanged
    EXPECT_EQ(p.m_pY[5], 5.0f);
}

TEST(DataProcTest, SecondDerivativeOfAParabola) {
    CDataProc p(64);
    p.m_fInterval = 0.1f;
    p.m_iDerivOrder = 2;
    for (int i = 0; i < 30; ++i) {
        const float x = 0.1f * float(i);
        p.m_pY[i] = 3.0f * x * x;
    }
    p.Derivative(0, 30);
    for (int i = 0; i < 30; ++i) EXPECT_NEAR(p.m_pY[i], 6.0f, 2e-2) << i;
}

TEST(DataProcTest, TailAndEndsTouchOnlyTheirPoints) {
    CDataProc p(32);
    for (int i = 0; i < 20; ++i) p.m_pY[i] = (i % 2) ? 1.0f : -1.0f;
    p.m_nSmoothPoints = 5;
    p.SmoothTail(0, 20);
    EXPECT_EQ(p.m_pY[17], 1.0f);
    EXPECT_NE(p.m_pY[18], -1.0f);
    p.SmoothEnds(0, 20);
    EXPECT_NE(p.m_pY[0], -1.0f);
    EXPECT_EQ(p.m_pY[2], -1.0f);
}

TEST(DataProcTest, FourierRoutines) {
    // The spectrum of a constant: Y[0] = c n / N, zeros elsewhere (-38 in log form).
    CDataProc p(1024);
    for (int i = 0; i < 1000; ++i) p.m_pY[i] = 2.0f;
    p.m_iFourierType = 1;  // the real part
    p.FourierSpectrum(0, 1000);
    EXPECT_EQ(p.m_nPoints, 1024);
    EXPECT_NEAR(p.m_pY[0], 2.0 * 1000 / 1024, 1e-5);

    // The band-pass keeps a sine at its bin and removes one far away.
    CDataProc b(256);
    for (int i = 0; i < 256; ++i)
        b.m_pY[i] = float(std::sin(2 * M_PI * 8 * i / 256) + std::sin(2 * M_PI * 100 * i / 256));
    b.FftBandPass(256, 8);
    for (int i = 0; i < 256; ++i)
        EXPECT_NEAR(b.m_pY[i], std::sin(2 * M_PI * 8 * i / 256), 1e-4) << i;

    // A cut-off of zero bins leaves the trend line through the end means.
    CDataProc s(128);
    s.m_iTechnique = 4;
    s.m_fInterval = 1.0f;
    s.m_fCutoff = 1e-6f;
    s.m_iSmoothMode = 1;
    for (int i = 0; i < 100; ++i) s.m_pY[i] = float(i) + ((i % 3) ? 0.5f : -1.0f);
    s.Smooth(0, 100);
    EXPECT_NEAR(s.m_pY[50] - s.m_pY[49], s.m_pY[2] - s.m_pY[1], 1e-3);
}

TEST(DataProcTest, SpectrumBlocksHoldMagnitudeRealAndImaginaryParts) {
    // cos on bin 5 has X[5] = N/2 (real); sin on bin 9 has X[9] = -iN/2 (imaginary).
    constexpr int N = 64;
    CDataProc p(3 * N);
    for (int i = 0; i < N; ++i)
        p.m_pY[i] = float(std::cos(2 * M_PI * 5 * i / N) + 2 * std::sin(2 * M_PI * 9 * i / N));
    p.FourierSpectrum(0, N);
    EXPECT_NEAR(p.m_pY[5], 0.5, 1e-6);
    EXPECT_NEAR(p.m_pY[9], 1.0, 1e-6);
    EXPECT_NEAR(p.m_pY[N + 5], 0.5, 1e-6);      // Re/N
    EXPECT_NEAR(p.m_pY[2 * N + 5], 0.0, 1e-6);
    EXPECT_NEAR(p.m_pY[N + 9], 0.0, 1e-6);
    EXPECT_NEAR(p.m_pY[2 * N + 9], -1.0, 1e-6);  // Im/N
    // The single-part types pick the same parts.
    for (int type : {1, 2}) {
        CDataProc q(N);
        for (int i = 0; i < N; ++i) q.m_pY[i] = float(std::sin(2 * M_PI * 9 * i / N));
        q.m_iFourierType = type;
        q.FourierSpectrum(0, N);
        EXPECT_NEAR(q.m_pY[9], type == 1 ? 0.0 : -0.5, 1e-6) << type;
    }
}

TEST(DataProcTest, RegressionAndBadRanges) {
    CDataProc p(16);
    for (int i = 0; i < 10; ++i) p.m_pX[i] = float(i), p.m_pY[i] = 2.0f * float(i) + 1.0f;
    p.LinearRegression(0, 10);
    EXPECT_NEAR(p.m_fSlope, 2.0f, 1e-6);
    EXPECT_NEAR(p.m_fIntercept, 1.0f, 1e-5);
    EXPECT_NEAR(p.m_fCorrCoef, 1.0f, 1e-6);
    p.LinearRegression(0, 2);
    EXPECT_EQ(p.m_fSlope, 0.0f);
    // Ranges outside the work arrays change nothing and never read past them.
    p.Smooth(-3, 40);
    p.Derivative(10, 100);
    p.FourierSpectrum(0, 17);
    p.FftBandPass(32, 3);
    SUCCEED();
}

}  // namespace

TEST(DataProcTest, AReusedObjectFiltersWithItsLatestSettings) {
    // The weight table is kept between calls: every change of window, order or routine
    // must still give what a fresh object gives.
    struct Step {
        int smoothPoints, derivPoints, derivOrder;
        void (*call)(CDataProc&);
    } steps[] = {
        {7, 7, 1, [](CDataProc& p) { p.Smooth(0, 60); }},
        {7, 9, 2, [](CDataProc& p) { p.Derivative(0, 60); }},
        {7, 9, 1, [](CDataProc& p) { p.Derivative(0, 60); }},
        {5, 9, 1, [](CDataProc& p) { p.SmoothEnds(0, 60); }},
        {5, 9, 1, [](CDataProc& p) { p.Smooth(0, 60); }},
        {5, 9, 1, [](CDataProc& p) { p.BuildSgTable(2, 4, 1), p.Smooth(0, 60); }},
        {7, 9, 1, [](CDataProc& p) { p.Smooth(10, 16); }},
    };
    auto fill = [](CDataProc& p) {
        for (int i = 0; i < 60; ++i) p.m_pY[i] = float(std::sin(0.3 * i) + 0.01 * i * i);
        p.m_fInterval = 0.01f;
    };
    CDataProc reused(64);
    for (size_t k = 0; k < std::size(steps); ++k) {
        CDataProc fresh(64);
        for (CDataProc* p : {&reused, &fresh}) {
            fill(*p);
            p->m_nSmoothPoints = steps[k].smoothPoints;
            p->m_nDerivPoints = steps[k].derivPoints;
            p->m_iDerivOrder = steps[k].derivOrder;
            steps[k].call(*p);
        }
        for (int i = 0; i < 60; ++i) ASSERT_EQ(reused.m_pY[i], fresh.m_pY[i]) << "step " << k << " at " << i;
    }
}
