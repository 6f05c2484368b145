#include "series/Param24A.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

using Param24ATest = RecordTest<CParam24A>;

TEST_F(Param24ATest, AnyModelButThe2433KeepsTheStrippingCurrentOffTheDialog) {
    CParam24A plain;  // any other model: no current on the dialog, the sign kept
    plain.m_iTechnique = 16;
    plain.m_fCathodicCurrent = -1e-6f;
    ASSERT_EQ(plain.EditTechniqueParams(), 1);
    EXPECT_EQ(script.shownClass, "CPsa24");
    EXPECT_EQ(script.given.count({"m_fStrippingCurrent", 0}), 0u);
    EXPECT_EQ(plain.m_fCathodicCurrent, -1e-6f);
}

TEST_F(Param24ATest, SensitivitiesOnTheOneTwoFiveLists) {
    ExpectIndexValues<CParam24A>({{26, 5, 5, 0.002f, 0.002f}, {26, 33, 27, 1e-12f, 1e-10f}, {26, 34, 28, 1e-6f, 1e-6f}});

    script = RecordingScript();
    CParam24A dpv;  // the decade list (style 1): 1e-6 at position 5, 1e-5 comes back as 12
    dpv.m_iTechnique = 6;
    dpv.m_iSensitivityListStyle = 1;
    dpv.m_iSensitivity = 15;
    script.set.push_back({{"m_iSensitivity", 0}, 4});
    ASSERT_EQ(dpv.EditTechniqueParams(), 1);
    EXPECT_EQ(Given("m_iSensitivityList"), 1);
    EXPECT_EQ(Given("m_iSensitivity"), 5);
    EXPECT_EQ(dpv.m_iSensitivity, 12);
    EXPECT_EQ(dpv.m_fSensitivityValue, 1e-5f);

    script = RecordingScript();
    CParam24A own;  // the 1-2-5 list (the default style) is the record's own
    own.m_iTechnique = 8;
    own.m_iSensitivity = 15;
    ASSERT_EQ(own.EditTechniqueParams(), 1);
    EXPECT_EQ(Given("m_iSensitivityList"), 2);
    EXPECT_EQ(Given("m_iSensitivity"), 15);

    // From a fresh record at index 5; below the list the value stays.
    ExpectSensitivitySnaps<CParam24A>({{0, 5, 0.3f, 0, 0.1f}, {0, 5, 0.015f, 2, 0.02f}, {0, 5, 4e-13f, 5, 4e-13f}});
}

}  // namespace
