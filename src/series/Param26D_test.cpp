/*
 * Tests the dialogs, hooks, moves and checks of the 26 D record without a real user interface. The
 * dialog tests set record fields, let a scripted dialog return values, then compare what the
 * dialog was shown with what the record holds afterwards. The check tests mostly call CheckParams
 * directly and compare corrected fields and message boxes in order. Techniques appear as plain
 * numbers, so a renumbered id shows up here as a failure.
 */
#include "techniques/Param26DRecord.h"
#include "catalogue/TechniqueId.h"

#include <gtest/gtest.h>

#include <cmath>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;

using Param26DTest = RecordTest<CParam26D>;

std::string Invalid(int id) {
    return "Invalid technique ID = " + std::to_string(id) +
           ".\n\nPlease report this error to the QEL developers.";
}

// ---- dispatch ----------------------------------------------------------------------------

TEST_F(Param26DTest, AutomaticSensitivityFollowsThePointRateAroundTheSweepDialogs) {
    // The interval is fixed at 0.001, so the point rate is the scan rate times 1000: 0.0101 gives
    // 10.1 points per second and 0.008 gives 8.
    const auto sweep = [](bool second, float rate) {
        return std::vector<Field>{{"m_pVariant", second ? 1.0 : 0.0},
                                  {"m_fScanRate", rate},
                                  {"m_fSampleInterval", 0.001f},
                                  {"m_bAutoSens", 1}};
    };
    // The scripted user ticks the box in every case. A flag that ends at 0 was therefore cleared
    // by the hook after the dialog, not by the one before it.
    const std::vector<Member> ticked{{"m_bAutoSens", 1}};
    // A case lists its name, the technique, the fields set beforehand, the values the user enters,
    // what the dialog must have been shown and what the record must hold at the end. Class name
    // and cancel may follow.
    const DialogCase cases[] = {
        {"CV r = 10.1: opens cleared, stays cleared", 0, sweep(false, 0.0101f), ticked, {{"m_bAutoSens", 0}},
         {{"m_bAutoSens", 0}}},
        {"CV r = 10: the box decides", 0, sweep(false, 0.01f), ticked, {{"m_bAutoSens", 1}}, {{"m_bAutoSens", 1}}},
        {"LSV second layout r = 8: opens cleared, a tick survives", 1, sweep(true, 0.008f), ticked,
         {{"m_bAutoSens", 0}}, {{"m_bAutoSens", 1}}},
        {"LSV first layout r = 10.1: a tick is cleared again", 1, sweep(false, 0.0101f), ticked,
         {{"m_bAutoSens", 0}}, {{"m_bAutoSens", 0}}},
    };
    ExpectDialogs<CParam26D>(cases);
}

TEST_F(Param26DTest, SecondLayoutsMoveTheElectrode2BlockAndClearTheSwapAbove25) {
    // The user ticks the swap box at a scan rate of 30, above the limit of 25, so it must come
    // back as 0. The other values check the moves, above all that m_fStepE[1] appears as the
    // electrode 2 potential.
    const DialogCase cases[] = {
        {"second layout", 0,
         {{"m_pVariant", 1}, {"m_fScanRate", 30}, {"m_fStepE[1]", 0.3f}, {"m_iSensitivity2", 6}, {"m_bE2DiffScan", 1}},
         {{"m_bSwapElectrode1And2", 1}},
         {{"m_fE2Potential", 0.3f}, {"m_iE2Sensitivity", 6}, {"m_bE2DiffScan", 1}},
         {{"m_bSwapElectrode1And2", 0}}, "CCv2602D"},
        // The first layout gets no electrode 2 block.
        {"first layout", 0, {{"m_fStepE[1]", 0.3f}}, {}, {{"m_fE2Potential", 0}}, {}, "CCv2600d"},
    };
    ExpectDialogs<CParam26D>(cases);
}

// An unknown probe model opens nothing and says nothing.
TEST_F(Param26DTest, ClassesByVariantAndModel) {
    struct Case {
        int technique;
        long long variant;
        int model;
        const char* shown;
    };
    // Impedance is tried with variant 1 and still expects CImp26D, since its row has one class for
    // both layouts. The probe techniques ignore the variant and choose by model, so 2600 and 2620
    // expect different classes for technique 23. Model 2500 is the unknown one.
    const Case classes[] = {
        {4, 0, 2600, "CCa23C"},     {4, 1, 2600, "CCa24C"},    {11, 1, 2600, "CIt24C"},
        {14, 1, 2600, "CImp26D"},   {32, 0, 2600, "CCpcs26C"}, {23, 1, 2600, "CSecm26C"},
        {23, 0, 2620, "CSecm262C"}, {25, 0, 2610, "CPxc262C"}, {24, 0, 2600, "CPac26C"},
        {23, 0, 2500, ""},
    };
    std::vector<DialogCase> cases;
    for (const Case& c : classes) {
        DialogCase d{c.shown, c.technique, {{"m_pVariant", double(c.variant)}, {"m_iModel", double(c.model)}},
                     {}, {}, {}, c.shown};
        // An explicit empty list demands that no message box appeared, on top of no dialog being
        // opened.
        if (!*c.shown) d.boxes = std::vector<std::string>{};
        cases.push_back(d);
    }
    ExpectDialogs<CParam26D>(cases);
}

TEST_F(Param26DTest, RulesBeforeTheDialogStayAfterCancel) {
    // The final true cancels the dialog, so only the hook that runs before opening can have
    // changed the record. That is why the 2600 impedance case ends at mode 2: the hook that turns
    // 2 back into 3 runs only after OK. The 2610 case keeps mode 3 but has its frequency raised
    // from 100 to 1000.
    const DialogCase cases[] = {
        {"PSA current", 16, {{"m_fCathodicCurrent", -1e-6f}}, {}, {{"m_fStrippingCurrent", 1e-6f}},
         {{"m_fCathodicCurrent", 1e-6f}}, nullptr, true},
        // The 2600 dialog has three mode buttons: impedance shows on the third.
        {"SECM impedance", 23, {{"m_iSecmMode", 3}}, {}, {{"m_iSecmMode", 2}}, {{"m_iSecmMode", 2}}, nullptr, true},
        // The 2610/2620 dialogs show every mode.
        {"PSC 2610", 25, {{"m_iModel", 2610}, {"m_iSecmMode", 3}, {"m_fFrequency", 100}}, {}, {},
         {{"m_fFrequency", 1000}, {"m_iSecmMode", 3}}, nullptr, true},
    };
    ExpectDialogs<CParam26D>(cases);
}

TEST_F(Param26DTest, ListsRadiosAndBackOnlyFlags) {
    // An expected dialog value of -1 marks a member that no move or preset has written. The points
    // per decade case fixes the reversed storage: record entry 10 is shown at dialog entry 0, and
    // the 9 entered at dialog entry 6 ends in record entry 0.
    const DialogCase cases[] = {
        {"probe mode two comes back as impedance on the 2600", 23, {}, {{"m_iSecmMode", 2}}, {},
         {{"m_iSecmMode", 3}}},
        {"FT AC voltammetry: a value off the list leaves the dialog's preset", 41, {},
         {{"m_iTotalDataPoints", 2}}, {{"m_iTotalDataPoints", -1}}, {{"m_fCurrentTolerance", 32768}}},
        {"both auxiliary flags: Current Control wins and is the one kept", 15,
         {{"m_bAuxiliarySignalRecording", 1}, {"m_bAuxCurrentRecording", 1}}, {}, {{"m_iAuxRecording", 2}},
         {{"m_bAuxiliarySignalRecording", 0}, {"m_bAuxCurrentRecording", 1}}},
        {"the pattern flag only comes back", 34, {{"m_bCreateNewPattern", 1}}, {{"m_bCreateNewPattern", 0}},
         {{"m_bCreateNewPattern", -1}}, {{"m_bCreateNewPattern", 0}}},
        {"points per decade: band 1 is the record's last entry, band 7 its first", 14,
         {{"m_iPointsPerDecade[10]", 7}, {"m_iPointsPerDecade[0]", 3}, {"m_fAvrgCycles[6]", 4.95f}},
         {{"m_iPointsPerDecade", 9, 6}},
         {{"m_iPointsPerDecade", 7, 0}, {"m_iPointsPerDecade", 3, 6}, {"m_iCycles", 5, 0}},
         {{"m_iPointsPerDecade[0]", 9}}},
        {"the i-t interval goes into both interval fields", 11, {}, {{"m_fSampleInterval", 0.05}}, {},
         {{"m_fSampleInterval", 0.05f}, {"m_fSampleInterval2", 0.05f}}},
        {"triple pulse second layout shows the twelve-entry lists", 19, {{"m_pVariant", 1}}, {},
         {{"m_iSensitivityList", 1}}, {}},
        {"triple pulse first layout", 19, {}, {}, {{"m_iSensitivityList", -1}}, {}},
    };
    ExpectDialogs<CParam26D>(cases);
}

TEST_F(Param26DTest, SampleIntervalsBelowAMicrosecondAreRaisedWithWarning26) {
    // Techniques 4 and 11 are the two whose rows name MinimumSampleInterval as the rule before
    // storing.
    for (int technique : {4, 11}) {
        // A fresh box recorder and script for each technique, so boxes[0] below belongs to the
        // current run.
        ScriptedUi boxes;
        script = RecordingScript();
        CParam26D p;
        p.m_iTechnique = technique;
        // Half a microsecond, below the floor of 1e-6, so the value must be raised before it
        // reaches the record.
        Returns("m_fSampleInterval", 5e-7);
        ASSERT_EQ(p.EditTechniqueParams(), 1);
        EXPECT_EQ(p.m_fSampleInterval, 1e-6f) << technique;
        // Guards the index below. Only the first box is examined, so boxes from later checks do
        // not disturb this test.
        ASSERT_FALSE(boxes.boxes.empty());
        EXPECT_EQ(boxes.boxes[0].text, "Minimum sample interval 1e-6 sec.");
        EXPECT_EQ(boxes.boxes[0].caption, "Warning");
    }
}

TEST_F(Param26DTest, InvalidIdsShowTheMessageAndStillConvertAndCheck) {
    // Ids for which there is no dialog row, among them a gap in the numbering and a negative
    // value.
    for (int id : {30, 31, 35, 36, 43, 47, -1}) {
        ScriptedUi boxes;
        CParam26D p;
        p.m_iTechnique = id;
        // These two values prove that work goes on after the message. Index 13 must be converted
        // to a sensitivity of 1e-7, and 0.1236 must be rounded to 0.124 by the checks.
        p.m_iSensitivity = 13;
        p.m_fInitE = 0.1236f;
        EXPECT_EQ(p.EditTechniqueParams(), 1) << id;
        ASSERT_EQ(boxes.boxes.size(), 1u) << id;
        EXPECT_EQ(boxes.boxes[0].text, Invalid(id));
        EXPECT_EQ(boxes.boxes[0].type, MB_OK | MB_ICONWARNING) << id;  // the exclamation icon
        EXPECT_EQ(p.m_fSensitivity, 1e-7f) << id;
        EXPECT_FLOAT_EQ(p.m_fInitE, 0.124f) << id;
    }
    // The counterpart for a valid technique: index 16 lies beyond the sensitivity ladder, so the
    // conversion must leave the old value of 3e-6 in place.
    const DialogCase cases[] = {
        {"an index off the ladder keeps the value", 26, {{"m_iSensitivity", 16}, {"m_fSensitivity", 3e-6f}}, {},
         {}, {{"m_fSensitivity", 3e-6f}}},
    };
    ExpectDialogs<CParam26D>(cases);
}

TEST_F(Param26DTest, WarningTextsPerCode) {
    // Codes 0 and 28 lie outside the table. They must still open a box and beep, which the counts
    // of boxes and beeps below confirm.
    const std::pair<int, const char*> cases[] = {
        {15,
         "The max freq for galvanostatic impedance is 10000 Hz. Automatically changed to "
         "10000 Hz."},
        {19,
         "(Increment distance / increment time) should not exceed maximum motor moving speed "
         "(1500um/s). Automatically increase the increment time."},
        {27, "Only Piezo can be used for constant current mode. Amperometry mode will be used."},
        {0, ""},
        {28, ""},
    };
    CParam26D p;
    for (const auto& [code, text] : cases) p.ShowWarning(code);
    // Stops the test if a box is missing, so that the loop cannot read past the recorded ones.
    ASSERT_EQ(ui.boxes.size(), std::size(cases));
    for (size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(ui.boxes[k].text, cases[k].second) << cases[k].first;
        EXPECT_EQ(ui.boxes[k].caption, "Warning");
    }
    EXPECT_EQ(ui.beeps.size(), std::size(cases));
}

}  // namespace

// ---- checks ------------------------------------------------------------------------------

namespace {

class Param26DChecks : public ::testing::Test {
protected:
    // Some cases change global settings such as the data length or the text interval; without this
    // reset they would leak into other tests.
    void TearDown() override { ResetGlobalsForTests(); }
};

// {technique, fields set, settings} -> {fields expected, box texts in order}.
TEST_F(Param26DChecks, WorkedCases) {
    // The expected texts are written out here instead of being read from the warning table, so a
    // changed wording there makes a case fail.
    const std::string w15 =
        "The max freq for galvanostatic impedance is 10000 Hz. Automatically changed to 10000 Hz.";
    // Raised when the ladder and the window work together: 0.0003 V first becomes 0.0005 V, which
    // a window of 1 V accepts, but from 4 to -4 V the range is 8 V and the interval moves on to
    // 0.001 V.
    const std::string w22 =
        "When scan potential range exceeds 6.5535V, sample interval 0.0005V is not valid. It is "
        "adjusted to 0.001V";
    // Twelve steps of 100 s at 0.001 s make 1200000 points. Three doublings bring the interval to
    // 0.008 s and the count to 150000.
    const std::string w20 = "Too many data points. Automatically increase the sample interval.";
    const std::string w3 =
        "Minimum 2 points needed for Y direction.\nPlease readjust distance or increment.";
    const std::string w4 = "Distance can not be zero.\nPlease readjust distance.";
    // The case moves 10 um in 0.001 s, which is 10000 um/s. Doubling the time three times gives
    // 0.008 s and 1250 um/s.
    const std::string w19 =
        "(Increment distance / increment time) should not exceed maximum motor moving speed "
        "(1500um/s). Automatically increase the increment time.";
    // A run of 1000 s at 0.001 s needs 1000000 points but the case allows 524288. At 0.002 s it
    // needs 500000 and fits.
    const std::string longData = "Sample interval is adjusted due to long data length.";
    // Follows the long-data message in the 300 Hz case: the interval of 0.002 s samples at 500 Hz,
    // below the 600 Hz needed. At 100 Hz the same interval is enough and only the first message
    // appears.
    const std::string aliasing =
        "Sample frequency is less than twice of signal frequency. Aliasing will occur.";
    // clang-format off
    const CheckCase cases[] = {
        {"CV point window opens towards Init E", 0, {{"m_fHighE", 0.5f}, {"m_fLowE", 0.5f}, {"m_fInitE", 0}}, {{"m_fLowE", 0}, {"m_fHighE", 0.5f}, {"m_fInitialScanPolarity", 1}}, {}},
        {"CV inverted limits swap, polarity kept", 0, {{"m_fHighE", 0.2f}, {"m_fLowE", 0.8f}, {"m_fInitE", 0.5f}, {"m_fInitialScanPolarity", 0}}, {{"m_fHighE", 0.8f}, {"m_fLowE", 0.2f}, {"m_fInitialScanPolarity", 0}}, {}},
        {"CV final E on the last vertex drops a segment", 0, {{"m_fHighE", 1}, {"m_fLowE", 0}, {"m_fInitE", 0}, {"m_fInitialScanPolarity", 1}, {"m_fNoOfCycles", 2}, {"m_fSweepSegments", 2}, {"m_bEnableFinalE", 1}, {"m_fFinalE", 1}}, {{"m_fNoOfCycles", 1}, {"m_fSweepSegments", 1}, {"m_bEnableFinalE", 0}}, {}},
        {"LSV window from Init and Final", 1, {{"m_fInitE", 0.2f}, {"m_fFinalE", -0.3f}}, {{"m_fHighE", 0.2f}, {"m_fLowE", -0.3f}, {"m_fInitialScanPolarity", 0}}, {}},
        {"CV 0.0003 V onto the ladder", 0, {{"m_fSampleInterval", 0.0003f}, {"m_fScanRate", 0.0005f}, {"m_fHighE", 1}}, {{"m_fSampleInterval", 0.0005f}}, {}},
        {"CV 0.0005 V over an 8 V window", 0, {{"m_fSampleInterval", 0.0003f}, {"m_fScanRate", 0.0005f}, {"m_fHighE", 4}, {"m_fLowE", -4}}, {{"m_fSampleInterval", 0.001f}}, {w22}},
        {"CV 0.0015 V", 0, {{"m_fSampleInterval", 0.0015f}, {"m_fScanRate", 0.001f}, {"m_fHighE", 1}}, {{"m_fSampleInterval", 0.001f}}, {}},
        {"CV 0.00152 V", 0, {{"m_fSampleInterval", 0.00152f}, {"m_fScanRate", 0.001f}, {"m_fHighE", 1}}, {{"m_fSampleInterval", 0.002f}}, {}},
        {"CV swap of one electrode above 6.25 V/s", 0, {{"m_bSwapElectrode1And2", 1}, {"m_fScanRate", 7}, {"m_fHighE", 1}}, {{"m_bSwapElectrode1And2", 0}}, {"Electrode swap works if scan rate is less than 6.25V/s for single channel measurements."}},
        {"CA width chain", 4, {{"m_fPulseWidth", 0.00312f}}, {{"m_fPulseWidth", 0.003f}}, {}},
        {"CP aux clears the hold times", 15, {{"m_bAuxiliarySignalRecording", 1}}, {{"m_fStepTime[2]", 0}, {"m_fStepTime[3]", 0}, {"m_fStepTime[1]", 100}}, {}},
        {"IMP galvanostatic 100 kHz", 14, {{"m_iImpedanceMode", 2}, {"m_fHighFrequency", 100000}, {"m_fLowFrequency", 100000}}, {{"m_fHighFrequency", 10000}, {"m_fLowFrequency", 1000}}, {w15}},
        {"IMPT cycle time", 17, {{"m_fFrequency", 5}, {"m_fAvrgCycles[5]", 3}, {"m_fSampleInterval", 0.5f}}, {{"m_fSampleInterval", 1}}, {"Sample interval is adjusted to 1 sec."}},
        {"IMPT above 1000 Hz", 17, {{"m_fFrequency", 2000}, {"m_fSampleInterval", 0.5f}}, {{"m_fSampleInterval", 2}}, {"When frequency above 1000 Hz, minimum sample interval is 2 sec."}},
        {"SECM increment doubles, Y too short", 23, {{"m_fXDistance", 1000}, {"m_fYDistance", 0}, {"m_fIncrDist", 1}, {"m_fIncrTime", 1}}, {{"m_fIncrDist", 2}}, {w3}},
        {"PSC zero distance", 25, {{"m_fXDistance", 0}, {"m_fIncrDist", 1}, {"m_fIncrTime", 1}}, {{"m_fXDistance", 1}}, {w4}},
        {"PSC Z constant current on the 2620", 25, {{"m_fXDistance", 10}, {"m_iModel", 2620}, {"m_iScanDirection", 2}, {"m_iSecmMode", 4}, {"m_fIncrDist", 1}, {"m_fIncrTime", 1}}, {{"m_iSecmMode", 0}}, {"No constant current mode for Z scan. Automatically change to Amperometric mode."}},
        {"probe speed 1500 um/s", 23, {{"m_fXDistance", 100}, {"m_fYDistance", 100}, {"m_fIncrDist", 10}, {"m_fIncrTime", 0.001f}}, {{"m_fIncrTime", 0.008f}}, {w19}},
        {"STEP budget", 29, {{"m_fSampleInterval", 0.001f}, {"m_fNoOfCycles", 1}, {"m_fStepTime[0]", 100}, {"m_fStepTime[1]", 100}, {"m_fStepTime[2]", 100}, {"m_fStepTime[3]", 100}, {"m_fStepTime[4]", 100}, {"m_fStepTime[5]", 100}, {"m_fStepTime2[0]", 100}, {"m_fStepTime2[1]", 100}, {"m_fStepTime2[2]", 100}, {"m_fStepTime2[3]", 100}, {"m_fStepTime2[4]", 100}, {"m_fStepTime2[5]", 100}}, {{"m_fSampleInterval", 0.008f}}, {w20}},
        {"STEP budget off with text interval 2234", 29, {{"m_fSampleInterval", 0.001f}, {"m_fNoOfCycles", 1}}, {{"m_fSampleInterval", 0.001f}}, {}, {.textInterval = 2234}},
        {"PITT within 16 bits", 46, {{"m_fStepTime[0]", 10000}, {"m_fStepTime[1]", 100}, {"m_fSampleInterval", 0.1f}}, {{"m_fSampleInterval", 0.2f}, {"m_fStepTime[0]", 10000}, {"m_fStepTime[1]", 100}}, {}},
        {"ACTB long data length", 44, {{"m_fRunTime", 1000}, {"m_fSampleInterval", 0.001f}, {"m_fFrequency", 100}}, {{"m_fSampleInterval", 0.002f}}, {longData}, {.dataLength = 524288}},
        {"ACTB aliasing", 44, {{"m_fRunTime", 1000}, {"m_fSampleInterval", 0.001f}, {"m_fFrequency", 300}}, {{"m_fSampleInterval", 0.002f}}, {longData, aliasing}, {.dataLength = 524288}},
        {"SSTEP cycles within the data length", 31, {{"m_fStepTime[1]", 1}, {"m_fSweepScanRate[1]", 0.5f}, {"m_fStepTime[3]", 1}, {"m_fSweepScanRate[3]", 0.5f}, {"m_fNoOfCycles", 100000}}, {{"m_fNoOfCycles", 65536}}, {"Invalid technique ID = 31.\n\nPlease report this error to the QEL developers."}},
        // The loops end when a divisor is zero or a value is not finite: nothing changes.
        {"SECM zero increment", 23, {{"m_fXDistance", 1000}, {"m_fYDistance", 1000}, {"m_fIncrDist", 0}, {"m_fIncrTime", 1}}, {{"m_fIncrDist", 0}}, {}},
        {"probe zero increment time", 25, {{"m_fXDistance", 10}, {"m_fIncrDist", 10}, {"m_fIncrTime", 0}}, {{"m_fIncrTime", 0}}, {}},
        {"STEP zero interval", 29, {{"m_fSampleInterval", 0}, {"m_fNoOfCycles", 1}}, {{"m_fSampleInterval", 0}}, {}},
        {"STEP infinite step time", 29, {{"m_fSampleInterval", 0.01f}, {"m_fNoOfCycles", 1}, {"m_fStepTime[0]", INFINITY}}, {{"m_fSampleInterval", 0.01f}}, {}},
        {"PITT zero interval", 46, {{"m_fSampleInterval", 0}}, {{"m_fSampleInterval", 0}, {"m_fStepTime[0]", 100}}, {}},
        {"ACTB zero interval", 44, {{"m_fRunTime", 1000}, {"m_fSampleInterval", 0}, {"m_fFrequency", 0}}, {{"m_fSampleInterval", 0}}, {}},
        {"IMPT at 0 Hz", 17, {{"m_fFrequency", 0}, {"m_fSampleInterval", 0.5f}}, {{"m_fSampleInterval", 0.5f}}, {}},
    };
    // clang-format on
    // An id without a dialog still runs the checks.
    const auto run = [](CParam26D& p) {
        // The special step technique has no dialog here, so it can go through the whole dispatch
        // without a script. Its case expects the invalid-id message and also the cycle count cut
        // from 100000 to 65536, which shows that the checks ran after it.
        if (p.m_iTechnique == TechniqueId::SpecialStep) {
            p.EditTechniqueParams();
        } else {
            p.CheckParams();
        }
    };
    ExpectChecks<CParam26D>(cases, Match::Float, run, {131072, 0, 1});
}

// Every code the dispatch and the checks raise has its text.
TEST_F(Param26DChecks, RaisedCodesHaveTexts) {
    // Includes codes raised inside shared rules, such as 26 for the minimum sample interval. A
    // step that raises a new code needs its number added here, or a missing text would go
    // unnoticed.
    ExpectWarningTexts(SeriesText::kWarnings26D,
                       {18, 20, 19, 2, 3, 4, 8, 10, 11, 14, 15, 17, 21, 22, 23, 24, 26, 27});
}

}  // namespace
