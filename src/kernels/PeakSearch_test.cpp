#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "kernels/DataProc.h"

namespace {

constexpr int kPoints = 1001;

// A curve over -0.5 .. 0.5 V in 1 mV steps.
void Fill(CDataProc& p, const std::function<double(double)>& f) {
    for (int i = 0; i < kPoints; ++i) {
        const double x = -0.5 + 0.001 * i;
        p.m_pX[i] = float(x);
        p.m_pY[i] = float(f(x));
    }
    p.m_fInterval = 0.001f;
}

double Gauss(double x, double centre, double height, double width) {
    const double u = (x - centre) / width;
    return height * std::exp(-u * u);
}

}  // namespace

TEST(PeakSearch, GaussianOnSlopingBaselineIsMeasuredAgainstItsBaseline) {
    CDataProc p(kPoints);
    Fill(p, [](double x) { return 2e-7 * x + Gauss(x, 0.05, 5e-6, 0.03); });
    p.m_search.shape = 0;
    p.m_search.polarity = 1;
    p.m_search.direction = 0;
    p.FindPeaks(0, kPoints);
    ASSERT_EQ(p.m_nPeaks, 1);
    EXPECT_EQ(p.m_iPeakSense, 0);
    EXPECT_NEAR(p.m_fPeakX[0], 0.05, 0.0015);
    EXPECT_NEAR(p.m_fPeakHeight[0], 5e-6, 0.1e-6);
    // Full width at half height 2 * 0.03 * sqrt(ln 2); area height * width * sqrt(pi).
    EXPECT_NEAR(p.m_fHalfWidth[0], 0.04996, 0.004);
    EXPECT_NEAR(p.m_fPeakArea[0], 5e-6 * 0.03 * std::sqrt(M_PI), 0.2e-7);
    // The drop marker stands under the top on the baseline.
    EXPECT_FLOAT_EQ(p.m_fMarkTopX[0], p.m_fPeakX[0]);
    EXPECT_NEAR(p.m_fMarkTopY[0] - p.m_fMarkFootY[0], p.m_fPeakHeight[0], 1e-12);
    EXPECT_LT(p.m_fBaseStartX[0], p.m_fPeakX[0]);
    EXPECT_GT(p.m_fBaseEndX[0], p.m_fPeakX[0]);
}

TEST(PeakSearch, DirectionFollowsSelectorAndPolarity) {
    // Minima: selector 0 with polarity 0, or selector 1 with polarity 1.
    for (int polarity : {0, 1}) {
        CDataProc p(kPoints);
        Fill(p, [](double x) { return -Gauss(x, -0.1, 3e-6, 0.03); });
        p.m_search.polarity = polarity;
        p.m_search.direction = polarity == 0 ? 0.0f : 1.0f;
        p.FindPeaks(0, kPoints);
        EXPECT_EQ(p.m_iPeakSense, 1);
        // Flat tails may give candidates of height 0; one dip is measured.
        int measured = 0, k0 = -1;
        for (int k = 0; k < p.m_nPeaks; ++k)
            if (p.m_fPeakHeight[k] != 0) ++measured, k0 = k;
        ASSERT_EQ(measured, 1) << polarity;
        EXPECT_NEAR(p.m_fPeakHeight[k0], -3e-6, 0.1e-6);
        EXPECT_NEAR(p.m_fPeakX[k0], -0.1, 0.0015);
    }
    // Looking for maxima on a curve that only dips measures no maximum: candidates on its
    // flat tails keep height 0, which the plot neither marks nor lists.
    CDataProc p(kPoints);
    Fill(p, [](double x) { return -Gauss(x, -0.1, 3e-6, 0.03); });
    p.m_search.direction = 0;
    p.FindPeaks(0, kPoints);
    for (int k = 0; k < p.m_nPeaks; ++k) EXPECT_EQ(p.m_fPeakHeight[k], 0.0f);
}

TEST(PeakSearch, WaveHeightIsTheDistanceBetweenItsPlateaus) {
    CDataProc p(kPoints);
    Fill(p, [](double x) { return 1e-6 / (1 + std::exp(-x / 0.02)); });
    p.m_search.shape = 2;
    p.FindPeaks(0, kPoints);
    ASSERT_EQ(p.m_nPeaks, 1);
    EXPECT_NEAR(p.m_fPeakX[0], 0.0, 0.003);
    EXPECT_NEAR(p.m_fPeakHeight[0], 1e-6, 0.05e-6);
    // The three marker segments: lower line to the half-wave point, the rise, upper line on.
    EXPECT_FLOAT_EQ(p.m_fBaseEndX[0], p.m_fPeakX[0]);
    EXPECT_FLOAT_EQ(p.m_fWaveMarkY[0], p.m_fMarkFootY[0]);
    EXPECT_NEAR(p.m_fMarkFootY[0] - p.m_fMarkTopY[0], p.m_fPeakHeight[0], 1e-12);
    EXPECT_GT(p.m_iPeakBoundRight[0], p.m_iPeakBoundLeft[0]);
}

TEST(PeakSearch, WidthLimitedSearchKeepsPeaksWithinWidthAndHeight) {
    auto curve = [](double x) { return Gauss(x, -0.2, 4e-6, 0.02) + Gauss(x, 0.2, 4e-10, 0.02); };
    CDataProc p(kPoints);
    Fill(p, curve);
    p.m_search.widthPolarity = 0;
    p.m_search.minWidth = 0.01f;
    p.m_search.maxWidth = 0.2f;
    p.m_search.minHeight = 1e-9f;
    p.FindPeaksByWidth(0, kPoints);
    ASSERT_EQ(p.m_nPeaks, 1);  // the second peak lies below the threshold
    EXPECT_NEAR(p.m_fPeakX[0], -0.2, 0.0015);
    EXPECT_NEAR(p.m_fPeakHeight[0], 4e-6, 0.2e-6);

    // A minimum width beyond every peak drops them all.
    p.m_search.minWidth = 1.0f;
    p.FindPeaksByWidth(0, kPoints);
    EXPECT_EQ(p.m_nPeaks, 0);
}

TEST(PeakSearch, UnusableInputFindsNothing) {
    CDataProc p(kPoints);
    Fill(p, [](double x) { return Gauss(x, 0, 1e-6, 0.03); });
    p.FindPeaks(0, 8);  // shorter than the derivative window
    EXPECT_EQ(p.m_nPeaks, 0);
    p.FindPeaks(10, 5000);  // beyond the work arrays
    EXPECT_EQ(p.m_nPeaks, 0);
    p.m_fInterval = 0;
    p.FindPeaks(0, kPoints);
    p.FindPeaksByWidth(0, kPoints);
    EXPECT_EQ(p.m_nPeaks, 0);
    p.m_fInterval = NAN;
    p.FindPeaks(0, kPoints);
    EXPECT_EQ(p.m_nPeaks, 0);
}

TEST(PeakSearch, PeaksOnAnOffsetOfTheOtherSignAreMeasured) {
    // A maximum whose raw values all lie below zero, and a minimum above zero.
    struct Case {
        double offset, height;
        int polarity;
    } cases[] = {{-1e-5, 5e-6, 1}, {+1e-5, -5e-6, 0}};
    for (const Case& c : cases) {
        CDataProc p(kPoints);
        Fill(p, [&](double x) { return c.offset + 2e-7 * x + Gauss(x, 0.05, c.height, 0.03); });
        p.m_search.polarity = c.polarity;
        p.m_search.direction = 0;
        p.FindPeaks(0, kPoints);
        int measured = 0, k0 = -1;
        for (int k = 0; k < p.m_nPeaks; ++k)
            if (std::fabs(p.m_fPeakHeight[k]) > 1e-7) ++measured, k0 = k;
        ASSERT_EQ(measured, 1) << c.offset;
        EXPECT_NEAR(p.m_fPeakX[k0], 0.05, 0.0015);
        EXPECT_NEAR(p.m_fPeakHeight[k0], c.height, 0.1e-6);
    }
}

TEST(PeakSearch, GaussiansOfKnownShapeOnASlopeByBothSearches) {
    // A exp(-(x - mu)^2 / (2 sigma^2)) on a sloping line: top within one step of mu, height
    // within 0.5 % of A, full width at half height within two steps of 2.3548 sigma, area
    // within 1 % of A sigma sqrt(2 pi); maxima and minima, automatic and width-limited search.
    struct Case {
        double a, mu, sigma;
    } cases[] = {{4e-6, 0.05, 0.02}, {-3e-6, -0.15, 0.03}, {2e-6, 0.2, 0.015}};
    for (const Case& c : cases)
        for (bool byWidth : {false, true}) {
            CDataProc p(kPoints);
            Fill(p, [&](double x) {
                const double u = (x - c.mu) / c.sigma;
                return 1e-6 + 5e-7 * x + c.a * std::exp(-u * u / 2);
            });
            const bool maximum = c.a > 0;
            if (byWidth) {
                p.m_search.widthPolarity = maximum ? 0 : 1;
                p.m_search.minWidth = 0.01f;
                p.m_search.maxWidth = 0.3f;
                p.FindPeaksByWidth(0, kPoints);
            } else {
                p.m_search.polarity = maximum ? 1 : 0;
                p.m_search.direction = 0;
                p.FindPeaks(0, kPoints);
            }
            int k0 = -1;
            for (int k = 0; k < p.m_nPeaks; ++k)
                if (std::fabs(p.m_fPeakHeight[k]) > 0.1 * std::fabs(c.a)) k0 = k;
            ASSERT_GE(k0, 0) << c.mu << " " << byWidth;
            const std::string what = std::to_string(c.mu) + (byWidth ? " width-limited" : " automatic");
            EXPECT_NEAR(p.m_fPeakX[k0], c.mu, 0.001) << what;
            EXPECT_NEAR(p.m_fPeakHeight[k0], c.a, 0.005 * std::fabs(c.a)) << what;
            EXPECT_NEAR(p.m_fHalfWidth[k0], 2.3548 * c.sigma, 0.002) << what;
            const double area = c.a * c.sigma * std::sqrt(2 * M_PI);
            EXPECT_NEAR(p.m_fPeakArea[k0], area, 0.01 * std::fabs(area)) << what;
        }
}

TEST(PeakSearch, WaveBetweenSlopedPlateaus) {
    // A sigmoid of height H about E1/2 between two plateaus of the same slope.
    const double h = 2e-6, e12 = -0.05;
    CDataProc p(kPoints);
    Fill(p, [&](double x) { return 5e-7 + 4e-7 * x + h / (1 + std::exp(-(x - e12) / 0.015)); });
    p.m_search.shape = 2;
    p.FindPeaks(0, kPoints);
    ASSERT_GE(p.m_nPeaks, 1);
    EXPECT_NEAR(p.m_fPeakX[0], e12, 0.002);
    EXPECT_NEAR(p.m_fPeakHeight[0], h, 0.01 * h);
}

TEST(PeakSearch, TablesStopAtTheirCapacity) {
    // Thirty-five peaks, 50 mV apart: the automatic search keeps 30, the width-limited 28.
    const int n = 1800;
    auto comb = [&](CDataProc& p) {
        for (int i = 0; i < n; ++i) {
            const double x = -0.5 + 0.001 * i;
            double y = 0;
            for (int k = 0; k < 35; ++k) y += Gauss(x, -0.45 + 0.05 * k, 2e-6, 0.008);
            p.m_pX[i] = float(x);
            p.m_pY[i] = float(y);
        }
        p.m_fInterval = 0.001f;
    };
    CDataProc automatic(n);
    comb(automatic);
    automatic.m_search.minWidth = 0.05f;  // the feet are looked for 25 points either side
    automatic.FindPeaks(0, n);
    EXPECT_EQ(automatic.m_nPeaks, CDataProc::kMaxPeaks);
    EXPECT_NEAR(automatic.m_fPeakX[29], -0.45 + 0.05 * 29, 0.002);  // the first thirty
    CDataProc byWidth(n);
    comb(byWidth);
    byWidth.m_search.widthPolarity = 0;
    byWidth.m_search.minWidth = 0.005f;
    byWidth.m_search.maxWidth = 0.1f;
    byWidth.FindPeaksByWidth(0, n);
    EXPECT_EQ(byWidth.m_nPeaks, 28);
    EXPECT_NEAR(byWidth.m_fPeakX[27], -0.45 + 0.05 * 27, 0.002);
}

TEST(PeakSearch, DiffusivePeakTangentIsTakenWithinTheSearchRange) {
    // A slow wave whose current rises all the way from the far foot: the tangent's point is
    // the flattest slope at most half the search range before the top, so a range that
    // spans the foot measures the height from the flat foot, a shorter one from inside it.
    const double a = 5e-6, top = 0.2, spread = 0.15;
    for (float range : {0.5f, 1.0f}) {
        CDataProc p(kPoints);
        Fill(p, [&](double x) {
            const double u = (x - top) / spread;
            return 1e-6 + (x < top ? a * std::exp(-u * u) : a * std::exp(-(x - top) / 0.3));
        });
        p.m_search.shape = 1;
        p.m_search.minWidth = range;
        p.FindPeaks(0, kPoints);
        int k0 = -1;
        for (int k = 0; k < p.m_nPeaks; ++k)
            if (p.m_fPeakHeight[k] > 0.5 * a) k0 = k;
        ASSERT_GE(k0, 0) << range;
        EXPECT_NEAR(p.m_fPeakX[k0], top, 0.0015) << range;
        // Counted from the candidate, which the derivative's window places near the top.
        EXPECT_NEAR(p.m_fBaseStartX[k0], top - range / 2, 0.01) << range;
        if (range == 1.0f) EXPECT_NEAR(p.m_fPeakHeight[k0], a, 0.002 * a);
        else EXPECT_LT(p.m_fPeakHeight[k0], 0.9 * a);  // the tangent starts in the foot
    }
}

TEST(PeakSearch, OneBitStepsOnAFlatReadingAreNoPeaks) {
    // One converter step (10 V over 32768 codes at 1e-6 A/V) up, down, or up and back: the
    // derivative's sign pattern of a step is no peak's, by either shape.
    const double lsb = 1e-6 * 10.0 / 32768;
    const std::function<double(double)> readings[] = {
        [&](double x) { return 1e-6 + (x > 0 ? lsb : 0); },
        [&](double x) { return 1e-6 - (x > 0 ? lsb : 0); },
        [&](double x) { return 1e-6 + (std::fabs(x) < 0.0025 ? lsb : 0); },
        [&](double x) { return 1e-6 + (x > 0 && x < 0.1 ? lsb : 0); },
    };
    for (int shape : {0, 1})
        for (size_t k = 0; k < std::size(readings); ++k) {
            CDataProc p(kPoints);
            Fill(p, readings[k]);
            p.m_search.shape = shape;
            p.FindPeaks(0, kPoints);
            for (int j = 0; j < p.m_nPeaks; ++j)
                EXPECT_EQ(p.m_fPeakHeight[j], 0.0f) << "shape " << shape << " case " << k << " at " << p.m_fPeakX[j];
        }
}

namespace {

// 200,000 points from -1 V in 10 uV steps: peaks of several widths (some near 65,536-point
// marks), a wave and a slope, with or without a little deterministic noise (which
// makes candidates many and the looks back from them long).
struct LongScan {
    static constexpr int kN = 200000;
    std::vector<float> x, y;
    explicit LongScan(double noiseAmplitude) : x(kN), y(kN) {
        unsigned state = 12345;
        for (int i = 0; i < kN; ++i) {
            const double e = -1.0 + 1e-5 * i;
            state = state * 1664525u + 1013904223u;
            const double noise = noiseAmplitude * (double(state >> 8) / double(1u << 24) - 0.5);
            double v = 1e-7 * e + noise;
            for (double c : {-0.85, -0.6, -0.34465, -0.2, 0.31, 0.6, 0.9})
                v += Gauss(e, c, 4e-6, c < 0 ? 0.01 : 0.04);
            v += 2e-6 / (1 + std::exp(-(e - 0.45) / 0.01));
            x[size_t(i)] = float(e);
            y[size_t(i)] = float(v);
        }
    }
};

void Configure(CDataProc& p, int shape, float minWidth) {
    p.m_fInterval = 1e-5f;
    p.m_search.shape = shape;
    p.m_search.polarity = 1;  // maxima by either search
    p.m_search.widthPolarity = 0;
    p.m_search.direction = 0;
    p.m_search.minWidth = minWidth;
    p.m_search.maxWidth = 2 * minWidth;
    p.m_search.minHeight = 1e-9f;
}

template <class T, size_t N>
bool Same(const T (&a)[N], const T (&b)[N]) {
    return std::memcmp(a, b, sizeof a) == 0;
}

}  // namespace

TEST(PeakSearch, ObjectOverTheCallersArraysFindsWhatTheFullObjectFinds) {
    struct Case {
        bool noisy, byWidth;
        int shape;
        float minWidth;
        int start, end;
    } cases[] = {
        {true, false, 0, 0.5f, 0, LongScan::kN},  // looks back 25,000 points
        {false, false, 0, 0.05f, 1234, LongScan::kN - 777},
        {true, false, 1, 0.3f, 0, LongScan::kN},
        {true, false, 2, 0.1f, 0, LongScan::kN},
        {true, false, 2, 0.1f, 130000, 190000},  // shorter than one block
        {false, false, 0, 0.5f, 5000, 5100},
        {false, true, 0, 0.02f, 0, LongScan::kN},
        {false, true, 0, 0.02f, 70000, LongScan::kN},
    };
    const LongScan scans[2] = {LongScan(0), LongScan(2e-9)};
    int found = 0;
    for (const Case& c : cases) {
        const LongScan& scan = scans[c.noisy];
        CDataProc full(LongScan::kN);
        std::copy(scan.x.begin(), scan.x.end(), full.m_pX);
        std::copy(scan.y.begin(), scan.y.end(), full.m_pY);
        std::vector<float> x = scan.x, y = scan.y;
        CDataProc lean(x.data(), y.data(), LongScan::kN);
        ASSERT_TRUE(lean.IsValid());
        for (CDataProc* p : {&full, &lean}) {
            Configure(*p, c.shape, c.minWidth);
            if (c.byWidth) p->FindPeaksByWidth(c.start, c.end);
            else p->FindPeaks(c.start, c.end);
        }
        const std::string what = std::string(c.byWidth ? "by width" : "automatic") + " shape " +
                                 std::to_string(c.shape) + " from " + std::to_string(c.start);
        found += full.m_nPeaks;
        EXPECT_EQ(lean.m_nPeaks, full.m_nPeaks) << what;
        EXPECT_EQ(lean.m_iPeakSense, full.m_iPeakSense) << what;
        EXPECT_TRUE(Same(lean.m_fPeakX, full.m_fPeakX)) << what;
        EXPECT_TRUE(Same(lean.m_fPeakHeight, full.m_fPeakHeight)) << what;
        EXPECT_TRUE(Same(lean.m_fHalfX, full.m_fHalfX)) << what;
        EXPECT_TRUE(Same(lean.m_fHalfWidth, full.m_fHalfWidth)) << what;
        EXPECT_TRUE(Same(lean.m_fPeakArea, full.m_fPeakArea)) << what;
        EXPECT_TRUE(Same(lean.m_fBaseStartX, full.m_fBaseStartX)) << what;
        EXPECT_TRUE(Same(lean.m_fBaseEndY, full.m_fBaseEndY)) << what;
        EXPECT_TRUE(Same(lean.m_fWaveMarkY, full.m_fWaveMarkY)) << what;
        EXPECT_TRUE(Same(lean.m_iPeakBoundLeft, full.m_iPeakBoundLeft)) << what;
        EXPECT_TRUE(Same(lean.m_iPeakBoundRight, full.m_iPeakBoundRight)) << what;
        // The caller's arrays are only read.
        EXPECT_EQ(x, scan.x) << what;
        EXPECT_EQ(y, scan.y) << what;
    }
    EXPECT_GT(found, 20);  // the cases measure peaks, not empty tables
}

TEST(PeakSearch, ObjectOverTheCallersArraysLeavesTheWorkArrayRoutinesUndone) {
    std::vector<float> x(4096), y(4096);
    for (size_t i = 0; i < y.size(); ++i) x[i] = float(i) * 1e-3f, y[i] = float(i % 17);
    const std::vector<float> kept = y;
    CDataProc p(x.data(), y.data(), long(y.size()));
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(p.m_pRe, nullptr);
    p.Smooth(0, 4096);
    p.m_iSmoothMode = 1;
    p.Smooth(0, 4096);
    p.Derivative(0, 4096);
    p.SmoothEnds(0, 4096);
    p.SmoothTail(0, 4096);
    p.Integrate(0, 4096);
    p.SemiIntegral(0, 4096);
    p.SemiIntegDeriv(0, 4096);
    p.FftNotch(0, 4096);
    p.FftInterpolate(0, 1024, 4);
    p.FftBandPass(4096, 10);
    p.FourierSpectrum(0, 4096);
    p.Fft(4096);
    EXPECT_FALSE(p.SgConvolve(0, 4096));
    EXPECT_EQ(y, kept);
    // No arrays at all: nothing to search.
    CDataProc none(nullptr, nullptr, 100);
    EXPECT_FALSE(none.IsValid());
    none.FindPeaks(0, 100);
    EXPECT_EQ(none.m_nPeaks, 0);
}
