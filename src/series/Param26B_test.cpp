#include "series/Param26B.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;

TEST(Param26B, SnapKeepsTheChargeEntriesOfChronocoulometryOnly) {
    using R = CParam26B;
    ExpectSnaps<R>({{0, 4, 6e-5f, 1, 1e-4f},
                    {0, 4, 5e-5f, 2, 1e-5f},
                    {0, 4, 0.01f, 0, 1e-3f},
                    {0, 4, 4e-13f, 4, 4e-13f},
                    {5, 12, 3e-3f, 12, 1e-8f},
                    {5, 3, 2e-7f, 4, 1e-7f},
                    {0, 12, 2e-7f, 4, 1e-7f}},
                   &R::m_iSensitivity, &R::m_fSensitivity, &R::SnapSensitivity);
    // The second channel has no charge entries.
    ExpectSnaps<R>({{5, 12, 2e-7f, 4, 1e-7f}}, &R::m_iSensitivity2, &R::m_fSensitivity2,
                   &R::SnapSecondSensitivity);
}

using Param26BTest = RecordTest<CParam26B>;

TEST_F(Param26BTest, AuxiliaryFlagAroundTheTimeDialogs) {
    struct Case {
        const char* what;
        int technique;
        float interval;
        int shown, stored;
    };
    const Case cases[] = {
        {"CA at 2 ms: cleared before and after", 4, 0.002f, 0, 0},
        {"i-t at 2 ms", 11, 0.002f, 0, 0},
        {"CA at 5 ms keeps the tick", 4, 0.005f, 1, 1},
        {"CP at 0.49995 ms: cleared before, a tick survives", 15, 0.00049995f, 0, 1},
    };
    for (const Case& c : cases) {
        script = RecordingScript();
        CParam26B p;
        p.m_iTechnique = c.technique;
        p.m_fSampleInterval = c.interval;
        p.m_bAuxiliarySignalRecording = 1;
        script.set.push_back({{"m_bAuxiliarySignalRecording", 0}, 1});
        ASSERT_EQ(p.EditTechniqueParams(), 1) << c.what;
        EXPECT_EQ(Given("m_bAuxiliarySignalRecording"), c.shown) << c.what;
        EXPECT_EQ(p.m_bAuxiliarySignalRecording, c.stored) << c.what;
    }
}

TEST_F(Param26BTest, CancelKeepsOnlyTheAdjustmentsBeforeTheDialog) {
    script.end = RecordingScript::End::Cancel;
    CParam26B p;
    p.m_iTechnique = 16;
    p.m_fCathodicCurrent = -1e-5f;
    p.m_fQuietTime = 2.05f;
    EXPECT_EQ(p.EditTechniqueParams(), 0);
    EXPECT_EQ(p.m_fCathodicCurrent, 1e-5f);
    EXPECT_EQ(p.m_fQuietTime, 2.05f);
}

TEST_F(Param26BTest, StepCountsAndClassesByVariant) {
    CParam26B step;
    step.m_iTechnique = 29;
    step.m_fSweepSegments = 5;
    step.m_fStepE2[0] = 0.7f;
    script.set.push_back({{"m_iNoOfCycles", 0}, 3});
    ASSERT_EQ(step.EditTechniqueParams(), 1);
    EXPECT_FLOAT_EQ(float(Given("m_fStepE", 6)), 0.7f);
    EXPECT_EQ(step.m_fNoOfCycles, 3);
    EXPECT_EQ(step.m_fSweepSegments, 5);

    for (const auto& [id, cls] :
         {std::pair{5, "CCc26B"}, std::pair{27, "CSsf"}, std::pair{19, "CTpa2602B"}}) {
        script = RecordingScript();
        CParam26B p;
        p.m_iTechnique = id;
        p.m_pVariant = 1;
        ASSERT_EQ(p.EditTechniqueParams(), 1);
        EXPECT_EQ(script.shownClass, cls);
    }
    EXPECT_EQ(Given("m_iSensitivityList"), 0);  // the second TPA form lists from 1e-3 A/V
}

TEST_F(Param26BTest, SweepStepSensitivityMovesThroughTheShownList) {
    CParam26B p;
    p.m_iTechnique = 27;
    p.m_iSensitivity = 3;
    script.set.push_back({{"m_iSensitivity", 0}, 5});
    ASSERT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(Given("m_iSensitivity"), 5);
    EXPECT_EQ(p.m_iSensitivity, 3);
    EXPECT_EQ(p.m_fSensitivity, 1e-6f);

    script = RecordingScript();
    script.set.push_back({{"m_iSensitivity", 0}, 0});  // 0.1 A/V is off this record's ladder
    ASSERT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.m_iSensitivity, 3);
    EXPECT_EQ(p.m_fSensitivity, 1e-6f);
}

TEST_F(Param26BTest, IdWithoutADialogStillChecks) {
    CParam26B p;
    p.m_iTechnique = 14;
    p.m_fLowFrequency = 5;
    p.m_fHighFrequency = 5;
    p.m_iSensitivity = 12;
    p.m_iSensitivity2 = 12;
    p.m_fSensitivity2 = 3e-6f;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text,
              "Invalid technique ID = 14.\n\nPlease report this error to the QEL developers.");
    EXPECT_EQ(p.m_fHighFrequency, 100);
    EXPECT_EQ(p.m_fSensitivity, 1e-8f);
    EXPECT_EQ(p.m_fSensitivity2, 3e-6f);
}

std::vector<std::string> W(std::initializer_list<int> codes) {
    return WarningTexts(SeriesText::kWarnings26B, codes);
}

// {technique, fields set} -> {fields expected, warning texts in order}.
TEST(Param26BChecks, WorkedCases) {
    // clang-format off
    const CheckCase cases[] = {
        {"CV high below init", 0, {{"m_fInitE", 0.5f}, {"m_fHighE", 0.2f}, {"m_fLowE", -0.2f}, {"m_fInitialScanPolarity", 1}}, {{"m_fHighE", 0.5f}, {"m_fInitialScanPolarity", 0}}, {}},
        {"CV init inside keeps the polarity", 0, {{"m_fInitE", 0.2f}, {"m_fHighE", 1}, {"m_fLowE", -0.2f}, {"m_fInitialScanPolarity", 1}}, {{"m_fInitialScanPolarity", 1}}, {}},
        {"LSV window", 1, {{"m_fInitE", 0.4f}, {"m_fFinalE", -0.2f}}, {{"m_fHighE", 0.4f}, {"m_fLowE", -0.2f}, {"m_fInitialScanPolarity", 0}}, {}},
        {"CV 0.0003", 0, {{"m_fSampleInterval", 0.0003f}}, {{"m_fSampleInterval", 0.0005f}}, {}},
        {"CV 0.0024", 0, {{"m_fSampleInterval", 0.0024f}}, {{"m_fSampleInterval", 0.002f}}, {}},
        {"CV 0.00252", 0, {{"m_fSampleInterval", 0.00252f}}, {{"m_fSampleInterval", 0.003f}}, {}},
        {"CV two channels 50 V/s", 0, {{"m_bE2Scan", 1}, {"m_fScanRate", 50}}, {{"m_fScanRate", 20}}, W({1})},
        {"CV two channels 20 V/s", 0, {{"m_bE2Scan", 1}, {"m_fScanRate", 20}}, {{"m_fScanRate", 20}}, {}},
        {"CA 150.7 s", 4, {{"m_fPulseWidth", 150.7f}}, {{"m_fPulseWidth", 150}}, {}},
        {"CA 0.01523 s", 4, {{"m_fPulseWidth", 0.01523f}}, {{"m_fPulseWidth", 0.015f}}, {}},
        {"i-t interval a tenth of the run", 11, {{"m_fRunTime", 100}, {"m_fSampleInterval", 20}}, {{"m_fSampleInterval", 10}}, {}},
        {"IMP 5/5 Hz", 14, {{"m_fLowFrequency", 5}, {"m_fHighFrequency", 5}}, {{"m_fHighFrequency", 100}, {"m_fLowFrequency", 5}}, {}},
        {"IMP 500/2 Hz", 14, {{"m_fLowFrequency", 500}, {"m_fHighFrequency", 2}}, {{"m_fHighFrequency", 1000}, {"m_fLowFrequency", 2}}, {}},
        {"IMPT 100 Hz", 17, {{"m_fFrequency", 100}, {"m_fSampleInterval", 1}, {"m_fRunTime", 30}}, {{"m_fSampleInterval", 5}, {"m_fRunTime", 50}}, {}},
        {"IMPT 1 Hz", 17, {{"m_fFrequency", 1}, {"m_fCycles", 10}, {"m_fSampleInterval", 3}}, {{"m_fSampleInterval", 10}}, {}},
        {"IMPT at 0 Hz", 17, {{"m_fFrequency", 0}, {"m_fSampleInterval", 3}, {"m_fRunTime", 100}}, {{"m_fSampleInterval", 3}, {"m_fRunTime", 100}}, {}},
        {"SECM Y too short", 23, {{"m_fXDistance", 1000}, {"m_fYDistance", 1.5f}, {"m_fIncrDist", 1}}, {{"m_fIncrDist", 2}}, W({3})},
        {"SECM zero increment ends", 23, {{"m_fXDistance", 1000}, {"m_fIncrDist", 0}}, {{"m_fIncrDist", 0}}, {}},
        {"PSC zero distance", 25, {{"m_fXDistance", 0}}, {{"m_fXDistance", 1}}, W({4})},
        {"DPV period 0.2, width 0.15", 6, {{"m_fPulsePeriod", 0.2f}, {"m_fPulseWidth", 0.15f}}, {{"m_fPulseWidth", 0.1f}, {"m_fSamplingWidth", 0.1f / 3}, {"m_fPulsePeriod", 0.2f}}, {}},
        {"DPV sampling replaced", 6, {{"m_fPulsePeriod", 0.05f}, {"m_fPulseWidth", 0.02f}, {"m_fSamplingWidth", 0.015f}}, {{"m_fSamplingWidth", 0.02f / 3}, {"m_fPulsePeriod", 0.05f}}, {}},
        {"TPA zero increment keeps the polarity", 19, {{"m_fIncrE", 0}, {"m_fInitE", 0.5f}, {"m_fFinalE", 0}}, {{"m_fInitialScanPolarity", 0}}, {}},
    };
    // clang-format on
    ExpectChecks<CParam26B>(cases);
}

TEST(Param26BChecks, ProbeModesAndTheSecondChannel) {
    ScriptedUi ui;
    CParam26B psc;  // Z with constant current: amperometry, then i2 stays
    psc.m_iTechnique = 25;
    psc.m_fXDistance = 10;
    psc.m_iScanDirection = 2;
    psc.m_iSecmMode = 2;
    psc.m_bI2On = 1;
    psc.CheckParams();
    EXPECT_EQ(psc.m_iSecmMode, 0);
    EXPECT_EQ(psc.m_bI2On, 1);
    CParam26B secm;  // potentiometry with i2: both off, high resolution on
    secm.m_iTechnique = 23;
    secm.m_iSecmMode = 1;
    secm.m_bI2On = 1;
    secm.m_fIncrDist = 1;
    secm.m_fXDistance = secm.m_fYDistance = 10;
    secm.CheckParams();
    EXPECT_EQ(secm.m_bI2On, 0);
    EXPECT_EQ(secm.m_bE2On, 0);
    EXPECT_EQ(secm.m_bHighResolutionADC, 1);
    EXPECT_EQ(
        ui.Texts(),
        (std::vector<std::string>{
            "No constant current mode for Z scan. Automatically changed to Amperometric mode.",
            "No 2nd channel available for potentiometric mode."}));
}

}  // namespace
