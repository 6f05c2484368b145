#include "series/Param23B.h"

#include <gtest/gtest.h>


#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/RecordingDialog.h"

namespace {

using E = RecordingScript::End;

TEST(Param23B, SwitchesAroundTheDialogs) {
    ResetGlobalsForTests();
    ScriptedUi ui;
    RecordingDialogs dialogs{CParam23B::Policy()};
    struct Case {
        const char* what;
        int technique;
        float rate, interval;
        int aux, hiRes;  // before
        int setAux;      // the user's tick, -1 untouched
        int givenAux, aux2, hiRes2;
    };
    // clang-format off
    const Case cases[] = {
        {"CV 0.3 V/s",        0, 0.3f, 0.1f,      1, 1, -1, 1, 1, 1},
        {"CV 0.6 V/s",        0, 0.6f, 0.1f,      1, 1, -1, 0, 0, 0},
        {"LSV 0.3 V/s",       1, 0.3f, 0.1f,      1, 1, -1, 0, 0, 0},
        {"i-t 1 ms",         11, 0.1f, 0.001f,    1, 1, -1, 0, 0, 0},
        {"i-t 2 ms",         11, 0.1f, 0.002f,    1, 1, -1, 0, 0, 1},
        {"i-t 5 ms",         11, 0.1f, 0.005f,    1, 1, -1, 1, 1, 1},
        {"CP ticked again",  15, 0.1f, 0.00049995f, 1, 0, 1, 0, 1, 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        CurrentRecordingScript() = RecordingScript();
        if (c.setAux >= 0) {
            CurrentRecordingScript().set = {{{"m_bAuxiliarySignalRecording", 0}, double(c.setAux)}};
        }
        CParam23B p;
        p.m_iTechnique = c.technique;
        p.m_fScanRate = c.rate;
        p.m_fSampleInterval = c.interval;
        p.m_bAuxiliarySignalRecording = c.aux;
        p.m_bHighResolutionADC = c.hiRes;
        EXPECT_EQ(p.EditTechniqueParams(), 1) << c.what;
        EXPECT_EQ((CurrentRecordingScript().given[{"m_bAuxiliarySignalRecording", 0}]), c.givenAux)
            << c.what;
        EXPECT_EQ(p.m_bAuxiliarySignalRecording, c.aux2) << c.what;
        EXPECT_EQ(p.m_bHighResolutionADC, c.hiRes2) << c.what;
    }

    // Twelve steps: 7-12 come back in the sweep arrays.
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().set = {{{"m_fStepE", 8}, 0.3}, {{"m_fStepTime", 8}, 7}};
    CParam23B s;
    s.m_iTechnique = 29;
    EXPECT_EQ(s.EditTechniqueParams(), 1);
    EXPECT_FLOAT_EQ(s.m_fSweepInitE[2], 0.3f);
    EXPECT_FLOAT_EQ(s.m_fSweepFinalE[2], 7);
}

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
