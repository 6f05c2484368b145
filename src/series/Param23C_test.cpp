#include "series/Param23C.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

TEST(Param23CChecks, SensitivitySnap) {
    // A charge entry of chronocoulometry keeps its index (the value is a fresh record's 2).
    ExpectSensitivitySnaps<CParam23C>({{0, 5, 0.005f, 1, 0.01f}, {5, 14, 2, 14, 1e-8f}, {0, 5, 0, 5, 0}});
}

}  // namespace
