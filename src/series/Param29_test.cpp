#include "series/Param29.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

using Param29Test = RecordTest<CParam29>;

TEST_F(Param29Test, WindowsAndTimings) {
    struct Window {
        int technique;
        float init, high, low, finalE, polarity;
        float highAfter, lowAfter, polarityAfter;
    };
    const Window windows[] = {
        {0, 0.5f, 0.3f, 0.8f, 0, 1, 0.8f, 0.3f, 1},
        {0, 1.0f, 0.8f, -0.2f, 0, 1, 1.0f, -0.2f, 0},
        {1, -0.2f, 0, 0, 0.6f, 0, 0.6f, -0.2f, 1},
        {9, -0.2f, 0, 0, 0.6f, 0, 0.6f, -0.2f, 1},
    };
    for (const Window& w : windows) {
        CParam29 p;
        p.m_iTechnique = w.technique;
        p.m_fInitE = w.init;
        p.m_fHighE = w.high;
        p.m_fLowE = w.low;
        p.m_fFinalE = w.finalE;
        p.m_fInitialScanPolarity = w.polarity;
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.m_fHighE, w.highAfter) << w.technique;
        EXPECT_FLOAT_EQ(p.m_fLowE, w.lowAfter) << w.technique;
        EXPECT_EQ(p.m_fInitialScanPolarity, w.polarityAfter) << w.technique;
    }
    CParam29 ca;
    ca.m_iTechnique = 4;
    ca.m_fHighE = 1;
    for (auto [in, out] : {std::pair{0.00349f, 0.0035f}, std::pair{150.7f, 150.0f}}) {
        ca.m_fPulseWidth = in;
        ca.CheckParams();
        EXPECT_FLOAT_EQ(ca.m_fPulseWidth, out) << in;
    }
    CParam29 d;
    d.m_iTechnique = 6;
    d.m_fPulseWidth = 0.05f;
    d.m_fStepPeriod = 0.06f;
    d.m_fSamplingWidth = 0.05f;
    d.CheckParams();
    EXPECT_FLOAT_EQ(d.m_fStepPeriod, 0.1f);
    EXPECT_FLOAT_EQ(d.m_fSamplingWidth, 0.025f);
}

TEST_F(Param29Test, VariantsScalesAndIndexes) {
    // The second variant adds the Electrode 2 set; the first never sees it.
    for (int variant : {0, 1}) {
        CParam29 p;
        p.m_iTechnique = 0;
        p.m_bSecondVariant = variant;
        p.m_fStepE[1] = 0.3f;
        CurrentRecordingScript() = RecordingScript();
        EXPECT_EQ(p.EditTechniqueParams(), 1);
        EXPECT_EQ(CurrentRecordingScript().shownClass, variant ? "CCv2902" : "CCv29");
        EXPECT_EQ(CurrentRecordingScript().given.count({"m_fE2Potential", 0}), size_t(variant));
    }
    CParam29 it;
    it.m_iTechnique = 11;
    it.m_fSampleInterval = 0.05f;
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().set = {{{"m_iScalesDuringRun", 0}, 2}};
    EXPECT_EQ(it.EditTechniqueParams(), 1);
    EXPECT_EQ(it.m_iScales, 3);
    EXPECT_EQ(it.m_fSampleInterval2, 0.05f);

    CParam29 keep;
    keep.m_iTechnique = 9;
    keep.m_iSensitivity = 12;
    keep.m_fSensitivityValue = 3e-5f;
    EXPECT_EQ(keep.EditTechniqueParams(), 1);
    EXPECT_EQ(keep.m_fSensitivityValue, 3e-5f);
    EXPECT_EQ(keep.m_fSensitivityValue2, 1e-7f);

    const float snaps[][3] = {{5e-4f, 1, 1e-4f}, {5.002e-4f, 0, 1e-3f}};
    for (const auto& s : snaps) {
        CParam29 p;
        p.m_fSensitivityValue2 = s[0];
        p.SnapSecondSensitivity();
        EXPECT_EQ(p.m_iSensitivity2, int(s[1]));
        EXPECT_EQ(p.m_fSensitivityValue2, s[2]);
    }
}

}  // namespace
