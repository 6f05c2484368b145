#include "series/Param22A.h"

#include <gtest/gtest.h>


#include "app/Globals.h"
#include "platform/ScriptedUi.h"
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
    CParam22A cc;
    cc.m_iTechnique = 5;
    cc.m_iSensitivity = 13;
    cc.m_fSensitivityValue = 0.3f;
    cc.SnapSensitivity();
    EXPECT_EQ(cc.m_iSensitivity, 13);
    EXPECT_EQ(cc.m_fSensitivityValue, 1e-7f);

    CParam22A other;
    other.m_iTechnique = 6;
    other.m_fSensitivityValue = 5e-14f;
    other.SnapSensitivity();
    EXPECT_EQ(other.m_iSensitivity, 15);
    EXPECT_EQ(other.m_fSensitivityValue, 5e-14f);
    other.m_fSensitivityValue = 0.03f;
    other.SnapSensitivity();
    EXPECT_EQ(other.m_iSensitivity, 0);
}

}  // namespace
