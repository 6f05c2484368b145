/*
 * Checks the CParam25 record: which CV dialog its variant flag selects, how dialog values reach
 * the record, and how limits, rounding grids and the sensitivity list correct it. The first test
 * drives the dialog script by hand to see the class shown and the fields given; the others pass
 * tables of cases to the shared helpers.
 */
#include "series/Param25.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"
#include "series/testing/RecordingDialog.h"

namespace {

using namespace SeriesTestKit;

// Written out in full instead of being looked up by code, so a change of wording in the warning
// table fails the test.
const std::string kPulse = "Minimum 0.1 sec pulse width for two channel measurement.";
const std::string kFrequency = "Maximum 20 Hz for two channel measurement.";

using Param25Test = RecordTest<CParam25>;

// The same edit, switching electrode 2 on, is scripted for both variants. Only the second form has
// that box, so only there may the edit reach m_bElectrode2On.
TEST_F(Param25Test, TheVariantFlagAddsTheElectrode2Set) {
    for (int second : {0, 1}) {
        // Starts each pass with an empty script; fields given in one pass would otherwise still be
        // counted in the next.
        script = RecordingScript();
        CParam25 p;
        p.m_bSecondVariant = second;
        p.m_fStepE[1] = 0.2f;
        p.m_fSweepSegments = 2.9f;
        script.set.push_back({{"m_bE2On", 0}, 1});
        ASSERT_EQ(p.EditTechniqueParams(), 1);
        EXPECT_EQ(script.shownClass, second ? "CCv2502" : "CCv2500");
        EXPECT_EQ(script.given.count({"m_fE2Potential", 0}), size_t(second));
        EXPECT_EQ(p.m_bElectrode2On, second);
        EXPECT_EQ(p.m_fNumberOfCycles, 2.0f);  // count copy of the truncated segments
    }
    EXPECT_TRUE(ui.boxes.empty());
    const DialogCase cases[] = {
        // The i-t interval is kept twice; External Trigger Start moves.
        {"i-t", 11, {{"m_bExternalTriggerStart", 1}}, {{"m_fSampleInterval", 0.05}},
         {{"m_bExternalTriggerStart", 1}}, {{"m_fSampleInterval2", 0.05f}}, nullptr, false, -1,
         std::vector<std::string>{}},
        // No dialog for SCV: indexes still convert (23 is off the list) and the check runs.
        {"SCV", 2,
         {{"m_iSensitivity", 9}, {"m_iSensitivity2", 23}, {"m_fStepPeriod", 0.1f}, {"m_fSamplingWidth", 0.2f}}, {},
         {}, {{"m_fSensitivityValue", 1e-6f}, {"m_fSensitivityValue2", 1e-6f}, {"m_fSamplingWidth", 0.05f}},
         nullptr, false, 0, std::vector<std::string>{}},
    };
    ExpectDialogs<CParam25>(cases);
}

// The DPV row shows the order of steps: the width rises from 0.05 to 0.1 first, and the sampling
// width is then cut to half of the new width, 0.05. Half of the old width would have been 0.025.
TEST(Param25Checks, TwoChannelLimits) {
    const CheckCase cases[] = {
        // Electrode 2 on: 0.1 s pulses in 0.2 s periods, sampling halved after.
        {"DPV two channels", 6,
         {{"m_bElectrode2On", 1}, {"m_fPulseWidth", 0.05f}, {"m_fStepPeriod", 0.15f}, {"m_fSamplingWidth", 0.1f}},
         {{"m_fPulseWidth", 0.1f}, {"m_fStepPeriod", 0.2f}, {"m_fSamplingWidth", 0.05f}}, {kPulse}, {}, 1},
        // Both Electrode 2 flags off: no limit, no warning.
        {"DPV one channel", 6, {{"m_fPulseWidth", 0.05f}, {"m_fStepPeriod", 0.15f}}, {{"m_fPulseWidth", 0.05f}}, {},
         {}, 0},
        {"SWV two channels", 8, {{"m_bElectrode2Scan", 1}, {"m_fFrequency", 100}}, {{"m_fFrequency", 20}},
         {kFrequency}, {}, 1},
    };
    ExpectChecks<CParam25>(cases, Match::Exact);
}

TEST(Param25Checks, GridsOfThisSeries) {
    const GridCase grids[] = {
        {"TPA increment keeps its sign", 19, "m_fIncrE", {{-0.0024f, -0.002f}, {0.0026f, 0.002f}}},
        {"BE storage interval onto 0.1 s", 12, "m_fSampleInterval", {{0.26f, 0.3f}, {0.25f, 0.2f}}},
        {"CV interval onto 1 mV", 0, "m_fSampleInterval", {{0.0026f, 0.003f}}},
        {"PSA interval below the grid keeps one step", 16, "m_fSampleInterval", {{0.0003f, 0.001f}}},
        {"CA width chain", 4, "m_fPulseWidth", {{0.0374f, 0.037f}}},
        // The six step potentials go onto 1 mV too.
        {"step potential", 0, "m_fStepE[5]", {{0.1236f, 0.124f}}},
    };
    ExpectGrids<CParam25>(grids);
}

TEST(Param25Snap, OneTwoFiveList) {
    // From the default index 4 and technique 0.
    using R = CParam25;
    // Three entries per decade starting at 1e-3 put 5e-6 at index 7 and 5e-11 at index 22, the
    // smallest value matched here. 1e-11 falls below the list and, like zero, leaves index and
    // value as they were.
    ExpectSnaps<R>({{0, 4, 3e-6f, 7, 5e-6f},
                    {0, 4, 1e-3f, 0, 1e-3f},
                    {0, 4, 5.0005e-4f, 1, 5e-4f},
                    {0, 4, 3e-11f, 22, 5e-11f},
                    {0, 4, 1e-11f, 4, 1e-11f},
                    {0, 4, 0, 4, 0}},
                   &R::m_iSensitivity2, &R::m_fSensitivityValue2, &R::SnapSecondSensitivity);
}

}  // namespace
