#include "cvsim/CvFitEngine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "app/DisplayFields.h"
#include "app/AppIds.h"
#include "app/Globals.h"
#include "cvsim/CvFitTexts.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimTexts.h"
#include "cvsim/SimParamDialogs.h"
#include "cvsim/testing/FitFixture.h"
#include "cvsim/testing/MeasuredCv.h"
#include "platform/HeadlessDialogHost.h"
#include "platform/RecordingDrawContext.h"
#include "platform/ViewSurface.h"
#include "plot/EcView.h"
#include "testing/DocTestFixture.h"

namespace Id = SimParamId;

namespace {

class CvFitEngineTest : public DocFixture {
protected:
    void SetUp() override {
        DocFixture::SetUp();
        ResetCvFitMemory();
    }
    // A measured CV made by the shared kernel: "A + e = B", ko 0.01 cm/s, Eo 0.05 V,
    // alpha 0.5, 1 mM, D 1e-5 cm2/s, 1 cm2, 5 uF, 0.1 V/s from 0.5 V down to -0.4 V and back
    // in 1 mV steps.
    CEcDoc& SimulatedMeasurement() {
        CvKernelInputs in = OneElectronCouple(0.5f, -0.4f, 0.01, 0.05, 5);
        CvKernel kernel;
        CvKernelHooks hooks;
        EXPECT_EQ(kernel.RunWaveform(in, hooks), 1);

        CEcDoc& doc = NewDoc();
        StoreMeasuredCv(doc, in, kernel);
        doc.NextRunParams(SetupWriter::TestBed).InitPN = 0;
        doc.CopySetupToData();
        Disp::YMin(doc.DataSetParams(DataSetWriter::TestBed)) =
            Disp::YMin(doc.NextRunParams(SetupWriter::TestBed)) = -3e-4f;
        Disp::YMax(doc.DataSetParams(DataSetWriter::TestBed)) =
            Disp::YMax(doc.NextRunParams(SetupWriter::TestBed)) = 3e-4f;
        SetOneElectronMechanism(doc, 0, 0.5f);
        // The plot's mapping as the view stores it: 0.5 V at the left edge.
        CCvFitEngine& fit = *doc.m_cvFit;
        fit.m_fXMax = 0.5f;
        fit.m_fXMin = -0.4f;
        fit.m_fXScale = 7500 / -0.9f;
        fit.m_fYScale = 7500 / 6e-4f;
        fit.m_fYMin = -3e-4f;
        fit.m_fYMax = 3e-4f;
        return doc;
    }
    // Sim/CV Fitting's paint: the mechanism dialog kept, the fit dialog answered by `answer`.
    void RunFit(CEcDoc& doc, std::function<void(HeadlessDialogHost&)> answer) {
        ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
        ui->QueueDialog(CvSimText::kCaptionCvFit, std::move(answer));
        doc.m_cvFit->m_bStopRequest = 0;
        doc.RunCvFitting(dc, doc, doc, doc, doc, doc);
    }
    RecordingDrawContext dc;
};

}  // namespace

TEST_F(CvFitEngineTest, RecoversTheRateStandardPotentialAndAlphaOfASimulatedCv) {
    CEcDoc& doc = SimulatedMeasurement();
    const long n = doc.m_setup.PointCount;
    ASSERT_EQ(n, 1800);
    RunFit(doc, [](HeadlessDialogHost& h) {
        h.SetText(Id::kCapacitance, "5");
        h.SetCheck(Id::kCapacitanceFix, 1);
        h.SetText(Id::kTolerance, "0.0006");  // the search stops there
        h.Select(Id::kSkipList, 1);  // every second point: the same answer, far sooner
        h.Press(IDOK);
    });
    ASSERT_EQ(doc.m_fitResult, 1);
    EXPECT_NEAR(doc.m_fSimTableA[1], 0.01, 0.05 * 0.01);
    EXPECT_NEAR(doc.m_fSimTableB[1], 0.05, 0.002);
    EXPECT_NEAR(doc.m_fSimTableC[1], 0.5, 0.03);
    EXPECT_LT(doc.m_fitError, 1e-3);
    EXPECT_EQ(doc.m_fSimCapacitance, 5.0f);
    // The fitted curve lies over the measured one, in amperes.
    double worst = 0, peak = 0;
    for (long i = 0; i < n; ++i) {
        worst = std::max(worst, std::fabs(double(doc.m_pDataY[size_t(n + i)]) - doc.m_pDataY[size_t(i)]));
        peak = std::max(peak, std::fabs(double(doc.m_pDataY[size_t(i)])));
        ASSERT_EQ(doc.AcqY()[size_t(n + i)], doc.m_pDataY[size_t(n + i)]);
    }
    EXPECT_LT(worst, 0.02 * peak);
    // The search tells how many simulations it ran and what they took.
    const CCvFitEngine& fit = *doc.m_cvFit;
    EXPECT_GT(fit.m_nTakenBack, 0);
    EXPECT_GT(fit.m_simulationSeconds, 0);
    EXPECT_GE(fit.m_searchSeconds, fit.m_simulationSeconds * 0.99);
    const std::string summary = fit.SearchSummary();
    EXPECT_EQ(summary.rfind("CV fit: " + std::to_string(fit.m_nEvaluations) +
                                " simulations of 1800 points at skip 1 (",
                            0),
              0u)
        << summary;
}

namespace {

// An engine holding "A + e = B" and a measured sweep of 200 points (0.2 V down to -0.2 V in
// 2 mV steps) that the engine's own simulation made with ko 0.1, Eo 0, alpha 0.5, 2 uF.
struct SmallFit {
    CCvFitEngine fit;
    double truth[44] = {0, 0.1, 0, 0.5, 2};
    SmallFit() {
        fit.m_nSystem = 0;
        fit.m_nReactions = 1;
        fit.m_nSpecies = 2;
        fit.m_speciesLetter[1] = 'A', fit.m_speciesLetter[2] = 'B';
        const char* line = "A+e=B";
        for (int c = 0; line[c]; ++c) fit.m_reactionText[c] = int16_t(line[c]);
        fit.m_initE = fit.m_highE = 0.2f, fit.m_lowE = -0.2f;
        fit.m_scanRate = 0.1f, fit.m_initPN = 0, fit.m_segments = 2, fit.m_sampleInterval = 0.002f;
        fit.m_fEvalLow = -0.2f, fit.m_fEvalHigh = 0.2f;
        fit.m_bDimensionless = 0;
        fit.m_diffCoef[1] = fit.m_diffCoef[2] = 1e-5;
        fit.LoadPoints(200);
        for (long i = 0; i < 200; ++i) fit.m_measured[size_t(i)] = 1e-6f * float(i % 7);
        fit.PrepareFit();
        double v[44];
        std::copy(std::begin(truth), std::end(truth), v);
        fit.EvaluateParameters(v, 1);
        for (long i = 0; i < 200; ++i) fit.m_measured[size_t(i)] = fit.m_simulated[size_t(i)];
    }
    double Error(std::initializer_list<double> slots) {
        double v[44] = {};
        std::copy(slots.begin(), slots.end(), v + 1);
        return fit.EvaluateParameters(v, 1);
    }
};

}  // namespace

TEST(CvFitObjective, ClampsWriteBackAndTheErrorComparesShapes) {
    SmallFit s;
    EXPECT_LT(s.Error({0.1, 0, 0.5, 2}), 1e-6);
    struct Case { double in[4]; double out[4]; };
    const Case cases[] = {
        {{-0.1, 0, 0.25, -5}, {0.1, 0, 0.382, 5}},
        {{0.1, -12, 0.75, 0}, {0.1, -6.18, 0.618, 1e-6}},
        {{0.1, 11, 0.5, 2e6}, {0.1, 6.18, 0.5, 1e6}},
        {{0.1, 1e-21, 0.5, 2}, {0.1, 0, 0.5, 2}},
    };
    for (const Case& c : cases) {
        double v[44] = {0, c.in[0], c.in[1], c.in[2], c.in[3]};
        s.fit.EvaluateParameters(v, 1);
        for (int k = 0; k < 4; ++k) EXPECT_DOUBLE_EQ(v[k + 1], c.out[k]) << k << " from " << c.in[k];
    }
    // Without a capacitance both curves are scaled to 1: a doubled measurement fits as well.
    s.fit.m_bDimensionless = 1;
    const double once = s.Error({0.05, 0.01, 0.5, 2});
    for (float& y : s.fit.m_measured) y *= 2;
    EXPECT_NEAR(s.Error({0.05, 0.01, 0.5, 2}), once, 1e-6);
    // A NaN among the measured currents counts as a very bad point, not as a good one.
    s.fit.m_measured[40] = std::nanf("");
    EXPECT_EQ(s.Error({0.1, 0, 0.5, 2}), 1e30);
    s.fit.m_measured[40] = 0;
    // A window that holds no point.
    s.fit.m_fEvalLow = s.fit.m_fEvalHigh = 0.5f;
    EXPECT_EQ(s.Error({0.1, 0, 0.5, 2}), 1e30);
}

// Noise lifts a curve's largest point above the curve (by 0.7 % at 0.5 % noise on 1,800
// points): a comparison scaled by that one point would see every other point too low and take
// a wrong alpha for it. Over several noisy copies of a curve, the alpha of the least error
// (the other values held at the truth) lies on the truth on average, within its scatter.
TEST(CvFitObjective, NoiseOnTheLargestPointDoesNotMoveTheBestAlpha) {
    struct Case {
        double ko, alpha, noise;
    };
    const Case cases[] = {
        {0.1, 0.5, 0.01}, {0.01, 0.3, 0.01}, {0.01, 0.7, 0.005}, {0.002, 0.45, 0.02}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "ko " << c.ko << " alpha " << c.alpha << " noise " << c.noise);
        SmallFit s;
        double v[44] = {0, c.ko, 0, c.alpha, 2};
        s.fit.EvaluateParameters(v, 1);
        const std::vector<float> clean(s.fit.m_simulated);
        float peak = 0;
        for (float y : clean) peak = std::max(peak, std::fabs(y));
        std::mt19937_64 random(7);
        std::normal_distribution<double> gauss(0, c.noise * peak);
        const int copies = 8;
        std::vector<double> best;
        for (int copy = 0; copy < copies; ++copy) {
            for (size_t i = 0; i < clean.size(); ++i)
                s.fit.m_measured[i] = float(clean[i] + gauss(random));
            double bestAlpha = 0, bestError = 1e300;
            for (int k = -40; k <= 40; ++k) {
                const double alpha = c.alpha + 0.001 * k;
                const double error = s.Error({c.ko, 0, alpha, 2});
                if (error < bestError) bestError = error, bestAlpha = alpha;
            }
            best.push_back(bestAlpha);
        }
        double mean = 0, squares = 0;
        for (double a : best) mean += a / copies;
        for (double a : best) squares += (a - mean) * (a - mean);
        const double standardError = std::sqrt(squares / (copies - 1) / copies);
        // Scaled by the largest point, the means lay 0.025 to 0.04 off, many standard errors.
        EXPECT_NEAR(mean, c.alpha, 3 * standardError + 0.001) << "standard error " << standardError;
    }
}

// The search takes back the evaluation of a vector it evaluated before instead of simulating
// it again; what it takes back must be what a fresh evaluation would leave.
TEST(CvFitObjective, AVectorEvaluatedAgainLeavesWhatAFreshEvaluationLeaves) {
    SmallFit s;
    CCvFitEngine& f = s.fit;
    f.m_nFree = f.m_nFreeNoCap = 4;  // every slot free: the vertices are whole vectors
    f.ForgetEvaluations();
    const long start = f.m_nEvaluations;
    const double best[44] = {0, 0.08, 0.01, 0.45, 2};
    const double other[44] = {0, 0.2, -0.05, 0.25, 3};  // alpha is clamped to 0.382
    auto fresh = [&](const double* v, int whole) {
        SmallFit t;
        t.fit.m_stride = f.m_stride;
        t.fit.RecomputeStep();
        double w[44];
        std::copy(v, v + 44, w);
        const double error = t.fit.EvaluateParameters(w, whole);
        return std::make_tuple(error, std::vector<float>(t.fit.m_simulated), t.fit.m_kfKo[1],
                               t.fit.m_kbEo[1], t.fit.m_alpha[1], t.fit.m_capacitance, w[3]);
    };
    for (int stride : {1, 2}) {
        SCOPED_TRACE(stride);
        f.m_stride = stride;
        f.RecomputeStep();
        std::copy(std::begin(best), std::end(best), f.m_best);
        f.EvaluateBest();
        double v[44];
        std::copy(std::begin(other), std::end(other), v);
        const double otherError = f.EvaluateVertex(v);
        const long simulations = f.m_nEvaluations;
        // The best vector again, after another vector moved the curve and the values.
        const double error = f.EvaluateBest();
        EXPECT_EQ(std::make_tuple(error, f.m_simulated, f.m_kfKo[1], f.m_kbEo[1], f.m_alpha[1],
                                  f.m_capacitance, f.m_best[3]),
                  fresh(best, 1));
        // The other vector again, unclamped: its clamped values are written back as before.
        std::copy(std::begin(other), std::end(other), v);
        EXPECT_EQ(f.EvaluateVertex(v), otherError);
        EXPECT_EQ(v[3], 0.382);
        EXPECT_EQ(f.m_nEvaluations, simulations);
    }
    // At stride 2 the vectors of stride 1 were simulated afresh.
    EXPECT_EQ(f.m_nEvaluations, start + 4);
}

// A CV stopped after a few points, 0.25 V down in 2 mV steps at 0.5 V/s with the fit's window
// inside it. A formal potential volts away leaves a simulated current that is the rounding of
// the concentrations, spiking here and there: scaled to the data by the window's points, it
// scored as a fit and stored thousands of amperes at spikes outside the window. Such a vector
// is rejected; one near the scan keeps its curve, a current of the data's size at every point.
TEST(CvFitObjective, AStoppedRunIsFittedOnlyBySimulatedCurrent) {
    struct Case {
        long n;
        bool afterRun;  // the current still decays from another run, else a cell at rest
        double eo;
        bool rejected;
    };
    const Case cases[] = {{5, true, 3.356, true},   {19, true, 3.356, true}, {19, false, 3.356, true},
                          {40, true, 3.356, true},  {19, true, -3.0, true},  {40, false, -3.0, true},
                          {12, true, 2.0, true},    {19, true, 0.3, false},  {40, false, 0.3, false},
                          {8, true, 0.2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " points, " << (c.afterRun ? "after a run" : "at rest")
                                        << ", Eo " << c.eo);
        CCvFitEngine fit;
        fit.m_nSystem = 0, fit.m_nReactions = 1, fit.m_nSpecies = 2;
        fit.m_speciesLetter[1] = 'A', fit.m_speciesLetter[2] = 'B';
        const char* line = "A+e=B";
        for (int k = 0; line[k]; ++k) fit.m_reactionText[k] = int16_t(line[k]);
        fit.m_initE = fit.m_highE = 0.25f, fit.m_lowE = -0.25f;
        fit.m_scanRate = 0.5f, fit.m_initPN = 0, fit.m_segments = 1, fit.m_sampleInterval = 0.002f;
        fit.m_bDimensionless = 0;
        fit.LoadPoints(c.n);
        double largest = 0;
        for (long i = 0; i < c.n; ++i) {
            const double y = c.afterRun ? -2.32e-5 / std::sqrt(1 + 0.144 * double(i)) : -1e-6 * (1 + 0.01 * double(i));
            fit.m_measured[size_t(i)] = float(y);
            fit.m_measuredE[size_t(i)] = 0.249f - 0.002f * float(i);
            largest = std::max(largest, std::fabs(y));
        }
        MarkExtremes(fit);
        fit.PrepareFit();
        fit.m_fEvalLow = 0.172f, fit.m_fEvalHigh = 0.24f;
        double v[44] = {0, 10.18, c.eo, 0.5, 0.52};
        const double error = fit.EvaluateParameters(v, 1);
        EXPECT_EQ(error >= 1e30, c.rejected) << "error " << error;
        if (error >= 1e30) continue;
        ASSERT_EQ(fit.m_simulated.size(), size_t(c.n));
        for (long i = 0; i < c.n; ++i)
            EXPECT_LE(std::fabs(double(fit.m_simulated[size_t(i)])), 10 * largest) << "point " << i;
    }
}

TEST(CvFitStart, ProgramCapacitanceEstimateAndStartRates) {
    SmallFit s;
    EXPECT_FLOAT_EQ(s.fit.m_program[0], 0.198f);  // one step below Init E, going negative
    EXPECT_EQ(s.fit.m_direction[0], 1.0f);
    struct Rate { float separation, fk; };
    const Rate rates[] = {{0, 1000}, {0.00099f, 1000}, {0.001f, 100}, {0.019f, 10}, {0.059f, 1},
                          {0.1f, 0.1f}, {0.2f, 0.01f}, {0.7f, 0.001f}, {3, 0.001f}};
    for (const Rate& r : rates) EXPECT_EQ(CvFitText::StartRate(r.separation), r.fk) << r.separation;
    // The estimate of a scan without turning points, and one rounded to two digits.
    s.fit.m_initPN = 1;
    s.fit.m_highE = 5;
    s.fit.BuildPotentialProgram();
    EXPECT_EQ(s.fit.m_capEstimate, 1.0f);
    EXPECT_FLOAT_EQ(s.fit.m_program[0], 0.202f);
    EXPECT_EQ(s.fit.m_direction[0], -1.0f);
}

TEST(CvFitReport, FitErrorAndTimeTexts) {
    SmallFit s;
    RecordingDrawContext dc;
    s.fit.m_bestError = 1.234e-5;
    s.fit.DrawFitReport(dc, 0);
    VirtualClock clock(0);
    SetClock(&clock);
    s.fit.m_startTick = 0;
    clock.Advance(3725000);
    s.fit.m_nLastSecond = -1;
    s.fit.DrawElapsedTime(dc, 1);
    SetClock(nullptr);
    const std::vector<std::string> texts = dc.Texts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), "FitError = 1.234e-5   "), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Time = 01:02:05              "), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Equation:"), texts.end());
}

// The table's values read as the numbers they are: three decimals, and a small rate constant
// in significant figures rather than "0.000". A formal potential keeps three decimals, so a
// small negative one does not run into the alpha beside it.
TEST(CvFitReport, SmallValuesOfTheTableStayReadable) {
    struct Case {
        double ko, eo, alpha;
        const char *koText, *eoText, *alphaText;
    } cases[] = {
        {1e-4, -0.25, 0.5, "1> 0.0001", "-0.250", "0.500"},
        {2.346e-6, 0, 0.45, "1> 2.35e-6", "0.000", "0.450"},
        {0.0125, 0.004, 0.5, "1> 0.013", "0.004", "0.500"},
        {1000, 1.5, 0.5, "1> 1000.000", "1.500", "0.500"},
        {0.225, -0.00072, 0.26, "1> 0.225", "-0.001", "0.260"},
    };
    for (const Case& c : cases) {
        SmallFit s;
        s.fit.m_kfKo[1] = c.ko, s.fit.m_kbEo[1] = c.eo, s.fit.m_alpha[1] = c.alpha;
        s.fit.m_nDetermined = 0;
        s.fit.m_fixKbEo[1] = 0;
        RecordingDrawContext dc;
        s.fit.DrawFitReport(dc, 0);
        const std::vector<std::string> texts = dc.Texts();
        for (const char* want : {c.koText, c.eoText, c.alphaText})
            EXPECT_NE(std::find(texts.begin(), texts.end(), want), texts.end()) << want;
    }
}

// A fit searched at every second point ends with a curve over every point: the screen then
// loses the coarse curve it drew last (each of its segments drawn over in the background
// colour) and shows the final one.
TEST(CvFitScreen, TheFinalCurveReplacesTheCoarseOne) {
    SmallFit s;
    CCvFitEngine& fit = s.fit;
    for (long i = 0; i < fit.m_nPoints; ++i) {
        fit.m_plotX[size_t(i)] = 2000 + 30 * int(i);
        fit.m_plotY[size_t(i)] = 5000;
    }
    fit.m_fYMin = -1e-4f;
    fit.m_fYScale = 7500 / 2e-4f;
    using Segment = std::tuple<int, int, int, int>;
    auto segments = [](const RecordingDrawContext& dc, uint32_t colour) {
        std::vector<Segment> out;
        for (const auto& p : dc.Primitives())
            if (p.kind == RecordingDrawContext::Kind::Line && p.pen.color == colour)
                out.emplace_back(p.logical[0].x, p.logical[0].y, p.logical[1].x, p.logical[1].y);
        return out;
    };
    fit.m_stride = 2;
    fit.RecomputeStep();
    double coarse[44] = {0, 0.05, 0.02, 0.5, 2};
    fit.EvaluateParameters(coarse, 1);
    RecordingDrawContext first;
    fit.DrawFitScreen(first);
    const std::vector<Segment> drawn = segments(first, CvFitText::kReportColour1);
    ASSERT_GT(drawn.size(), 50u);

    fit.m_stride = 1;
    fit.RecomputeStep();
    double best[44] = {0, 0.1, 0, 0.5, 2};
    fit.EvaluateParameters(best, 1);
    RecordingDrawContext last;
    fit.DrawFitScreen(last);
    const std::vector<Segment> erased = segments(last, last.GetBkColor());
    for (const Segment& d : drawn)
        EXPECT_NE(std::find(erased.begin(), erased.end(), d), erased.end()) << std::get<0>(d);
    // The new curve runs through every point, at the final values' currents.
    const std::vector<Segment> shown = segments(last, CvFitText::kReportColour1);
    EXPECT_GE(shown.size(), size_t(fit.m_nPoints - 3));
    for (const Segment& d : shown) {
        const long i = (std::get<2>(d) - 2000) / 30;
        const int y = int(std::clamp((double(fit.m_simulated[size_t(i)]) - fit.m_fYMin) * fit.m_fYScale + 2000,
                                     double(CvFitText::kBandLow), double(CvFitText::kBandHigh)));
        EXPECT_EQ(std::get<3>(d), y) << i;
    }
}

// The closing prompt waits for a click; a request to end the program (SIGTERM) ends it as
// well, so the program never outwaits its deadline there.
TEST_F(CvFitEngineTest, StopRunEndsTheSearchAndAClickEndsTheClosingPrompt) {
    struct Case { const char* name; std::function<void(CCvFitEngine&)> atPromptPoll; int promptCycles; };
    const Case cases[] = {
        {"nothing", [](CCvFitEngine&) {}, 100},
        {"a click", [](CCvFitEngine& fit) { fit.m_bClickRequest = 1; }, 1},
        {"a request to end", [](CCvFitEngine&) { g_bTerminateRequest = 1; }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SmallFit s;
        int polls = 0;
        // Stop Run arrives at the 20th poll of the search; the 21st is the prompt's first.
        SetPumpHook([&] {
            ++polls;
            if (polls == 20) s.fit.m_bStopRequest = 1;
            if (polls == 21) c.atPromptPoll(s.fit);
        });
        ui->QueueDialog(CvSimText::kCaptionCvFit, [](HeadlessDialogHost& h) { h.Press(IDOK); });
        RecordingDrawContext rec;
        const uint32_t start = GetTickCount();
        EXPECT_EQ(s.fit.Fit(rec), 1);
        SetPumpHook({});
        g_bTerminateRequest = 0;
        EXPECT_TRUE(s.fit.m_bStopRequest);
        EXPECT_LT(s.fit.m_bestError, 1e30);
        const std::vector<std::string> texts = rec.Texts();
        EXPECT_EQ(std::count(texts.begin(), texts.end(), CvFitText::kPromptA), c.promptCycles);
        EXPECT_EQ(std::count(texts.begin(), texts.end(), CvFitText::kPromptB), c.promptCycles);
        EXPECT_GE(GetTickCount() - start, uint32_t(400 * c.promptCycles));
        // The context is left as the fit found it, but for the pen and text colour it ends with.
        EXPECT_EQ(rec.GetTextAlign(), DrawState{}.textAlign);
    }
}

namespace {

// The measured CV of the fixture in a document with a view, so Sim/CV Fitting takes the
// program's road: the command arms the fit, the render pass runs it.
class CvFitOnTheView : public CvFitEngineTest {
protected:
    void TearDown() override {
        SetPumpHook({});
        view.reset();
        CvFitEngineTest::TearDown();
    }
    CEcDoc& Shown() {
        CEcDoc& doc = SimulatedMeasurement();
        doc.PrepareDisplayData();
        view = std::make_unique<CEcView>(doc);
        view->Attach(surface);
        return doc;
    }
    // Sim/CV Fitting through the menu command, the dialog answered by `answer`.
    void FitFromTheMenu(CEcDoc& doc, std::function<void(HeadlessDialogHost&)> answer) {
        ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
        ui->QueueDialog(CvSimText::kCaptionCvFit, std::move(answer));
        doc.Commands().Invoke(AppIds::ID_SIM_CVFITTING);
        PumpMessages();
    }
    OffscreenViewSurface surface{800, 600};
    std::unique_ptr<CEcView> view;
};

}  // namespace

// Stop Run from the Control menu and Esc over the view both end the search at the poll they
// arrive at; the fit still returns its best point, draws the final curve and shows the prompt.
TEST_F(CvFitOnTheView, StopRunAndEscEndTheSearchWithTheBestPoint) {
    struct Case { const char* name; std::function<void(CEcDoc&, CEcView&)> stop; };
    const Case cases[] = {
        {"Stop Run", [](CEcDoc& d, CEcView&) { d.Commands().Invoke(AppIds::ID_CONTROL_STOPRUN); }},
        {"Esc", [](CEcDoc&, CEcView& v) { v.OnKeyDown(27, 1, 1); }},
    };
    for (const Case& c : cases) {
        CEcDoc& doc = Shown();
        CCvFitEngine& fit = *doc.m_cvFit;
        int polls = 0, pollsWhileSearching = 0;
        SetPumpHook([&] {
            if (!fit.m_bFitting) return;
            ++polls;
            if (polls == 20) c.stop(doc, *view);
            if (fit.m_bStopRequest == 0) pollsWhileSearching = polls;
        });
        const size_t from = surface.Recording().Primitives().size();
        FitFromTheMenu(doc, [](HeadlessDialogHost& h) { h.Press(IDOK); });
        SetPumpHook({});
        EXPECT_EQ(pollsWhileSearching, 19) << c.name;
        ASSERT_EQ(doc.m_fitResult, 1) << c.name;
        // The document holds the best point and the error it was evaluated with.
        EXPECT_LT(doc.m_fitError, 1.0f) << c.name;
        EXPECT_FLOAT_EQ(doc.m_fitError, float(fit.m_bestError)) << c.name;
        EXPECT_FLOAT_EQ(doc.m_fSimTableB[1], float(fit.m_kbEo[1])) << c.name;
        // Without a click the prompt runs its 100 cycles.
        int prompts = 0;
        const auto& prims = surface.Recording().Primitives();
        for (size_t k = from; k < prims.size(); ++k) prompts += prims[k].text == CvFitText::kPromptA;
        EXPECT_EQ(prompts, 100) << c.name;
        EXPECT_EQ(fit.m_bFitting, 0);
        view.reset();
    }
}

// A resize arrives as a nested render pass that stores the new size; the next poll maps the
// plot onto 0.8 of the new width and redraws everything at once.
TEST_F(CvFitOnTheView, AResizeAtAPollRemapsAndRedraws) {
    CEcDoc& doc = Shown();
    CCvFitEngine& fit = *doc.m_cvFit;
    int polls = 0;
    size_t resizedAt = 0;
    SetPumpHook([&] {
        if (!fit.m_bFitting || fit.m_bStopRequest) return;
        if (++polls == 5) surface.Resize(1000, 500);
        // The nested pass has stored the new size: this poll re-maps.
        if (resizedAt == 0 && fit.m_nClientWidth == 1000) resizedAt = surface.Recording().Primitives().size();
        if (polls == 10) doc.Commands().Invoke(AppIds::ID_CONTROL_STOPRUN);
    });
    ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
    ui->QueueDialog(CvSimText::kCaptionCvFit, [](HeadlessDialogHost& h) { h.Press(IDOK); });
    doc.Commands().Invoke(AppIds::ID_SIM_CVFITTING);
    PumpMessages();
    SetPumpHook({});
    ASSERT_GT(resizedAt, 0u);
    EXPECT_EQ(RememberedCvFit().viewWidth, 1000);
    EXPECT_EQ(RememberedCvFit().viewHeight, 500);
    // The first report drawn after the resize uses the new mapping.
    const auto& prims = surface.Recording().Primitives();
    size_t report = prims.size();
    for (size_t k = resizedAt; k < prims.size() && report == prims.size(); ++k)
        if (prims[k].text.rfind("FitError = ", 0) == 0) report = k;
    ASSERT_LT(report, prims.size());
    const Mapping& m = prims[report].mapping;
    EXPECT_EQ(m.viewportExt.cx, 800);
    EXPECT_EQ(m.viewportExt.cy, -500);
    EXPECT_EQ(m.viewportOrg.y, 500);
    EXPECT_EQ(prims[report].text.find("FitError = "), 0u);
    EXPECT_EQ(doc.m_fitResult, 1);
}

// Data the document's values already reproduce: the dialog offers the whole scan, and the fit
// returns as soon as it is answered, without a peak search or a search step.
TEST_F(CvFitEngineTest, TheValuesAlreadyFitGoStraightToTheResult) {
    CEcDoc& doc = SimulatedMeasurement();
    doc.m_fSimTableA[1] = 0.01f;
    doc.m_fSimTableB[1] = 0.05f;
    doc.m_fSimTableC[1] = 0.5f;
    int polls = 0;
    SetPumpHook([&] { ++polls; });
    std::string low, high;
    RunFit(doc, [&](HeadlessDialogHost& h) {
        low = h.dialog().GetDlgItemText(Id::kFitLow);
        high = h.dialog().GetDlgItemText(Id::kFitHigh);
        EXPECT_EQ(h.dialog().GetCurSel(Id::kSkipList), 0);
        h.Press(IDOK);
    });
    SetPumpHook({});
    const CCvFitEngine& fit = *doc.m_cvFit;
    EXPECT_EQ(std::stod(low), -0.4);
    EXPECT_EQ(std::stod(high), 0.5);
    EXPECT_EQ(fit.m_bAlreadyFitted, 1);
    EXPECT_EQ(fit.m_nPeaksA + fit.m_nPeaksB, 0);
    EXPECT_EQ(polls, 0);
    EXPECT_EQ(doc.m_fitResult, 1);
    EXPECT_NEAR(doc.m_fSimTableB[1], 0.05, 1e-6);
    EXPECT_LT(doc.m_fitError, 5e-5);
}

// A stopped CV fitted with every value held and a formal potential volts above the scan: no
// simulation gives a current, and the fit says so and ends without a result, the earlier curve
// kept, rather than storing a curve of rounding scaled to the data.
TEST_F(CvFitEngineTest, AFitWhoseValuesSimulateNoCurrentEndsWithoutAResult) {
    for (long n : {5L, 19L, 40L}) {
        for (bool afterRun : {true, false}) {
            SCOPED_TRACE(testing::Message() << n << " points, " << (afterRun ? "after a run" : "at rest"));
            CEcDoc& doc = NewDoc();
            EcParamBlock& s = doc.NextRunParams(SetupWriter::TestBed);
            s.TechniqueId = 0;
            s.InitE = s.HighE = 0.25f;
            s.LowE = -0.25f;
            s.ScanRate = 0.5f;
            s.InitPN = 0;
            Disp::Segments(s) = 1;
            s.SampleInterval = 0.002f;
            s.PointCount = int(n);  // stopped: the plan held 250
            for (long i = 0; i < n; ++i) {
                doc.NewStoredValues().x[size_t(i)] = 0.249f - 0.002f * float(i);
                doc.NewStoredValues().y[size_t(i)] =
                    float(afterRun ? -2.32e-5 / std::sqrt(1 + 0.144 * double(i)) : -1e-6 * (1 + 0.01 * double(i)));
                doc.NewStoredValues().x[size_t(n + i)] = 0.249f - 0.002f * float(i);
                doc.NewStoredValues().y[size_t(n + i)] = 3e-6f;  // an earlier fit's curve
            }
            doc.CopySetupToData();
            SetOneElectronMechanism(doc, 3.356f, 0.5f);
            ui->boxes.clear();
            RunFit(doc, [](HeadlessDialogHost& h) {
                h.SetCheck(Id::kFirstFix + 1, 1);
                h.SetCheck(Id::kSecondFix + 1, 1);
                h.SetCheck(Id::kThirdFix + 1, 1);
                h.SetCheck(Id::kCapacitanceFix, 1);
                h.Press(IDOK);
            });
            EXPECT_EQ(doc.m_fitResult, 0);
            ASSERT_EQ(ui->boxes.size(), 1u);
            EXPECT_EQ(ui->boxes[0].text, CvFitText::kNoSimulatedCurrent);
            for (long i = 0; i < n; ++i) EXPECT_EQ(doc.m_pDataY[size_t(n + i)], 3e-6f) << "point " << i;
        }
    }
}

// The report of a "Square Scheme" fit as the recorded drawing holds it: where each line sits,
// the colour of a determined reaction, no alpha on a chemical step.
// The table in fonts from what a wide window shows to what a narrow one must: every value ends
// a space's width before the next column begins, in the font it is drawn in, and a value no
// form of which fits is drawn smaller, not over its neighbour ("1> 0.006020.080").
TEST(CvFitReport, TableValuesEndASpaceBeforeTheNextColumn) {
    struct Case { double ko, eo, alpha; };
    const Case cases[] = {{0.00602, 0.08, 0.5}, {1234.5678, -0.25, 0.618}, {2.346e-6, -0.0051, 0.45}};
    for (int height : {-100, -150, -200, -260}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "font " << height << " ko " << c.ko);
            CCvFitEngine fit;
            const char* line = "A+e=B";
            for (int k = 0; line[k]; ++k) fit.m_reactionText[k] = int16_t(line[k]);
            fit.m_nReactions = 1;
            fit.m_kfKo[1] = c.ko, fit.m_kbEo[1] = c.eo, fit.m_alpha[1] = c.alpha;
            RecordingDrawContext dc(1024, 640);
            LogFont font;
            font.height = height;
            dc.SelectFont(font);
            fit.DrawFitReport(dc, 0);
            std::vector<const RecordingDrawContext::Primitive*> row;
            for (const auto& p : dc.Primitives())
                if (p.kind == RecordingDrawContext::Kind::Text && p.logical[0].y == 8360 - 5 * CvFitText::kLineHeight)
                    row.push_back(&p);
            ASSERT_EQ(row.size(), 3u);
            EXPECT_EQ(row[0]->text.rfind("1> ", 0), 0u) << row[0]->text;
            const int next[3] = {CvFitText::kSecondColumnX, CvFitText::kThirdColumnX, CvFitText::kPageRight};
            for (size_t k = 0; k < 3; ++k) {
                EXPECT_LE(row[k]->font.height, height * 6 / 10) << row[k]->text;
                const int width = SyntheticTextExtent(row[k]->font, row[k]->text + " ").cx;
                EXPECT_LE(row[k]->logical[0].x + width, next[k]) << row[k]->text;
            }
            // Whatever the form, the value reads as its number.
            EXPECT_NEAR(std::stod(row[0]->text.substr(3)), c.ko, 0.05 * c.ko);
            EXPECT_NEAR(std::stod(row[1]->text), c.eo, 0.0005);
            EXPECT_NEAR(std::stod(row[2]->text), c.alpha, 0.0005);
        }
    }
}

TEST(CvFitReport, TheFullAndCompactReportsPlaceTheirLines) {
    CCvFitEngine fit;
    const char* lines[] = {"A+e=B", "C+e=D", "A=C", "B=D", "A+D=C+B"};
    fit.m_nReactions = 5;
    for (int k = 0; k < 5; ++k)
        for (int c = 0; lines[k][c]; ++c) fit.m_reactionText[8 * k + c] = int16_t(lines[k][c]);
    fit.m_nDetermined = 1;
    fit.m_determined[1] = 4;
    fit.m_bDimensionless = 0;
    fit.m_bCapacitanceFix = 1;
    fit.m_capacitance = 5;
    fit.m_bestError = 1.234e-5;
    VirtualClock clock(0);
    SetClock(&clock);
    fit.m_startTick = 0;
    clock.Advance(3725000);

    RecordingDrawContext dc(1024, 640);
    fit.DrawFitReport(dc, 0);
    fit.DrawFitReport(dc, 1);
    SetClock(nullptr);
    const auto& prims = dc.Primitives();
    auto at = [&](const std::string& head, size_t from = 0) {
        for (size_t k = from; k < prims.size(); ++k)
            if (prims[k].kind == RecordingDrawContext::Kind::Text && prims[k].text.rfind(head, 0) == 0) return k;
        ADD_FAILURE() << "no text " << head;
        return prims.size() - 1;
    };
    struct Line { const char* head; int x, y; uint32_t colour; };
    // clang-format off
    const Line full[] = {
        {"Equation:",               9700,  8360, CvFitText::kReportColour1},
        {"1>",                      9800,  7950, CvFitText::kReportColour1},
        {"5>",                      9800,  6310, CvFitText::kReportColour1},
        {"Fitting Data:",           9700,  5490, CvFitText::kReportColour1},
        {"fk",                     10100,  5080, CvFitText::kReportColour1},
        {"fb(Eo)",                 10750,  5080, CvFitText::kReportColour1},
        {"alpha",                  11400,  5080, CvFitText::kReportColour1},
        {"Decidek",                10700,  3440, CvFitText::kReportColour2},
        {"Capacitance fix= 5uF",   10000,  2620, CvFitText::kReportColour2},
        {"FitError = 1.234e-5   ",  9800,  9400, CvFitText::kReportColour2},  // the colour last set
        {"Time = 01:02:05              ", 9800, 8990, CvFitText::kReportColour1},
    };
    // clang-format on
    for (const Line& l : full) {
        const auto& p = prims[at(l.head)];
        EXPECT_EQ(p.logical[0].x, l.x) << l.head;
        EXPECT_EQ(p.logical[0].y, l.y) << l.head;
        EXPECT_EQ(p.textColor, l.colour) << l.head;
    }
    // Values at the alpha column: the two electron transfers only.
    int alphas = 0;
    for (size_t k = at("Fitting Data:"); k < at("Capacitance fix="); ++k) alphas += prims[k].logical[0].x == 11400;
    EXPECT_EQ(alphas, 1 + 2);
    // The compact report after the full one.
    const size_t compact = at("Time = ") + 1;
    const auto& error = prims[at("FitError = 1.234e-5", compact)];
    const auto& time = prims[at("Time = 01:02:05", compact)];
    EXPECT_EQ(error.logical[0].x, 110);
    EXPECT_EQ(error.logical[0].y, 880);
    EXPECT_EQ(time.logical[0].x, 1288);
    EXPECT_EQ(time.logical[0].y, 880);
    // One font for the line (whether the two overlap needs real glyphs: the Qt tests look).
    EXPECT_EQ(error.font, time.font);
}

// DataProc/Integration turns the stored CV into a charge: Sim/CV Fitting says so and fits
// nothing.
TEST_F(CvFitOnTheView, IntegratedDataAreNotFittedAsACurrent) {
    CEcDoc& doc = Shown();
    ui->QueueDialog("Integration", [](HeadlessDialogHost& h) {
        h.SetCheck(172, 1);  // the result replaces the data
        h.Press(IDOK);
    });
    ASSERT_TRUE(doc.Commands().Invoke(AppIds::ID_DATAPROC_INTEGRATION));
    ASSERT_EQ(doc.m_data.ProcIntegration, 1);
    ui->boxes.clear();
    doc.Commands().Invoke(AppIds::ID_SIM_CVFITTING);
    PumpMessages();
    ASSERT_EQ(ui->boxes.size(), 1u);
    EXPECT_EQ(ui->boxes[0].text, CvFitText::kProcessedData);
    EXPECT_EQ(doc.m_fitResult, 0);
    EXPECT_EQ(doc.m_cvFit->m_bFitRequest, 0);
    EXPECT_EQ(doc.m_cvFit->m_nEvaluations, 0);
}

// Sim/CV Fitting over an overlay or parallel plots fits the window's own data: the user is
// told so first and may keep the plot (Cancel: nothing fitted, the plot as it was); the data
// shown alone go straight to the fit.
TEST_F(CvFitOnTheView, OverFurtherFilesTheFitSaysWhichDataItTakes) {
    struct Case {
        int mode;  // the plot the command is given over
        int answer;
    };
    const Case cases[] = {{0, 0}, {1, IDCANCEL}, {1, IDOK}, {2, IDCANCEL}, {2, IDOK}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << ", answer " << c.answer);
        CEcDoc& doc = Shown();
        doc.m_strDataName = "own-cv.bin";
        doc.m_nDisplayMode = c.mode;
        // A further file in each list: an overlay or panels with none show the data alone.
        doc.m_overlayFiles = doc.m_parallelFiles = {"other-cv.bin"};
        CCvFitEngine& fit = *doc.m_cvFit;
        int polls = 0;
        SetPumpHook([&] {
            if (fit.m_bFitting && ++polls == 3) doc.Commands().Invoke(AppIds::ID_CONTROL_STOPRUN);
        });
        ui->boxes.clear();
        const bool asked = c.mode != 0;
        if (asked) ui->QueueAnswer(c.answer);
        const bool fits = !asked || c.answer == IDOK;
        if (fits) {
            ui->QueueDialogResult(CvSimText::kCaptionSimulation, IDCANCEL);
            ui->QueueDialog(CvSimText::kCaptionCvFit, [](HeadlessDialogHost& h) { h.Press(IDOK); });
        }
        doc.Commands().Invoke(AppIds::ID_SIM_CVFITTING);
        PumpMessages();
        SetPumpHook({});
        size_t said = 0;
        for (const auto& b : ui->boxes) {
            if (b.caption != CvFitText::kCaptionFit) continue;
            ++said;
            EXPECT_NE(b.text.find("own-cv.bin"), std::string::npos) << b.text;
            EXPECT_EQ(b.type & 0x0F, MB_OKCANCEL);
        }
        EXPECT_EQ(said, asked ? 1u : 0u);
        EXPECT_EQ(doc.m_fitResult, fits ? 1 : 0);
        EXPECT_EQ(fit.m_nEvaluations > 0, fits);
        EXPECT_EQ(doc.m_nDisplayMode, fits ? 0 : c.mode);
        EXPECT_EQ(fit.m_bFitRequest, 0);
        view.reset();
    }
}

// After a fit the window's paints carry the fit's compact report at the lower left, where the
// Y title of a long quantity (a current density with its scale) reaches down: the report is
// written over it without a box, so the title stays whole, per area or not.
TEST_F(CvFitOnTheView, TheFitsReportLeavesTheYTitleWhole) {
    for (int density : {0, 1}) {
        SCOPED_TRACE(density ? "current density" : "current");
        CEcDoc& doc = Shown();
        doc.NextRunParams(SetupWriter::TestBed).CurrentDensity = density;
        Disp::ElectrodeArea(doc.NextRunParams(SetupWriter::TestBed)) = 0.0314f;
        doc.PrepareDisplayData();
        CCvFitEngine& fit = *doc.m_cvFit;
        int polls = 0;
        SetPumpHook([&] {
            ++polls;
            if (fit.m_bFitting && polls == 20) doc.Commands().Invoke(AppIds::ID_CONTROL_STOPRUN);
            if (polls > 20) fit.m_bClickRequest = 1;  // the closing prompt's click
        });
        FitFromTheMenu(doc, [](HeadlessDialogHost& h) { h.Press(IDOK); });
        SetPumpHook({});
        ASSERT_EQ(doc.m_fitResult, 1);

        const size_t from = surface.Recording().Primitives().size();
        surface.Invalidate();
        DrainPostedCalls();
        const auto& prims = surface.Recording().Primitives();
        const RecordingDrawContext::Primitive* title = nullptr;
        int reportTexts = 0;
        for (size_t k = from; k < prims.size(); ++k) {
            const auto& p = prims[k];
            if (p.kind != RecordingDrawContext::Kind::Text) continue;
            if (p.font.escapement == 2700) {
                title = &p;
                EXPECT_EQ(p.text.find(density ? "Current Density" : "Current"), 0u) << p.text;
                continue;
            }
            // What is written from the title's column on, after it, leaves it standing.
            if (!title) continue;
            const double column = std::fabs(p.mapping.ScaleX() * title->font.height);
            if (p.device[0].x > title->device[0].x + column) continue;
            ++reportTexts;
            EXPECT_EQ(p.bkMode, TRANSPARENT) << p.text;
        }
        ASSERT_NE(title, nullptr);
        EXPECT_GE(reportTexts, 2);  // the equation and the fit error at least
        view.reset();
    }
}
