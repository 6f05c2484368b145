#include "series/Param27A.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"

namespace {

using Param27ATest = RecordTest<CParam27A>;

void Channels(CParam27A& p, int n) {
    for (int c = 0; c < 8; ++c) p.m_bChannelOn[c] = c < n;
}

TEST_F(Param27ATest, CvFinalERules) {
    struct Case {
        float segments, finalE;
        int finalOn;
        float segmentsAfter;
        int finalOnAfter;
    };
    const Case cases[] = {{2, 0.495f, 1, 1, 0}, {3, 0.495f, 1, 3, 1}, {1, 0.2f, 1, 1, 0}};
    for (const Case& c : cases) {
        CParam27A p;
        p.m_iTechnique = 0;
        p.m_fSegments = p.m_fSweepSegments = c.segments;
        p.m_fInitE = 0;
        p.m_fHighE = 0.5f;
        p.m_fLowE = -0.5f;
        p.m_fPolarity = 1;
        p.m_fFinalE = c.finalE;
        p.m_bFinalE = c.finalOn;
        p.CheckParams();
        EXPECT_EQ(p.m_fSweepSegments, c.segmentsAfter) << c.segments;
        EXPECT_EQ(p.m_bFinalE, c.finalOnAfter) << c.segments;
    }
    CParam27A p;
    p.m_iTechnique = 0;
    p.m_fLowE = p.m_fHighE = 0.2f;
    p.m_fInitE = 0.5f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.m_fHighE, 0.5f);
    EXPECT_FLOAT_EQ(p.m_fLowE, 0.2f);
    EXPECT_EQ(p.m_fPolarity, 0);

    CParam27A d;
    d.m_iTechnique = 6;
    d.m_fPulseWidth = 0.1f;
    d.m_fPulsePeriod = 0.15f;
    d.m_fSamplingWidth = 0.0167f;
    d.CheckParams();
    EXPECT_FLOAT_EQ(d.m_fPulsePeriod, 0.2f);
}

// The CA case end to end through the dialog and the check.
TEST_F(Param27ATest, CaThroughTheDialog) {
    CParam27A p;
    p.m_iTechnique = 4;
    Channels(p, 8);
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
    CParam27A p;
    EXPECT_EQ(p.m_bImpFt, 1);  // FT stays the first choice shown
    p.m_iTechnique = 41;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    // 400 is not a points-per-sine entry: no selection given, the field kept.
    EXPECT_EQ((CurrentRecordingScript().given[{"m_iDataPointsPerSine", 0}]), -1);
    EXPECT_EQ(p.m_fRunTime, 400);

    CParam27A q;
    q.m_iTechnique = 41;
    q.m_fTotalPoints = 32768;
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().set = {{{"m_iTotalDataPoints", 0}, 3}};
    EXPECT_EQ(q.EditTechniqueParams(), 1);
    EXPECT_EQ((CurrentRecordingScript().given[{"m_iTotalDataPoints", 0}]), 2);
    EXPECT_EQ(q.m_fTotalPoints, 65536);

    for (int id : {9, 10}) {
        CParam27A a;
        a.m_iTechnique = id;
        CurrentRecordingScript() = RecordingScript();
        EXPECT_EQ(a.EditTechniqueParams(), 1);
        EXPECT_EQ((CurrentRecordingScript().given[{"m_bSecondHarmonic", 0}]), id == 10 ? 1 : 0);
    }
    CParam27A w;
    w.ShowWarning(7);
    EXPECT_EQ(ui.boxes.back().text, "");
}

}  // namespace
