/*
 * Runs CParam26C through tables of cases in two stages: the dialog round trip and the checks on a
 * filled record. Dialog cases go through ExpectDialogs, which compares what the dialog opens with
 * and what the record holds after OK or Cancel, so hooks before and after the dialog can be told
 * apart. Check cases go through ExpectChecks, which compares the corrected fields and the warning
 * texts. The sensitivity snaps and the list of warning codes have tests of their own. Both
 * fixtures set the global data length and baud first, because some expected numbers follow from
 * them.
 */
#include "series/Param26C.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;

// Searches the table in order and returns the text of the first entry with this code, so expected
// warnings follow the table's wording. A code without an entry gives an empty string rather than a
// failure here; the last test is the one that lists the codes which must have text.
std::string W(int code) {
    for (const RecordWarning& w : SeriesText::kWarnings26C) {
        if (w.code == code) return w.text;
    }
    return "";
}

class Param26CTest : public RecordTest<CParam26C> {
protected:
    void SetUp() override {
        // The globals outlive a single test, so they are set again before each one, together with
        // a new script.
        script = RecordingScript();
        g_nDataLength = 131072;
        g_iBaud = 0;
    }
};

// ---- dispatch ----------------------------------------------------------------------------

std::string Invalid(int id) {
    // The whole message expected from InvalidTechnique, the handler the policy names for ids that
    // have no dispatch row.
    return "Invalid technique ID = " + std::to_string(id) +
           ".\n\nPlease report this error to the QEL developers.";
}

TEST_F(Param26CTest, ClassesDifferFromTheDRecordOnlyWhereTheSeriesDiffers) {
    // The variant picks between a row's two classes, while the probe techniques choose by model
    // through ProbeModel.
    const auto form = [](long long variant, int model) {
        return std::vector<Field>{{"m_pVariant", double(variant)}, {"m_iModel", double(model)}};
    };
    // Columns: name, technique id, record before, user's edits, members the dialog must open with,
    // record after, dialog class. IMP is asked for in its second form and STEP in its first,
    // though their rows set bothClasses and give one class for both; CV has a cls2 and so needs
    // both cases.
    const DialogCase cases[] = {
        {"CV", 0, form(0, 2600), {}, {}, {}, "CCv2600C"},
        {"CV second form", 0, form(1, 2600), {}, {}, {}, "CCv2602C"},
        {"IMP second form", 14, form(1, 2600), {}, {}, {}, "CImp22A"},
        {"STEP", 29, form(0, 2600), {}, {}, {}, "CStep23C"},
        {"CA second form", 4, form(1, 2600), {}, {}, {}, "CCa24C"},
        {"CPCS", 32, form(0, 2600), {}, {}, {}, "CCpcs26C"},
        {"SECM second form", 23, form(1, 2600), {}, {}, {}, "CSecm26C"},
        {"SECM 2620", 23, form(0, 2620), {}, {}, {}, "CSecm262C"},
        {"PSC 2610", 25, form(0, 2610), {}, {}, {}, "CPxc262C"},
        // An unknown probe model opens nothing and says nothing.
        {"SECM unknown model", 23, form(0, 2500), {}, {}, {}, nullptr, false, 0, std::vector<std::string>{}},
    };
    ExpectDialogs<CParam26C>(cases);
}

// The pulse and potential titrations are invalid here and still return 1; the index steps
// still run.
TEST_F(Param26CTest, PulseAndPotentialTitrationsAreInvalidHereAndStillReturnOne) {
    std::vector<DialogCase> cases;
    for (int id : {45, 46, 30}) {
        // Index 13 must still turn into 1e-7 in the record, which shows that the sensitivity step
        // does not depend on a dialog having opened.
        cases.push_back({"invalid", id, {{"m_iSensitivity", 13}}, {}, {}, {{"m_fSensitivity", 1e-7f}},
                         nullptr, false, 0, std::vector<std::string>{Invalid(id)}});
    }
    ExpectDialogs<CParam26C>(cases);
}

// 0.3 V/s: opens cleared, stays cleared. 0.25 V/s with 0.5 mV: the record takes 1 mV before
// the dialog, which still shows 0.5 mV; confirming 0.5 mV is raised again.
TEST_F(Param26CTest, AuxiliaryRecordingOfSweepsNeedsSlowScansAndMillivoltSampling) {
    // 0.25 lies just within the 0.2500001 limit, so the flag stays and the interval is raised
    // instead. CvFlags comes after the interval's move in the CV list: the dialog already holds
    // 0.0005 when the record gets 0.001. With the flag step first, the dialog would show 0.001.
    const std::vector<Field> slow{
        {"m_fScanRate", 0.25f}, {"m_fSampleInterval", 0.0005f}, {"m_bAuxiliarySignalRecording", 1}};
    // Cancel does not undo CvFlags, as it writes straight into the record. In the confirmed cases
    // the stored edits overwrite its result, so CvAfter has to apply the rule once more.
    const DialogCase cases[] = {
        {"fast", 0, {{"m_fScanRate", 0.3f}, {"m_bAuxiliarySignalRecording", 1}},
         {{"m_bAuxiliarySignalRecording", 1}}, {{"m_bAuxiliarySignalRecording", 0}},
         {{"m_bAuxiliarySignalRecording", 0}}},
        {"slow, Cancel", 0, slow, {}, {{"m_fSampleInterval", 0.0005f}, {"m_bAuxiliarySignalRecording", 1}},
         {{"m_fSampleInterval", 0.001f}}, nullptr, true},
        {"slow, 0.5 mV confirmed", 0, slow, {{"m_fSampleInterval", 0.0005}}, {},
         {{"m_fSampleInterval", 0.001f}, {"m_bAuxiliarySignalRecording", 1}}},
    };
    ExpectDialogs<CParam26C>(cases);
}

TEST_F(Param26CTest, AutomaticSensitivityAndSwapAroundTheSweepDialogs) {
    // The r in the case names is the scan rate over 0.001: 0.0101 gives 10.1, just past the 10.001
    // limit, and 0.01 gives 10, just within it.
    const auto sweep = [](bool second, float rate) {
        return std::vector<Field>{{"m_pVariant", double(second)}, {"m_fScanRate", rate}, {"m_bAutoSens", 1}};
    };
    // The user ticks the box again after it opened cleared, so the stored value tells whether the
    // rule also runs after the dialog.
    const std::vector<Member> ticked{{"m_bAutoSens", 1}};
    // CV applies the same limit before and after the dialog in both layouts. The second LSV layout
    // has the lower limit 5.001, so 8 opens cleared, but its LsvAfter leaves automatic sensitivity
    // alone and the tick is stored.
    const DialogCase cases[] = {
        {"CV r = 10.1: opens cleared, stays cleared", 0, sweep(false, 0.0101f), ticked, {{"m_bAutoSens", 0}},
         {{"m_bAutoSens", 0}}},
        {"CV second layout r = 10.1", 0, sweep(true, 0.0101f), ticked, {{"m_bAutoSens", 0}}, {{"m_bAutoSens", 0}}},
        {"CV r = 10: the box decides", 0, sweep(false, 0.01f), ticked, {{"m_bAutoSens", 1}}, {{"m_bAutoSens", 1}}},
        {"LSV second layout r = 8: opens cleared, a tick survives", 1, sweep(true, 0.008f), ticked,
         {{"m_bAutoSens", 0}}, {{"m_bAutoSens", 1}}},
        // The swap only keeps up to 25 V/s.
        {"CV swap at 30 V/s", 0, {{"m_pVariant", 1}, {"m_fScanRate", 30}}, {{"m_bSwapElectrode1And2", 1}}, {},
         {{"m_bSwapElectrode1And2", 0}}},
        {"LSV swap at 30 V/s", 1, {{"m_pVariant", 1}, {"m_fScanRate", 30}}, {{"m_bSwapElectrode1And2", 1}}, {},
         {{"m_bSwapElectrode1And2", 0}}},
    };
    ExpectDialogs<CParam26C>(cases);
}

// Below five milliseconds; below a microsecond: warning 26 and 1e-6.
TEST_F(Param26CTest, TimeTechniquesClearAuxiliaryRecordingBelowFiveMilliseconds) {
    // The record starts at 2 ms and the user confirms 3 ms, both under 5 ms. The flag is therefore
    // cleared once by the step in the move list and again by the after hook, which sees the newly
    // stored interval.
    const std::vector<Field> fine{{"m_fSampleInterval", 0.002f}, {"m_bAuxiliarySignalRecording", 1}};
    const std::vector<Member> ticked{{"m_bAuxiliarySignalRecording", 1}, {"m_fSampleInterval", 0.003}};
    const std::vector<Member> cleared{{"m_bAuxiliarySignalRecording", 0}};
    // For i-t the confirmed interval is expected in m_fSampleInterval2. In the floor case 5e-7
    // becomes 1e-6 through MinimumSampleInterval, which is hooked in before the store.
    const DialogCase cases[] = {
        {"CA", 4, fine, ticked, cleared, {{"m_bAuxiliarySignalRecording", 0}}, nullptr, false, -1,
         std::vector<std::string>{}},
        {"i-t", 11, fine, ticked, cleared, {{"m_bAuxiliarySignalRecording", 0}, {"m_fSampleInterval2", 0.003f}},
         nullptr, false, -1, std::vector<std::string>{}},
        {"CA floor", 4, {}, {{"m_fSampleInterval", 5e-7}}, {}, {{"m_fSampleInterval", 1e-6f}}, nullptr, false, -1,
         std::vector<std::string>{"Minimum sample interval 1e-6 sec."}},
    };
    ExpectDialogs<CParam26C>(cases);
}

TEST_F(Param26CTest, ChronopotentiometryAuxiliaryRadio) {
    // Starting state of the two flags that the dialog shows as one radio: 1 stands for the signal
    // flag, 2 for the current flag and 0 for neither.
    const auto in = [](float interval, int signal, int current) {
        return std::vector<Field>{{"m_fSampleInterval", interval},
                                  {"m_bAuxiliarySignalRecording", double(signal)},
                                  {"m_bAuxCurrentRecording", double(current)}};
    };
    const auto stored = [](int signal, int current) {
        return std::vector<Field>{{"m_bAuxiliarySignalRecording", double(signal)},
                                  {"m_bAuxCurrentRecording", double(current)}};
    };
    // CpAuxAfterRadio clears both flags unless the interval is above 0.0004999, so 0.2 ms drops
    // the choice and 1 ms keeps it. With both flags set the radio opens on 2, and storing a choice
    // of 1 must clear the current flag as well.
    const DialogCase cases[] = {
        {"Ext Voltage at 0.2 ms: both clear", 15, in(0.0002f, 0, 0), {{"m_iAuxRecording", 1}},
         {{"m_iAuxRecording", 0}}, stored(0, 0)},
        {"Current Control at 1 ms", 15, in(0.001f, 0, 0), {{"m_iAuxRecording", 2}}, {{"m_iAuxRecording", 0}},
         stored(0, 1)},
        {"both set: opens on Current Control", 15, in(0.001f, 1, 1), {{"m_iAuxRecording", 1}},
         {{"m_iAuxRecording", 2}}, stored(1, 0)},
        {"0.4 ms clears the signal flag before the dialog", 15, in(0.0004f, 1, 0), {{"m_iAuxRecording", 0}},
         {{"m_iAuxRecording", 0}}, stored(0, 0)},
    };
    ExpectDialogs<CParam26C>(cases);
}

TEST_F(Param26CTest, RulesBeforeTheDialogStayAfterCancel) {
    // After Cancel the after hooks have not run, so a changed field here comes from a before hook
    // or a step in the move list. That is why the SECM mode stays at button number 2:
    // ModeToThreeButtons has written it into the record, and ModeFromThreeButtons, which belongs
    // to the after stage, does not turn it back into 3.
    const DialogCase cases[] = {
        {"PSA current", 16, {{"m_fCathodicCurrent", -1e-6f}}, {}, {}, {{"m_fCathodicCurrent", 1e-6f}}, nullptr,
         true},
        // Impedance sits on the third of the 2600's three buttons.
        {"SECM impedance", 23, {{"m_iSecmMode", 3}}, {}, {{"m_iSecmMode", 2}}, {{"m_iSecmMode", 2}}, nullptr, true},
        {"PSC 2610", 25, {{"m_iModel", 2610}, {"m_fFrequency", 100}}, {}, {}, {{"m_fFrequency", 1000}}, nullptr,
         true},
        // One fast sweep: the auxiliary box opens cleared.
        {"SSF", 27, {{"m_fRunTime", 0.01f}, {"m_fSweepScanRate[3]", 0.3f}, {"m_bAuxiliarySignalRecording", 1}}, {},
         {{"m_bAuxRecOn", 0}}, {{"m_bAuxiliarySignalRecording", 0}}, nullptr, true},
    };
    ExpectDialogs<CParam26C>(cases);
}

TEST_F(Param26CTest, MovesOfThisSeries) {
    // The Z probe's row ties the dialog's m_fSampleInterval to the record's m_fSampleInterval2, so
    // the record's own m_fSampleInterval must keep 0.001. The last column of the 2620 case names
    // members that must not be moved at all, because OwnFieldsOnly drops moves whose record field
    // does not exist.
    const DialogCase cases[] = {
        {"the Z probe's interval is the second one", 42, {{"m_fSampleInterval2", 0.02f}},
         {{"m_fSampleInterval", 0.05}}, {{"m_fSampleInterval", 0.02f}},
         {{"m_fSampleInterval2", 0.05f}, {"m_fSampleInterval", 0.001f}}},
        {"no tilt ratios or reverse-scan speed on this series' 2610/2620 dialog", 23,
         {{"m_iModel", 2620}, {"m_fCathodicCurrent", 2e-9f}}, {}, {{"m_fConstantCurrent", 2e-9f}}, {}, nullptr,
         false, -1, {}, {"m_fXTiltRatio", "m_iImagingRevScanSpeed"}},
        {"the measurement mode radio carries the impedance mode", 14,
         {{"m_iImpedanceMode", 1}, {"m_iBiasDcCurrent", 2}}, {{"m_iMeasurementMode", 0}},
         {{"m_iMeasurementMode", 1}, {"m_iBiasDcCurrentDuringRun", 2}}, {{"m_iImpedanceMode", 0}}},
        {"segments 3.9 show as 3 and come back into both counts", 0, {{"m_fSweepSegments", 3.9f}}, {},
         {{"m_iSweepSegments", 3}}, {{"m_fSweepSegments", 3}, {"m_fNoOfCycles", 3}}},
    };
    ExpectDialogs<CParam26C>(cases);
}

TEST_F(Param26CTest, SensitivityIndexesAfterTheDialog) {
    const auto indexes = [](int index, int index2) {
        return std::vector<Field>{{"m_iSensitivity", double(index)}, {"m_iSensitivity2", double(index2)}};
    };
    const auto values = [](float value, float value2) {
        return std::vector<Field>{{"m_fSensitivity", value}, {"m_fSensitivity2", value2}};
    };
    // In these cases index 3 gives 1e-4, 4 gives 1e-5 and 13 gives 1e-7. An index the channel's
    // scale does not know leaves the value as it was, here 1e-6.
    const DialogCase cases[] = {
        // The second channel has no charge entries: 12 keeps 1e-6.
        {"13 and 12", 26, indexes(13, 12), {}, {}, values(1e-7f, 1e-6f)},
        {"off the scale: the value stays", 26, indexes(16, 3), {}, {}, values(1e-6f, 1e-4f)},
        {"4 and 4", 26, indexes(4, 4), {}, {}, values(1e-5f, 1e-5f)},
    };
    ExpectDialogs<CParam26C>(cases);
}

TEST(Param26CSnap, ValuesOntoTheTenthAmpDecades) {
    // Columns: technique id, index and value going in, index and value expected. Outside
    // chronocoulometry index 13 gives way to the value: 2e-6 goes up to the next decade, 1e-5 at
    // index 4. 1.0005e-6 is close enough to count as 1e-6, and a zero value leaves both untouched.
    ExpectChannelSnaps<CParam26C>(
        {{5, 13, 3e-3f, 13, 1e-7f},  // chronocoulometry keeps its charge index
         {4, 13, 2e-6f, 4, 1e-5f},
         {4, 0, 1.0005e-6f, 5, 1e-6f},
         {4, 7, 0, 7, 0}},
        // No charge entries on the second channel.
        {{5, 13, 2e-6f, 4, 1e-5f}});
}

// ---- checks ------------------------------------------------------------------------------

class Param26CChecks : public ::testing::Test {
protected:
    // Sets the same globals as the dialog fixture but no script, as the checks work on a filled
    // record alone.
    void SetUp() override {
        g_nDataLength = 131072;
        g_iBaud = 0;
    }
};

TEST_F(Param26CChecks, TwoChannelLimits) {
    // The cases reach the limits through different flags: 200 V/s drops to 100, 10 us rises to 20
    // us and 30000 Hz drops to 25000. The auxiliary case depends on order, since electrode 2 must
    // be switched off before the scan rate limit looks at it; otherwise 200 V/s would be lowered
    // with a warning.
    const CheckCase cases[] = {
        {"electrode 2 on at 200 V/s", 0, {{"m_bE2On", 1}, {"m_fScanRate", 200}}, {{"m_fScanRate", 100}}, {W(1)}, {}, 1},
        // The auxiliary channel switches electrode 2 off first: no warning.
        {"aux takes electrode 2", 0, {{"m_bE2Scan", 1}, {"m_bAuxiliarySignalRecording", 1}, {"m_fScanRate", 200}},
         {{"m_fScanRate", 200}, {"m_bE2Scan", 0}}, {}, {}, 0},
        {"i2 at 10 us", 11, {{"m_bI2On", 1}, {"m_fSampleInterval", 1e-5f}}, {{"m_fSampleInterval", 2e-5f}}, {W(12)},
         {}, 1},
        {"SWV differential scan", 8, {{"m_bE2DiffScan", 1}, {"m_fFrequency", 30000}}, {{"m_fFrequency", 25000}},
         {W(13)}, {}, 1},
    };
    ExpectChecks<CParam26C>(cases, Match::Exact);
}

TEST_F(Param26CChecks, SweepIntervalTakesTheLadderWithoutWarnings) {
    const auto sweep = [](float interval, int autoSens) {
        return std::vector<Field>{{"m_fSampleInterval", interval},
                                  {"m_bAutoSens", double(autoSens)},
                                  {"m_fHighE", 4},
                                  {"m_fLowE", -3}};
    };
    // 0.0003 goes up to 0.0005, and between 0.001 and 0.002 the cut lies just above 0.0015: that
    // value goes down and 0.00152 goes up. 4e-7 is left as it is. The last case repeats the first
    // with automatic sensitivity on and must give the same result.
    const CheckCase cases[] = {
        {"0.0003", 0, sweep(0.0003f, 0), {{"m_fSampleInterval", 0.0005f}}, {}},
        {"0.0015", 0, sweep(0.0015f, 0), {{"m_fSampleInterval", 0.001f}}, {}},
        {"0.00152", 0, sweep(0.00152f, 0), {{"m_fSampleInterval", 0.002f}}, {}},
        {"4e-7", 0, sweep(4e-7f, 0), {{"m_fSampleInterval", 4e-7f}}, {}},
        {"no automatic-sensitivity floor here", 0, sweep(0.0003f, 1), {{"m_fSampleInterval", 0.0005f}}, {}},
    };
    ExpectChecks<CParam26C>(cases, Match::Exact);
}

TEST_F(Param26CChecks, ImpedanceFrequenciesAndImpedanceTimeInterval) {
    // ImptInterval reads only element 5 of the averaged cycles, so the other elements can keep
    // their defaults.
    const auto impt = [](float frequency, float cycles, float interval) {
        return std::vector<Field>{
            {"m_fFrequency", frequency}, {"m_fAvrgCycles[5]", cycles}, {"m_fSampleInterval", interval}};
    };
    // The galvanostatic cap also moves the low frequency, from 500 to 100, a decade below the new
    // high one. For the intervals, 0.4 is added before the fraction is cut: 2.5 becomes 2.9 and
    // then 2, while 1.7 becomes 2.1 and also ends at 2. Zero frequency falls in the branch up to
    // 10 Hz, where the Usable test keeps it out of the division.
    const CheckCase cases[] = {
        {"galvanostatic tops at 1 kHz here", 14,
         {{"m_iImpedanceMode", 2}, {"m_fHighFrequency", 5000}, {"m_fLowFrequency", 500}},
         {{"m_fHighFrequency", 1000}, {"m_fLowFrequency", 100}}, {W(15)}},
        // Equal frequencies open a decade upwards; FT has no cap here.
        {"point", 14, {{"m_fHighFrequency", 200000}, {"m_fLowFrequency", 200000}},
         {{"m_fHighFrequency", 2000000}, {"m_fLowFrequency", 200000}}, {}},
        {"above 10 Hz at least 2 s", 17, impt(100, 10, 1), {{"m_fSampleInterval", 2}}, {}},
        {"then whole seconds with 0.4 slack", 17, impt(100, 10, 2.5f), {{"m_fSampleInterval", 2}}, {}},
        {"5 cycles at 2 Hz: 2.5 s -> 2", 17, impt(2, 5, 1), {{"m_fSampleInterval", 2}}, {}},
        {"3.5 s -> 3", 17, impt(2, 7, 1), {{"m_fSampleInterval", 3}}, {}},
        {"no frequency: no cycle time, the interval only rounds", 17, impt(0, 10, 1.7f),
         {{"m_fSampleInterval", 2}}, {}},
    };
    ExpectChecks<CParam26C>(cases, Match::Exact);
}

TEST_F(Param26CChecks, ProbeRules) {
    // The pulse durations stay at their defaults; ProbeSpeed acts only when both are zero or less.
    // The speed it limits is the increment distance over the increment time.
    const auto scan = [](float x, float incr, float time) {
        return std::vector<Field>{{"m_fXDistance", x}, {"m_fIncrDist", incr}, {"m_fIncrTime", time}};
    };
    // The time is doubled until the speed no longer exceeds 3000 um/s: 1 ms gives 10000, 2 ms
    // gives 5000 and 4 ms gives 2500. Doubling zero gives zero again, so that case must end
    // unchanged and without a warning.
    const CheckCase cases[] = {
        {"10 um per 1 ms is 10000 um/s: 4 ms", 23, scan(100, 10, 0.001f) + std::vector<Field>{{"m_fYDistance", 100}},
         {{"m_fIncrTime", 0.004f}}, {W(17)}},
        {"exactly 3000 um/s is allowed", 25, scan(10, 3, 0.001f), {{"m_fIncrTime", 0.001f}}, {}},
        {"a zero increment time cannot be doubled", 25, scan(10, 5, 0), {{"m_fIncrTime", 0}}, {}},
        // The 2620's Z scan: constant current or impedance become amperometry.
        {"2620 Z scan", 25, {{"m_iModel", 2620}, {"m_iScanDirection", 2}, {"m_fXDistance", 1}, {"m_iSecmMode", 4}},
         {{"m_iSecmMode", 0}}, {W(8)}},
    };
    ExpectChecks<CParam26C>(cases, Match::Exact);
    // Pins the first nine characters of text 17 exactly as the table spells them, so a change of
    // wording shows up here.
    EXPECT_EQ(W(17).substr(0, 9), "(Incrment");
}

TEST_F(Param26CChecks, StepBudgetAndSweepStepCycles) {
    // Twelve steps of 100 s make 1200 s. Three doublings take 1 ms to 8 ms, or 150,000 points; at
    // 4 ms it would still be 300,000. In the second case 131072 / 3 is 43690.67, cut to 43690
    // whole cycles, and the reduction raises no warning.
    const CheckCase cases[] = {
        {"1200 s at 1 ms is 1.2M points: doubled to 8 ms within the buffer", 29,
         Elements("m_fStepTime", 6, 100) + Elements("m_fStepTime2", 6, 100) +
             std::vector<Field>{{"m_fNoOfCycles", 1}, {"m_fSampleInterval", 0.001f}},
         {{"m_fSampleInterval", 0.008f}}, {W(20)}},
        {"two sampled sweeps: cycles within data length / (2 + 1)", 31,
         {{"m_fStepTime[1]", 1}, {"m_fStepTime[3]", 1}, {"m_fSweepScanRate[1]", 0.1f},
          {"m_fSweepScanRate[3]", 0.1f}, {"m_fNoOfCycles", 100000}},
         {{"m_fNoOfCycles", 43690}}, {}},
    };
    ExpectChecks<CParam26C>(cases, Match::Exact);
}

TEST(Param26CTexts, EveryRaisedCodeHasText) {
    // Codes 2, 4, 8, 15, 17 and 20 are set as .warning on steps of the pipeline, while 10, 11 and
    // 14 are written inside ProbeSecondChannel. The list is kept by hand, so a newly raised code
    // has to be added here to be covered.
    ExpectWarningTexts(SeriesText::kWarnings26C, {1, 2, 3, 4, 8, 10, 11, 12, 13, 14, 15, 17, 20, 26});
}

}  // namespace
