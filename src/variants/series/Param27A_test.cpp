/*
 * Checks how CParam27A corrects measurement settings and which warnings it raises on the way. Some
 * tests fill a record by hand and call CheckParams; others go through EditTechniqueParams, where a
 * recording script plays the user, keeps what the dialog was given and feeds values back.
 * Corrected fields are then compared with worked numbers, and warnings with the texts of
 * SeriesText::kWarnings27A. The script is shared state, so a test that opens a second dialog
 * resets it first.
 */
#include "variants/series/Param27A.h"

#include <gtest/gtest.h>

#include "platform/ScriptedUi.h"
#include "variants/series/SeriesRecordTexts.h"
#include "variants/series/testing/RecordingDialog.h"

namespace {

// GoogleTest builds a new fixture for each test, so message boxes and dialog policy start fresh;
// ui is declared first and therefore outlives dialogs.
class Param27ATest : public ::testing::Test {
protected:
    ScriptedUi ui;
    RecordingDialogs dialogs{CParam27A::Policy()};
};

// Writes all eight flags, so the record's defaults don't matter: n = 3 turns on channels 0 to 2
// and turns off 3 to 7.
void Channels(CParam27A& p, int n) {
    for (int c = 0; c < 8; ++c) p.m_bChannelOn[c] = c < n;
}

// The worked cases of the checks: {technique, channels, option level, fields} -> {fields,
// warning codes in order}.
TEST_F(Param27ATest, MultichannelAndOptionRules) {
    struct Case {
        const char* what;
        int technique, channels, level;
        float rate, interval, width, frequency;
        float rateAfter, intervalAfter, widthAfter, frequencyAfter;
        std::vector<int> codes;
    };
    // Several limits shrink with the channel count: SWV on 4 channels ends at 6250, which is 25000
    // / 4, and ACV on 2 at 1250, which is 2500 / 2. In the 8-channel CA row the interval rises to
    // 0.0001 first, and the width then becomes ten of those, 0.001, hence the code order 1, 4.
    const Case cases[] = {
        {"CV 3ch 50", 0, 3, 2, 50, 0.001f, 0.25f, 100, 25, 0.001f, 0.25f, 100, {0}},
        {"CV 3ch 25", 0, 3, 2, 25, 0.001f, 0.25f, 100, 25, 0.001f, 0.25f, 100, {}},
        {"CA 8ch", 4, 8, 2, 0.1f, 5e-5f, 0.0005f, 100, 0.1f, 0.0001f, 0.001f, 100, {1, 4}},
        {"CC 2ch", 5, 2, 2, 0.1f, 0.001f, 0.05f, 100, 0.1f, 0.001f, 0.1f, 100, {5}},
        {"SWV 4ch", 8, 4, 2, 0.1f, 0.001f, 0.25f, 10000, 0.1f, 0.001f, 0.25f, 6250, {3}},
        {"ACV 2ch", 9, 2, 2, 0.1f, 0.001f, 0.25f, 2000, 0.1f, 0.001f, 0.25f, 1250, {3}},
        {"SHACV 2ch", 10, 2, 2, 0.1f, 0.001f, 0.25f, 2000, 0.1f, 0.001f, 0.25f, 625, {3}},
        {"ACV level 1", 9, 2, 1, 0.1f, 0.001f, 0.25f, 1500, 0.1f, 0.001f, 0.25f, 1000, {3}},
        {"FTACV 1ch", 41, 1, 2, 0.1f, 0.001f, 0.25f, 300, 0.1f, 0.001f, 0.25f, 276, {13}},
        {"FTACV 8ch", 41, 8, 2, 0.1f, 0.001f, 0.25f, 40, 0.1f, 0.001f, 0.25f, 34, {13}},
        {"SHACV 6000", 10, 1, 2, 0.1f, 0.001f, 0.25f, 6000, 0.1f, 0.001f, 0.25f, 5000, {11}},
        {"CV level 1", 0, 1, 1, 20000, 0.001f, 0.25f, 100, 10000, 0.001f, 0.25f, 100, {10}},
        {"CV level 2", 0, 1, 2, 20000, 0.001f, 0.25f, 100, 20000, 0.001f, 0.25f, 100, {}},
        {"CA level 0", 4, 1, 0, 0.1f, 1e-6f, 0.25f, 100, 0.1f, 2e-6f, 0.25f, 100, {12}},
        {"ACV f=0", 9, 2, 2, 0.1f, 0.001f, 0.25f, 0, 0.1f, 0.001f, 0.25f, 0, {}},
    };
    const auto texts = [](const std::vector<int>& codes) {
        std::vector<std::string> out;
        for (int c : codes) {
            for (const RecordWarning& w : SeriesText::kWarnings27A) {
                if (w.code == c) out.push_back(w.text);
            }
        }
        return out;
    };
    for (const Case& c : cases) {
        // A box per case, so the texts compared below belong to this row alone.
        ScriptedUi box;
        CParam27A p;
        p.m_iTechnique = c.technique;
        Channels(p, c.channels);
        p.m_iOptionLevel = c.level;
        p.m_fScanRate = c.rate;
        p.m_fSampleInterval = c.interval;
        p.m_fPulseWidth = c.width;
        p.m_fFrequency = c.frequency;
        p.m_fHighE = 1;
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.m_fScanRate, c.rateAfter) << c.what;
        EXPECT_FLOAT_EQ(p.m_fFrequency, c.frequencyAfter) << c.what;
        // For other techniques the interval and width columns are not compared.
        if (c.technique == 4 || c.technique == 5) {  // the interval and width rules
            EXPECT_FLOAT_EQ(p.m_fSampleInterval, c.intervalAfter) << c.what;
            EXPECT_FLOAT_EQ(p.m_fPulseWidth, c.widthAfter) << c.what;
        }
        EXPECT_EQ(box.Texts(), texts(c.codes)) << c.what;
    }
}

TEST_F(Param27ATest, CvFinalERules) {
    struct Case {
        float segments, finalE;
        int finalOn;
        float segmentsAfter;
        int finalOnAfter;
    };
    // Final E 0.495 lies 5 mV below High E 0.5. Two segments are expected to shrink to one with
    // Final E switched off, while three keep both; a single segment also loses the switch.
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
    // Init E 0.5 lies outside the empty window at 0.2, so the window must grow up to it; starting
    // at the top, the scan can only go down, hence polarity 0.
    CParam27A p;
    p.m_iTechnique = 0;
    p.m_fLowE = p.m_fHighE = 0.2f;
    p.m_fInitE = 0.5f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.m_fHighE, 0.5f);
    EXPECT_FLOAT_EQ(p.m_fLowE, 0.2f);
    EXPECT_EQ(p.m_fPolarity, 0);

    // A DPV period of 0.15 is too short for a 0.1 pulse and must become twice the width.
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
    // Nothing here sets the field, so 400 is the constructor's value and must survive the -1
    // selection.
    EXPECT_EQ(p.m_fRunTime, 400);

    CParam27A q;
    q.m_iTechnique = 41;
    q.m_fTotalPoints = 32768;
    // Reset before setting, or values scripted and recorded for the previous dialog would remain.
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().set = {{{"m_iTotalDataPoints", 0}, 3}};
    EXPECT_EQ(q.EditTechniqueParams(), 1);
    // Entry 2 stands for 32768 and entry 3 for 65536, so the choice of 3 doubles the field.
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
