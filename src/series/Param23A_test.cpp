#include "series/Param23A.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordingDialog.h"

namespace {

TEST(Param23A, StrippingCurrentAndANewRecordsValue) {
    ResetGlobalsForTests();
    ScriptedUi ui;
    RecordingDialogs dialogs{CParam23A::Policy()};
    using E = RecordingScript::End;
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().end = E::Cancel;
    CParam23A s;
    s.m_iTechnique = 16;
    s.m_fCathodicCurrent = -1e-5f;
    EXPECT_EQ(s.EditTechniqueParams(), 0);
    EXPECT_EQ((CurrentRecordingScript().given[{"m_fStrippingCurrent", 0}]), 1e-5f);
    EXPECT_EQ(s.m_fCathodicCurrent, 1e-5f);

    // A new record's value is not its index's: OK sets 1e-6, a snap 0.1.
    CurrentRecordingScript() = RecordingScript();
    CParam23A n;
    EXPECT_EQ(n.m_fSensitivityValue, 2.0f);
    EXPECT_EQ(n.EditTechniqueParams(), 1);
    EXPECT_EQ(n.m_fSensitivityValue, 1e-6f);
    CParam23A m;
    m.SnapSensitivity();
    EXPECT_EQ(m.m_iSensitivity, 0);
    EXPECT_EQ(m.m_fSensitivityValue, 0.1f);
}

}  // namespace
