#include "series/Param24B.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

using Param24BTest = RecordTest<CParam24B>;

TEST_F(Param24BTest, SweepFlagRulesAroundTheDialog) {
    struct Case {
        const char* what;
        int technique;
        float rate;
        int autoBack, auxBack, highResBack, modeBack;  // what the dialog returns
        int autoShown, auxShown;
        int autoKept, auxKept, highResKept;
    };
    const Case cases[] = {
        {"CV 1 V/s: flags open cleared, high resolution cleared after", 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},
        {"CV 8 mV/s: ratio 8 opens cleared, a tick stays", 0, 0.008f, 1, 0, 0, 0, 0, 1, 1, 0, 0},
        {"LSV 0.1 V/s: aux opens cleared, a tick stays", 1, 0.1f, 0, 1, 0, 0, 0, 0, 0, 1, 0},
        {"LSV 0.4 V/s switched to Scan: high resolution cleared", 1, 0.4f, 0, 0, 1, 1, 0, 0, 0, 0, 0},
        {"LSV 0.4 V/s switched Off: high resolution kept", 1, 0.4f, 0, 0, 1, 0, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        script = RecordingScript();
        CParam24B p;
        p.m_iTechnique = c.technique;
        p.m_fScanRate = c.rate;
        p.m_fSampleInterval = 0.001f;
        p.m_bAutoSensitivityScale = p.m_bAuxiliarySignalRecording = p.m_bHighResolutionADC = 1;
        Returns("m_bAutoSens", c.autoBack);
        Returns("m_bAuxiliarySignalRecording", c.auxBack);
        Returns("m_bHighResolutionADC", c.highResBack);
        Returns("m_bE2Scan", c.modeBack);
        ASSERT_EQ(p.EditTechniqueParams(), 1) << c.what;
        EXPECT_EQ(Given("m_bAutoSens"), c.autoShown) << c.what;
        EXPECT_EQ(Given("m_bAuxiliarySignalRecording"), c.auxShown) << c.what;
        EXPECT_EQ(p.m_bAutoSensitivityScale, c.autoKept) << c.what;
        EXPECT_EQ(p.m_bAuxiliarySignalRecording, c.auxKept) << c.what;
        EXPECT_EQ(p.m_bHighResolutionADC, c.highResKept) << c.what;
    }
}

TEST_F(Param24BTest, ITimeHighResolutionAndSensitivities) {
    struct Case {
        float interval;
        int i2;
        int highRes;
    };
    for (const Case& c : {Case{0.002f, 0, 1}, Case{0.002f, 1, 0}, Case{0.001f, 0, 0}}) {
        script = RecordingScript();
        CParam24B p;
        p.m_iTechnique = 11;
        p.m_bHighResolutionADC = 1;
        Returns("m_fSampleInterval", c.interval);
        Returns("m_bI2On", c.i2);
        Returns("m_bHighResolutionADC", 1);
        ASSERT_EQ(p.EditTechniqueParams(), 1);
        EXPECT_EQ(p.m_bHighResolutionADC, c.highRes) << c.interval << " " << c.i2;
        EXPECT_EQ(p.m_fSampleInterval2, c.interval);
    }

    ExpectIndexValues<CParam24B>({{5, 40, 0, 1e-8f, 0.1f}, {0, 15, 34, 1e-6f, 0}});

    // The charge index stays for CC; elsewhere the value snaps.
    ExpectSensitivitySnaps<CParam24B>({{5, 40, 0.003f, 40, 1e-8f}, {0, 40, 0.003f, 4, 0.005f}});
}

}  // namespace
