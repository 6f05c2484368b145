#include "series/Param23B.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/RecordingDialog.h"

namespace {

TEST(Param23B, ChargeEntriesOfChronocoulometry) {
    // CC keeps its charge entry; another technique snaps within the ladder.
    ExpectSensitivitySnaps<CParam23B>({{5, 37, 0.3f, 37, 1e-7f}, {4, 37, 3e-7f, 16, 5e-7f}});

    CParam23B id;  // the index table serves every technique, charge entries included
    id.m_iTechnique = 40;
    id.m_iSensitivity = 43;
    EXPECT_EQ(id.EditTechniqueParams(), 1);
    EXPECT_EQ(id.m_fSensitivityValue, 1e-9f);
    id.m_iSensitivity = 44;
    id.m_fSensitivityValue = 2;
    EXPECT_EQ(id.EditTechniqueParams(), 1);
    EXPECT_EQ(id.m_fSensitivityValue, 2.0f);
}

}  // namespace
