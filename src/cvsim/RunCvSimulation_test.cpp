#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "app/DocTestFixture.h"
#include "cvsim/CvKernel.h"
#include "cvsim/CvSimEngine.h"
#include "platform/RecordingDrawContext.h"
#include "run/RunFlags.h"

namespace {

class RunCvSimulationTest : public DocFixture {
protected:
    void TearDown() override {
        SetPumpHook({});
        DocFixture::TearDown();
    }
    // A CV document with "A + e = B": ko 1e4 cm/s, Eo 0, 1 mM A, D 1e-5 cm2/s, no double
    // layer, +0.3 V to -0.2 V and back at 0.1 V/s in 1 mV steps.
    CEcDoc& ReversibleE() {
        CEcDoc& doc = NewDoc();
        EcParamBlock& s = doc.m_setup;
        s.TechniqueId = 0;
        s.InitE = s.HighE = 0.3f;
        s.LowE = -0.2f;
        s.InitPN = 0;
        s.ScanRate = 0.1f;
        s.SweepSegments = 2;
        s.SampleInterval = 0.001f;
        doc.m_strMechanism = "A + e = B\r\n";
        doc.m_fSimCapacitance = 0;
        doc.m_fSimTableA[1] = 1e4f;
        doc.m_fSimTableB[1] = 0;
        doc.m_nSimSystem = 0;
        doc.m_bSimEquilibrium = 0;
        doc.m_strDataName = "measured.bin";
        return doc;
    }
    // Sim/CV Simulate, then the paint that runs the requested simulation.
    void Simulate(CEcDoc& doc) {
        doc.OnSimCvsimulate();
        ASSERT_EQ(doc.m_bSimulating, 1);
        doc.m_bSimStarted = 1;
        doc.RunCvSimulation(dc);
    }
    RecordingDrawContext dc;
};

double LargestCurrent(const CEcDoc& doc) {
    double peak = 0;
    for (int i = 0; i < doc.m_setup.PointCount; ++i)
        peak = std::max(peak, std::fabs(double(doc.m_pDataY[size_t(i)])));
    return peak;
}

}  // namespace

TEST_F(RunCvSimulationTest, ReversibleWaveLandsAsSimUnsavedWithRandlesSevcikPeak) {
    CEcDoc& doc = ReversibleE();
    Simulate(doc);

    EXPECT_EQ(doc.m_strDataName, "Sim Unsaved");
    EXPECT_EQ(doc.m_setup.SourceSimulation, 1);
    EXPECT_EQ(doc.m_setup.SourceExperiment + doc.m_setup.SourceIntDummy + doc.m_setup.SourceFit, 0);
    EXPECT_EQ(doc.m_bSimulating + doc.m_bRunning + g_bBusy, 0);
    EXPECT_FLOAT_EQ(doc.m_fitError, 1e38f);
    EXPECT_EQ(doc.m_setup.PointCount, 1000);  // 500 mV down and back in 1 mV steps
    EXPECT_EQ(doc.m_setup.DisplayFirstPoint, 0);
    EXPECT_EQ(doc.m_setup.DisplayLastPoint, 1000);
    EXPECT_EQ(doc.m_setup.PeakShape, 1);
    EXPECT_EQ(ui->beeps.size(), 1u);

    // ip = 0.4463 F A C sqrt(F v D / RT) for a reversible one-electron wave at 25 deg C.
    const double F = 96485.3, RT = 8.31451 * 298.15;
    const double ip = 0.4463 * F * 1.0 * 1e-6 * std::sqrt(F * 0.1 * 1e-5 / RT);
    EXPECT_NEAR(LargestCurrent(doc), ip, 0.01 * ip);

    // Every step wrote its status line in the diffusive form.
    const std::vector<std::string> texts = dc.Texts();
    ASSERT_EQ(texts.size(), 1000u);
    EXPECT_EQ(texts.front().rfind("Seg = 1  E = +0.299V  i = ", 0), 0u) << texts.front();
    EXPECT_EQ(texts.back().rfind("Seg = 2  E = +", 0), 0u) << texts.back();
}

TEST_F(RunCvSimulationTest, StoredCurveIsTheKernelsOwn) {
    CEcDoc& doc = ReversibleE();
    Simulate(doc);

    CvKernelInputs in;
    in.m_nSpecies = 2;
    in.m_nReactions = 1;
    in.m_speciesLetter[1] = 'A';
    in.m_speciesLetter[2] = 'B';
    const std::string line = "A+e=B";
    for (size_t c = 0; c < line.size(); ++c) in.m_reactionText[1][c] = uint16_t(line[c]);
    in.m_initE = in.m_highE = 0.3f;
    in.m_lowE = -0.2f;
    in.m_kfKo[1] = double(1e4f);
    for (size_t k = 0; k < 14; ++k) in.m_alpha[k] = double(0.5f);
    for (size_t p = 0; p < 10; ++p) in.m_diffCoef[p] = double(1e-5f);
    in.m_conc[1] = double(0.001f);
    in.m_bCathodicPositive = g_bCathodicPositive;
    in.m_nDataLength = doc.m_nCapacity;
    CvKernel reference;
    CvKernelHooks undisturbed;
    ASSERT_EQ(reference.RunWaveform(in, undisturbed), 1);
    ASSERT_EQ(reference.m_nPoints, doc.m_setup.PointCount);
    for (int i = 0; i < reference.m_nPoints; ++i) {
        ASSERT_EQ(reference.m_potential[size_t(i)], doc.m_pDataX[size_t(i)]) << i;
        ASSERT_EQ(reference.m_current[size_t(i)], doc.m_pDataY[size_t(i)]) << i;
    }
}

TEST_F(RunCvSimulationTest, StopAtAChosenStepKeepsThePointsBefore) {
    CEcDoc& doc = ReversibleE();
    int checks = 0;
    SetPumpHook([&] {
        if (doc.m_bRunning && ++checks == 138) g_bStopRun = 1;
    });
    Simulate(doc);
    EXPECT_EQ(doc.m_strDataName, "Sim Unsaved");
    EXPECT_GT(doc.m_setup.PointCount, 100);
    EXPECT_LT(doc.m_setup.PointCount, 140);
    EXPECT_EQ(g_bStopRun, 0);
}

TEST_F(RunCvSimulationTest, PauseHoldsUntilResumeAndDropsAReverse) {
    CEcDoc& doc = ReversibleE();
    int pumps = 0;
    SetPumpHook([&] {
        if (!doc.m_bRunning) return;
        ++pumps;
        if (pumps == 50) g_bPauseRun = 1;
        if (pumps == 60) g_bReverseScan = 1;
        if (pumps == 70) g_bPauseRun = 0;
    });
    Simulate(doc);
    // The reverse asked for during the pause was dropped: the full sweep ran.
    EXPECT_EQ(doc.m_setup.PointCount, 1000);
}

TEST_F(RunCvSimulationTest, APaintDuringTheRunIsHonouredAndTheSweepGoesOn) {
    CEcDoc& doc = ReversibleE();
    int pumps = 0;
    SetPumpHook([&] {
        if (doc.m_bRunning && ++pumps == 100) g_bLivePlotRepaint = 1;
    });
    Simulate(doc);
    EXPECT_EQ(g_bLivePlotRepaint, 0);
    EXPECT_EQ(doc.m_setup.PointCount, 1000);
}

TEST_F(RunCvSimulationTest, RefusedRunsKeepTheDataSet) {
    struct Case {
        const char* name;
        int technique;
        float highE, lowE, finalE;
        int system;
        const char* message;  // nullptr: no box
    };
    const Case cases[] = {
        {"narrow CV window", 0, 0.3f, 0.291f, 0.0f, 0,
         "High E and Low E should be at least 0.010V apart."},
        {"LSV with Final E = Init E", 1, 0.3f, -0.2f, 0.3f, 0,
         "Init E and Final E should be at least 0.010V apart."},
        {"unknown system", 0, 0.3f, -0.2f, 0.0f, 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEcDoc& doc = ReversibleE();
        doc.m_setup.TechniqueId = c.technique;
        doc.m_setup.HighE = c.highE;
        doc.m_setup.LowE = c.lowE;
        doc.m_setup.FinalE = c.finalE;
        doc.m_nSimSystem = c.system;
        doc.m_setup.PointCount = 7;
        doc.m_nDisplayMode = 3;
        ui->boxes.clear();
        Simulate(doc);
        EXPECT_EQ(doc.m_strDataName, "measured.bin");
        EXPECT_EQ(doc.m_setup.PointCount, 7);
        EXPECT_EQ(doc.m_nDisplayMode, 0);
        EXPECT_EQ(doc.m_bRunning + doc.m_bSimulating + g_bBusy, 0);
        if (c.message) {
            ASSERT_EQ(ui->boxes.size(), 1u);
            EXPECT_EQ(ui->boxes[0].text, c.message);
            EXPECT_EQ(ui->boxes[0].caption, "Error");
        } else {
            EXPECT_TRUE(ui->boxes.empty());
        }
    }
}

TEST_F(RunCvSimulationTest, LongDelayEndsAtStop) {
    CEcDoc& doc = ReversibleE();
    doc.m_delayLoop = 10e6f;  // 10 s after each step
    const uint32_t start = GetTickCount();
    SetPumpHook([&] {
        if (GetTickCount() - start >= 200) g_bStopRun = 1;
    });
    Simulate(doc);
    EXPECT_LT(GetTickCount() - start, 300u);
    EXPECT_EQ(doc.m_strDataName, "Sim Unsaved");
}

TEST(CurrentFullScale, RisesInTwoFiveTenSteps) {
    const struct {
        float value, scale;
    } cases[] = {
        {3.2e-6f, 5e-6f}, {1.5e-6f, 2e-6f}, {6e-6f, 1e-5f}, {-2.6e-4f, 5e-4f}, {0.0f, 1e-15f},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(CurrentFullScaleFor(c.value), c.scale) << c.value;
}
