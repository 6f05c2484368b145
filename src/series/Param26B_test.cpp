/*
 * Pins down the record's behaviour with tables of worked cases. One group snaps sensitivities, one
 * runs the dialogs against a scripted user interface and compares what was shown with what was
 * stored, and one runs the checks alone and compares fields and warning texts. The kit's Expect
 * functions walk the tables, so a new case is usually just a new row. Techniques appear as bare id
 * numbers, such as 4 for CA and 25 for PSC.
 */
#include "series/Param26B.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;

// Each row gives technique, index and value before the snap, then index and value after it. The
// value decides, so index 4 with 6e-5 goes to 1e-4, while 5e-5 falls to 1e-5. Above the ladder the
// top entry is taken; 4e-13, below its end, is left alone together with its index. A charge index
// is the exception: for technique 5 index 12 stays and sets the value to 1e-8, but for technique 0
// the same index gives way to the value.
TEST(Param26B, SnapKeepsTheChargeEntriesOfChronocoulometryOnly) {
    ExpectChannelSnaps<CParam26B>({{0, 4, 6e-5f, 1, 1e-4f},
                                   {0, 4, 5e-5f, 2, 1e-5f},
                                   {0, 4, 0.01f, 0, 1e-3f},
                                   {0, 4, 4e-13f, 4, 4e-13f},
                                   {5, 12, 3e-3f, 12, 1e-8f},
                                   {5, 3, 2e-7f, 4, 1e-7f},
                                   {0, 12, 2e-7f, 4, 1e-7f}},
                                  // The second channel has no charge entries.
                                  {{5, 12, 2e-7f, 4, 1e-7f}});
}

using Param26BTest = RecordTest<CParam26B>;

TEST_F(Param26BTest, AuxiliaryFlagAroundTheTimeDialogs) {
    // Every case starts with the flag set in the record, so a 0 in the dialog proves that the hook
    // before it cleared the flag.
    const auto timed = [](float interval) {
        return std::vector<Field>{{"m_fSampleInterval", interval}, {"m_bAuxiliarySignalRecording", 1}};
    };
    // What the scripted user enters. Ticking the box again is what brings the hook after the
    // dialog into play.
    const std::vector<Member> ticked{{"m_bAuxiliarySignalRecording", 1}};
    // State the dialog opens with, as opposed to the next helper, which gives what the record
    // holds at the end.
    const auto shown = [](int v) { return std::vector<Member>{{"m_bAuxiliarySignalRecording", double(v)}}; };
    const auto stored = [](int v) { return std::vector<Field>{{"m_bAuxiliarySignalRecording", double(v)}}; };
    // Under 5 ms CA and i-t clear the flag on both sides of the dialog, so the user's tick is lost
    // as well; exactly 5 ms is enough to keep it. CP clears it only beforehand at this interval,
    // so the tick is stored. In the PSA case Cancel leaves the sign change made before the dialog
    // in place, while the quiet time of 2.05 stays unrounded.
    const DialogCase cases[] = {
        {"CA at 2 ms: cleared before and after", 4, timed(0.002f), ticked, shown(0), stored(0)},
        {"i-t at 2 ms", 11, timed(0.002f), ticked, shown(0), stored(0)},
        {"CA at 5 ms keeps the tick", 4, timed(0.005f), ticked, shown(1), stored(1)},
        {"CP at 0.49995 ms: cleared before, a tick survives", 15, timed(0.00049995f), ticked, shown(0), stored(1)},
        {"PSA Cancel keeps only the adjustments before the dialog", 16,
         {{"m_fCathodicCurrent", -1e-5f}, {"m_fQuietTime", 2.05f}}, {}, {},
         {{"m_fCathodicCurrent", 1e-5f}, {"m_fQuietTime", 2.05f}}, nullptr, true},
    };
    ExpectDialogs<CParam26B>(cases);
}

TEST_F(Param26BTest, StepCountsAndClassesByVariant) {
    // STEP shows that m_fStepE2 element 0 is the dialog's element 6, and that its cycle count goes
    // to m_fNoOfCycles while m_fSweepSegments keeps its 5. In the second sweep-step case the
    // dialog returns entry 0, for which the record has no equal, so index 3 and 1e-6 remain. Id 14
    // has no dialog but is still checked: index 12 yields 1e-8 on the first ladder, whereas the
    // second has no entry 12 and its 3e-6 stays.
    const DialogCase cases[] = {
        {"STEP", 29, {{"m_fSweepSegments", 5}, {"m_fStepE2[0]", 0.7f}}, {{"m_iNoOfCycles", 3}},
         {{"m_fStepE", 0.7f, 6}}, {{"m_fNoOfCycles", 3}, {"m_fSweepSegments", 5}}},
        {"CC second form", 5, {{"m_pVariant", 1}}, {}, {}, {}, "CCc26B"},
        {"SSF second form", 27, {{"m_pVariant", 1}}, {}, {}, {}, "CSsf"},
        // The second TPA form lists from 1e-3 A/V.
        {"TPA second form", 19, {{"m_pVariant", 1}}, {}, {{"m_iSensitivityList", 0}}, {}, "CTpa2602B"},
        {"sweep-step sensitivity through the shown list", 27, {{"m_iSensitivity", 3}}, {{"m_iSensitivity", 5}},
         {{"m_iSensitivity", 5}}, {{"m_iSensitivity", 3}, {"m_fSensitivity", 1e-6f}}},
        // 0.1 A/V is off this record's ladder.
        {"sweep-step sensitivity off the ladder", 27, {{"m_iSensitivity", 3}}, {{"m_iSensitivity", 0}}, {},
         {{"m_iSensitivity", 3}, {"m_fSensitivity", 1e-6f}}},
        {"an id without a dialog still checks", 14,
         {{"m_fLowFrequency", 5}, {"m_fHighFrequency", 5}, {"m_iSensitivity", 12}, {"m_iSensitivity2", 12},
          {"m_fSensitivity2", 3e-6f}},
         {}, {}, {{"m_fHighFrequency", 100}, {"m_fSensitivity", 1e-8f}, {"m_fSensitivity2", 3e-6f}}, nullptr, false,
         -1, std::vector<std::string>{"Invalid technique ID = 14.\n\nPlease report this error to the QEL developers."}},
    };
    ExpectDialogs<CParam26B>(cases);
}

// Takes the expected texts from the same table the record uses, so these cases test which warnings
// come and in what order, and survive a change of wording. The probe mode test below spells its
// texts out instead.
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

// Covers how the two probe checks depend on each other, which a test of either one alone would not
// show.
TEST(Param26BChecks, ProbeModesAndTheSecondChannel) {
    // In the first case the Z scan check sets mode 0 before the second-channel check runs, so
    // m_bI2On survives and only one text appears; in the reverse order it would be cleared with a
    // second warning. The other case uses 10 by 10 with an increment of 1, which leaves the
    // increment check nothing to warn about, so the potentiometric text stands alone.
    const CheckCase cases[] = {
        {"Z with constant current: amperometry, then i2 stays", 25,
         {{"m_fXDistance", 10}, {"m_iScanDirection", 2}, {"m_iSecmMode", 2}, {"m_bI2On", 1}},
         {{"m_iSecmMode", 0}, {"m_bI2On", 1}},
         {"No constant current mode for Z scan. Automatically changed to Amperometric mode."}},
        {"potentiometry with i2: both off, high resolution on", 23,
         {{"m_iSecmMode", 1}, {"m_bI2On", 1}, {"m_fIncrDist", 1}, {"m_fXDistance", 10}, {"m_fYDistance", 10}},
         {{"m_bI2On", 0}, {"m_bE2On", 0}, {"m_bHighResolutionADC", 1}},
         {"No 2nd channel available for potentiometric mode."}},
    };
    ExpectChecks<CParam26B>(cases, Match::Exact);
}

}  // namespace
