#include "series/Param23C.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

using Param23CTest = RecordTest<CParam23C>;

TEST_F(Param23CTest, AnIdWithoutADialogStillConvertsAndChecks) {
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
