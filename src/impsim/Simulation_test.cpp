#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <iterator>
#include <fstream>
#include <memory>
#include <string>

#include "impsim/ImpSimTesting.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

using namespace impsim;
using impsim_test::Add;
using impsim_test::ImpedanceAt;
using cd = std::complex<double>;

namespace {

struct Sim : testing::Test {
    ScriptedUi ui;
    RecordingDrawContext dc;
    std::unique_ptr<CImpCircuit> c = std::make_unique<CImpCircuit>();
};

void ExpectNear(cd got, cd want, double rel) {
    EXPECT_LT(std::abs(got - want), rel * std::max(std::abs(want), 1e-12)) << got << " vs " << want;
}

cd Par(cd a, cd b) { return a * b / (a + b); }

// The simulated points 0 .. n - 1 are, to the bit, what the full reduction gives at each.
void ExpectFullReductionBits(CImpCircuit& x, int n) {
    for (int i = 0; i < n; ++i) {
        for (int k = 3; k <= x.m_nElementCount; ++k) x.ElementImpedance(k, x.m_omega[i], x.m_sqrtOmega[i]);
        const float re = x.m_simRe[i], im = x.m_simIm[i];
        x.ReduceFully(nullptr);
        EXPECT_EQ(std::memcmp(&re, &x.m_circuitRe, 4), 0) << i << " " << re;
        EXPECT_EQ(std::memcmp(&im, &x.m_circuitIm, 4), 0) << i << " " << im;
    }
}

}  // namespace

TEST_F(Sim, FrequencyGridAndItsLimits) {
    const int r = Add(*c, kResistor, {10});
    c->Connect(1, -r);
    c->Connect(r, -2);
    ASSERT_EQ(c->Simulate(dc), 1);
    EXPECT_EQ(c->m_nMeasuredCount, 61);  // both limits are grid points
    EXPECT_FLOAT_EQ(c->m_omega[0] / kTwoPiSim, 1000);
    EXPECT_EQ(c->m_omega[60], 0.01f * kTwoPiSim);
    for (int i = 0; i < 61; ++i) EXPECT_EQ(cd(c->m_simRe[i], c->m_simIm[i]), cd(10, 0));

    // Each frequency from its index, whatever the length of the grid: 10^(k / per decade)
    // below the upper limit, within the float's rounding; the top is the upper limit itself
    // whether or not the lower one lies a whole number of steps away.
    struct Grid {
        float low, high;
        int perDecade, count;
    };
    const Grid grids[] = {{1, 1e5f, 10, 51},       {1, 99999, 10, 50},      {1e-5f, 1e8f, 100, 1301},
                          {1e-5f, 1e7f, 200, 2401}, {0.1f, 0.5f, 3, 3},      {3, 7, 1, 1},
                          {0.05f, 1e6f, 10, 74},    {0.05f, 1e6f, 2, 15},    {1e-5f, 1e6f, 7, 78},
                          {0.013f, 9.7e4f, 12, 83}, {1e-5f, 1e-4f, 200, 201}};
    for (const Grid& g : grids) {
        c->m_fLowFreq = g.low;
        c->m_fHighFreq = g.high;
        c->m_nPointsPerDecade = g.perDecade;
        if (g.count < 2) {
            EXPECT_EQ(c->Simulate(dc), 0) << g.high;
            continue;
        }
        ASSERT_EQ(c->Simulate(dc), 1) << g.high;
        ASSERT_EQ(c->m_nMeasuredCount, g.count) << g.high;
        EXPECT_EQ(c->m_omega[0], float(double(g.high) * kTwoPiSim)) << g.high;
        EXPECT_GE(double(c->m_omega[g.count - 1]) / kTwoPiSim, g.low * (1 - 1e-6)) << g.high;
        for (int i = 0; i < g.count; ++i) {
            const double f = double(c->m_omega[i]) / kTwoPiSim;
            const double want = g.high * std::pow(10.0, -double(i) / g.perDecade);
            EXPECT_NEAR(f / want, 1, 3e-7) << g.high << " point " << i;
        }
    }

    // 2601 points are one more than a spectrum holds.
    c->m_fLowFreq = 1e-5f;
    c->m_fHighFreq = 1e8f;
    c->m_nPointsPerDecade = 200;
    EXPECT_EQ(c->Simulate(dc), 0);
    EXPECT_EQ(ui.boxes.back().text, "total n out of range");

    c->m_fLowFreq = 1000;  // swapped limits are put in order
    c->m_fHighFreq = 10;
    c->m_nPointsPerDecade = 0;
    ASSERT_EQ(c->Simulate(dc), 1);
    EXPECT_EQ(c->m_fLowFreq, 10);
    EXPECT_EQ(c->m_nPointsPerDecade, 12);

    for (float low : {50.0f, 0.0f}) {
        c->m_fLowFreq = low;
        c->m_fHighFreq = 50;
        EXPECT_EQ(c->Simulate(dc), 0);
        EXPECT_EQ(ui.boxes.back().text, "total n out of range");
        EXPECT_EQ(ui.boxes.back().caption, "    ERROR");
    }
}

TEST_F(Sim, AnUnwiredTerminalIsRefused) {
    const int r = Add(*c, kResistor, {10});
    c->Connect(1, -r);
    EXPECT_EQ(c->Simulate(dc), 0);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Inanition circuit!");
    EXPECT_EQ(ui.boxes[0].caption, "Error!");
    EXPECT_EQ(ui.beeps.size(), 1u);
}

TEST_F(Sim, SeriesParallelAndLadderMatchClosedForms) {
    const float w = 500;
    const cd j(0, 1);
    // R1 + (R2 | C) + L, then a second rung of R3 | C2 behind it: a two-section ladder.
    const int r1 = Add(*c, kResistor, {10}), r2 = Add(*c, kResistor, {200}),
              c1 = Add(*c, kCapacitor, {5e-6f}), l = Add(*c, kInductor, {2e-3f}),
              r3 = Add(*c, kResistor, {330}), c2 = Add(*c, kCapacitor, {1e-6f});
    c->Connect(1, -r1);
    c->Connect(r1, -r2);
    c->Connect(r1, -c1);
    c->Connect(r2, -l);
    c->Connect(c1, -l);
    c->Connect(l, -r3);
    c->Connect(l, -c2);
    c->Connect(r3, -2);
    c->Connect(c2, -2);
    const cd zc1 = 1.0 / (j * double(w) * 5e-6), zc2 = 1.0 / (j * double(w) * 1e-6);
    const cd want = 10.0 + Par(200, zc1) + j * double(w) * 2e-3 + Par(330, zc2);
    ExpectNear(ImpedanceAt(*c, w), want, 1e-6);
}

TEST_F(Sim, OpenShortedAndBridgeNetworks) {
    // Two elements hanging from the terminals and never joined: open.
    const int a = Add(*c, kResistor, {10}), b = Add(*c, kResistor, {20});
    c->Connect(1, -a);
    c->Connect(b, -2);
    EXPECT_EQ(ImpedanceAt(*c, 10), cd(1e37f, 1e37f));

    // A resistor with a stray wire across it is a short.
    c = std::make_unique<CImpCircuit>();
    const int r = Add(*c, kResistor, {10});
    c->Connect(1, -r);
    c->Connect(r, -2);
    c->Connect(-r, r);
    EXPECT_EQ(ImpedanceAt(*c, 10), cd(0, 0));

    // Wheatstone bridges: R1 (A-B), R2 (A-C), R3 (B-D), R4 (C-D), R5 (B-C), A left, D right.
    for (float r5 : {470.0f, 1.0f}) {
        for (bool balanced : {true, false}) {
            c = std::make_unique<CImpCircuit>();
            const double R1 = 100, R2 = 200, R3 = 300, R4 = balanced ? 600 : 150;
            const int e1 = Add(*c, kResistor, {float(R1)}), e2 = Add(*c, kResistor, {float(R2)}),
                      e3 = Add(*c, kResistor, {float(R3)}), e4 = Add(*c, kResistor, {float(R4)}),
                      e5 = Add(*c, kResistor, {r5});
            c->Connect(1, -e1);
            c->Connect(1, -e2);
            c->Connect(e1, -e3);
            c->Connect(e1, -e5);
            c->Connect(e2, -e4);
            c->Connect(e2, e5);
            c->Connect(e3, -2);
            c->Connect(e4, -2);
            // The bridge formula through the delta-star transform of R1, R2, R5.
            const double S = R1 + R2 + r5;
            const double ra = R1 * R2 / S, rb = R1 * r5 / S, rc = R2 * r5 / S;
            const double want = ra + (rb + R3) * (rc + R4) / (rb + R3 + rc + R4);
            if (balanced) {
                EXPECT_NEAR(want, (R1 + R3) * (R2 + R4) / (R1 + R2 + R3 + R4), 1e-9);
            }
            ExpectNear(ImpedanceAt(*c, 10), cd(want, 0), 2e-7);
        }
    }
}

TEST_F(Sim, ANodeWithMoreThanNineteenLinksReduces) {
    // Seventeen resistors of 17 ohm in parallel, every connector wired to every other one
    // at each node through the terminals' lists: each node carries 17 elements.
    for (int k = 0; k < 17; ++k) {
        const int e = Add(*c, kResistor, {17});
        c->Connect(1, -e);
        c->Connect(e, -2);
    }
    ASSERT_EQ(c->m_nWireCount, 34);
    ExpectNear(ImpedanceAt(*c, 10), cd(1, 0), 1e-6);
}

TEST_F(Sim, RandomNetworksReproduceTheirReferenceImpedances) {
    for (int n = 0; n < 20; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "networks/net%02d", n);
        SCOPED_TRACE(name);
        c = std::make_unique<CImpCircuit>();
        c->m_strFileName = impsim_test::TestData(std::string(name) + ".imp");
        ASSERT_EQ(c->ReadImpFile(), 1);
        std::ifstream ref(impsim_test::TestData(std::string(name) + ".txt"));
        std::string header;
        std::getline(ref, header);
        double f, re, im;
        int points = 0;
        while (ref >> f >> re >> im) {
            ExpectNear(ImpedanceAt(*c, float(2 * M_PI * f)), cd(re, im), 1e-5);
            ++points;
        }
        EXPECT_EQ(points, 5);
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Sim, ClosedFormsAgreeWithTheReductionOfTheDrawnModel) {
    for (int model = 1; model <= 10; ++model) {
        for (bool edited : {false, true}) {
            SCOPED_TRACE(testing::Message() << "model " << model << (edited ? " edited" : ""));
            c = std::make_unique<CImpCircuit>();
            c->LoadModel(model);
            if (edited)  // values spread over decades so every branch matters somewhere
                for (int i = 3; i <= c->m_nElementCount; ++i) {
                    ImpElement& e = c->m_elements[i];
                    e.param[0] *= e.kind == kResistor ? 37.0f * float(i) : 0.13f * float(i);
                    if (e.kind == kCpe) e.param[1] = 0.8f;
                }
            c->m_fLowFreq = 0.01f;
            c->m_fHighFreq = 1e5f;
            c->m_nPointsPerDecade = 10;
            ASSERT_EQ(c->Simulate(dc), 1);
            const int n = c->m_nMeasuredCount;
            std::vector<cd> closed(n);
            for (int i = 0; i < n; ++i) closed[i] = {c->m_simRe[i], c->m_simIm[i]};
            c->m_nModel = 0;
            c->SimulateAll();
            for (int i = 0; i < n; ++i) ExpectNear(cd(c->m_simRe[i], c->m_simIm[i]), closed[i], 2e-6);
        }
    }
}

TEST_F(Sim, ModelsBuildTheirCircuitsAndLimits) {
    c->LoadModel(1);
    EXPECT_EQ(c->m_nModel, 1);
    EXPECT_EQ(c->m_nElementCount, 6);
    EXPECT_EQ(c->m_nWireCount, 6);
    EXPECT_TRUE(c->IsComplete());
    for (int model : {7, 8}) {
        c->LoadModel(model);
        EXPECT_EQ(c->m_elements[5].fixed[1], 0) << model;
        EXPECT_EQ(c->m_elements[5].freeCount, 2) << model;
    }
    // Model 5 with its defaults: 1 + 1 ohm at low frequency, a short at high frequency.
    c->LoadModel(5);
    EXPECT_NEAR(ImpedanceAt(*c, 1e-4f).real(), 2.0, 1e-6);
    EXPECT_LT(std::abs(ImpedanceAt(*c, 1e9f)), 1e-3);
    // Model 2 goes through the reduction and equals R1 + (R2 | C).
    c->LoadModel(2);
    const cd j(0, 1);
    ExpectNear(ImpedanceAt(*c, 1e5f), 1.0 + Par(1, 1.0 / (j * 1e5 * 1e-6)), 1e-6);
    // A part of the grid computes only that part.
    c->LoadModel(6);
    for (int i = 0; i < 10; ++i) c->m_omega[i] = float(10 * (i + 1)), c->m_simRe[i] = -1;
    c->m_nFirstPoint = 3;
    c->m_nEndPoint = 6;
    c->SimulateAll();
    for (int i = 0; i < 10; ++i) EXPECT_EQ(c->m_simRe[i] == -1, i < 3 || i >= 6) << i;
}

// Each evaluation replays the steps the reduction took at the first point; it must give the
// very bits of the full reduction, also where elements turn open, shorted or unbounded, where a
// series step cancels to zero, and after the wiring changed under it.
TEST_F(Sim, ReplayedReductionGivesTheFullReductionsBits) {
    const float omegas[] = {0,   1e-30f, 1e-6f, 1e-3f, 0.1f,  1,     6.3f,
                            10,  1e3f,   1e5f,  1e8f,  1e15f, 1e30f, 3e38f};
    const int n = int(std::size(omegas));
    auto compare = [&](CImpCircuit& x, const char* what) {
        SCOPED_TRACE(what);
        for (int i = 0; i < n; ++i) {
            x.m_omega[i] = omegas[i];
            x.m_sqrtOmega[i] = sqrtf(omegas[i]);
        }
        x.m_nFirstPoint = 0;
        x.m_nEndPoint = n;
        x.SimulateAll();
        ExpectFullReductionBits(x, n);
    };
    for (int k = 0; k < 20; ++k) {
        char name[32];
        std::snprintf(name, sizeof name, "networks/net%02d.imp", k);
        c = std::make_unique<CImpCircuit>();
        c->m_strFileName = impsim_test::TestData(name);
        ASSERT_EQ(c->ReadImpFile(), 1);
        compare(*c, name);
    }
    for (int model = 1; model <= 10; ++model) {
        c = std::make_unique<CImpCircuit>();
        c->LoadModel(model);
        c->m_nModel = 0;
        compare(*c, impsim::kModelTitles[model]);
        // The same wiring with one element shorted, then one cut loose: the plan follows.
        c->m_elements[4].param[0] = 0;
        compare(*c, "element 4 at zero");
        c->m_elements[4].rightCount = 0;
        compare(*c, "element 4 unwired");
    }
    // +5 and -5 ohm in series beside a capacitor: the series step cancels at every point.
    c = std::make_unique<CImpCircuit>();
    const int p = Add(*c, kResistor, {5}), m = Add(*c, kResistor, {-5}), cap = Add(*c, kCapacitor);
    c->Connect(1, -p);
    c->Connect(p, -m);
    c->Connect(m, -2);
    c->Connect(1, -cap);
    c->Connect(cap, -2);
    compare(*c, "cancelling series pair");
}

// While a fit runs, an evaluation works out again only the elements whose values changed and
// the reduction steps they reach, on the base instruction set or on AVX: after every change of
// one value it must still give the full reduction's bits at every point.
TEST_F(Sim, ReusedReductionStepsGiveTheFullReductionsBits) {
    const float omegas[] = {0, 1e-30f, 1e-6f, 1e-3f, 0.1f, 1, 6.3f, 10, 1e3f, 1e5f, 1e8f, 1e15f, 1e30f};
    const int n = int(std::size(omegas));
    auto compare = [&](CImpCircuit& x, const std::string& what) {
        SCOPED_TRACE(what);
        x.SimulateAll();
        ExpectFullReductionBits(x, n);
    };
    const bool avx = UseWideVectors(true);
    for (bool wide : {false, true}) {
        if (wide && !avx) continue;
        UseWideVectors(wide);
        for (int model = 1; model <= 10; ++model) {
            c = std::make_unique<CImpCircuit>();
            c->LoadModel(model);
            c->m_nModel = 0;
            for (int i = 0; i < n; ++i) {
                c->m_omega[i] = omegas[i];
                c->m_sqrtOmega[i] = sqrtf(omegas[i]);
            }
            c->m_nFirstPoint = 0;
            c->m_nEndPoint = n;
            c->m_cache = std::make_unique<SimulationCache>();
            c->m_cache->Begin(0, n);
            const std::string name = std::string(impsim::kModelTitles[model]) + (wide ? " AVX" : "");
            compare(*c, name);
            // One value at a time, as a coordinate search moves them; then back, to zero (a
            // join) and unbounded (left out).
            for (int k = 3; k <= c->m_nElementCount; ++k) {
                ImpElement& e = c->m_elements[k];
                for (int j = 0; j < e.paramCount; ++j) {
                    const float was = e.param[j];
                    for (float v : {was * 1.37f, was, 0.0f, 1e30f, -was, was}) {
                        e.param[j] = v;
                        compare(*c, name + " element " + std::to_string(k) + " parameter " +
                                        std::to_string(j) + " at " + std::to_string(v));
                    }
                }
            }
            EXPECT_GT(c->m_cache->misses, 0);
        }
    }
    UseWideVectors(avx);
}
