#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <map>
#include <memory>

#include "impsim/ImpSimTesting.h"
#include "platform/Clock.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ScriptedUi.h"

using namespace impsim;
using impsim_test::Add;
using cd = std::complex<double>;

namespace {

struct FitTest : testing::Test {
    ScriptedUi ui;
    VirtualClock clock;
    RecordingDrawContext dc;
    std::unique_ptr<CImpCircuit> c = std::make_unique<CImpCircuit>();
    FitTest() { SetClock(&clock); }
    ~FitTest() override {
        SetClock(nullptr);
        SetPumpHook({});
    }
    // Runs a fit as the editor's fit mode does.
    double RunFit() {
        EXPECT_EQ(c->PrepareFitData(), 1);
        c->m_fError = 1e20f;
        g_bImpFitStop = 0;
        const auto t0 = std::chrono::steady_clock::now();
        c->Fit(dc);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    // The objective the reference minimum was found with, for the fitted values.
    double Objective() {
        c->m_nFirstPoint = 0;
        c->m_nEndPoint = c->m_nMeasuredCount;
        c->m_nWindowCount = c->m_nMeasuredCount;
        c->SimulateAll();
        return c->FitError();
    }
};

// Rs + (Rct | Cdl) drawn by hand.
void DrawRc(CImpCircuit& c) {
    const int rs = Add(c, kResistor), rct = Add(c, kResistor), cdl = Add(c, kCapacitor);
    c.Connect(1, -rs);
    c.Connect(rs, -rct);
    c.Connect(rs, -cdl);
    c.Connect(rct, -2);
    c.Connect(cdl, -2);
}

void ExpectWithin(double got, double want, double rel, const char* what) {
    EXPECT_LT(std::fabs(got - want), rel * std::fabs(want)) << what << ": " << got << " vs " << want;
}

}  // namespace

TEST_F(FitTest, RandlesCellRecoversItsParameters) {
    const impsim_test::Spectrum s = impsim_test::ReadSpectrum(impsim_test::TestData("randles-1pct.txt"));
    ASSERT_EQ(s.f.size(), 61u);
    ASSERT_EQ(s.truth.size(), 4u);
    for (int drawn : {0, 1}) {
        SCOPED_TRACE(drawn ? "drawn circuit" : "model 1");
        c = std::make_unique<CImpCircuit>();
        c->LoadModel(1);
        if (drawn) c->m_nModel = 0;
        impsim_test::LoadData(*c, s);
        const double seconds = RunFit();
        // Model 1 numbers its elements R1, R2, W, C: Rs, Rct, Y0, Cdl.
        const double got[4] = {c->m_elements[3].param[0], c->m_elements[4].param[0],
                               c->m_elements[6].param[0], c->m_elements[5].param[0]};
        const char* names[4] = {"Rs", "Rct", "Cdl", "Y0"};
        for (int k = 0; k < 4; ++k) ExpectWithin(got[k], s.truth[k], 0.02, names[k]);
        const double objective = Objective();
        ExpectWithin(objective, s.lsqObjective, 0.01, "objective");
        std::printf("[ fit      ] %s: %.3f s, %ld simulations, error %.6g (reference %.6g)\n",
                    drawn ? "drawn" : "model 1", seconds, c->m_nSimulations, objective,
                    s.lsqObjective);
    }
}

TEST_F(FitTest, DrawnSemicircleCircuitFitsItsNoisySpectrum) {
    const impsim_test::Spectrum s = impsim_test::ReadSpectrum(impsim_test::TestData("rc-1pct.txt"));
    DrawRc(*c);
    impsim_test::LoadData(*c, s);
    RunFit();
    ExpectWithin(c->m_elements[3].param[0], s.truth[0], 0.02, "Rs");
    ExpectWithin(c->m_elements[4].param[0], s.truth[1], 0.02, "Rct");
    ExpectWithin(c->m_elements[5].param[0], s.truth[2], 0.02, "Cdl");
}

namespace {
// A noise-free Rs + (Rp | C) spectrum from 100 kHz down, 10 points a decade.
impsim_test::Spectrum Model2Spectrum(double rs, double rp, double C, int points) {
    impsim_test::Spectrum s;
    for (int k = 0; k < points; ++k) {
        const double f = std::pow(10.0, 5 - k / 10.0 * (60.0 / points)), w = 2 * M_PI * f;
        const cd zc = 1.0 / (cd(0, 1) * w * C), z = rs + rp * zc / (rp + zc);
        s.f.push_back(float(f));
        s.re.push_back(float(z.real()));
        s.im.push_back(float(z.imag()));
    }
    return s;
}
}  // namespace

TEST_F(FitTest, ModelTwoPairSearchRecoversExactValuesAndHonoursStop) {
    c->LoadModel(2);
    c->m_elements[3].fixed[0] = 1;  // the pair formula sets all three whatever the flags say
    impsim_test::LoadData(*c, Model2Spectrum(15, 820, 4.7e-6, 61));
    RunFit();
    ExpectWithin(c->m_elements[3].param[0], 15, 1e-4, "Rs");
    ExpectWithin(c->m_elements[4].param[0], 820, 1e-4, "Rp");
    ExpectWithin(c->m_elements[5].param[0], 4.7e-6, 1e-4, "C");
    EXPECT_FALSE(dc.HasText("Time = 0.0 sec     "));
    EXPECT_TRUE(ui.boxes.empty());  // every pair of an exact spectrum gives a circuit

    // A stop request reaches the search through the pump and keeps the best pair so far.
    c = std::make_unique<CImpCircuit>();
    c->LoadModel(2);
    impsim_test::LoadData(*c, Model2Spectrum(15, 820, 4.7e-6, 500));
    int pumps = 0;
    SetPumpHook([&] {
        if (++pumps == 3) g_bImpFitStop = 1;
    });
    RunFit();
    EXPECT_EQ(pumps, 3);
    EXPECT_LT(c->m_nSimulations, 3 * 4096 + 2);
    EXPECT_TRUE(std::isfinite(c->m_fError));
}

TEST_F(FitTest, UndefinedCandidatesAndTermsNeverWin) {
    // Repeated frequencies and a zero reactance give undefined pair values: they are skipped.
    c->LoadModel(2);
    impsim_test::Spectrum s = Model2Spectrum(15, 820, 4.7e-6, 30);
    s.f[1] = s.f[0];
    s.re[1] = s.re[0];
    s.im[1] = s.im[0];
    s.im[5] = 0;
    s.re[5] = 1;
    impsim_test::LoadData(*c, s);
    RunFit();
    for (int i = 3; i <= 5; ++i) {
        EXPECT_TRUE(std::isfinite(c->m_elements[i].param[0]));
        EXPECT_GT(c->m_elements[i].param[0], 0);
    }
    // The user is told how many pairs were left out: the 29 with the zero reactance and the
    // one of the repeated frequency, of 30 x 29 / 2.
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "30 of 435 point pairs gave no positive, finite R and C and were left out of the fit.");
    // One undefined point makes the whole objective undefined.
    c->m_simRe[2] = NAN;
    EXPECT_EQ(c->FitError(), 1e30f);
}

TEST_F(FitTest, FixedValuesUnconnectedElementsAndTheFinalChoice) {
    const impsim_test::Spectrum s = impsim_test::ReadSpectrum(impsim_test::TestData("rc-1pct.txt"));
    DrawRc(*c);
    // A negative series resistance held fixed (the dialog allows it), a capacitor wired on
    // one side only and an inductor marked shorted take no part and keep what they were.
    ImpElement& rs = c->m_elements[3];
    rs.param[0] = -5;
    rs.fixed[0] = 1;
    rs.freeCount = 0;
    c->m_fixedValues[3][0] = -5;
    const int loose = Add(*c, kCapacitor, {3e-6f});
    c->Connect(5, -loose);
    const int shorted = Add(*c, kInductor, {2e-3f});
    c->Connect(-shorted, shorted);
    c->m_shorted[shorted] = 1;
    const ImpElement looseBefore = c->m_elements[loose], shortedBefore = c->m_elements[shorted];
    impsim_test::LoadData(*c, s);
    ASSERT_EQ(c->PrepareFitData(), 1);
    c->SimulateAll();
    const float start = c->FitError();
    RunFit();
    EXPECT_EQ(rs.param[0], -5);
    EXPECT_EQ(rs.lower[0], -5);
    EXPECT_EQ(rs.upper[0], -5);
    // The free values moved to a better fit: the fixed negative value did not veto every pass.
    EXPECT_LT(c->m_fError * c->m_fError * float(s.f.size()), 0.5f * start);
    EXPECT_GT(c->m_elements[4].param[0], 0);
    for (auto [i, before] : {std::pair{loose, looseBefore}, std::pair{shorted, shortedBefore}}) {
        const ImpElement& e = c->m_elements[i];
        EXPECT_EQ(e.param[0], before.param[0]) << i;
        EXPECT_EQ(e.freeCount, before.freeCount) << i;
        EXPECT_EQ(std::memcmp(e.fixed, before.fixed, 5), 0) << i;
        EXPECT_EQ(e.lower[0], before.lower[0]) << i;
    }
}

TEST_F(FitTest, StopRequestAndDeterminism) {
    const impsim_test::Spectrum s = impsim_test::ReadSpectrum(impsim_test::TestData("rc-1pct.txt"));
    float params[2][3];
    for (int run = 0; run < 2; ++run) {
        c = std::make_unique<CImpCircuit>();
        DrawRc(*c);
        impsim_test::LoadData(*c, s);
        RunFit();
        for (int k = 0; k < 3; ++k) params[run][k] = c->m_elements[3 + k].param[0];
    }
    EXPECT_EQ(std::memcmp(params[0], params[1], sizeof params[0]), 0);

    // Fitting Stop at the pump's 200th call: the fit ends with the best values seen.
    c = std::make_unique<CImpCircuit>();
    DrawRc(*c);
    impsim_test::LoadData(*c, s);
    ASSERT_EQ(c->PrepareFitData(), 1);
    c->SimulateAll();
    const float start = c->FitError();
    int pumps = 0;
    SetPumpHook([&] {
        clock.Advance(7);
        if (++pumps == 200) g_bImpFitStop = 1;
    });
    dc.Clear();
    RunFit();
    EXPECT_EQ(pumps, 200);
    EXPECT_EQ(g_bImpFitStop, 1);
    EXPECT_EQ(Modes().Is(Mode::CircuitFit), 0);
    EXPECT_LE(c->m_fError * c->m_fError * float(s.f.size()), start);
    const auto& prims = dc.Primitives();
    ASSERT_FALSE(prims.empty());
    const auto& lastText = prims.back();
    EXPECT_EQ(lastText.text.rfind("Error = ", 0), 0u) << lastText.text;
    EXPECT_EQ(lastText.textColor, RGB(255, 0, 0));
    EXPECT_TRUE(dc.HasText("Time = 1.4 sec     "));
}

TEST_F(FitTest, EveryParameterFixedEndsAfterTheFirstEvaluation) {
    const impsim_test::Spectrum s = impsim_test::ReadSpectrum(impsim_test::TestData("rc-1pct.txt"));
    DrawRc(*c);
    for (int i = 3; i <= 5; ++i) {
        c->m_elements[i].fixed[0] = 1;
        c->m_elements[i].freeCount = 0;
    }
    impsim_test::LoadData(*c, s);
    RunFit();
    EXPECT_EQ(c->m_nSimulations, 2);  // the first evaluation and the final curve
    for (int i = 3; i <= 5; ++i) EXPECT_EQ(c->m_elements[i].param[0], c->m_fixedValues[i][0]);
}

// The search redraws its time and error lines at every step; the same text in the same place
// is drawn again only after an interval, a new one at once: every tenth of a second the fit
// lasted is shown, and the lines are drawn far fewer times than the search asked.
TEST_F(FitTest, ProgressLinesRedrawOnlyNewTextOrAfterAnInterval) {
    const impsim_test::Spectrum s = impsim_test::ReadSpectrum(impsim_test::TestData("rc-1pct.txt"));
    DrawRc(*c);
    impsim_test::LoadData(*c, s);
    int pumps = 0;
    SetPumpHook([&] {
        clock.Advance(1);
        ++pumps;
    });
    dc.Clear();
    RunFit();
    std::vector<std::string> times;
    for (const auto& p : dc.Primitives())
        if (p.text.rfind("Time = ", 0) == 0) times.push_back(p.text);
    ASSERT_FALSE(times.empty());
    EXPECT_LT(times.size() * 20, size_t(pumps)) << times.size() << " time lines, " << pumps << " pumps";
    // Between two drawings of the same time the clock moved at least the interval, so a
    // tenth of a second shows at most three times (at 0, 40 and 80 ms of it)...
    std::map<std::string, int> drawn;
    for (const std::string& t : times) ++drawn[t];
    // and, drawn again after the interval, twice at least when it lasted a whole tenth.
    const int tenths = int(c->m_nElapsedMs + 50) / 100;
    for (const auto& [text, count] : drawn) {
        EXPECT_LE(count, 3) << text;
        if (text != times.front() && text != times.back()) {
            EXPECT_GE(count, 2) << text;
        }
    }
    for (int k = 1; k <= tenths; ++k) {
        char want[40];
        std::snprintf(want, sizeof want, "Time = %.1f sec     ", k / 10.0);
        EXPECT_TRUE(drawn.count(want)) << want;
    }
}
