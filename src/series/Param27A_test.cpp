/*
 * Runs CParam27A records through their checks and through scripted technique dialogs, then
 * compares the resulting fields and messages. Table cases give a technique number, the fields set
 * beforehand and the fields expected. The CA test instead calls EditTechniqueParams itself, so
 * dialog entries and checks act on the same record.
 */
#include "series/Param27A.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;
using Param27ATest = RecordTest<CParam27A>;

TEST_F(Param27ATest, CvFinalERules) {
    const auto cv = [](float segments, float finalE, int finalOn) {
        return std::vector<Field>{{"m_fSegments", segments}, {"m_fSweepSegments", segments},
                                  {"m_fInitE", 0},           {"m_fHighE", 0.5f},
                                  {"m_fLowE", -0.5f},        {"m_fPolarity", 1},
                                  {"m_fFinalE", finalE},     {"m_bFinalE", double(finalOn)}};
    };
    const auto after = [](float segments, int finalOn) {
        return std::vector<Field>{{"m_fSweepSegments", segments}, {"m_bFinalE", double(finalOn)}};
    };
    // Final E 0.495 lies 5 mV from the high limit 0.5. Two segments are expected to shrink to one
    // with the switch off, while three keep both.
    const CheckCase exact[] = {
        {"two segments, final E at the end", 0, cv(2, 0.495f, 1), after(1, 0), {}},
        {"three segments", 0, cv(3, 0.495f, 1), after(3, 1), {}},
        {"one segment", 0, cv(1, 0.2f, 1), after(1, 0), {}},
    };
    ExpectChecks<CParam27A>(exact, Match::Exact);
    // Init 0.5 above a window collapsed at 0.2 becomes the high limit. The DPV period grows to
    // twice the width: 2 x 0.1 = 0.2.
    const CheckCase cases[] = {
        {"flat window below init", 0, {{"m_fLowE", 0.2f}, {"m_fHighE", 0.2f}, {"m_fInitE", 0.5f}},
         {{"m_fHighE", 0.5f}, {"m_fLowE", 0.2f}, {"m_fPolarity", 0}}, {}},
        {"DPV period", 6, {{"m_fPulseWidth", 0.1f}, {"m_fPulsePeriod", 0.15f}, {"m_fSamplingWidth", 0.0167f}},
         {{"m_fPulsePeriod", 0.2f}}, {}},
    };
    ExpectChecks<CParam27A>(cases);
}

// The CA case end to end through the dialog and the check.
TEST_F(Param27ATest, CaThroughTheDialog) {
    CParam27A p;
    p.m_iTechnique = 4;
    for (int c = 0; c < 8; ++c) p.m_bChannelOn[c] = 1;
    // The entered width holds ten points at the entered interval. It is too short only once the
    // interval has been raised to 0.0001: 10 x 0.0001 = 0.001. The width check therefore has to
    // see the corrected interval.
    CurrentRecordingScript().set = {{{"m_fSampleInterval", 0}, 5e-5},
                                    {{"m_fPulseWidth", 0}, 0.0005}};
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_FLOAT_EQ(p.m_fSampleInterval, 0.0001f);
    EXPECT_FLOAT_EQ(p.m_fPulseWidth, 0.001f);
    EXPECT_EQ(ui.Texts(), (std::vector<std::string>{
                              "Sampling interval readjusted for multichannel measurements.",
                              "CA pulse width readjusted for minimum 10 point."}));
    EXPECT_EQ(ui.beeps.size(), 2u);
}

TEST_F(Param27ATest, ListsPresetsAndDefaults) {
    EXPECT_EQ(CParam27A().m_bImpFt, 1);  // FT stays the first choice shown
    // List index 2 is shown for 32768 total points, and choosing index 3 stores 65536.
    const DialogCase cases[] = {
        // 400 is not a points-per-sine entry: no selection given, the field kept.
        {"FTACV points per sine", 41, {}, {}, {{"m_iDataPointsPerSine", -1}}, {{"m_fRunTime", 400}}},
        {"FTACV total points", 41, {{"m_fTotalPoints", 32768}}, {{"m_iTotalDataPoints", 3}},
         {{"m_iTotalDataPoints", 2}}, {{"m_fTotalPoints", 65536}}},
        {"ACV", 9, {}, {}, {{"m_bSecondHarmonic", 0}}, {}},
        {"SHACV", 10, {}, {}, {{"m_bSecondHarmonic", 1}}, {}},
    };
    ExpectDialogs<CParam27A>(cases);
    ExpectEmptyWarning<CParam27A>(7);
}

}  // namespace
