#include "series/Param21B.h"
#include "techniques/catalogue/TechniqueId.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordingDialog.h"

namespace {

using F = std::pair<const char*, float>;

class Param21BTest : public ::testing::Test {
protected:
    void SetUp() override { ResetGlobalsForTests(); }
    void TearDown() override { ResetGlobalsForTests(); }
};

std::string Text(int code) {
    for (const RecordWarning& w : SeriesText::kWarnings21B) {
        if (w.code == code) return w.text;
    }
    return "";
}

const std::string kBudget = "Too many data points. Automatically increase the sample interval.";

// {technique, fields set, data length, fast link} -> {fields expected, warning codes in order
// (-1 for the budget box, which comes without a beep)}.
TEST_F(Param21BTest, CheckCases) {
    struct Case {
        const char* what;
        int technique;
        std::vector<F> set;
        int dataLength, baud;
        std::vector<F> expect;
        std::vector<int> boxes;
    };
    const float inf = std::numeric_limits<float>::infinity();
    // clang-format off
    const Case cases[] = {
        {"STEP standard link",      29, {{"m_fNumberOfCycles", 1}, {"m_fSampleInterval", 0.001f}}, 131072, 0, {{"m_fSampleInterval", 0.004f}}, {-1}},
        {"STEP fast link",          29, {{"m_fNumberOfCycles", 1}, {"m_fSampleInterval", 0.001f}}, 131072, 1, {{"m_fSampleInterval", 0.008f}}, {-1}},
        {"STEP zero interval ends", 29, {{"m_fNumberOfCycles", 1}, {"m_fSampleInterval", 0}}, 131072, 0, {{"m_fSampleInterval", 0}}, {}},
        {"STEP infinite step ends", 29, {{"m_fStepTime", inf}, {"m_fSampleInterval", 0.001f}}, 131072, 0, {{"m_fSampleInterval", 0.001f}}, {}},
        {"final E drops a segment",  0, {{"m_bEnableFinalE", 1}, {"m_fSweepSegments", 3}, {"m_fNumberOfCycles", 3}, {"m_fInitE", 1}, {"m_fHighE", 1}, {"m_fFinalE", 0.995f}}, 4096, 0, {{"m_fSweepSegments", 2}, {"m_fNumberOfCycles", 2}, {"m_bEnableFinalE", 0}}, {}},
        {"final E inside",           0, {{"m_bEnableFinalE", 1}, {"m_fSweepSegments", 3}, {"m_fNumberOfCycles", 3}, {"m_fInitE", 1}, {"m_fHighE", 1}, {"m_fFinalE", 0.5f}}, 4096, 0, {{"m_fSweepSegments", 3}, {"m_bEnableFinalE", 1}}, {}},
        {"one segment",              0, {{"m_bEnableFinalE", 1}, {"m_fSweepSegments", 1}, {"m_fHighE", 1}}, 4096, 0, {{"m_bEnableFinalE", 0}}, {}},
        {"point window below",       0, {{"m_fHighE", 0.5f}, {"m_fLowE", 0.5f}}, 4096, 0, {{"m_fLowE", 0}, {"m_fHighE", 0.5f}, {"m_fInitialScanPolarity", 1}}, {}},
        {"point window above",       0, {{"m_fInitE", 1}, {"m_fHighE", 0.5f}, {"m_fLowE", 0.5f}}, 4096, 0, {{"m_fHighE", 1}, {"m_fLowE", 0.5f}, {"m_fInitialScanPolarity", 0}}, {}},
        {"slow scan ladder",         0, {{"m_fSampleInterval", 0.0003f}, {"m_fScanRate", 0.0005f}, {"m_fHighE", 1}}, 4096, 0, {{"m_fSampleInterval", 0.0005f}}, {}},
        {"7 V window at 0.5 mV",     0, {{"m_fSampleInterval", 0.0003f}, {"m_fScanRate", 0.0005f}, {"m_fHighE", 7}}, 4096, 0, {{"m_fSampleInterval", 0.001f}}, {22}},
        {"7 V window at 0.1 mV",     0, {{"m_fSampleInterval", 0.00008f}, {"m_fScanRate", 0.0005f}, {"m_fHighE", 7}}, 4096, 0, {{"m_fSampleInterval", 0.0002f}}, {23}},
        {"LSV with QCM",             1, {{"m_bQCMOn", 1}, {"m_fSampleInterval", 0.0005f}, {"m_fScanRate", 0.0005f}}, 4096, 0, {{"m_fSampleInterval", 0.001f}}, {24}},
        {"LSV fast scan",            1, {{"m_fSampleInterval", 0.0005f}, {"m_fScanRate", 0.01f}}, 4096, 0, {{"m_fSampleInterval", 0.001f}}, {21}},
        {"SSTEP narrow width",      31, {{"m_fStepTime", 0.5f}, {"m_fSweepScanRate", 0.001f}}, 4096, 0, {}, {}},
        {"CP holds with auxiliary", 15, {{"m_bAuxiliarySignalRecording", 1}}, 4096, 0, {}, {}},
        {"IMP order only",          14, {{"m_fHighFrequency", 50000}, {"m_fLowFrequency", 500}}, 4096, 0, {{"m_fHighFrequency", 50000}, {"m_fLowFrequency", 500}}, {}},
        {"IMPT at least 2 s",       17, {{"m_fFrequency", 100}, {"m_fSampleInterval", 1}}, 4096, 0, {{"m_fSampleInterval", 2}}, {}},
        {"OCPT run time",           26, {{"m_fRunTime", 10}, {"m_fSampleInterval", 5}}, 4096, 0, {{"m_fSampleInterval", 1}}, {}},
    };
    // clang-format on
    for (const Case& c : cases) {
        ScriptedUi ui;
        g_nDataLength = c.dataLength;
        g_iBaud = c.baud;
        CParam21B p;
        RecordRef r = RefOf(p);
        p.m_iTechnique = c.technique;
        for (const auto& [name, v] : c.set) {
            if (float* f = r.F(name)) *f = v;
            if (int* i = r.I(name)) *i = int(v);
        }
        if (c.set.size() == 2 && c.set[0].second == inf) {  // the infinite step alone
            for (int i = 1; i < 6; ++i) p.m_fStepTime[i] = 0;
        }
        if (c.technique == TechniqueId::SpecialStep) {  // step 2 is element 1: one narrow, one too short after it
            p.m_fStepTime[1] = 0.5f;
            p.m_fSweepScanRate[1] = 0.001f;
            p.m_fStepTime[3] = 0.004f;
            p.m_fSweepScanRate[3] = 0.002f;
        }
        p.CheckParams();
        for (const auto& [name, v] : c.expect) {
            const double got = r.F(name) ? double(*r.F(name)) : double(*r.I(name));
            EXPECT_FLOAT_EQ(float(got), v) << c.what << " " << name;
        }
        ASSERT_EQ(ui.boxes.size(), c.boxes.size()) << c.what;
        size_t beeps = 0;
        for (size_t k = 0; k < c.boxes.size(); ++k) {
            EXPECT_EQ(ui.boxes[k].text, c.boxes[k] < 0 ? kBudget : Text(c.boxes[k])) << c.what;
            EXPECT_EQ(ui.boxes[k].caption, "Warning") << c.what;
            if (c.boxes[k] >= 0) ++beeps;
        }
        EXPECT_EQ(ui.beeps.size(), beeps) << c.what;
        if (c.technique == TechniqueId::SpecialStep) {
            EXPECT_FLOAT_EQ(p.m_fSweepScanRate[1], 0.005f);
            EXPECT_EQ(p.m_fStepTime[3], 0);
            EXPECT_EQ(p.m_fSweepScanRate[3], 0);
        }
        if (c.technique == TechniqueId::Cp) {
            EXPECT_EQ(p.m_fStepTime[2], 0);
            EXPECT_EQ(p.m_fStepTime[3], 0);
            EXPECT_EQ(p.m_fStepTime[0], 100);
        }
    }
}

TEST_F(Param21BTest, RulesBeforeTheDialogStayAfterCancel) {
    RecordingDialogs dialogs{CParam21B::Policy()};
    ScriptedUi ui;
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().end = RecordingScript::End::Cancel;
    CParam21B p;
    p.m_fScanRate = 0.3f;
    p.m_fSampleInterval = 0.01f;
    p.m_bAutoSensitivityScale = p.m_bAuxiliarySignalRecording = p.m_bQCMOn = 1;
    EXPECT_EQ(p.EditTechniqueParams(), 0);
    EXPECT_EQ(p.m_bAutoSensitivityScale, 0);
    EXPECT_EQ(p.m_bAuxiliarySignalRecording, 0);
    EXPECT_EQ(p.m_bQCMOn, 0);
    // The dialog already saw them cleared.
    EXPECT_EQ((CurrentRecordingScript().given[{"m_bAutoSens", 0}]), 0);

    CParam21B s;
    s.m_iTechnique = 16;
    s.m_fCathodicCurrent = -0.001f;
    EXPECT_EQ(s.EditTechniqueParams(), 0);
    EXPECT_EQ(s.m_fCathodicCurrent, 0.001f);

    // The flag is held but every technique has one dialog.
    CurrentRecordingScript() = RecordingScript();
    CParam21B v;
    v.m_bSecondVariant = 1;
    EXPECT_EQ(v.EditTechniqueParams(), 1);
    EXPECT_EQ(CurrentRecordingScript().shownClass, "CCv21B");
}

TEST_F(Param21BTest, DecadesAndTheWarningTable) {
    struct Case {
        float value;
        int index;
        float snapped;
    };
    for (const Case& c : {Case{0.03f, 0, 0.1f}, Case{0.0100095f, 1, 0.01f}, Case{1e-13f, 4, 1e-13f}}) {
        CParam21B p;
        p.m_fSensitivityValue = c.value;
        p.SnapSensitivity();
        EXPECT_EQ(p.m_iSensitivity, c.index) << c.value;
        EXPECT_EQ(p.m_fSensitivityValue, c.snapped) << c.value;
    }
    CParam21B p;
    p.m_iTechnique = 99;
    p.m_iSensitivity = 12;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.m_fSensitivityValue, 1e-6f);

    ScriptedUi ui;
    p.ShowWarning(25);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "");
    EXPECT_EQ(ui.beeps.size(), 1u);
}

}  // namespace
