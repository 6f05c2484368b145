#include "series/Param21B.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/SeriesTestKit.h"
#include "series/testing/RecordingDialog.h"

namespace {

class Param21BTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobalsForTests(); }
    void TearDown() override { ResetGlobalsForTests(); }
};

TEST_F(Param21BTest, RulesBeforeTheDialogStayAfterCancel) {
    RecordingDialogs dialogs{CParam21B::Policy()};
    ScriptedUi ui;
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().end = RecordingScript::End::Cancel;
    CParam21B p;
    p.m_fScanRate = 0.3f;
    p.m_fSampleInterval = 0.01f;
    p.m_bAutoSensitivityScale = p.m_bAuxiliarySignalRecording = p.m_bQCMOn = 1;
    EXPECT_EQ(p.EditTechniqueParams(), 0);
    EXPECT_EQ(p.m_bAutoSensitivityScale, 0);
    EXPECT_EQ(p.m_bAuxiliarySignalRecording, 0);
    EXPECT_EQ(p.m_bQCMOn, 0);
    // The dialog already saw them cleared.
    EXPECT_EQ((CurrentRecordingScript().given[{"m_bAutoSens", 0}]), 0);

    CParam21B s;
    s.m_iTechnique = 16;
    s.m_fCathodicCurrent = -0.001f;
    EXPECT_EQ(s.EditTechniqueParams(), 0);
    EXPECT_EQ(s.m_fCathodicCurrent, 0.001f);

    // The flag is held but every technique has one dialog.
    CurrentRecordingScript() = RecordingScript();
    CParam21B v;
    v.m_bSecondVariant = 1;
    EXPECT_EQ(v.EditTechniqueParams(), 1);
    EXPECT_EQ(CurrentRecordingScript().shownClass, "CCv21B");
}

TEST_F(Param21BTest, DecadesAndTheWarningTable) {
    // From a fresh record: technique 0 at index 4.
    ExpectSensitivitySnaps<CParam21B>({{0, 4, 0.03f, 0, 0.1f}, {0, 4, 0.0100095f, 1, 0.01f}, {0, 4, 1e-13f, 4, 1e-13f}});
    CParam21B p;
    p.m_iTechnique = 99;
    p.m_iSensitivity = 12;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.m_fSensitivityValue, 1e-6f);

    SeriesTestKit::ExpectEmptyWarning<CParam21B>(25);
}

}  // namespace
