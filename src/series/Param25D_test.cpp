/*
 * Checks the 25D record from three sides: matching sensitivities to the list, passing values
 * through the technique dialogs, and correcting parameters in CheckParams. Most tests are tables
 * of cases handed to the shared Expect helpers, which compare fields by name, so a new case is
 * usually one more row. Dialog cases follow a record from its state before the dialog, through the
 * values shown and edited, to the state afterwards. The step budget test also depends on global
 * link settings, which it restores at the end.
 */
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
    // Values above the top, such as 0.5, settle on index 0. Zero, negative values and values below
    // the list leave both index and value alone. In technique 5 a start index of 10 to 13 stays
    // within the charge entries, so 3e-3 is capped at 1e-6 for index 10 and at 1e-9 for index 13.
    // Index 14, or index 12 in another technique, is matched against the ordinary decades.
    ExpectChannelSnaps<CParam25D>({{0, 4, 1e-6f, 3, 1e-6f},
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
                                  // No charge entries on the second channel.
                                  {{5, 10, 1e-6f, 3, 1e-6f}});
}

using Param25DTest = RecordTest<CParam25D>;

// Even without a dialog the index must be turned into a value: index 6 is six decades below 1e-3,
// hence 1e-9. The empty text list requires that no message appears.
TEST_F(Param25DTest, IdsWithoutADialogAreSilentAndStillCheck) {
    std::vector<DialogCase> cases;
    // The id -1 stands beside two positive ones so that a lookup by technique has to cope with a
    // negative number as well.
    for (int id : {14, 38, -1}) {
        cases.push_back({"no dialog", id, {{"m_iSensitivity", 6}}, {}, {}, {{"m_fSensitivity", 1e-9f}}, nullptr,
                         false, -1, std::vector<std::string>{}});
    }
    ExpectDialogs<CParam25D>(cases);
}

// Two flags are cleared before the dialog appears, on different grounds. Automatic sensitivity
// depends on scan rate divided by sample interval, with a limit that varies by technique and
// variant; auxiliary recording depends on the scan rate alone.
TEST_F(Param25DTest, FlagsAroundTheSweepDialogs) {
    // Both flags start ticked, so a shown value of 0 proves that preparing the dialog cleared it.
    const auto sweep = [](long long variant, float rate, float interval) {
        return std::vector<Field>{{"m_pVariant", double(variant)},
                                  {"m_fScanRate", rate},
                                  {"m_fSampleInterval", interval},
                                  {"m_bAutoSens", 1},
                                  {"m_bAuxiliarySignalRecording", 1}};
    };
    // As shown: automatic sensitivity, auxiliary recording.
    const auto shown = [](int autoSens, int aux) {
        return std::vector<Member>{{"m_bAutoSens", double(autoSens)}, {"m_bAuxiliarySignalRecording", double(aux)}};
    };
    // Rows read name, technique, record before, user edits, values shown, record after. Variant
    // numbers in the names count from 1, the field from 0. At ratio 8 only the second LSV variant
    // loses automatic sensitivity. The rate 0.2500005 lies past the CV limit but within the LSV
    // one, and its interval of 1 keeps the ratio down to 0.25, so only the auxiliary flag is put
    // to the test.
    const DialogCase cases[] = {
        {"CV ratio 100 clears auto-sens", 0, sweep(0, 0.1f, 0.001f), {}, shown(0, 1), {}},
        {"CV at 0.3 V/s also clears aux", 0, sweep(0, 0.3f, 0.001f), {}, shown(0, 0), {}},
        {"LSV variant 2 ratio 8", 1, sweep(1, 0.008f, 0.001f), {}, shown(0, 1), {}},
        {"LSV variant 1 ratio 8 keeps", 1, sweep(0, 0.008f, 0.001f), {}, shown(1, 1), {}},
        {"LSV variant 1 at 0.2500005 keeps aux", 1, sweep(0, 0.2500005f, 1), {}, shown(1, 1), {}},
        {"CV at 0.2500005 clears aux", 0, sweep(0, 0.2500005f, 1), {}, shown(1, 0), {}},
        // The second LSV layout keeps a user's tick: after the dialog the limit is 10.001.
        {"LSV second layout keeps a tick", 1, {{"m_pVariant", 1}, {"m_fScanRate", 0.008f}, {"m_bAutoSens", 1}},
         {{"m_bAutoSens", 1}}, {}, {{"m_bAutoSens", 1}}},
    };
    ExpectDialogs<CParam25D>(cases);
}

// Some corrections are made before the dialog opens and survive a cancel; the others wait for the
// user's confirmation.
TEST_F(Param25DTest, CancelKeepsOnlyTheAdjustmentsBeforeTheDialog) {
    // The cathodic current loses its sign before the dialog, so 0.001 remains after the cancel,
    // while the quiet time of 2.05 must come back unchanged. For CA, the 0.004 interval clears
    // auxiliary recording beforehand, and cancelling doesn't bring the flag back.
    const DialogCase cases[] = {
        {"PSA", 16, {{"m_fCathodicCurrent", -0.001f}, {"m_fQuietTime", 2.05f}}, {}, {},
         {{"m_fCathodicCurrent", 0.001f}, {"m_fQuietTime", 2.05f}}, nullptr, true},
        {"CA", 4, {{"m_fSampleInterval", 0.004f}, {"m_bAuxiliarySignalRecording", 1}}, {}, {},
         {{"m_bAuxiliarySignalRecording", 0}}, nullptr, true},
    };
    ExpectDialogs<CParam25D>(cases);
}

// Covers conversions between record and dialog: counts held as floats are cut to whole numbers,
// list positions are shifted, and sensitivity indexes become values.
TEST_F(Param25DTest, CountsScalesListsAndSecondSensitivity) {
    // CV cuts 2.9 segments to 2 and copies that into the cycle count. For i-t, the default scale
    // setting 3 is shown as list position 2, and choosing position 0 stores 1, so the record runs
    // one ahead of the list. The i-t interval is also kept in m_fSampleInterval2. Index 11 in CC
    // is a charge entry, giving 1e-7 where the plain decades would not.
    const DialogCase cases[] = {
        {"CV segments", 0, {{"m_fSweepSegments", 2.9f}}, {}, {{"m_iSweepSegments", 2}},
         {{"m_fSweepSegments", 2}, {"m_fNoOfCycles", 2}}},
        {"HMV", 13, {{"m_fFrequency", 3.7f}, {"m_fSweepSegments", 5}}, {}, {{"m_iSensitivityList", 0}},
         {{"m_fFrequency", 3}, {"m_fSweepSegments", 5}}},
        {"i-t", 11, {{"m_fSampleInterval", 0.02f}, {"m_fRunTime", 10}}, {{"m_iScalesDuringRun", 0}},
         {{"m_iScalesDuringRun", 2}},
         {{"m_iScalesDuringRun", 1}, {"m_fSampleInterval", 0.02f}, {"m_fSampleInterval2", 0.02f}}},
        // The potential gain rides in the second sensitivity index.
        {"ECN", 37, {{"m_iSensitivity2", 3}}, {}, {}, {{"m_fSensitivity2", 1e-6f}}},
        {"CC", 5, {}, {{"m_iSensitivity", 11}}, {}, {{"m_fSensitivity", 1e-7f}}},
        // A single-class technique ignores the variant.
        {"BE", 12, {{"m_pVariant", 1}}, {}, {}, {}, "CBe23C"},
        {"CA microsecond floor", 4, {}, {{"m_fSampleInterval", 5e-7}}, {}, {{"m_fSampleInterval", 1e-6f}}, nullptr,
         false, -1, std::vector<std::string>{"Minimum sample interval 1e-6 sec."}},
    };
    ExpectDialogs<CParam25D>(cases);
}

// Looks the expected texts up by code, in the order given. The worked cases therefore prove which
// warnings appear and in what sequence; the wording itself is pinned only where a test spells it
// out, as WarningTable does.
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
    // The twelve steps last 1200 s. Doubling 0.001 gives 600000 points at 0.002, 300000 at 0.004
    // and 150000 at 0.008, the first below 262120 although the data length would allow 524288. In
    // the second case the data length is the tighter limit: 240000 points at 0.005 exceed 131072,
    // and 120000 at 0.01 fit.
    const Case cases[] = {{0, 524288, 0.001f, 0.008f}, {0, 131072, 0.005f, 0.01f}};
    for (const Case& c : cases) {
        // A new script for each case keeps the message of the first case out of the second one's
        // list.
        ScriptedUi ui;
        // The budget is read from these globals during the check, so both have to be set before
        // CheckParams runs.
        g_iBaud = c.baud;
        g_nDataLength = c.dataLength;
        CParam25D p;
        p.m_iTechnique = 29;
        p.m_fNoOfCycles = 1;
        p.m_fSampleInterval = c.interval;
        // Both step tables count towards the total, six steps of 100 s in each.
        for (int i = 0; i < 6; ++i) p.m_fStepTime[i] = p.m_fStepTime2[i] = 100;
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.m_fSampleInterval, c.want) << c.interval;
        EXPECT_EQ(ui.Texts(),
                  std::vector<std::string>{
                      "Too many data points. Automatically increase the sample interval."});
    }
    // The link settings outlive this test, and later tests would otherwise run with the last
    // case's values. The loop uses EXPECT and not ASSERT, so a mismatch doesn't return early and
    // skip this line.
    ResetGlobalsForTests();
}

// Codes 5, 17 and 0 have no wording but still count as a box each, which is why five boxes are
// expected for two real messages.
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
    // Must stop the test on a mismatch, because the next line reads the first box and would index
    // an empty list.
    ASSERT_EQ(ui.boxes.size(), 5u);
    EXPECT_EQ(ui.boxes[0].caption, "Warning");
}

}  // namespace
