#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <memory>

#include "impsim/ImpSimTesting.h"
#include "platform/Clock.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

using namespace impsim;
using impsim_test::Add;

namespace {

struct FitData : testing::Test {
    ScriptedUi ui;
    VirtualClock clock;
    std::unique_ptr<CImpCircuit> c = std::make_unique<CImpCircuit>();
    FitData() { SetClock(&clock); }
    ~FitData() override { SetClock(nullptr); }
    // n frequencies, one a decade from `first` up (or down), with a plain resistive spectrum.
    void Data(int n, float first, float factor) {
        float f = first;
        for (int i = 0; i < n; ++i, f *= factor) {
            c->m_f[i] = f;
            c->m_zRe[i] = 10;
            c->m_zIm[i] = -1;
        }
        c->m_nMeasuredCount = n;
    }
};

}  // namespace

TEST_F(FitData, PointCountLimits) {
    Data(2599, 1, 1.001f);
    EXPECT_EQ(c->PrepareFitData(), 1);
    EXPECT_FLOAT_EQ(c->m_fTolerance, 1e-12f * 2599);
    EXPECT_FLOAT_EQ(c->m_omega[0], 6.283185f);
    EXPECT_FLOAT_EQ(c->m_weight[0], 101);
    Data(2600, 1, 1.001f);
    EXPECT_EQ(c->PrepareFitData(), 0);
    Data(1, 1, 1);
    EXPECT_EQ(c->PrepareFitData(), 0);
}

TEST_F(FitData, WindowFromTheFrequencyLimits) {
    struct Case {
        const char* what;
        float first, factor, low, high;
        int begin, end;
    };
    // Eleven points a decade apart: 1e5 Hz down to 1e-5 Hz, or 1e-3 Hz up to 1e7 Hz.
    // clang-format off
    const Case cases[] = {
        {"descending, all",          1e5f,  0.1f, 1e-6f, 1e6f,    0, 11},
        {"descending, high limit",   1e5f,  0.1f, 1e-6f, 150,     3, 11},
        {"descending, high within",  1e5f,  0.1f, 1e-6f, 99.995f, 3, 11},
        {"descending, low limit",    1e5f,  0.1f, 0.5f,  1e6f,    0, 6},
        {"ascending, low limit",     1e-3f, 10,   0.05f, 1e8f,    2, 11},
        {"ascending, both",          1e-3f, 10,   0.05f, 500,     2, 6},
        {"between two points",       1e-3f, 10,   0.5f,  0.5f,    3, 4},
    };
    // clang-format on
    for (const Case& k : cases) {
        Data(11, k.first, k.factor);
        c->m_fLowFreq = k.low;
        c->m_fHighFreq = k.high;
        c->SetFitWindow();
        EXPECT_EQ(c->m_nFirstPoint, k.begin) << k.what;
        EXPECT_EQ(c->m_nEndPoint, k.end) << k.what;
        EXPECT_EQ(c->m_nWindowCount, k.end - k.begin) << k.what;
    }
}

TEST_F(FitData, ObjectiveAndResultCurve) {
    Data(11, 1e5f, 0.1f);
    ASSERT_EQ(c->PrepareFitData(), 1);
    c->m_nFirstPoint = 2;
    c->m_nEndPoint = 8;
    c->m_nWindowCount = 6;
    for (int i = 0; i < 11; ++i) {
        c->m_simRe[i] = 10 + float(i);
        c->m_simIm[i] = -1;
    }
    float want = 0;
    for (int i = 2; i < 8; ++i) want += float(i * i) / 101.0f;
    EXPECT_FLOAT_EQ(c->FitError(), want);
    // The fitted curve is flat outside the window.
    c->StoreResultCurve(2);
    EXPECT_EQ(c->m_nResultCurve, 2);
    EXPECT_EQ(c->m_zRe[kFitSize + 0], 12);
    EXPECT_EQ(c->m_zRe[kFitSize + 5], 15);
    EXPECT_EQ(c->m_zRe[kFitSize + 10], 17);
    EXPECT_FLOAT_EQ(c->m_f[kFitSize + 10], 1e-5f);
    // A measured point of zero magnitude inside the window makes every evaluation 1e30.
    c->m_weight[4] = 0;
    EXPECT_EQ(c->FitError(), 1e30f);
}

// The error is summed point by point in single precision; a point with no weight or an
// undefined term makes it 1e30, and parts below 1e-20 are cleared up to where the sum stopped.
// Four points go at a time, so the cases sit on each lane and in the tail.
TEST_F(FitData, ErrorSumsInOrderAndStopsAtTheFirstBadPoint) {
    const int n = 23;
    const float nan = std::nanf(""), inf = INFINITY;
    struct Case {
        int at;            // point changed, -1 none
        float re, weight;  // its simulated real part and weight
    } cases[] = {{-1, 0, 0},   {5, nan, 1},  {6, inf, 1},  {21, 1e30f, 1e-30f},
                 {8, 1, 0},    {9, 1, -1},   {22, 1, nan}, {0, 1e-21f, 1},
                 {3, -1e-21f, 1}, {20, 1e-19f, 1}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.at);
        float re[n], im[n], mre[n], mim[n], w[n];
        for (int i = 0; i < n; ++i) {
            mre[i] = c->m_measRe[i] = 10 + 0.37f * float(i);
            mim[i] = c->m_measIm[i] = -3 + 0.11f * float(i * i);
            w[i] = c->m_weight[i] = mre[i] * mre[i] + mim[i] * mim[i];
            re[i] = c->m_simRe[i] = mre[i] * (1 + 1e-3f * float(i % 7));
            im[i] = c->m_simIm[i] = i % 5 == 2 ? 3e-21f : mim[i] * 0.99f;
        }
        if (k.at >= 0) {
            re[k.at] = c->m_simRe[k.at] = k.re;
            w[k.at] = c->m_weight[k.at] = k.weight;
        }
        c->m_nFirstPoint = 0;
        c->m_nEndPoint = c->m_nWindowCount = n;
        float want = 0;
        bool bad = false;
        for (int i = 0; i < n && !bad; ++i) {
            if (std::fabs(re[i]) < 1e-20f) re[i] = 0;
            if (std::fabs(im[i]) < 1e-20f) im[i] = 0;
            const float dr = re[i] - mre[i], di = im[i] - mim[i];
            const float term = (dr * dr + di * di) / w[i];
            bad = w[i] <= 0 || !std::isfinite(term);
            if (!bad && term > 0) want += term;
        }
        const float got = c->FitError(), none = 1e30f;
        EXPECT_EQ(std::memcmp(&got, bad ? &none : &want, 4), 0) << got << " " << want;
        EXPECT_EQ(std::memcmp(re, c->m_simRe, sizeof re), 0);
        EXPECT_EQ(std::memcmp(im, c->m_simIm, sizeof im), 0);
    }
}

TEST_F(FitData, ZeroMagnitudePointKeepsTheStartingValues) {
    const int r = Add(*c, kResistor, {7});
    c->Connect(1, -r);
    c->Connect(r, -2);
    Data(11, 1e5f, 0.1f);
    c->m_zRe[3] = c->m_zIm[3] = 0;
    c->m_nFirstPoint = 0;
    c->m_nEndPoint = c->m_nWindowCount = 11;
    ASSERT_EQ(c->PrepareFitData(), 1);
    g_bImpFitStop = 0;
    RecordingDrawContext dc;
    c->Fit(dc);
    EXPECT_EQ(c->m_elements[r].param[0], 7);
}

TEST_F(FitData, EstimatorReadsSeriesCapacitorsAndSemicircles) {
    // A capacitor alone on a terminal: the flat low end pins it to -1/(w Z'').
    const int cap = Add(*c, kCapacitor), res = Add(*c, kResistor);
    c->Connect(1, -cap);
    c->Connect(cap, -res);
    c->Connect(res, -2);
    const double C = 3.3e-6, R = 50;
    Data(20, 0.1f, 1.5f);
    for (int i = 0; i < 20; ++i) {
        c->m_zRe[i] = float(R);
        c->m_zIm[i] = float(-1 / (2 * M_PI * c->m_f[i] * C));
    }
    ASSERT_EQ(c->PrepareFitData(), 1);
    c->EstimateParameters();
    EXPECT_NEAR(c->m_elements[cap].param[0], C, 0.005 * C);
    EXPECT_NEAR(c->m_elements[res].param[0], R, 1e-3);

    // One Randles semicircle: the parallel pair starts at the diameter and the capacitance
    // the circle gives.
    c = std::make_unique<CImpCircuit>();
    const int rs = Add(*c, kResistor), rct = Add(*c, kResistor), cdl = Add(*c, kCapacitor);
    c->Connect(1, -rs);
    c->Connect(rs, -rct);
    c->Connect(rs, -cdl);
    c->Connect(rct, -2);
    c->Connect(cdl, -2);
    const double Rs = 20, Rct = 500, Cdl = 2e-5;
    Data(61, 1e5f, 0.8912509f);
    for (int i = 0; i < 61; ++i) {
        const std::complex<double> zc = 1.0 / (std::complex<double>(0, 1) * (2 * M_PI * c->m_f[i]) * Cdl);
        const std::complex<double> z = Rs + Rct * zc / (Rct + zc);
        c->m_zRe[i] = float(z.real());
        c->m_zIm[i] = float(z.imag());
    }
    ASSERT_EQ(c->PrepareFitData(), 1);
    c->EstimateParameters();
    EXPECT_NEAR(c->m_elements[rct].param[0], Rct, 0.2 * Rct);
    EXPECT_GT(c->m_elements[cdl].param[0], 0);
    EXPECT_LT(c->m_elements[cdl].lower[0], c->m_elements[cdl].upper[0]);

    // The same cell over 2599 points, the semicircle far beyond the 600th point.
    Data(2599, 1e5f, 0.998f);
    for (int i = 0; i < 2599; ++i) {
        const std::complex<double> zc = 1.0 / (std::complex<double>(0, 1) * (2 * M_PI * c->m_f[i]) * Cdl);
        const std::complex<double> z = Rs + Rct * zc / (Rct + zc);
        c->m_zRe[i] = float(z.real());
        c->m_zIm[i] = float(z.imag());
    }
    c->m_elements[rct].param[0] = 1;
    ASSERT_EQ(c->PrepareFitData(), 1);
    c->EstimateParameters();
    EXPECT_NEAR(c->m_elements[rct].param[0], Rct, 0.2 * Rct);

    // With a Cole-Cole element present only the series resistor is read; a fixed value stays.
    c = std::make_unique<CImpCircuit>();
    const int r1 = Add(*c, kResistor, {1}), cc = Add(*c, kColeCole), r2 = Add(*c, kResistor, {77});
    c->m_elements[r2].fixed[0] = 1;
    c->Connect(1, -r1);
    c->Connect(r1, -cc);
    c->Connect(r1, -r2);
    c->Connect(cc, -2);
    c->Connect(r2, -2);
    Data(61, 1e5f, 0.8912509f);
    for (int i = 0; i < 61; ++i) c->m_zRe[i] = 30 + float(i), c->m_zIm[i] = -5;
    ASSERT_EQ(c->PrepareFitData(), 1);
    c->EstimateParameters();
    EXPECT_EQ(c->m_elements[r1].param[0], 30);
    EXPECT_EQ(c->m_elements[cc].param[0], 1000);
    EXPECT_EQ(c->m_elements[r2].param[0], 77);

    // Collinear points have no circle.
    EXPECT_EQ(CImpCircuit::CircleRadius(0, 0, 1, 1, 2, 2), 1e20);
    EXPECT_NEAR(CImpCircuit::CircleRadius(0, 0, 2, 0, 1, 1), 1, 1e-12);
}

// A fit compares the links with its plan's once, when it begins: a circuit rewired after a fit
// is evaluated and fitted on its new wiring, to the bit as a circuit built that way.
TEST_F(FitData, ARewiredCircuitIsEvaluatedAndFittedOnItsNewWiring) {
    auto build = [this](CImpCircuit& x, bool parallel) {
        const int rs = Add(x, kResistor, {10}), rct = Add(x, kResistor, {200}),
                  cdl = Add(x, kCapacitor, {1e-5f});
        x.Connect(1, -rs);
        x.Connect(rs, -rct);
        if (parallel) {
            x.Connect(rs, -cdl);
            x.Connect(rct, -2);
        } else {
            x.Connect(rct, -cdl);
        }
        x.Connect(cdl, -2);
        const double Rs = 20, Rct = 500, Cdl = 2e-5;
        float f = 1e5f;
        for (int i = 0; i < 40; ++i, f *= 0.7f) {
            x.m_f[i] = f;
            const std::complex<double> zc = 1.0 / (std::complex<double>(0, 1) * (2 * M_PI * f) * Cdl);
            const std::complex<double> z = Rs + Rct * zc / (Rct + zc) + 3.0 * std::sin(i);
            x.m_zRe[i] = float(z.real());
            x.m_zIm[i] = float(z.imag());
        }
        x.m_nMeasuredCount = 40;
        x.m_nFirstPoint = 0;
        x.m_nEndPoint = x.m_nWindowCount = 40;
        ASSERT_EQ(x.PrepareFitData(), 1);
    };
    RecordingDrawContext dc;
    build(*c, false);
    g_bImpFitStop = 0;
    c->Fit(dc);
    const float seriesError = c->m_fError;
    auto rewireAs = [this](const CImpCircuit& x) {
        std::memcpy(c->m_elements, x.m_elements, sizeof c->m_elements);
        std::memcpy(c->m_wires, x.m_wires, sizeof c->m_wires);
        c->m_nWireCount = x.m_nWireCount;
    };

    CImpCircuit parallel;
    build(parallel, true);
    rewireAs(parallel);
    g_bImpFitStop = 0;
    c->Fit(dc);
    g_bImpFitStop = 0;
    parallel.Fit(dc);
    EXPECT_NE(c->m_fError, seriesError);
    EXPECT_EQ(std::memcmp(&c->m_fError, &parallel.m_fError, 4), 0) << c->m_fError << " " << parallel.m_fError;
    for (int k = 3; k <= 5; ++k)
        EXPECT_EQ(std::memcmp(c->m_elements[k].param, parallel.m_elements[k].param, 3 * sizeof(float)), 0) << k;

    // Back to the series wiring, evaluated outside a fit.
    CImpCircuit series;
    build(series, false);
    rewireAs(series);
    c->SimulateAll();
    series.SimulateAll();
    EXPECT_EQ(std::memcmp(c->m_simRe, series.m_simRe, 40 * sizeof(float)), 0);
    EXPECT_EQ(std::memcmp(c->m_simIm, series.m_simIm, 40 * sizeof(float)), 0);
}
