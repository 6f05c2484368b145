#include "series/Param23A.h"
#include "techniques/catalogue/TechniqueId.h"

#include <gtest/gtest.h>


#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordingDialog.h"

namespace {


// The rules run between the numbers and the switches given to the dialog: the dialog shows
// the cleared switches but the interval from before the raise.
TEST(Param23A, RulesBetweenNumbersAndSwitches) {
    ResetGlobalsForTests();
    ScriptedUi ui;
    RecordingDialogs dialogs{CParam23A::Policy()};
    struct Case {
        const char* what;
        int technique;
        float rate, interval;
        int aux, hiRes;
        RecordingScript::End end;
        float givenInterval;
        int givenAux;
        float interval2;
        int aux2, hiRes2;
    };
    using E = RecordingScript::End;
    // clang-format off
    const Case cases[] = {
        {"CV raise",           0, 0.1f, 0.0005f, 1, 0, E::Ok,     0.0005f, 1, 0.001f, 1, 0},
        {"CV 0.3 V/s",         0, 0.3f, 0.001f,  1, 1, E::Ok,     0.001f,  1, 0.001f, 1, 0},
        {"CV 0.6 V/s",         0, 0.6f, 0.1f,    1, 1, E::Ok,     0.1f,    0, 0.1f,   0, 0},
        {"LSV 0.1 V/s",        1, 0.1f, 0.001f,  1, 0, E::Cancel, 0.001f,  0, 0.001f, 0, 0},
        {"CA 5 ms",            4, 0.1f, 0.005f,  1, 0, E::Cancel, 0.005f,  0, 0.005f, 0, 0},
        {"CP 5 ms",           15, 0.1f, 0.005f,  1, 0, E::Ok,     0.005f,  1, 0.005f, 1, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        CurrentRecordingScript() = RecordingScript();
        CurrentRecordingScript().end = c.end;
        CParam23A p;
        p.m_iTechnique = c.technique;
        p.m_fScanRate = c.rate;
        p.m_fSampleInterval = c.interval;
        p.m_bAuxiliarySignalRecording = c.aux;
        p.m_bHighResolutionADC = c.hiRes;
        p.m_fStepTime[0] = p.m_fStepTime[1] = 1;
        EXPECT_EQ(p.EditTechniqueParams(), c.end == E::Ok ? 1 : 0) << c.what;
        const char* siMember = c.technique == TechniqueId::Cp ? "m_fDataStorageIntvl" : "m_fSampleInterval";
        EXPECT_FLOAT_EQ(float(CurrentRecordingScript().given[{siMember, 0}]), c.givenInterval) << c.what;
        EXPECT_EQ((CurrentRecordingScript().given[{"m_bAuxiliarySignalRecording", 0}]), c.givenAux)
            << c.what;
        EXPECT_FLOAT_EQ(p.m_fSampleInterval, c.interval2) << c.what;
        EXPECT_EQ(p.m_bAuxiliarySignalRecording, c.aux2) << c.what;
        EXPECT_EQ(p.m_bHighResolutionADC, c.hiRes2) << c.what;
    }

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
