#include "series/Param25D.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;

TEST(Param25D, SnapRaisesToTheNextDecadeOutsideATenthOfAPercent) {
    using R = CParam25D;
    ExpectSnaps<R>({{0, 4, 1e-6f, 3, 1e-6f},
                    {0, 4, 1.0005e-6f, 3, 1e-6f},
                    {0, 4, 1.002e-6f, 2, 1e-5f},
                    {0, 4, 0.5f, 0, 1e-3f},
                    {0, 4, 1.0005e-4f, 1, 1e-4f},
                    {0, 4, 0, 4, 0},
                    {0, 4, -1e-6f, 4, -1e-6f},
                    {0, 4, 1e-13f, 4, 1e-13f},
                    {5, 10, 3e-3f, 10, 1e-6f},
                    {5, 13, 3e-3f, 13, 1e-9f},
                    {5, 14, 1e-6f, 3, 1e-6f},
                    {0, 12, 1e-8f, 5, 1e-8f}},
                   &R::m_iSensitivity, &R::m_fSensitivity, &R::SnapSensitivity);
    // No charge entries on the second channel.
    ExpectSnaps<R>({{5, 10, 1e-6f, 3, 1e-6f}}, &R::m_iSensitivity2, &R::m_fSensitivity2,
                   &R::SnapSecondSensitivity);
}

using Param25DTest = RecordTest<CParam25D>;

TEST_F(Param25DTest, IdsWithoutADialogAreSilentAndStillCheck) {
    for (int id : {14, 38, -1}) {
        CParam25D p;
        p.m_iTechnique = id;
        p.m_iSensitivity = 6;
        EXPECT_EQ(p.EditTechniqueParams(), 1) << id;
        EXPECT_EQ(p.m_fSensitivity, 1e-9f) << id;
    }
    EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(Param25DTest, FlagsAroundTheSweepDialogs) {
    struct Case {
        const char* what;
        int technique;
        long long variant;
        float rate, interval;
        int autoSens, aux;  // as shown
    };
    const Case cases[] = {
        {"CV ratio 100 clears auto-sens", 0, 0, 0.1f, 0.001f, 0, 1},
        {"CV at 0.3 V/s also clears aux", 0, 0, 0.3f, 0.001f, 0, 0},
        {"LSV variant 2 ratio 8", 1, 1, 0.008f, 0.001f, 0, 1},
        {"LSV variant 1 ratio 8 keeps", 1, 0, 0.008f, 0.001f, 1, 1},
        {"LSV variant 1 at 0.2500005 keeps aux", 1, 0, 0.2500005f, 1, 1, 1},
        {"CV at 0.2500005 clears aux", 0, 0, 0.2500005f, 1, 1, 0},
    };
    for (const Case& c : cases) {
        script = RecordingScript();
        CParam25D p;
        p.m_iTechnique = c.technique;
        p.m_pVariant = c.variant;
        p.m_fScanRate = c.rate;
        p.m_fSampleInterval = c.interval;
        p.m_bAutoSens = p.m_bAuxiliarySignalRecording = 1;
        ASSERT_EQ(p.EditTechniqueParams(), 1) << c.what;
        EXPECT_EQ(Given("m_bAutoSens"), c.autoSens) << c.what;
        EXPECT_EQ(Given("m_bAuxiliarySignalRecording"), c.aux) << c.what;
    }
    // The second LSV layout keeps a user's tick: after the dialog the limit is 10.001.
    script = RecordingScript();
    CParam25D lsv;
    lsv.m_iTechnique = 1;
    lsv.m_pVariant = 1;
    lsv.m_fScanRate = 0.008f;
    lsv.m_bAutoSens = 1;
    script.set.push_back({{"m_bAutoSens", 0}, 1});
    ASSERT_EQ(lsv.EditTechniqueParams(), 1);
    EXPECT_EQ(lsv.m_bAutoSens, 1);
}

TEST_F(Param25DTest, CancelKeepsOnlyTheAdjustmentsBeforeTheDialog) {
    script.end = RecordingScript::End::Cancel;
    CParam25D psa;
    psa.m_iTechnique = 16;
    psa.m_fCathodicCurrent = -0.001f;
    psa.m_fQuietTime = 2.05f;
    EXPECT_EQ(psa.EditTechniqueParams(), 0);
    EXPECT_EQ(psa.m_fCathodicCurrent, 0.001f);
    EXPECT_EQ(psa.m_fQuietTime, 2.05f);
    CParam25D ca;
    ca.m_iTechnique = 4;
    ca.m_fSampleInterval = 0.004f;
    ca.m_bAuxiliarySignalRecording = 1;
    EXPECT_EQ(ca.EditTechniqueParams(), 0);
    EXPECT_EQ(ca.m_bAuxiliarySignalRecording, 0);
}

TEST_F(Param25DTest, CountsScalesListsAndSecondSensitivity) {
    CParam25D cv;
    cv.m_fSweepSegments = 2.9f;
    ASSERT_EQ(cv.EditTechniqueParams(), 1);
    EXPECT_EQ(Given("m_iSweepSegments"), 2);
    EXPECT_EQ(cv.m_fSweepSegments, 2);
    EXPECT_EQ(cv.m_fNoOfCycles, 2);

    script = RecordingScript();
    CParam25D hmv;
    hmv.m_iTechnique = 13;
    hmv.m_fFrequency = 3.7f;
    hmv.m_fSweepSegments = 5;
    ASSERT_EQ(hmv.EditTechniqueParams(), 1);
    EXPECT_EQ(hmv.m_fFrequency, 3);
    EXPECT_EQ(hmv.m_fSweepSegments, 5);
    EXPECT_EQ(Given("m_iSensitivityList"), 0);

    script = RecordingScript();
    CParam25D it;
    it.m_iTechnique = 11;
    it.m_fSampleInterval = 0.02f;
    it.m_fRunTime = 10;
    script.set.push_back({{"m_iScalesDuringRun", 0}, 0});
    ASSERT_EQ(it.EditTechniqueParams(), 1);
    EXPECT_EQ(Given("m_iScalesDuringRun"), 2);
    EXPECT_EQ(it.m_iScalesDuringRun, 1);
    EXPECT_EQ(it.m_fSampleInterval2, it.m_fSampleInterval);

    script = RecordingScript();
    CParam25D ecn;  // the potential gain rides in the second sensitivity index
    ecn.m_iTechnique = 37;
    ecn.m_iSensitivity2 = 3;
    ASSERT_EQ(ecn.EditTechniqueParams(), 1);
    EXPECT_EQ(ecn.m_fSensitivity2, 1e-6f);

    script = RecordingScript();
    CParam25D cc;
    cc.m_iTechnique = 5;
    script.set.push_back({{"m_iSensitivity", 0}, 11});
    ASSERT_EQ(cc.EditTechniqueParams(), 1);
    EXPECT_EQ(cc.m_fSensitivity, 1e-7f);

    script = RecordingScript();
    CParam25D be;  // a single-class technique ignores the variant
    be.m_iTechnique = 12;
    be.m_pVariant = 1;
    ASSERT_EQ(be.EditTechniqueParams(), 1);
    EXPECT_EQ(script.shownClass, "CBe23C");
}

TEST_F(Param25DTest, MicrosecondFloorOnTheChronoamperometryInterval) {
    CParam25D ca;
    ca.m_iTechnique = 4;
    script.set.push_back({{"m_fSampleInterval", 0}, 5e-7});
    ASSERT_EQ(ca.EditTechniqueParams(), 1);
    EXPECT_EQ(ca.m_fSampleInterval, 1e-6f);
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes[0].text, "Minimum sample interval 1e-6 sec.");
}

std::vector<std::string> W(std::initializer_list<int> codes) {
    return WarningTexts(SeriesText::kWarnings25D, codes);
}

// {technique, fields set, data length} -> {fields expected, warning texts in order}.
TEST(Param25DChecks, WorkedCases) {
    // clang-format off
    const CheckCase cases[] = {
        {"CV flat window above init", 0, {{"m_fInitE", 0}, {"m_fHighE", 0.5f}, {"m_fLowE", 0.5f}}, {{"m_fLowE", 0}, {"m_fInitialScanPolarity", 1}}, {}},
        {"CV flat window below init", 0, {{"m_fInitE", 0}, {"m_fHighE", -0.5f}, {"m_fLowE", -0.5f}}, {{"m_fHighE", 0}, {"m_fInitialScanPolarity", 0}}, {}},
        {"CV one segment", 0, {{"m_fSweepSegments", 1}, {"m_fNoOfCycles", 1}, {"m_bEnableFinalE", 1}}, {{"m_bEnableFinalE", 0}}, {}},
        {"CV last segment dropped", 0, {{"m_fHighE", 0.5f}, {"m_fLowE", -0.5f}, {"m_fFinalE", -0.495f}, {"m_bEnableFinalE", 1}}, {{"m_fSweepSegments", 1}, {"m_fNoOfCycles", 1}, {"m_bEnableFinalE", 0}}, {}},
        {"CV last segment kept", 0, {{"m_fHighE", 0.5f}, {"m_fLowE", -0.5f}, {"m_fFinalE", -0.48f}, {"m_bEnableFinalE", 1}}, {{"m_fSweepSegments", 2}, {"m_bEnableFinalE", 1}}, {}},
        {"CV 0.0003 slow", 0, {{"m_fSampleInterval", 0.0003f}, {"m_fScanRate", 0.0005f}}, {{"m_fSampleInterval", 0.0005f}}, {}},
        {"CV 0.0003 fast", 0, {{"m_fSampleInterval", 0.0003f}, {"m_fScanRate", 0.1f}}, {{"m_fSampleInterval", 0.001f}}, W({21})},
        {"CV 0.0015", 0, {{"m_fSampleInterval", 0.0015f}}, {{"m_fSampleInterval", 0.001f}}, {}},
        {"CV 0.0016", 0, {{"m_fSampleInterval", 0.0016f}}, {{"m_fSampleInterval", 0.002f}}, {}},
        {"CV 7 V at 0.0003", 0, {{"m_fHighE", 3.5f}, {"m_fLowE", -3.5f}, {"m_fScanRate", 0.001f}, {"m_fSampleInterval", 0.0003f}}, {{"m_fSampleInterval", 0.001f}}, W({22})},
        {"CV 7 V at 0.00008", 0, {{"m_fHighE", 3.5f}, {"m_fLowE", -3.5f}, {"m_fScanRate", 0.001f}, {"m_fSampleInterval", 0.00008f}}, {{"m_fSampleInterval", 0.0002f}}, W({23})},
        {"CV aux with auto interval", 0, {{"m_bAuxiliarySignalRecording", 1}, {"m_fSampleInterval", 0.0005f}}, {{"m_fSampleInterval", 0.001f}}, W({24})},
        {"CV aux switches electrode 2 off first", 0, {{"m_bAuxiliarySignalRecording", 1}, {"m_bE2Scan", 1}, {"m_fScanRate", 200}}, {{"m_bE2Scan", 0}, {"m_fScanRate", 200}}, {}},
        {"CV two channels 200 V/s", 0, {{"m_bE2Scan", 1}, {"m_fScanRate", 200}}, {{"m_fScanRate", 100}}, W({1})},
        {"CA two channels 1e-5 s", 4, {{"m_bE2On", 1}, {"m_fSampleInterval", 1e-5f}}, {{"m_fSampleInterval", 2e-5f}}, W({12})},
        {"ACV two channels 2000 Hz", 9, {{"m_bE2Scan", 1}, {"m_fFrequency", 2000}}, {{"m_fFrequency", 1000}}, W({14})},
        {"SWV diff scan 30 kHz", 8, {{"m_bE2DiffScan", 1}, {"m_fFrequency", 30000}}, {{"m_fFrequency", 25000}}, W({13})},
        {"CA 0.00255 s", 4, {{"m_fPulseWidth", 0.00255f}}, {{"m_fPulseWidth", 0.0025f}}, {}},
        {"CA 0.0123 s", 4, {{"m_fPulseWidth", 0.0123f}}, {{"m_fPulseWidth", 0.012f}}, {}},
        {"CA 150.7 s", 4, {{"m_fPulseWidth", 150.7f}}, {{"m_fPulseWidth", 150}}, {}},
        {"BE storage and preelectrolysis", 12, {{"m_fSampleInterval", 0.015f}, {"m_fPreelectrolysisTime", 2.5f}}, {{"m_fSampleInterval", 0.01f}, {"m_fPreelectrolysisTime", 2}}, {}},
        {"BE preelectrolysis 2.6", 12, {{"m_fPreelectrolysisTime", 2.6f}}, {{"m_fPreelectrolysisTime", 3}}, {}},
        {"i-t interval a tenth of the run", 11, {{"m_fRunTime", 10}, {"m_fSampleInterval", 2}}, {{"m_fSampleInterval", 1}}, {}},
        {"DPV width and sampling", 6, {{"m_fPulsePeriod", 0.2f}, {"m_fPulseWidth", 0.15f}, {"m_fSamplingWidth", 0.1f}}, {{"m_fPulseWidth", 0.1f}, {"m_fSamplingWidth", 0.05f}}, {}},
        {"SSF electrode 2 at 8 V/s", 27, {{"m_bE2On", 1}, {"m_fSweepScanRate[2]", 8}}, {{"m_fSweepScanRate[2]", 5}}, {}},
        {"SSTEP cycles within the data length", 31, {{"m_fStepTime[1]", 1}, {"m_fSweepScanRate[1]", 0.1f}, {"m_fStepTime[3]", 1}, {"m_fSweepScanRate[3]", 0.1f}, {"m_fNoOfCycles", 900}}, {{"m_fNoOfCycles", 500}}, {}, {.dataLength = 1000}},
    };
    // clang-format on
    ExpectChecks<CParam25D>(cases, Match::Float, nullptr, {.dataLength = 65536});
}

// Twelve 100 s steps at 1 ms: 1.2 million points within the 262120 the fast link buffers.
TEST(Param25DChecks, StepBudget) {
    struct Case {
        int baud, dataLength;
        float interval, want;
    };
    const Case cases[] = {{0, 524288, 0.001f, 0.008f}, {0, 131072, 0.005f, 0.01f}};
    for (const Case& c : cases) {
        ScriptedUi ui;
        g_iBaud = c.baud;
        g_nDataLength = c.dataLength;
        CParam25D p;
        p.m_iTechnique = 29;
        p.m_fNoOfCycles = 1;
        p.m_fSampleInterval = c.interval;
        for (int i = 0; i < 6; ++i) p.m_fStepTime[i] = p.m_fStepTime2[i] = 100;
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.m_fSampleInterval, c.want) << c.interval;
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{
                      "Too many data points. Automatically increase the sample interval."});
    }
    ResetGlobalsForTests();
}

TEST(Param25DChecks, WarningTable) {
    ScriptedUi ui;
    CParam25D p;
    for (int code : {5, 17, 0, 14, 24}) p.ShowWarning(code);
    EXPECT_EQ(ui.Texts(),
              (std::vector<std::string>{
                  "", "", "",
                  "Maximum 1000 Hz for two channel measurements. Automatically changed to 1000 Hz.",
                  "Minimum sample interval 0.001V, if automatic sensitivity or with auxiliary "
                  "singal recording."}));
    ASSERT_EQ(ui.boxes.size(), 5u);
    EXPECT_EQ(ui.boxes[0].caption, "Warning");
}

}  // namespace
