/*
 * Checks how the battery tester's record is edited, corrected and stored. A recording script plays
 * the dialog: it supplies the values a user would enter, notes the values the dialog was given,
 * and chooses whether it ends in OK or Cancel. The first two tests run whole edits and look at the
 * channel columns afterwards. The remaining ones feed tables of inputs and expected results to the
 * shared kit, covering the correction rules and the sensitivity scale. Running flags and the
 * script are global, so the fixture resets them around each test.
 */
#include "series/Param32.h"
#include "catalogue/TechniqueId.h"

#include <gtest/gtest.h>

#include <string>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "techniques/TechniqueName.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;

class Param32Test : public RecordTest<CParam32> {
protected:
    // The running flags and the script outlive a test. Without this reset, a channel marked as
    // running or a leftover tick would change which channels the next test stores into.
    void SetUp() override {
        ResetGlobalsForTests();
        CurrentRecordingScript() = RecordingScript();
    }
    void TearDown() override { ResetGlobalsForTests(); }
};

// A record whose column `ch` holds a recognisable older set.
void MarkColumn(CParam32& p, int ch) {
    // Values that differ from what the tests store, so both an overwrite and a column left alone
    // can be recognised.
    p.m_iChannelTechnique[ch] = 29;
    p.m_fChannelInitE[ch] = -0.5f;
    // Marks the last of the twelve steps. For channel 1 this is element 89, whereas a table laid
    // out channel by channel would use 12 * 1 + 11 = 23, so a mixed-up layout shows.
    p.m_fChannelStepTime[8 * 11 + ch] = 77;
    p.m_sChannelShortName[ch] = "old";
    p.m_sChannelText[ch] = "note";
}

TEST_F(Param32Test, TickedChannelsThatAreNotRunningReceiveTheSet) {
    CParam32 p;
    p.m_iCurrentChannel = 1;
    p.m_fInitE = 0.25f;
    p.m_fHighE = 1;
    p.m_fStepTime[11] = 9;
    for (int ch : {1, 4, 6}) MarkColumn(p, ch);
    // Index 4 is CH5, which is also ticked below, so the running flag alone must keep its old set.
    g_bChannelRunning[4] = 1;
    // CH2 and CH5 ticked; CH7 comes back with a value that is not a tick.
    CurrentRecordingScript().set = {{{"m_bApplyToChannel", 1}, 1},
                                    {{"m_bApplyToChannel", 4}, 1},
                                    {{"m_bApplyToChannel", 6}, 2}};
    // The edit returns 1 after OK and 0 after Cancel.
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ((CurrentRecordingScript().given[{"m_iCurrentChannel", 0}]), 1);

    // The expected names come from the technique table, so renaming a technique does not break
    // this test. The number has to be set before LoadNames, which looks the names up by it.
    CTechniqueName cv;
    cv.m_nTechnique = 0;
    cv.LoadNames();
    EXPECT_EQ(p.m_iChannelTechnique[1], 0);
    EXPECT_EQ(p.m_fChannelInitE[1], 0.25f);
    EXPECT_EQ(p.m_fChannelHighE[1], 1.0f);
    EXPECT_EQ(p.m_fChannelStepTime[8 * 11 + 1], 9.0f);
    EXPECT_EQ(p.m_sChannelShortName[1], cv.m_strShortName);
    EXPECT_EQ(p.m_sChannelLongName[1], cv.m_strLongName);
    // Without this, the comparison above would also pass if both names were empty.
    EXPECT_FALSE(p.m_sChannelShortName[1].empty());
    EXPECT_EQ(p.m_sChannelText[1], "");
    for (int ch : {4, 6}) {  // running, and not exactly ticked: untouched
        EXPECT_EQ(p.m_iChannelTechnique[ch], 29) << ch;
        EXPECT_EQ(p.m_fChannelInitE[ch], -0.5f) << ch;
        EXPECT_EQ(p.m_fChannelStepTime[8 * 11 + ch], 77.0f) << ch;
        EXPECT_EQ(p.m_sChannelShortName[ch], "old") << ch;
        EXPECT_EQ(p.m_sChannelText[ch], "note") << ch;
    }
}

TEST_F(Param32Test, CancelAndCurrentChannelsOutsideTheEight) {
    CParam32 p;
    MarkColumn(p, 0);
    CurrentRecordingScript().end = RecordingScript::End::Cancel;
    CurrentRecordingScript().set = {{{"m_bApplyToChannel", 0}, 1}};
    const CParam32 before = p;
    EXPECT_EQ(p.EditTechniqueParams(), 0);
    // The dump covers the numeric fields of the list. The strings live outside it, so the short
    // name is compared separately.
    EXPECT_EQ(DumpRecordFields(RefOf(p)), DumpRecordFields(RefOf(const_cast<CParam32&>(before))));
    EXPECT_EQ(p.m_sChannelShortName[0], "old");

    // The two values just outside 0 to 7. The dialog is given -1 for both, meaning no current
    // channel, and with nothing ticked no column is filled.
    for (int current : {-1, 8}) {
        CurrentRecordingScript() = RecordingScript();
        CParam32 q;
        q.m_iCurrentChannel = current;
        EXPECT_EQ(q.EditTechniqueParams(), 1) << current;
        EXPECT_EQ((CurrentRecordingScript().given[{"m_iCurrentChannel", 0}]), -1) << current;
        EXPECT_EQ(q.m_iCurrentChannel, current);  // the record keeps what the caller gave
        for (int ch = 0; ch < 8; ++ch) EXPECT_TRUE(q.m_sChannelShortName[ch].empty()) << ch;
    }

    // Without a dialog the check and the storing still run; no index becomes a value.
    const DialogCase cases[] = {
        {"CA without a dialog", 4, {{"m_iSensitivity", 1}, {"m_bAlsoApplyTo[3]", 1}}, {}, {},
         {{"m_fSensitivityValue", 1e-6f}, {"m_iChannelTechnique[3]", 4}}},
    };
    // Index 1 would mean 0.1 A/V, yet the value stays at its default of 1e-6, since turning an
    // index into a value is part of the dialog's work. Channel 3 is ticked and still receives
    // technique 4.
    ExpectDialogs<CParam32>(cases);
}

std::vector<std::string> W(std::initializer_list<int> codes) {
    return WarningTexts(SeriesText::kWarnings32, codes);
}

// The expected numbers follow from a 0.2 s time base. At 0.01 V/s a point every 0.2 s is 0.002 V,
// and an interval of 0.35 s is rounded to 0.4 s. A step must last at least five sample intervals,
// so 1.7 s at 0.4 s is raised to 5 * 0.4 = 2 s, while a zero interval imposes no minimum.
TEST_F(Param32Test, BatteryRules) {
    // Chronopotentiometry with time priority; the others with potential priority.
    const std::vector<Field> cp{{"m_iCurrentSwitchingPriority", 1}};
    // clang-format off
    const CheckCase cases[] = {
        {"CV 0.2 s per point",      0, {{"m_fScanRate", 0.01f}, {"m_fSampleInterval", 0.001f}, {"m_fHighE", 1}}, {{"m_fSampleInterval", 0.002f}}, {}},
        {"i-t onto 0.2 s",         11, {{"m_fSampleInterval", 0.35f}, {"m_fRunTime", 99.95f}}, {{"m_fSampleInterval", 0.4f}, {"m_fRunTime", 100}}, {}},
        {"i-t never 0",            11, {{"m_fSampleInterval", 0.05f}}, {{"m_fSampleInterval", 0.2f}}, {}},
        {"CP time priority",       15, cp + std::vector<Field>{{"m_fHighEHoldTime", 10}, {"m_fLowEHoldTime", 3}}, {{"m_fHighEHoldTime", 0}, {"m_fLowEHoldTime", 0}}, W({1})},
        {"CP potential priority",  43, {{"m_fHighEHoldTime", 10}}, {{"m_fHighEHoldTime", 10}}, {}},
        {"CP limits swapped",      15, cp + std::vector<Field>{{"m_fHighE", -1}, {"m_fLowE", 1}}, {{"m_fHighE", 1}, {"m_fLowE", -1}}, {}},
        {"STEP 1 s at 0.2 s",      29, {{"m_fSampleInterval", 0.2f}, {"m_fStepTime", 1}}, {{"m_fStepTime", 1}}, {}},
        {"STEP 1.7 s at 0.4 s",    29, {{"m_fSampleInterval", 0.4f}, {"m_fStepTime", 1.7f}}, {{"m_fStepTime", 2}}, W({3})},
        {"STEP zero interval",     29, {{"m_fSampleInterval", 0}, {"m_fStepTime", 1.7f}}, {{"m_fStepTime", 1.7f}}, {}},
        {"no window: from Init",    4, {{"m_fInitE", 0.5f}, {"m_fFinalE", -0.5f}}, {{"m_fHighE", 0.5f}, {"m_fLowE", -0.5f}, {"m_fInitialScanPolarity", 0}}, {}},
    };
    // clang-format on
    ExpectChecks<CParam32>(cases);

    // Three steps: too short, too few points, fine; one warning with the last code.
    const CheckCase steps[] = {
        {"three steps", 32, {{"m_fSampleInterval", 0.4f}, {"m_fStepTime[0]", 0.5f}, {"m_fStepTime[1]", 1.5f}, {"m_fStepTime[2]", 3}},
         {{"m_fStepTime[0]", 0}, {"m_fStepTime[1]", 2}, {"m_fStepTime[2]", 3}}, W({3})},
    };
    // The first step is cleared to 0, the second is raised from 1.5 s to 2 s, and the third
    // already exceeds 2 s.
    ExpectChecks<CParam32>(steps, Match::Exact);
}

TEST_F(Param32Test, SnapsToTheTesterScale) {
    using R = CParam32;
    // Starting from index 4, the cases cover a value between two decades, one in the wide gap
    // below 2.5, and one under the scale's end that changes nothing.
    const auto cases = {SnapCase{0, 4, 0.05f, 1, 0.1f}, SnapCase{0, 4, 0.2f, 0, 2.5f},
                        SnapCase{0, 4, 1e-9f, 4, 1e-9f}};
    ExpectChannelSnaps<R>(cases, cases, &R::m_fSensitivityValue, &R::m_fSensitivityValue2);
}

}  // namespace
