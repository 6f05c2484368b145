/*
 * Checks the CParam28B rules through the shared series test kit: check cases run the record's
 * pipeline, a scripted dialog exercises the store path, and snap cases try the twelve-entry scale.
 * Expected messages are looked up by code in the same text list the record uses.
 */
#include "series/Param28B.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;
using Param28BTest = RecordGlobalsTest<CParam28B>;

std::vector<std::string> W(std::initializer_list<int> codes) {
    return WarningTexts(SeriesText::kWarnings28B, codes);
}

TEST_F(Param28BTest, CvFinalEAndSweepIntervalWarnings) {
    // The sweep starts at the low limit and turns at 0.5, so a final potential of 0.5 leaves the
    // second segment no length. That segment and the final-E flag are then dropped.
    const auto finalE = [](float e) {
        return std::vector<Field>{{"m_fInitE", -0.5f}, {"m_fLowE", -0.5f},       {"m_fHighE", 0.5f},
                                  {"m_fSegments", 2},  {"m_fSweepSegments", 2}, {"m_bFinalE", 1},
                                  {"m_fFinalE", e}};
    };
    const CheckCase finals[] = {
        {"final E on the last vertex", 0, finalE(0.5f), {{"m_fSweepSegments", 1}, {"m_bFinalE", 0}}, {}},
        {"final E short of it", 0, finalE(0.48f), {{"m_fSweepSegments", 2}, {"m_bFinalE", 1}}, {}},
    };
    ExpectChecks<CParam28B>(finals, Match::Exact);

    // Each case trips one rule. The wide-window cases scan slowly, at 0.0005, so that the
    // fast-scan rule stays quiet.
    const auto sweep = [](float interval, float rate, float high, int autoSens) {
        return std::vector<Field>{{"m_fSampleInterval", interval},
                                  {"m_fScanRate", rate},
                                  {"m_fHighE", high},
                                  {"m_bAutoSens", double(autoSens)}};
    };
    const CheckCase cases[] = {
        {"auto sens", 0, sweep(0.0004f, 0.1f, 1, 1), {{"m_fSampleInterval", 0.001f}}, W({24}), {}, 1},
        {"wide window", 0, sweep(0.0004f, 0.0005f, 8, 0), {{"m_fSampleInterval", 0.001f}}, W({22}), {}, 1},
        {"wide window, fine", 0, sweep(0.0001f, 0.0005f, 8, 0), {{"m_fSampleInterval", 0.0002f}}, W({23}), {}, 1},
        {"fast scan", 0, sweep(0.0004f, 0.1f, 1, 0), {{"m_fSampleInterval", 0.001f}}, W({21}), {}, 1},
    };
    ExpectChecks<CParam28B>(cases);
}

TEST_F(Param28BTest, CaDialogIntervalFloor) {
    CParam28B p;
    p.m_iTechnique = 4;
    // The scripted entry of 5e-7 lies below the floor, so the record must end with 1e-6 after one
    // message.
    CurrentRecordingScript().set = {{{"m_fSampleInterval", 0}, 5e-7}};
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_FLOAT_EQ(p.m_fSampleInterval, 1e-6f);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Minimum sample interval 1e-6 sec."});
    // Confirms that the row's list selector reached the dialog.
    EXPECT_EQ((CurrentRecordingScript().given[{"m_iSensitivityList", 0}]), 2);
}

TEST_F(Param28BTest, SnapsAndEmptyWarning) {
    using R = CParam28B;
    // All cases start at index 4. The value 5e-14 is out of reach and must keep both index and
    // value.
    ExpectSnaps<R>({{0, 4, 0.005f, 1, 0.01f},
                    {0, 4, 2e-13f, 11, 1e-12f},
                    {0, 4, 5e-14f, 4, 5e-14f},
                    {0, 4, 0.02f, 0, 0.2f}},
                   &R::m_iSensIndex, &R::m_fSensitivity, &R::SnapSensitivity);
    ExpectEmptyWarning<CParam28B>(25);
}

}  // namespace
