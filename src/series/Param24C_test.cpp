#include "series/Param24C.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

}  // namespace
