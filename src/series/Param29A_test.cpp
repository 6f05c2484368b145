#include "series/Param29A.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

class Param29ATest : public RecordTest<CParam29A> {
protected:
    void SetUp() override { ResetGlobalsForTests(); }
    void TearDown() override { ResetGlobalsForTests(); }
};

// The CV window: no clamp to Init E, the equal-limits rule, and the final-E segment drop.
TEST_F(Param29ATest, CvWindowAndFinalE) {
    struct Case {
        const char* what;
        float init, high, low, finalE, segments;
        int finalOn;
        float highAfter, lowAfter, polarity, segmentsAfter;
        int finalOnAfter;
    };
    const Case cases[] = {
        {"equal limits above init", 0.2f, 0.5f, 0.5f, 0, 2, 0, 0.5f, 0.2f, 1, 2, 0},
        {"init above the window", 1.0f, 0.8f, -0.2f, 0, 2, 0, 0.8f, -0.2f, 0, 2, 0},
        {"final E near low on an even count", 0.8f, 0.8f, -0.2f, -0.195f, 2, 1, 0.8f, -0.2f, 0, 1,
         0},
        {"final E mid-window", 0.8f, 0.8f, -0.2f, 0.3f, 2, 1, 0.8f, -0.2f, 0, 2, 1},
        {"one segment clears final E first", 0.8f, 0.8f, -0.2f, -0.195f, 1, 1, 0.8f, -0.2f, 0, 1,
         0},
    };
    for (const Case& c : cases) {
        CParam29A p;
        p.m_fInitE = c.init;
        p.m_fHighE = c.high;
        p.m_fLowE = c.low;
        p.m_fFinalE = c.finalE;
        p.m_fSweepSegments = p.m_fNumberOfCycles = c.segments;
        p.m_bEnableFinalE = c.finalOn;
        p.m_fInitialScanPolarity = 1;
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.m_fHighE, c.highAfter) << c.what;
        EXPECT_FLOAT_EQ(p.m_fLowE, c.lowAfter) << c.what;
        EXPECT_EQ(p.m_fInitialScanPolarity, c.polarity) << c.what;
        EXPECT_EQ(p.m_fSweepSegments, c.segmentsAfter) << c.what;
        EXPECT_EQ(p.m_fNumberOfCycles, c.segmentsAfter) << c.what;
        EXPECT_EQ(p.m_bEnableFinalE, c.finalOnAfter) << c.what;
    }
}

TEST_F(Param29ATest, GridsAndTimings) {
    for (auto [in, out] : {std::pair{0.0003f, 0.0002f},
                           {0.0007f, 0.0005f},
                           {0.0015f, 0.001f},
                           {0.0001f, 0.0001f},
                           {0.0005f, 0.0005f},
                           {0.001f, 0.001f}}) {
        CParam29A p;
        p.m_iTechnique = 2;
        p.m_fIncrE = in;
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.m_fIncrE, out) << in;
    }
    // CV and LSV put the pulse width on its grid only while Electrode 2 is idle.
    for (int e2 : {0, 1}) {
        CParam29A p;
        p.m_iTechnique = 1;
        p.m_bElectrode2DiffScan = e2;
        p.m_fPulseWidth = 150.7f;
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.m_fPulseWidth, e2 ? 150.7f : 150.0f);
    }
    CParam29A it;
    it.m_iTechnique = 11;
    it.m_fRunTime = 5;
    it.m_fSampleInterval = 1;
    it.CheckParams();
    EXPECT_FLOAT_EQ(it.m_fSampleInterval, 0.5f);

    CParam29A dpv;
    dpv.m_iTechnique = 6;
    dpv.m_fStepPeriod = 0.05f;
    dpv.m_fPulseWidth = 0.05f;
    dpv.m_fSamplingWidth = 0.0249f;
    dpv.CheckParams();
    EXPECT_FLOAT_EQ(dpv.m_fPulseWidth, 0.025f);
    EXPECT_FLOAT_EQ(dpv.m_fSamplingWidth, 0.0245f);
    EXPECT_FLOAT_EQ(dpv.m_fStepPeriod, 0.052f);

    CParam29A dnpv;
    dnpv.m_iTechnique = 22;
    dnpv.m_fPulseWidth = 0.1f;
    dnpv.m_f2ndPulseWidth = 0.04f;
    dnpv.m_fSamplingWidth = 0.05f;
    dnpv.m_fStepPeriod = 0.2f;
    dnpv.CheckParams();
    EXPECT_FLOAT_EQ(dnpv.m_fSamplingWidth, 0.02f);
    EXPECT_FLOAT_EQ(dnpv.m_fStepPeriod, 0.28f);
}

// STEP: the budget over twelve step times; the warning comes with a beep.
TEST_F(Param29ATest, StepPointBudgetWarns) {
    struct Case {
        float time, interval;
        int dataLength;
        float after;
    };
    const Case cases[] = {{1000, 0.01f, 131072, 0.16f},
                          {100, 0.001f, 131072, 0.008f},
                          {100, 0.001f, 1048576, 0.008f},
                          {1, 0.01f, 131072, 0.01f}};
    for (const Case& c : cases) {
        ScriptedUi box;
        g_nDataLength = c.dataLength;
        CParam29A p;
        p.m_iTechnique = 29;
        for (int i = 0; i < 6; ++i) p.m_fStepTime[i] = p.m_fSweepFinalE[i] = c.time;
        p.m_fNumberOfCycles = 1;
        p.m_fSampleInterval = c.interval;
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.m_fSampleInterval, c.after) << c.time << " " << c.interval;
        const bool warned = c.after != c.interval;
        EXPECT_EQ(box.Texts(), warned
                                   ? std::vector<std::string>{"Too many data points. Automatically "
                                                              "increase the sample interval."}
                                   : std::vector<std::string>{});
        EXPECT_EQ(box.beeps.size(), size_t(warned));
    }
    CParam29A p;
    p.ShowWarning(7);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "");
    EXPECT_EQ(ui.boxes[0].caption, "Warning");
}

TEST_F(Param29ATest, RadioGroupScalesAndSnaps) {
    CParam29A cv;
    cv.m_bSecondVariant = 1;
    cv.m_bElectrode2On = 1;
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().set = {
        {{"m_bE2ConstantE", 0}, 0}, {{"m_bE2DiffScan", 0}, 1}, {{"m_fDifferentialE", 0}, 0.05}};
    EXPECT_EQ(cv.EditTechniqueParams(), 1);
    EXPECT_EQ(CurrentRecordingScript().shownClass, "CCv2902A");
    EXPECT_EQ(cv.m_bElectrode2On, 0);
    EXPECT_EQ(cv.m_bElectrode2DiffScan, 1);
    EXPECT_FLOAT_EQ(cv.m_fDifferentialE, 0.05f);

    CParam29A keep;
    keep.m_iTechnique = 3;
    keep.m_iSensitivity = 0;
    keep.m_iSensitivity2 = 9;
    keep.m_fSensitivityValue2 = 3e-5f;
    EXPECT_EQ(keep.EditTechniqueParams(), 1);
    EXPECT_EQ(keep.m_fSensitivityValue, 1e-2f);
    EXPECT_EQ(keep.m_fSensitivityValue2, 3e-5f);

    const float snaps[][3] = {{0.02f, 0, 1e-2f}, {2e-11f, 4, 1e-6f}, {5.002e-6f, 3, 1e-5f}};
    for (const auto& s : snaps) {
        CParam29A p;
        p.m_fSensitivityValue = s[0];
        p.SnapSensitivity();
        EXPECT_EQ(p.m_iSensitivity, int(s[1])) << s[0];
        EXPECT_EQ(p.m_fSensitivityValue, s[1] == 4 ? s[0] : s[2]) << s[0];
    }
}

}  // namespace
