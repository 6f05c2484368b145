// The data's own scatter, which the fit's verdict and its fresh starts read, and fits of the two
// constant-phase-element models from the user's starts (each value three times too large or too
// small) on the spectra of make_cpe_fixtures.py: the true values on noise-free data and the
// least-squares minimum scipy found on noisy data. Points at 0 Hz are left out of a fit.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

#include "impsim/ImpSimTesting.h"
#include "platform/Clock.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

using namespace impsim;
using cd = std::complex<double>;

namespace {

// Element and parameter of each value, in the fixtures' order: R1, R2, Y0, n, R3, then C2
// (model 7) or Y0 and n of Q2 (model 8).
constexpr int kWhere[7][2] = {{3, 0}, {4, 0}, {5, 0}, {5, 1}, {6, 0}, {7, 0}, {7, 1}};

bool IsExponent(int model, size_t k) { return k == 3 || (model == 8 && k == 6); }

cd Model(int model, const std::vector<double>& p, double w) {
    const cd jw(0, w);
    auto parallel = [](cd a, cd b) { return a * b / (a + b); };
    const cd inner = model == 7 ? 1.0 / (jw * p[5]) : 1.0 / (p[5] * std::pow(jw, p[6]));
    return p[0] + parallel(p[1] + parallel(p[4], inner), 1.0 / (p[2] * std::pow(jw, p[3])));
}

// The fit's objective in double: squared deviations relative to the measured magnitude.
double Objective(int model, const std::vector<double>& p, const impsim_test::Spectrum& s) {
    double sum = 0;
    for (size_t i = 0; i < s.f.size(); ++i) {
        if (!(s.f[i] > 0)) continue;
        const cd d = Model(model, p, 2 * M_PI * s.f[i]) - cd(s.re[i], s.im[i]);
        sum += std::norm(d) / (double(s.re[i]) * s.re[i] + double(s.im[i]) * s.im[i]);
    }
    return sum;
}

impsim_test::Spectrum Fixture(int model, const char* noise) {
    return impsim_test::ReadSpectrum(impsim_test::TestData(
        std::string("cpe/model") + std::to_string(model) + "-" + noise + ".txt"));
}

struct Outcome {
    std::vector<double> values;
    float rms;
    bool poor;
    int leftOut;
};

Outcome Fit(CImpCircuit& c, int model, const impsim_test::Spectrum& s,
            const std::vector<double>& start) {
    RecordingDrawContext dc;
    c.LoadModel(model);
    for (size_t k = 0; k < start.size(); ++k)
        c.m_elements[kWhere[k][0]].param[kWhere[k][1]] = float(start[k]);
    impsim_test::LoadData(c, s);
    EXPECT_EQ(c.PrepareFitData(), 1);
    c.m_fError = 1e20f;
    g_bImpFitStop = 0;
    c.Fit(dc);
    Outcome o{{}, c.m_fError, c.m_bPoorFit != 0, c.m_nLeftOut};
    for (size_t k = 0; k < start.size(); ++k)
        o.values.push_back(c.m_elements[kWhere[k][0]].param[kWhere[k][1]]);
    return o;
}

// The user's starts: every value three times too large, a third, and the two alternations;
// an exponent a tenth off in the same sense (never above 1).
std::vector<std::vector<double>> Starts(int model, const std::vector<double>& truth) {
    std::vector<std::vector<double>> starts;
    for (int pattern = 0; pattern < 4; ++pattern) {
        std::vector<double> p = truth;
        for (size_t k = 0; k < p.size(); ++k) {
            const bool up = pattern == 0 || (pattern == 2 && k % 2 == 0) || (pattern == 3 && k % 2 == 1);
            p[k] = IsExponent(model, k) ? std::min(1.0, p[k] + (up ? 0.1 : -0.1))
                                        : p[k] * (up ? 3.0 : 1.0 / 3);
        }
        starts.push_back(p);
    }
    return starts;
}

class FitScatter : public testing::Test {
protected:
    void SetUp() override { SetClock(&clock); }
    void TearDown() override { SetClock(nullptr); }
    ScriptedUi ui;
    VirtualClock clock;
};

}  // namespace

// A smooth spectrum's curvature is not scatter: noise-free data at 7 points a decade give
// nearly nothing, noisy data their noise (relative Gaussian noise s on each part gives an
// error of s times the square root of 2 at the minimum).
TEST_F(FitScatter, ScatterIsTheNoiseNotTheSpectrumsCurvature) {
    struct Case {
        const char* noise;
        double low, high;
    };
    for (int model : {7, 8})
        for (const Case& k : {Case{"clean", 0, 5e-4}, Case{"0.5pct", 0.0050, 0.0095},
                              Case{"2pct", 0.020, 0.038}}) {
            SCOPED_TRACE(testing::Message() << "model " << model << ", " << k.noise);
            const impsim_test::Spectrum s = Fixture(model, k.noise);
            ASSERT_EQ(s.f.size(), 50u);
            auto c = std::make_unique<CImpCircuit>();
            impsim_test::LoadData(*c, s);
            ASSERT_EQ(c->PrepareFitData(), 1);
            const float scatter = c->DataScatter();
            EXPECT_GE(scatter, k.low);
            EXPECT_LE(scatter, k.high);
        }
    // Too few points to judge: the scatter is unknown, not zero.
    impsim_test::Spectrum few = Fixture(8, "clean");
    few.f.resize(6), few.re.resize(6), few.im.resize(6);
    auto c = std::make_unique<CImpCircuit>();
    impsim_test::LoadData(*c, few);
    ASSERT_EQ(c->PrepareFitData(), 1);
    EXPECT_LT(c->DataScatter(), 0);
}

// Models 7 and 8 from each of the user's starts: noise-free data give back the truth; noisy
// data the least-squares minimum (within 2 % of its objective), and no fit that reaches it is
// called poor.
TEST_F(FitScatter, CpeModelsFromTheUsersStartsReachTheMinimum) {
    for (int model : {7, 8})
        for (const char* noise : {"clean", "0.5pct", "2pct"}) {
            const impsim_test::Spectrum s = Fixture(model, noise);
            ASSERT_EQ(s.truth.size(), model == 7 ? 6u : 7u);
            const double minimum = Objective(model, s.lsq, s);
            const std::vector<std::vector<double>> starts = Starts(model, s.truth);
            for (size_t start = 0; start < starts.size(); ++start) {
                SCOPED_TRACE(testing::Message()
                             << "model " << model << ", " << noise << ", start " << start);
                auto c = std::make_unique<CImpCircuit>();
                const Outcome o = Fit(*c, model, s, starts[start]);
                const double objective = Objective(model, o.values, s);
                EXPECT_FALSE(o.poor) << "rms " << o.rms;
                if (std::string(noise) == "clean") {
                    EXPECT_LT(o.rms, 1e-3f);
                    for (size_t k = 0; k < o.values.size(); ++k) {
                        if (IsExponent(model, k))
                            EXPECT_NEAR(o.values[k], s.truth[k], 0.003) << "value " << k;
                        else
                            EXPECT_NEAR(o.values[k] / s.truth[k], 1, 0.01) << "value " << k;
                    }
                } else {
                    EXPECT_LE(objective, 1.02 * minimum) << "rms " << o.rms;
                }
            }
        }
}

// A d.c. point (0 Hz) or one below has no impedance a circuit of these elements gives: wherever it lies in
// the spectrum it is left out and counted, the fit reaches the truth from the others, and the
// fitted curve still has a value for every measured point (the nearest fitted one).
TEST_F(FitScatter, PointsAtZeroHertzAreLeftOut) {
    const impsim_test::Spectrum clean = Fixture(8, "clean");
    const std::vector<double> start = Starts(8, clean.truth)[0];
    // A row of a negative frequency (a typing slip in an imported table) is left out alike.
    for (const float f : {0.0f, -10.0f})
    for (size_t at : {size_t(0), size_t(20), clean.f.size()}) {
        SCOPED_TRACE(testing::Message() << f << " Hz point at " << at);
        impsim_test::Spectrum s = clean;
        const float dc = float(clean.truth[0] + clean.truth[1] + clean.truth[4]);
        s.f.insert(s.f.begin() + long(at), f);
        s.re.insert(s.re.begin() + long(at), dc);
        s.im.insert(s.im.begin() + long(at), 0.0f);
        auto c = std::make_unique<CImpCircuit>();
        const Outcome o = Fit(*c, 8, s, start);
        EXPECT_EQ(o.leftOut, 1);
        EXPECT_LT(o.rms, 1e-3f);
        for (size_t k = 0; k < o.values.size(); ++k) {
            if (!IsExponent(8, k)) {
                EXPECT_NEAR(o.values[k] / clean.truth[k], 1, 0.01) << "value " << k;
            }
        }
        c->StoreResultCurve(2);
        const int n = int(s.f.size());
        ASSERT_EQ(c->m_nPointCount, n);
        for (int i = 0; i < n; ++i) {
            EXPECT_EQ(c->m_f[kFitSize + i], s.f[size_t(i)]) << i;
            ASSERT_TRUE(std::isfinite(c->m_zRe[kFitSize + i]) && std::isfinite(c->m_zIm[kFitSize + i])) << i;
            if (i == int(at)) continue;
            const cd z = Model(8, clean.truth, 2 * M_PI * s.f[size_t(i)]);
            EXPECT_NEAR(c->m_zRe[kFitSize + i] / z.real(), 1, 2e-3) << i;
        }
        const int neighbour = at == 0 ? 1 : int(at) - 1;
        EXPECT_EQ(c->m_zRe[kFitSize + int(at)], c->m_zRe[kFitSize + neighbour]);
    }
}
