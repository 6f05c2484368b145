#include "series/Param23B.h"
#include "techniques/catalogue/TechniqueId.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordingDialog.h"

namespace {

using F = std::pair<const char*, float>;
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

TEST(Param23B, CheckCases) {
    struct Case {
        const char* what;
        int technique;
        std::vector<F> set, expect;
    };
    // clang-format off
    const Case cases[] = {
        {"IMP FT",              14, {{"m_bFT", 1}, {"m_fAmplitude", 2.5f}}, {{"m_fAmplitude", 2.25f}}},
        {"IMP single freq",     14, {{"m_bFT", 0}, {"m_fAmplitude", 2.5f}}, {{"m_fAmplitude", 2.5f}}},
        {"IMPT keeps run time", 17, {{"m_fFrequency", 1}, {"m_fSampleInterval", 3}, {"m_fRunTime", 50}}, {{"m_fSampleInterval", 10}, {"m_fRunTime", 50}}},
        {"IMPT at 0 Hz ends",   17, {{"m_fFrequency", 0}, {"m_fSampleInterval", 3}}, {{"m_fSampleInterval", 3}}},
        {"SONIC current off",   36, {{"m_iBiasDCCurrent", 0}, {"m_fStepTime", 10}}, {{"m_fStepTime", 10}}},
        {"SHACV keeps 37 Hz",   10, {{"m_fFrequency", 37}}, {{"m_fFrequency", 37}}},
        {"CA width 0.0374",      4, {{"m_fPulseWidth", 0.0374f}}, {{"m_fPulseWidth", 0.037f}}},
        {"CV interval 0.0015",   0, {{"m_fHighE", 1}, {"m_fSampleInterval", 0.0015f}}, {{"m_fSampleInterval", 0.001f}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        CParam23B p;
        RecordRef r = RefOf(p);
        p.m_iTechnique = c.technique;
        for (const auto& [name, v] : c.set) {
            if (float* f = r.F(name)) *f = v;
            if (int* i = r.I(name)) *i = int(v);
        }
        if (c.technique == TechniqueId::CpSonic) {
            p.m_fStepTime[1] = 2;
            p.m_fStepTime[2] = 5;
        }
        p.CheckParams();
        for (const auto& [name, v] : c.expect) EXPECT_FLOAT_EQ(*r.F(name), v) << c.what << " " << name;
        if (c.technique == TechniqueId::CpSonic) {
            EXPECT_FLOAT_EQ(p.m_fStepTime[2], 2);
        }
    }
    CParam23B on;
    on.m_iTechnique = 36;
    on.m_iBiasDCCurrent = 1;
    on.m_fStepTime[0] = 10;
    on.m_fStepTime[2] = 5;
    on.CheckParams();
    EXPECT_FLOAT_EQ(on.m_fStepTime[2], 5);
}

TEST(Param23B, ChargeEntriesOfChronocoulometry) {
    CParam23B cc;
    cc.m_iTechnique = 5;
    cc.m_iSensitivity = 37;
    cc.m_fSensitivityValue = 0.3f;
    cc.SnapSensitivity();
    EXPECT_EQ(cc.m_iSensitivity, 37);
    EXPECT_EQ(cc.m_fSensitivityValue, 1e-7f);

    CParam23B ca;  // another technique snaps within the ladder
    ca.m_iTechnique = 4;
    ca.m_iSensitivity = 37;
    ca.m_fSensitivityValue = 3e-7f;
    ca.SnapSensitivity();
    EXPECT_EQ(ca.m_iSensitivity, 16);
    EXPECT_EQ(ca.m_fSensitivityValue, 5e-7f);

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
