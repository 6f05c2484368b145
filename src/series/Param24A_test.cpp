#include "series/Param24A.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

using End = RecordingScript::End;

// clang-format off
const EditRow kRows[] = {
    {"CParam24A", "PSA on any model but the 2433: no current on the dialog, the sign kept", {{"m_iTechnique", {16}}, {"m_fCathodicCurrent", {-1e-6f}}}, {}, End::Ok, 1, {}, {{"m_fCathodicCurrent", {-1e-6f}, true}}, "CPsa24", {}, -1, {"m_fStrippingCurrent"}},
    // The decade list (style 1): 1e-6 at position 5, 1e-5 comes back as 12.
    {"CParam24A", "DPV on the decade list", {{"m_iTechnique", {6}}, {"m_iSensitivityListStyle", {1}}, {"m_iSensitivity", {15}}}, {{"m_iSensitivity", {4}}}, End::Ok, 1, {{"m_iSensitivityList", {1}, true}, {"m_iSensitivity", {5}, true}}, {{"m_iSensitivity", {12}}, {"m_fSensitivityValue", {1e-5f}, true}}},
    // The 1-2-5 list (the default style) is the record's own.
    {"CParam24A", "SWV on its own list", {{"m_iTechnique", {8}}, {"m_iSensitivity", {15}}}, {}, End::Ok, 1, {{"m_iSensitivityList", {2}, true}, {"m_iSensitivity", {15}, true}}, {}},
};
// clang-format on

TEST(Param24A, StrippingCurrentAndTheSensitivityLists) {
    ExpectEditRows(kRows);
}

using Param24ATest = RecordTest<CParam24A>;

TEST_F(Param24ATest, SensitivitiesOnTheOneTwoFiveLists) {
    ExpectIndexValues<CParam24A>({{26, 5, 5, 0.002f, 0.002f}, {26, 33, 27, 1e-12f, 1e-10f}, {26, 34, 28, 1e-6f, 1e-6f}});

    // From a fresh record at index 5; below the list the value stays.
    ExpectSensitivitySnaps<CParam24A>({{0, 5, 0.3f, 0, 0.1f}, {0, 5, 0.015f, 2, 0.02f}, {0, 5, 4e-13f, 5, 4e-13f}});
}

}  // namespace
