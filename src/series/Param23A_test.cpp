#include "series/Param23A.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "series/testing/RecordTest.h"

namespace {

using End = RecordingScript::End;

// clang-format off
const EditRow kRows[] = {
    {"CParam23A", "PSA, Cancel: the stripping current is shown and kept as a magnitude", {{"m_iTechnique", {16}}, {"m_fCathodicCurrent", {-1e-5f}}}, {}, End::Cancel, 0, {{"m_fStrippingCurrent", {1e-5f}, true}}, {{"m_fCathodicCurrent", {1e-5f}, true}}},
    // A new record's value is not its index's: OK sets 1e-6.
    {"CParam23A", "a new record through OK", {}, {}, End::Ok, 1, {}, {{"m_fSensitivityValue", {1e-6f}, true}}},
};
// clang-format on

TEST(Param23A, StrippingCurrentAndANewRecordsValue) {
    ResetGlobalsForTests();
    EXPECT_EQ(CParam23A().m_fSensitivityValue, 2.0f);
    ExpectEditRows(kRows);
    // A snap of a new record gives 0.1.
    CParam23A m;
    m.SnapSensitivity();
    EXPECT_EQ(m.m_iSensitivity, 0);
    EXPECT_EQ(m.m_fSensitivityValue, 0.1f);
}

}  // namespace
