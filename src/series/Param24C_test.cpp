#include "series/Param24C.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

using Param24CTest = RecordTest<CParam24C>;

TEST_F(Param24CTest, RulesAroundTheDialogs) {
    CParam24C cv;  // aux at 0.5 mV: the record takes 1 mV, the dialog still shows 0.5 mV
    cv.m_fScanRate = 0.004f;
    cv.m_fSampleInterval = 0.0005f;
    cv.m_bAuxiliarySignalRecording = 1;
    script.end = RecordingScript::End::Cancel;
    EXPECT_EQ(cv.EditTechniqueParams(), 0);
    EXPECT_FLOAT_EQ(float(Given("m_fSampleInterval")), 0.0005f);
    EXPECT_EQ(cv.m_fSampleInterval, 0.001f);

    script = RecordingScript();
    CParam24C lsv;  // 0.4 V/s with Constant E chosen: no high-resolution converter
    lsv.m_iTechnique = 1;
    lsv.m_fScanRate = 0.4f;
    lsv.m_bHighResolutionADC = 1;
    Returns("m_bE2ConstantE", 1);
    ASSERT_EQ(lsv.EditTechniqueParams(), 1);
    EXPECT_EQ(lsv.m_bHighResolutionADC, 0);
    EXPECT_EQ(lsv.m_bElectrode2On, 1);

    script = RecordingScript();
    CParam24C it;  // below 1 us: warning 26; with i2 below 3.125 ms no high resolution
    it.m_iTechnique = 11;
    it.m_bHighResolutionADC = 1;
    Returns("m_fSampleInterval", 5e-7);
    Returns("m_bI2On", 1);
    ASSERT_EQ(it.EditTechniqueParams(), 1);
    EXPECT_EQ(it.m_fSampleInterval2, 1e-6f);
    EXPECT_EQ(it.m_bHighResolutionADC, 0);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Minimum sample interval 1e-6 sec."});
    EXPECT_EQ(ui.beeps.size(), 1u);

    script = RecordingScript();
    CParam24C imp;  // band 1 (10K - 100K Hz) is the record's last points-per-decade entry
    imp.m_iTechnique = 14;
    imp.m_iPointsPerDecade[9] = 4;
    Returns("m_iPointsPerDecade", 2, 5);
    ASSERT_EQ(imp.EditTechniqueParams(), 1);
    EXPECT_EQ(Given("m_iPointsPerDecade", 0), 4);
    EXPECT_EQ(imp.m_iPointsPerDecade[0], 2);
}

TEST(Param24CChecks, Rules) {
    ScriptedUi ui;
    struct Case {
        const char* what;
        int technique;
        const char* field;
        float in, out;
    };
    const Case cases[] = {
        {"CV interval 0.00075", 0, "m_fSampleInterval", 0.00075f, 0.001f},
        {"CV interval 0.0016", 0, "m_fSampleInterval", 0.0016f, 0.002f},
        {"CA width 3.7 ms", 4, "m_fPulseWidth", 0.0037f, 0.0035f},
        {"CA width 1.2345 s", 4, "m_fPulseWidth", 1.2345f, 1.23f},
        {"quiet time 2.09 s", 26, "m_fQuietTime", 2.09f, 2.0f},
        {"potential -0.1236", 26, "m_fInitE", -0.1236f, -0.124f},
    };
    for (const Case& c : cases) {
        CParam24C p;
        p.m_iTechnique = c.technique;
        *RefOf(p).F(c.field) = c.in;
        p.CheckParams();
        EXPECT_FLOAT_EQ(*RefOf(p).F(c.field), c.out) << c.what;
    }

    g_nDataLength = 131072;
    g_iBaud = 0;
    CParam24C step;  // twelve 100 s steps at 1 ms: 8 ms, in a box without a beep
    step.m_iTechnique = 29;
    for (int i = 0; i < 6; ++i) step.m_fStepTime[i] = step.m_fSweepFinalE[i] = 100;
    step.CheckParams();
    EXPECT_EQ(step.m_fSampleInterval, 0.008f);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Too many data points. Automatically increase the sample interval."});
    EXPECT_TRUE(ui.beeps.empty());

    CParam24C lsv;  // Init 0.5, Final -0.5: the window from both, polarity negative
    lsv.m_iTechnique = 1;
    lsv.m_fInitE = 0.5f;
    lsv.m_fFinalE = -0.5f;
    lsv.m_fInitialScanPolarity = 1;
    lsv.CheckParams();
    EXPECT_EQ(lsv.m_fHighE, 0.5f);
    EXPECT_EQ(lsv.m_fLowE, -0.5f);
    EXPECT_EQ(lsv.m_fInitialScanPolarity, 0);
}

}  // namespace
