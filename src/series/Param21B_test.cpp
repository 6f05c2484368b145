/*
 * Tests CParam21B through scripted dialogs: fields are set, the dialog ends with OK or Cancel, and
 * the record is compared afterwards. The Cancel rows show that changes made by before hooks
 * persist, and the first one also checks that the dialog itself sees the cleared flag. The second
 * test covers snapping and the warning table.
 */
#include "series/Param21B.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/SeriesTestKit.h"
#include "series/testing/RecordingDialog.h"

namespace {

class Param21BTest : public ::testing::Test {
protected:
    // Reset on both sides, so that global state neither enters a test from an earlier one nor
    // leaks out of it.
    void SetUp() override { ResetGlobalsForTests(); }
    void TearDown() override { ResetGlobalsForTests(); }
};

using End = RecordingScript::End;

// clang-format off
const EditRow kRows[] = {
    // The dialog already sees the flags cleared.
    {"CParam21B", "CV 0.3 V/s, Cancel: the flags cleared before the dialog stay cleared", {{"m_fScanRate", {0.3f}}, {"m_fSampleInterval", {0.01f}}, {"m_bAutoSensitivityScale", {1}}, {"m_bAuxiliarySignalRecording", {1}}, {"m_bQCMOn", {1}}}, {}, End::Cancel, 0, {{"m_bAutoSens", {0}, true}}, {{"m_bAutoSensitivityScale", {0}}, {"m_bAuxiliarySignalRecording", {0}}, {"m_bQCMOn", {0}}}},
    {"CParam21B", "PSA, Cancel: the current kept as a magnitude", {{"m_iTechnique", {16}}, {"m_fCathodicCurrent", {-0.001f}}}, {}, End::Cancel, 0, {}, {{"m_fCathodicCurrent", {0.001f}, true}}},
    {"CParam21B", "the second-variant flag is held but every technique has one dialog", {{"m_bSecondVariant", {1}}}, {}, End::Ok, 1, {}, {}, "CCv21B"},
};
// clang-format on

TEST_F(Param21BTest, RulesBeforeTheDialogStayAfterCancel) {
    ExpectEditRows(kRows);
}

TEST_F(Param21BTest, DecadesAndTheWarningTable) {
    // From a fresh record: technique 0 at index 4.
    ExpectSensitivitySnaps<CParam21B>({{0, 4, 0.03f, 0, 0.1f}, {0, 4, 0.0100095f, 1, 0.01f}, {0, 4, 1e-13f, 4, 1e-13f}});
    // Technique 99 has no row, yet the edit must report 1, as OK does, and the value must read
    // 1e-6 afterwards.
    CParam21B p;
    p.m_iTechnique = 99;
    p.m_iSensitivity = 12;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.m_fSensitivityValue, 1e-6f);

    SeriesTestKit::ExpectEmptyWarning<CParam21B>(25);
}

}  // namespace
