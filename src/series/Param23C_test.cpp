#include "series/Param23C.h"
#include "techniques/catalogue/TechniqueId.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

using Param23CTest = RecordTest<CParam23C>;

TEST_F(Param23CTest, RulesAroundTheDialogs) {
    CParam23C cv;  // 1 V/s at 1 mV: both flags cleared before display, and kept after Cancel
    cv.m_fScanRate = 1;
    cv.m_bAutoSensitivityScale = cv.m_bAuxiliarySignalRecording = 1;
    script.end = RecordingScript::End::Cancel;
    EXPECT_EQ(cv.EditTechniqueParams(), 0);
    EXPECT_EQ(Given("m_bAutoSens"), 0);
    EXPECT_EQ(Given("m_bAuxiliarySignalRecording"), 0);
    EXPECT_EQ(cv.m_bAutoSensitivityScale, 0);
    EXPECT_EQ(cv.m_bAuxiliarySignalRecording, 0);

    script = RecordingScript();
    CParam23C lsv;  // the rules run again on what the dialog returned: 0.3 V/s takes aux away
    lsv.m_iTechnique = 1;
    Returns("m_fScanRate", 0.3);
    Returns("m_bAuxiliarySignalRecording", 1);
    ASSERT_EQ(lsv.EditTechniqueParams(), 1);
    EXPECT_EQ(lsv.m_bAuxiliarySignalRecording, 0);

    script = RecordingScript();
    CParam23C it;  // below 1 us: warning 26, and the value reaches both intervals
    it.m_iTechnique = 11;
    Returns("m_fSampleInterval", 5e-7);
    ASSERT_EQ(it.EditTechniqueParams(), 1);
    EXPECT_EQ(it.m_fSampleInterval, 1e-6f);
    EXPECT_EQ(it.m_fSampleInterval2, 1e-6f);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Minimum sample interval 1e-6 sec."});
    EXPECT_EQ(ui.beeps.size(), 1u);

    script = RecordingScript();
    CParam23C imp;  // the two cycle arrays are one band list in the dialog, 10K - 100K Hz first
    imp.m_iTechnique = 14;
    imp.m_fHighBandCycles[3] = 7.9f;
    imp.m_iPointsPerDecade[9] = 4;
    Returns("m_iCycles", 3, 4);
    Returns("m_iPointsPerDecade", 2, 5);
    ASSERT_EQ(imp.EditTechniqueParams(), 1);
    EXPECT_EQ(Given("m_iCycles", 3), 7);
    EXPECT_EQ(Given("m_iPointsPerDecade", 0), 4);
    EXPECT_EQ(imp.m_fHighBandCycles[3], 7.0f);
    EXPECT_EQ(imp.m_fBandCycles[0], 3.0f);
    EXPECT_EQ(imp.m_iPointsPerDecade[0], 2);

    script = RecordingScript();
    CParam23C psa;  // the stripping current is shown as a magnitude, kept after Cancel
    psa.m_iTechnique = 16;
    psa.m_fCathodicCurrent = -1e-5f;
    script.end = RecordingScript::End::Cancel;
    EXPECT_EQ(psa.EditTechniqueParams(), 0);
    EXPECT_FLOAT_EQ(float(Given("m_fStrippingCurrent")), 1e-5f);
    EXPECT_EQ(psa.m_fCathodicCurrent, 1e-5f);

    script = RecordingScript();
    CParam23C none;  // SECM has no dialog here: the index converts and the check runs
    none.m_iTechnique = 23;
    none.m_iSensitivity = 3;
    none.m_fInitE = 0.1236f;
    EXPECT_EQ(none.EditTechniqueParams(), 1);
    EXPECT_EQ(none.m_fSensitivityValue, 1e-4f);
    EXPECT_FLOAT_EQ(none.m_fInitE, 0.124f);
    EXPECT_TRUE(script.given.empty());
}

TEST(Param23CChecks, Rules) {
    ScriptedUi ui;
    struct Case {
        const char* what;
        int technique;
        const char* field;
        float in, out;
        const char* other = nullptr;  // a second field set before the check
        float otherValue = 0;
    };
    const Case cases[] = {
        {"CV interval 0.0003", 0, "m_fSampleInterval", 0.0003f, 0.0005f},
        {"CV interval 4e-7 stays", 0, "m_fSampleInterval", 4e-7f, 4e-7f},
        {"CA width 2.34 ms", 4, "m_fPulseWidth", 0.00234f, 0.0023f},
        {"CA width 5.1 ms", 4, "m_fPulseWidth", 0.0051f, 0.005f},
        {"CA width 150.7 s", 4, "m_fPulseWidth", 150.7f, 150},
        {"IMP FT 3 V", 14, "m_fAmplitude", 3, 2.25f, "m_bFT", 1},
        {"IMP single frequency 3 V", 14, "m_fAmplitude", 3, 3},
        {"IMPT 1 Hz, 10 cycles", 17, "m_fSampleInterval", 2, 10, "m_fFrequency", 1},
        {"IMPT at 0 Hz keeps the interval", 17, "m_fSampleInterval", 2.7f, 3, "m_fFrequency", 0},
        {"CP hold time on time priority", 15, "m_fStepTime", 5, 5, "m_iCurrentSwitchingPriority", 1},
        {"CP hold time with aux", 15, "m_fStepTime", 5, 5, "m_bAuxiliarySignalRecording", 1},
        {"CP hold time kept", 15, "m_fStepTime", 5, 5},
    };
    for (const Case& c : cases) {
        CParam23C p;
        p.m_iTechnique = c.technique;
        p.m_fBandCycles[0] = 10;
        p.m_fStepTime[2] = p.m_fStepTime[3] = 100;
        *RefOf(p).F(c.field) = c.in;
        if (c.other && RefOf(p).F(c.other)) *RefOf(p).F(c.other) = c.otherValue;
        if (c.other && RefOf(p).I(c.other)) *RefOf(p).I(c.other) = int(c.otherValue);
        p.CheckParams();
        EXPECT_FLOAT_EQ(*RefOf(p).F(c.field), c.out) << c.what;
        if (c.technique == TechniqueId::Cp) {
            const bool cleared = c.other != nullptr;
            EXPECT_EQ(p.m_fStepTime[2], cleared ? 0.0f : 100.0f) << c.what;
            EXPECT_EQ(p.m_fStepTime[3], cleared ? 0.0f : 100.0f) << c.what;
        }
    }

    CParam23C cv;  // High = Low above Init: the window opens from Init, positive
    cv.m_fHighE = cv.m_fLowE = 0.5f;
    cv.CheckParams();
    EXPECT_EQ(cv.m_fLowE, 0.0f);
    EXPECT_EQ(cv.m_fHighE, 0.5f);
    EXPECT_EQ(cv.m_fInitialScanPolarity, 1.0f);

    CParam23C fin;  // an even segment count ending 5 mV above Low E drops a segment
    fin.m_fInitE = fin.m_fHighE = 0.5f;
    fin.m_fLowE = -0.5f;
    fin.m_fFinalE = -0.495f;
    fin.m_fSweepSegments = fin.m_fNumberOfCycles = 2;
    fin.m_bEnableFinalE = 1;
    fin.CheckParams();
    EXPECT_EQ(fin.m_fSweepSegments, 1.0f);
    EXPECT_EQ(fin.m_fNumberOfCycles, 1.0f);
    EXPECT_EQ(fin.m_bEnableFinalE, 0);

    CParam23C imp;  // swapped limits, then each onto its decade
    imp.m_iTechnique = 14;
    imp.m_fLowFrequency = 5000;
    imp.m_fHighFrequency = 2000;
    imp.CheckParams();
    EXPECT_EQ(imp.m_fHighFrequency, 10000.0f);
    EXPECT_EQ(imp.m_fLowFrequency, 1000.0f);

    CParam23C dpv;  // the pulse within half the period, sampling within half the pulse
    dpv.m_iTechnique = 6;
    dpv.m_fPulseWidth = 0.1f;
    dpv.m_fStepPeriod = 0.15f;
    dpv.m_fSamplingWidth = 0.1f;
    dpv.CheckParams();
    EXPECT_FLOAT_EQ(dpv.m_fPulseWidth, 0.075f);
    EXPECT_FLOAT_EQ(dpv.m_fSamplingWidth, 0.0375f);

    g_nDataLength = 131072;
    CParam23C sstep;  // no sampled step: the cycle count has no limit
    sstep.m_iTechnique = 31;
    sstep.m_fNumberOfCycles = 1e6f;
    sstep.CheckParams();
    EXPECT_EQ(sstep.m_fNumberOfCycles, 1e6f);

    g_iBaud = 0;
    CParam23C step;  // twelve 100 s steps at 1 ms: 8 ms, in a box without a beep
    step.m_iTechnique = 29;
    for (int i = 0; i < 6; ++i) step.m_fStepTime[i] = step.m_fSweepFinalE[i] = 100;
    step.CheckParams();
    EXPECT_EQ(step.m_fSampleInterval, 0.008f);
    EXPECT_EQ(ui.Texts(),
              std::vector<std::string>{"Too many data points. Automatically increase the sample interval."});
    EXPECT_TRUE(ui.beeps.empty());
}

TEST(Param23CChecks, SensitivitySnap) {
    CParam23C p;
    p.m_fSensitivityValue = 0.005f;
    p.SnapSensitivity();
    EXPECT_EQ(p.m_iSensitivity, 1);
    EXPECT_EQ(p.m_fSensitivityValue, 0.01f);

    CParam23C cc;  // a charge entry of chronocoulometry keeps its index
    cc.m_iTechnique = 5;
    cc.m_iSensitivity = 14;
    cc.SnapSensitivity();
    EXPECT_EQ(cc.m_iSensitivity, 14);
    EXPECT_EQ(cc.m_fSensitivityValue, 1e-8f);

    CParam23C zero;
    zero.m_fSensitivityValue = 0;
    zero.SnapSensitivity();
    EXPECT_EQ(zero.m_iSensitivity, 5);
}

}  // namespace
