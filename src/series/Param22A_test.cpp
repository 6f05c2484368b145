#include "series/Param22A.h"
#include "techniques/catalogue/TechniqueId.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordingDialog.h"

namespace {

using F = std::pair<const char*, float>;

// {technique, fields set} -> {fields expected}; this record never shows a box.
TEST(Param22A, CheckCases) {
    struct Case {
        const char* what;
        int technique;
        std::vector<F> set, expect;
    };
    // clang-format off
    const Case cases[] = {
        {"point window below Init", 0, {{"m_fHighE", 0.5f}, {"m_fLowE", 0.5f}, {"m_fInitE", 0}}, {{"m_fLowE", 0}, {"m_fHighE", 0.5f}, {"m_fInitialScanPolarity", 1}}},
        {"point window above Init", 0, {{"m_fHighE", 0.5f}, {"m_fLowE", 0.5f}, {"m_fInitE", 1}}, {{"m_fLowE", 0.5f}, {"m_fHighE", 1}, {"m_fInitialScanPolarity", 0}}},
        {"Init inside: up",         0, {{"m_fHighE", 1}, {"m_fLowE", -1}, {"m_fInitE", 0}, {"m_fInitialScanPolarity", 0}}, {{"m_fInitialScanPolarity", 1}}},
        {"exchanged: swapped, down", 0, {{"m_fHighE", -1}, {"m_fLowE", 1}, {"m_fInitE", 0}, {"m_fInitialScanPolarity", 1}}, {{"m_fHighE", 1}, {"m_fLowE", -1}, {"m_fInitialScanPolarity", 0}}},
        {"IMP both 100",           14, {{"m_fHighFrequency", 100}, {"m_fLowFrequency", 100}}, {{"m_fHighFrequency", 1000}, {"m_fLowFrequency", 100}}},
        {"IMP 100500 stays",       14, {{"m_fHighFrequency", 100500}, {"m_fLowFrequency", 1}}, {{"m_fHighFrequency", 100500}}},
        {"IMP 200000 to 1 MHz",    14, {{"m_fHighFrequency", 200000}, {"m_fLowFrequency", 500}}, {{"m_fHighFrequency", 1e6f}, {"m_fLowFrequency", 100}}},
        {"IMP high low limit",     14, {{"m_fHighFrequency", 200000}, {"m_fLowFrequency", 50000}}, {{"m_fHighFrequency", 1e6f}, {"m_fLowFrequency", 50000}}},
        {"IMP FT amplitude",       14, {{"m_bFT", 1}, {"m_fAmplitude", 3}}, {{"m_fAmplitude", 2.25f}}},
        {"IMPT at 0 Hz ends",      17, {{"m_fFrequency", 0}, {"m_fSampleInterval", 1}, {"m_fRunTime", 50}}, {{"m_fSampleInterval", 1}, {"m_fRunTime", 50}}},
        {"IMPT 1 Hz",              17, {{"m_fFrequency", 1}, {"m_fSampleInterval", 1}, {"m_fRunTime", 50}}, {{"m_fSampleInterval", 10}, {"m_fRunTime", 100}}},
        {"SSTEP all zero",         31, {{"m_fNumberOfCycles", 5000}}, {{"m_fNumberOfCycles", 5000}}},
        {"CV ladder 0.0003",        0, {{"m_fHighE", 1}, {"m_fSampleInterval", 0.0003f}}, {{"m_fSampleInterval", 0.0005f}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        ScriptedUi ui;
        CParam22A p;
        RecordRef r = RefOf(p);
        p.m_iTechnique = c.technique;
        if (c.technique == TechniqueId::SpecialStep) {
            for (float& t : p.m_fStepTime) t = 0;
        }
        for (const auto& [name, v] : c.set) {
            if (float* f = r.F(name)) *f = v;
            if (int* i = r.I(name)) *i = int(v);
        }
        p.CheckParams();
        for (const auto& [name, v] : c.expect) EXPECT_FLOAT_EQ(*r.F(name), v) << c.what << " " << name;
        EXPECT_TRUE(ui.boxes.empty()) << c.what;
    }
}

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
