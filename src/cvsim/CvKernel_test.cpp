#include "cvsim/CvKernel.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "cvsim/CvPeaks.h"
#include "cvsim/testing/ReferenceCv.h"
#include "platform/testing/VectorStateProbe.h"

namespace {

constexpr double kF = 96485.3, kR = 8.31451, kT = 298.15;

// "A + e = B" at 25 deg C, alpha 0.5, Eo 0, D 1e-5 for every species, 1 mM A, area 1,
// Init = High = +0.3 V, negative-going, 2 segments, 1 mV, data length 131072.
CvKernelInputs Mechanism(const std::string& letters, std::vector<std::string> lines) {
    CvKernelInputs in;
    in.m_nSpecies = int(letters.size());
    for (size_t p = 0; p < letters.size(); ++p) in.m_speciesLetter[p + 1] = uint16_t(letters[p]);
    in.m_nReactions = int(lines.size());
    for (size_t j = 0; j < lines.size(); ++j)
        for (size_t k = 0; k < lines[j].size() && k < 8; ++k)
            in.m_reactionText[j + 1][k] = uint16_t(lines[j][k]);
    in.m_initE = in.m_highE = 0.3f;
    in.m_lowE = -0.2f;
    for (int j = 1; j <= 13; ++j) in.m_alpha[j] = 0.5;
    for (int p = 1; p <= 9; ++p) in.m_diffCoef[p] = 1e-5;
    in.m_conc[1] = 0.001;
    return in;
}

struct Sim {
    CvKernel k;
    int ok = 0;
    explicit Sim(const CvKernelInputs& in) {
        CvKernelHooks hooks;
        ok = k.RunWaveform(in, hooks);
    }
    // First segment: the first index at which the potential turns.
    int Turn() const {
        for (int i = 1; i < k.m_nPoints; ++i)
            if (k.m_potential[size_t(i)] > k.m_potential[size_t(i - 1)]) return i;
        return k.m_nPoints;
    }
    CvPeak Cathodic() const { return FindPeak(k.m_potential.data(), k.m_current.data(), 0, Turn(), true); }
    CvPeak Anodic() const {
        return FindPeak(k.m_potential.data(), k.m_current.data(), Turn(), k.m_nPoints, false);
    }
    // Potential where the cathodic wave first reaches half its peak.
    double HalfPeakE() const {
        const CvPeak p = Cathodic();
        for (int i = 1; i <= p.index; ++i) {
            const double a = k.m_current[size_t(i - 1)], b = k.m_current[size_t(i)];
            if (b >= p.value / 2 && a < p.value / 2)
                return k.m_potential[size_t(i - 1)] +
                       (p.value / 2 - a) / (b - a) * (k.m_potential[size_t(i)] - k.m_potential[size_t(i - 1)]);
        }
        return NAN;
    }
};

double SqrtFvOverRT(double v) { return std::sqrt(kF * v / (kR * kT)); }

}  // namespace

TEST(CvKernel, ReversibleWaveMatchesRandlesSevcikAndNernstianSeparation) {
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_kfKo[1] = 1e4;
    in.m_bDimensionless = 1;
    Sim dimless(in);
    ASSERT_EQ(dimless.ok, 1);
    EXPECT_NEAR(dimless.Cathodic().value, 0.4463, 0.004463);

    in.m_bDimensionless = 0;
    Sim amps(in);
    const double expected = 0.4463 * kF * 1.0 * (0.001 / 1000) * std::sqrt(1e-5) * SqrtFvOverRT(0.1);
    EXPECT_NEAR(expected, 268.6e-6, 0.1e-6);
    const CvPeak c = amps.Cathodic(), a = amps.Anodic();
    EXPECT_NEAR(c.value, expected, 0.01 * expected);
    EXPECT_NEAR(c.E * 1000, -28.5, 1.0);
    EXPECT_NEAR((amps.HalfPeakE() - c.E) * 1000, 56.5, 1.0);
    EXPECT_NEAR((a.E - c.E) * 1000, 59.0, 1.0);
    EXPECT_NEAR((a.E - c.E) * 1000, 58.2, 1.0);
}

TEST(CvKernel, DimensionlessPeakIsTheSameAtEveryScanRateAndCurrentScalesAsTheoryDemands) {
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_kfKo[1] = 1e4;
    in.m_bDimensionless = 1;
    const double reference = Sim(in).Cathodic().value;
    for (float v : {0.01f, 0.1f, 1.0f, 10.0f}) {
        in.m_scanRate = v;
        EXPECT_NEAR(Sim(in).Cathodic().value, reference, 0.001 * reference) << v;
    }
    in.m_bDimensionless = 0;
    in.m_scanRate = 0.1f;
    const double base = Sim(in).Cathodic().value;
    in.m_scanRate = 0.4f;  // i_p ~ sqrt(v)
    EXPECT_NEAR(Sim(in).Cathodic().value, 2 * base, 0.002 * base);
    in.m_scanRate = 0.1f;
    in.m_conc[1] = 0.003;  // ~ C
    EXPECT_NEAR(Sim(in).Cathodic().value, 3 * base, 1e-6 * base);
    in.m_conc[1] = 0.001;
    in.m_area = 0.25;  // ~ A
    EXPECT_NEAR(Sim(in).Cathodic().value, 0.25 * base, 1e-6 * base);
}

// Nicholson's working curve: peak separation against psi = ko / sqrt(pi D v F / RT), with his
// switching potential 112.5 mV past Eo. At psi 0.1 the cathodic peak (about -111.5 mV for the
// irreversible limit) meets the switching potential, so the sampled vertex stands for it.
TEST(CvKernel, QuasiReversibleSeparationFollowsNicholsonsCurve) {
    struct Case { double psi, dEp; };
    const Case cases[] = {{20, 61}, {7, 63},   {6, 64},     {5, 65},    {4, 66},
                          {3, 68},  {2, 72},   {1, 84},     {0.75, 92}, {0.5, 105},
                          {0.35, 121}, {0.25, 141}, {0.1, 212}};
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_initE = in.m_highE = 0.5f;
    in.m_lowE = -0.1125f;
    for (const Case& c : cases) {
        in.m_kfKo[1] = c.psi * std::sqrt(M_PI * 1e-5 * 0.1 * kF / (kR * kT));
        Sim s(in);
        EXPECT_NEAR((s.Anodic().E - s.Cathodic().E) * 1000, c.dEp, c.psi < 0.2 ? 3.0 : 2.0) << c.psi;
    }
}

TEST(CvKernel, TotallyIrreversibleWaveHasTheTheoreticalHeightAndWidth) {
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_kfKo[1] = 1e-5;
    in.m_lowE = -0.8f;
    in.m_bDimensionless = 1;
    Sim s(in);
    EXPECT_NEAR(s.Cathodic().value, 0.4958 * std::sqrt(0.5), 0.01 * 0.3506);
    EXPECT_NEAR((s.HalfPeakE() - s.Cathodic().E) * 1000, 1.857 * kR * kT / (0.5 * kF) * 1000, 1.0);
}

TEST(CvKernel, TwoElectronsWithInvertedPotentialsMergeIntoOneTwoElectronWave) {
    CvKernelInputs in = Mechanism("ABC", {"A+e=B", "B+e=C"});
    in.m_kfKo[1] = in.m_kfKo[2] = 1e4;
    in.m_kbEo[1] = -0.15;
    in.m_kbEo[2] = 0.15;
    in.m_initE = in.m_highE = 0.4f;
    in.m_lowE = -0.3f;
    in.m_bDimensionless = 1;
    Sim s(in);
    EXPECT_NEAR(s.Cathodic().value, std::pow(2, 1.5) * 0.4463, 0.01 * 1.262);
    EXPECT_NEAR((s.Anodic().E - s.Cathodic().E) * 1000, 59.0 / 2, 1.0);
}

TEST(CvKernel, SurfaceWaveIsSymmetricWithTheoreticalWidthAndCharge) {
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_system = 1;
    in.m_conc[1] = 1e-10;
    in.m_kfKo[1] = 1e6;
    in.m_lowE = -0.3f;
    in.m_bDimensionless = 1;
    EXPECT_NEAR(Sim(in).Cathodic().value, 0.25, 0.0025);
    in.m_bDimensionless = 0;
    Sim s(in);
    const double ip = kF * kF * 1.0 * 1e-10 * 0.1 / (4 * kR * kT);
    EXPECT_NEAR(ip, 9.39e-6, 0.01e-6);
    const CvPeak c = s.Cathodic(), a = s.Anodic();
    EXPECT_NEAR(c.value, ip, 0.01 * ip);
    EXPECT_NEAR(c.E * 1000, 0, 1.0);
    EXPECT_NEAR(a.E * 1000, 0, 1.0);
    // Full width at half height: the two half-height crossings of the cathodic wave.
    double low = NAN, high = NAN, charge = 0;
    const int turn = s.Turn();
    for (int i = 1; i < turn; ++i) {
        const double y0 = s.k.m_current[size_t(i - 1)], y1 = s.k.m_current[size_t(i)];
        const double e0 = s.k.m_potential[size_t(i - 1)], e1 = s.k.m_potential[size_t(i)];
        if ((y0 - c.value / 2) * (y1 - c.value / 2) < 0) {
            const double e = e0 + (c.value / 2 - y0) / (y1 - y0) * (e1 - e0);
            (std::isnan(high) ? high : low) = e;
        }
        charge += y1 * 0.001 / 0.1;
    }
    EXPECT_NEAR((high - low) * 1000, 90.6, 1.0);
    const double faraday = kF * 1.0 * 1e-10;
    EXPECT_NEAR(charge, faraday, 0.001 * faraday);
}

TEST(CvKernel, InertElectrodeGivesTheChargingCurrentAlone) {
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_capacitance = 20;
    Sim s(in);
    EXPECT_NEAR(s.k.m_lambda[1], 10.0, 1e-6);
    const int turn = s.Turn();
    ASSERT_GT(s.k.m_nPoints, 900);
    for (int i = 0; i < s.k.m_nPoints; ++i)
        ASSERT_EQ(s.k.m_current[size_t(i)], i < turn ? 2e-6f : -2e-6f) << i;
}

TEST(CvKernel, OxidationWrittenWithMinusEqualsReductionWrittenBackwards) {
    CvKernelInputs minus = Mechanism("AB", {"A-e=B"});
    CvKernelInputs plus = Mechanism("BA", {"B+e=A"});
    for (CvKernelInputs* in : {&minus, &plus}) {
        in->m_kfKo[1] = 0.01;
        in->m_kbEo[1] = 0.05;
        in->m_alpha[1] = 0.4;
        in->m_conc[1] = 0;
        in->m_conc[2] = 0;
        in->m_capacitance = 5;
    }
    minus.m_conc[2] = 0.001;  // the oxidised form B
    plus.m_conc[1] = 0.001;
    Sim a(minus), b(plus);
    ASSERT_EQ(a.k.m_nPoints, b.k.m_nPoints);
    for (int i = 0; i < a.k.m_nPoints; ++i) ASSERT_EQ(a.k.m_current[size_t(i)], b.k.m_current[size_t(i)]) << i;
    EXPECT_GT(a.Cathodic().value, 1e-5);
}

// Second-order chemistry keeps A + B + 2C at every grid row after every step.
class ConservationProbe : public CvKernelHooks {
public:
    explicit ConservationProbe(const CvKernel& k) : m_k(k) {}
    void OnPoint(const CvPoint&) override {
        for (int g = 0; g <= m_k.m_nGrid + 1; ++g) {
            const auto& c = m_k.m_profile[size_t(g)];
            worst = std::max(worst, std::fabs(c[1] + c[2] + 2 * c[3] - 1));
        }
        ++points;
    }
    const CvKernel& m_k;
    double worst = 0;
    int points = 0;
};

TEST(CvKernel, SecondOrderChemistryConservesMatter) {
    struct Case { const char* line; double kb; };
    for (const Case& c : {Case{"A+B=C", 1.0}, Case{"B+B=C", 0.0}}) {
        CvKernelInputs in = Mechanism("ABC", {"A+e=B", c.line});
        in.m_kfKo[1] = 1e4;
        in.m_kfKo[2] = 1e4;
        in.m_kbEo[2] = c.kb;
        CvKernel k;
        ConservationProbe probe(k);
        ASSERT_EQ(k.RunWaveform(in, probe), 1);
        EXPECT_GT(probe.points, 900);
        EXPECT_LT(probe.worst, 1e-9) << c.line;
    }
}

TEST(CvKernel, SurfaceChemistryRelaxesToItsMassActionEquilibrium) {
    CvKernelInputs in = Mechanism("ABCDFG", {"A+B=C+D", "F+e=G"});
    in.m_system = 1;
    in.m_kfKo[1] = 2e11;
    in.m_kbEo[1] = 1e11;
    in.m_conc[1] = in.m_conc[2] = 1e-10;
    Sim s(in);
    ASSERT_EQ(s.ok, 1);
    const auto& t = s.k.m_theta;
    EXPECT_NEAR(t[3] * t[4] / (t[1] * t[2]), 2.0, 1e-6);
}

TEST(CvKernel, PotentialStepFollowsDataLengthAndSampleInterval) {
    struct Case { int n; float segments, sample, step; int profileInterval; };
    const Case cases[] = {
        {131072, 2, 0.001f, 0.001f, 10},  // the span fits N/1000: 1 mV
        {1000, 2, 0.001f, 0.002f, 5},     // 1 V over 1000 points: whole mV + 1 mV
        {1000, 10, 0.001f, 0.006f, 1},
        {1000, 100, 0.001f, 0.02f, 1},    // capped
        {1000, 100, 0.03f, 0.03f, 1},     // a larger sample interval stands
    };
    for (const Case& c : cases) {
        CvKernelInputs in = Mechanism("AB", {"A+e=B"});
        in.m_nDataLength = c.n;
        in.m_sweepSegments = c.segments;
        in.m_sampleInterval = c.sample;
        in.m_lowE = -0.2f;  // window 0.5 V, first segment 0.5 V
        CvKernel k;
        class StopAtOnce : public CvKernelHooks {
            int CheckStop() override { return 1; }
        } stop;
        ASSERT_EQ(k.RunWaveform(in, stop), 1);
        EXPECT_EQ(k.m_stepE, c.step) << c.n << " " << c.segments;
        EXPECT_EQ(k.m_profileInterval, c.profileInterval);
    }
}

namespace {
// Records every stored point and scripts stop and reverse requests by call count.
class Script : public CvKernelHooks {
public:
    int stopAt = -1, reverseAt = -1;
    int stopCalls = 0, reverseCalls = 0;
    std::vector<CvPoint> points;
    int CheckStop() override { return ++stopCalls == stopAt; }
    int TakeReverse() override { return ++reverseCalls == reverseAt; }
    void OnPoint(const CvPoint& p) override { points.push_back(p); }
};
}  // namespace

TEST(CvKernel, WaveformReflectsReversesStopsAndEndsAsAScanShould) {
    {  // a vertex overshoot is reflected: 0.4992 + 0.002 = 0.5012 -> 0.4998
        CvKernelInputs in = Mechanism("AB", {"A+e=B"});
        in.m_initE = 0.4992f;
        in.m_highE = 0.5005f;
        in.m_lowE = 0.0f;
        in.m_polarity = 1;
        in.m_sampleInterval = 0.002f;
        CvKernel k;
        Script s;
        ASSERT_EQ(k.RunWaveform(in, s), 1);
        EXPECT_NEAR(s.points[0].E, 0.4998f, 1e-6);
        EXPECT_EQ(s.points[0].segment, 1);
        EXPECT_LT(s.points[1].E, s.points[0].E);
    }
    {  // one segment ends at the first vertex without storing it
        CvKernelInputs in = Mechanism("AB", {"A+e=B"});
        in.m_lowE = 0.29f;
        in.m_sweepSegments = 1;
        CvKernel k;
        Script s;
        ASSERT_EQ(k.RunWaveform(in, s), 1);
        EXPECT_EQ(s.points.size(), 10u);
        EXPECT_EQ(k.m_nPoints, 10);
        EXPECT_EQ(k.m_segments, 1.0f);
        for (const CvPoint& p : s.points) EXPECT_GE(p.E, 0.29f - 1e-6f);
    }
    {  // a reverse request turns the scan where it stands
        CvKernelInputs in = Mechanism("AB", {"A+e=B"});
        CvKernel k;
        Script s;
        s.reverseAt = 5;
        ASSERT_EQ(k.RunWaveform(in, s), 1);
        EXPECT_EQ(k.m_bReversed, 1);
        EXPECT_EQ(s.points[4].segment, 1);
        EXPECT_FLOAT_EQ(s.points[5].E, s.points[3].E);
        EXPECT_LT(s.points[4].E, s.points[3].E);
        // The reversal counts as a vertex: the next vertex, at High E, ends the two segments.
        EXPECT_GT(s.points.back().E, 0.298f);
        EXPECT_GE(s.points.size(), 9u);
        EXPECT_EQ(k.m_segments, 2.0f);
    }
    {  // a stop keeps the points and counts the segments begun
        CvKernelInputs in = Mechanism("AB", {"A+e=B"});
        CvKernel k;
        Script s;
        s.stopAt = 20;
        ASSERT_EQ(k.RunWaveform(in, s), 1);
        EXPECT_EQ(k.m_nPoints, 19);
        EXPECT_EQ(k.m_segments, 1.0f);
    }
    {  // a data length too short for the run: the index stops at its last slot
        CvKernelInputs in = Mechanism("AB", {"A+e=B"});
        in.m_nDataLength = 110;  // 20 mV steps: 25 per segment, four segments fit
        in.m_sweepSegments = 6;
        CvKernel k;
        Script s;
        ASSERT_EQ(k.RunWaveform(in, s), 1);
        EXPECT_EQ(k.m_stepE, 0.02f);
        EXPECT_GT(s.points.size(), 140u);
        for (const CvPoint& p : s.points) ASSERT_LE(p.index, 100);
        EXPECT_EQ(k.m_nPoints, 100);
        EXPECT_EQ(s.points.back().index, k.m_nPoints);
        EXPECT_EQ(k.m_potential[size_t(k.m_nPoints)], s.points.back().E);
        EXPECT_EQ(k.m_segments, 4.0f);
    }
}

TEST(CvKernel, RefusesInputThatCannotBeSimulated) {
    struct Case { const char* what; void (*spoil)(CvKernelInputs&); };
    const Case cases[] = {
        {"no species", [](CvKernelInputs& in) { in.m_nSpecies = 0; }},
        {"ten species", [](CvKernelInputs& in) { in.m_nSpecies = 10; }},
        {"no reaction", [](CvKernelInputs& in) { in.m_nReactions = 0; }},
        {"fourteen reactions", [](CvKernelInputs& in) { in.m_nReactions = 14; }},
        {"unknown letter", [](CvKernelInputs& in) { in.m_reactionText[1][4] = 'X'; }},
        {"NaN rate", [](CvKernelInputs& in) { in.m_kfKo[1] = NAN; }},
        {"infinite potential", [](CvKernelInputs& in) { in.m_kbEo[1] = INFINITY; }},
        {"no material", [](CvKernelInputs& in) { in.m_conc[1] = 0; }},
        {"zero diffusion", [](CvKernelInputs& in) { in.m_diffCoef[2] = 0; }},
        {"zero scan rate", [](CvKernelInputs& in) { in.m_scanRate = 0; }},
        {"empty window", [](CvKernelInputs& in) { in.m_lowE = in.m_highE; }},
        {"system 2", [](CvKernelInputs& in) { in.m_system = 2; }},
        {"no segment", [](CvKernelInputs& in) { in.m_sweepSegments = 0; }},
        {"2^31 - 1 segments", [](CvKernelInputs& in) { in.m_sweepSegments = 2147483647.0f; }},
        {"absolute zero as a float", [](CvKernelInputs& in) { in.m_temperature = double(-273.15f); }},
    };
    for (const Case& c : cases) {
        CvKernelInputs in = Mechanism("AB", {"A+e=B"});
        c.spoil(in);
        CvKernel k;
        Script s;
        EXPECT_EQ(k.RunWaveform(in, s), 0) << c.what;
        EXPECT_EQ(k.m_setup, CvSetup::BadInput) << c.what;
        EXPECT_TRUE(s.points.empty()) << c.what;
    }
}

TEST(CvKernel, ProgramDriverRunsTheSameSchemeAtAStride) {
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_kfKo[1] = 1e4;
    in.m_bDimensionless = 1;
    Sim wave(in);
    const int n = wave.k.m_nPoints;
    CvProgram program;
    program.potential = wave.k.m_potential.data();
    program.nPoints = n;
    program.relConc[1] = 1;
    program.totalConc = 0.001;
    program.passLimit = 10;
    std::vector<double> out;
    CvKernel k;
    ASSERT_EQ(k.RunProgram(in, program, out), 1);
    ASSERT_EQ(int(out.size()), n);
    // Same step and grid as the waveform run only where the grid size agrees; the peak must.
    std::vector<float> current(out.begin(), out.end());
    const CvPeak p = FindPeak(wave.k.m_potential.data(), current.data(), 0, wave.Turn(), true);
    EXPECT_NEAR(p.value, 0.4463, 0.004463);
    program.stride = 2;
    ASSERT_EQ(k.RunProgram(in, program, out), 1);
    double largest = 0;
    for (int i = 0; i < n; ++i) {
        if (i % 2) {
            ASSERT_EQ(out[size_t(i)], 0.0) << i;
        }
        largest = std::max(largest, out[size_t(i)]);
    }
    EXPECT_NEAR(largest, 0.4463, 0.015 * 0.4463);
}

namespace {

CvKernelInputs ReferenceInputs(const ReferenceCv& r) {
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_initE = in.m_highE = float(r.highE);
    in.m_lowE = float(r.lowE);
    in.m_scanRate = float(r.v);
    in.m_conc[1] = r.conc;
    in.m_diffCoef[1] = in.m_diffCoef[2] = r.D;
    in.m_area = r.area;
    in.m_kfKo[1] = r.ko;
    in.m_resistance = r.Ru;
    in.m_capacitance = r.cdl;
    return in;
}

}  // namespace

// 2.1 mM, D 7.3e-6 cm2/s, 0.196 cm2 at 0.41 V/s: the ohmic drop moves the cathodic peak
// negative and lowers it; the kernel follows an independent simulation of the same cell.
TEST(CvKernel, UncompensatedResistanceShiftsAndLowersThePeakAsAnIndependentSimulationDoes) {
    struct Case { double Ru, cdl; };
    const Case cases[] = {{0, 0}, {200, 0}, {500, 0}, {500, 20}};
    ReferenceCv base;
    base.Run();
    // The reference itself: Randles-Sevcik and the reversible peak 28.5 mV past Eo.
    const double rs = 0.4463 * kF * base.area * base.conc / 1000 * std::sqrt(base.D) * SqrtFvOverRT(base.v);
    ASSERT_NEAR(base.Cathodic().value, rs, 0.005 * rs);
    ASSERT_NEAR(base.Cathodic().E * 1000, -28.5, 1.0);
    Sim none(ReferenceInputs(base));
    for (const Case& c : cases) {
        ReferenceCv ref = base;
        ref.Ru = c.Ru, ref.cdl = c.cdl;
        ref.Run();
        Sim s(ReferenceInputs(ref));
        ASSERT_EQ(s.ok, 1);
        ASSERT_EQ(s.k.m_nPoints, int(ref.E.size()));
        const CvPeak k = s.Cathodic(), r = ref.Cathodic();
        SCOPED_TRACE(testing::Message() << "Ru " << c.Ru << " ohm, C " << c.cdl << " uF");
        EXPECT_NEAR(k.value, r.value, 0.005 * r.value);
        EXPECT_NEAR((k.E - none.Cathodic().E) * 1000, (r.E - base.Cathodic().E) * 1000, 0.5);
        EXPECT_NEAR(k.value / none.Cathodic().value, r.value / base.Cathodic().value, 0.003);
        double worst = 0;
        for (size_t j = 0; j < ref.E.size(); ++j) {
            ASSERT_NEAR(s.k.m_potential[j], ref.E[j], 1e-6) << j;
            worst = std::max(worst, std::fabs(s.k.m_current[j] - ref.i[j]));
        }
        EXPECT_LT(worst, 0.01 * r.value);
        if (c.Ru == 500 && c.cdl == 0) {
            // About 100 mV later and a sixth lower.
            EXPECT_NEAR((r.E - base.Cathodic().E) * 1000, -100, 5);
            EXPECT_NEAR(r.value / base.Cathodic().value, 0.84, 0.01);
        }
    }
}

// A surface-confined couple (1e-10 mol/cm2, ko 1e5 1/s, 1 V/s) behind 0, 500 and 1000 ohm,
// against the two-state balance stepped implicitly with eight sub-steps per millivolt, each
// step in closed form and its drop found by bisection.
TEST(CvKernel, SurfaceWaveBehindAResistanceFollowsAStepByStepBalance) {
    const double gamma = 1e-10, ko = 1e5, v = 1, f = kF / (kR * kT);
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_system = 1;
    in.m_conc[1] = gamma;
    in.m_kfKo[1] = ko;
    in.m_scanRate = float(v);
    in.m_lowE = -0.3f;
    double ipNone = 0, epNone = 0;
    for (double ru : {0.0, 500.0, 1000.0}) {
        in.m_resistance = ru;
        Sim s(in);
        ASSERT_EQ(s.ok, 1);
        // The reference over the first (negative-going) segment.
        const int sub = 8, steps = 600;
        const double dt = 0.001 / v / sub;
        double theta = 1, bestI = 0, bestE = 0;
        for (int step = 1; step <= steps * sub; ++step) {
            const double applied = 0.3 - 0.001 * step / sub;
            auto balance = [&](double e, double& next) {
                const double kf = ko * std::exp(-0.5 * f * e), kb = ko * std::exp(0.5 * f * e);
                next = (theta + dt * kb) / (1 + dt * (kf + kb));
                return kF * gamma * (kf * next - kb * (1 - next));
            };
            double lo = -2, hi = 2, next = 0;
            for (int k = 0; k < 60 && ru > 0; ++k) {
                const double mid = 0.5 * (lo + hi);
                (ru * balance(applied + mid, next) - mid > 0 ? lo : hi) = mid;
            }
            const double i = balance(applied + (ru > 0 ? 0.5 * (lo + hi) : 0), next);
            theta = next;
            if (i > bestI) bestI = i, bestE = applied;
        }
        const CvPeak k = s.Cathodic();
        if (ru == 0) ipNone = k.value, epNone = k.E;
        EXPECT_NEAR(k.value, bestI, 0.01 * bestI) << ru;
        EXPECT_NEAR(k.E * 1000, bestE * 1000, 1.5) << ru;
        if (ru == 1000) {
            EXPECT_LT(k.value, 0.9 * ipNone);
            EXPECT_LT((k.E - epNone) * 1000, -60);
        }
    }
}

// However large the resistance, the drop stays that of a current the electrode can pass: the
// current stays finite and a volt over Ru bounds it, in both models (without the resistance
// these cells pass milliamperes).
TEST(CvKernel, AHugeResistanceLimitsTheCurrentToTheWindowOverIt) {
    for (int system : {0, 1}) {
        CvKernelInputs in = Mechanism("AB", {"A+e=B"});
        in.m_system = system;
        in.m_kfKo[1] = system ? 1e5 : 1.0;
        in.m_conc[1] = system ? 1e-9 : 0.01;
        in.m_resistance = 1e8;
        Sim s(in);
        ASSERT_EQ(s.ok, 1);
        double largest = 0;
        for (int i = 0; i < s.k.m_nPoints; ++i) {
            ASSERT_TRUE(std::isfinite(s.k.m_current[size_t(i)])) << i;
            largest = std::max(largest, std::fabs(double(s.k.m_current[size_t(i)])));
        }
        EXPECT_LT(largest * in.m_resistance, 1.0) << system;
        EXPECT_GT(largest, 0) << system;
    }
}

// The window's event pump runs in the hooks and may leave the vector registers' upper halves in
// use (some libraries return so), which makes the maths library's AVX routines pay a switch on
// every call: each point must start clean again, in the sweep and in the fit's program.
TEST(CvKernel, EveryPointStartsWithCleanVectorRegisters) {
    if (!vector_state::CanProbe()) GTEST_SKIP() << "no AVX state to probe here";
    struct Spoiling : CvKernelHooks {
        int points = 0, dirty = 0;
        void OnPoint(const CvPoint&) override {
            ++points;
            dirty += vector_state::UpperDirty();
        }
        void AfterAdvance() override { vector_state::SpoilUpper(); }
    };
    CvKernelInputs in = Mechanism("AB", {"A+e=B"});
    in.m_nDataLength = 200;
    CvKernel k;
    Spoiling hooks;
    vector_state::SpoilUpper();
    ASSERT_EQ(k.RunWaveform(in, hooks), 1);
    EXPECT_GT(hooks.points, 100);
    EXPECT_EQ(hooks.dirty, 0);

    std::vector<double> out;
    CvProgram program;
    program.potential = k.m_potential.data();
    program.nPoints = k.m_nPoints;
    program.relConc[1] = 1;
    program.totalConc = 0.001;
    vector_state::SpoilUpper();
    ASSERT_EQ(k.RunProgram(in, program, out), 1);
    EXPECT_FALSE(vector_state::UpperDirty());
}

// Without chemistry the kernel solves each species' rows as a chain of its own; the currents must
// be those of the full blocks solved row by row to the bit, as the fit's search decides on them
// (a current a rounding apart makes another search of the same data). Over the rates, species
// counts, diffusion coefficients, scan rates and both drivers a user meets.
TEST(CvKernel, RowsWithoutChemistryGiveTheCurrentsOfFullBlocksToTheBit) {
    struct Case {
        const char* name;
        CvKernelInputs in;
    };
    std::vector<Case> cases;
    for (double ko : {1e-6, 0.01, 1e4}) {
        CvKernelInputs in = Mechanism("AB", {"A+e=B"});
        in.m_kfKo[1] = ko, in.m_kbEo[1] = 0.05, in.m_alpha[1] = 0.3;
        in.m_diffCoef[2] = 3e-6;
        in.m_capacitance = 5, in.m_resistance = ko > 1 ? 200 : 0;
        cases.push_back({ko < 1e-4 ? "E, ko 1e-6" : ko < 1 ? "E, ko 0.01" : "E, ko 1e4, 200 ohm", in});
    }
    CvKernelInputs ee = Mechanism("ABC", {"A+e=B", "B+e=C"});  // an odd count of species
    ee.m_kfKo[1] = 0.1, ee.m_kfKo[2] = 1e-3, ee.m_kbEo[2] = -0.1;
    ee.m_diffCoef[3] = 2e-5;
    cases.push_back({"EE", ee});
    CvKernelInputs two = Mechanism("ABCD", {"A+e=B", "C-e=D"});
    two.m_conc[3] = 0.002, two.m_kfKo[1] = 1, two.m_kfKo[2] = 0.02, two.m_kbEo[2] = 0.1;
    cases.push_back({"E and an oxidation", two});
    CvKernelInputs fast = Mechanism("AB", {"A+e=B"});
    fast.m_scanRate = 1000, fast.m_kfKo[1] = 0.5, fast.m_sampleInterval = 0.005f;
    cases.push_back({"1000 V/s", fast});
    CvKernelInputs slow = Mechanism("AB", {"A+e=B"});
    slow.m_scanRate = 1e-4f, slow.m_kfKo[1] = 1e-4, slow.m_sweepSegments = 5;
    cases.push_back({"0.1 mV/s, 5 segments", slow});

    for (const Case& c : cases) {
        std::vector<double> curves[2][3];
        for (int full : {1, 0}) {
            CvKernel::FullBlocksForTests(full != 0);
            Sim wave(c.in);
            ASSERT_EQ(wave.ok, 1) << c.name;
            curves[full][0].assign(wave.k.m_current.begin(), wave.k.m_current.begin() + wave.k.m_nPoints);
            CvProgram program;
            program.potential = wave.k.m_potential.data();
            program.nPoints = wave.k.m_nPoints;
            program.sampleInterval = wave.k.m_stepE;
            for (int p = 1; p <= c.in.m_nSpecies; ++p) program.relConc[size_t(p)] = c.in.m_conc[size_t(p)] / 0.001;
            program.totalConc = 0.001;
            CvKernel k;
            for (int stride : {1, 3}) {
                program.stride = stride;
                ASSERT_EQ(k.RunProgram(c.in, program, curves[full][stride == 1 ? 1 : 2]), 1) << c.name;
            }
        }
        CvKernel::FullBlocksForTests(false);
        for (int driver = 0; driver < 3; ++driver) {
            const std::vector<double>& a = curves[0][driver];
            const std::vector<double>& b = curves[1][driver];
            ASSERT_EQ(a.size(), b.size()) << c.name;
            ASSERT_GT(a.size(), 100u) << c.name;
            size_t differ = 0;
            while (differ < a.size() && a[differ] == b[differ]) ++differ;
            EXPECT_EQ(differ, a.size()) << c.name << ", driver " << driver << ": point " << differ
                                        << " " << a[std::min(differ, a.size() - 1)] << " against "
                                        << b[std::min(differ, a.size() - 1)];
        }
    }
}
