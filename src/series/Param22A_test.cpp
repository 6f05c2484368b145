#include "series/Param22A.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/RecordingDialog.h"

namespace {

TEST(Param22A, DispatchEdges) {
    ResetGlobalsForTests();
    ScriptedUi ui;
    RecordingDialogs dialogs{CParam22A::Policy()};
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().end = RecordingScript::End::Cancel;
    CParam22A p;
    p.m_fScanRate = 1;
    p.m_fSampleInterval = 0.001f;
    p.m_bAutoSensitivityScale = p.m_bAuxiliarySignalRecording = 1;
    EXPECT_EQ(p.EditTechniqueParams(), 0);
    EXPECT_EQ(p.m_bAutoSensitivityScale, 0);
    EXPECT_EQ(p.m_bAuxiliarySignalRecording, 0);

    CParam22A s;
    s.m_iTechnique = 16;
    s.m_fCathodicCurrent = -1e-5f;
    EXPECT_EQ(s.EditTechniqueParams(), 0);
    EXPECT_EQ(s.m_fCathodicCurrent, 1e-5f);
    EXPECT_EQ((CurrentRecordingScript().given[{"m_fCurrent1", 0}]), 1e-5f);

    // The impedance-time dialogs exchange the second manual sensitivity.
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().set = {{{"m_iSensitivity", 0}, 7}};
    CParam22A t;
    t.m_iTechnique = 17;
    t.m_iSensitivity = 16;
    EXPECT_EQ(t.EditTechniqueParams(), 1);
    EXPECT_EQ(t.m_iManualSensitivity[1], 7);
    EXPECT_EQ(t.m_iManualSensitivity[0], 0);
    EXPECT_EQ(t.m_fSensitivityValue, 2.0f);  // index 16 is off the scale
}

TEST(Param22A, ChargeEntriesStayForChronocoulometry) {
    ExpectSensitivitySnaps<CParam22A>({{5, 13, 0.3f, 13, 1e-7f},
                                       {6, 15, 5e-14f, 15, 5e-14f},
                                       {6, 15, 0.03f, 0, 0.1f}});
}

}  // namespace
