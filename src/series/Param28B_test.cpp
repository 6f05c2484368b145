#include "series/Param28B.h"

#include <gtest/gtest.h>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/SeriesRecordTexts.h"
#include "series/testing/RecordTest.h"

namespace {

class Param28BTest : public RecordTest<CParam28B> {
protected:
    void SetUp() override { ResetGlobalsForTests(); }
};

std::string Text(int code) {
    for (const RecordWarning& w : SeriesText::kWarnings28B) {
        if (w.code == code) return w.text;
    }
    return "";
}

TEST_F(Param28BTest, CvFinalEAndSweepIntervalWarnings) {
    for (auto [finalE, segments] : {std::pair{0.5f, 1.0f}, std::pair{0.48f, 2.0f}}) {
        CParam28B p;
        p.m_iTechnique = 0;
        p.m_fInitE = p.m_fLowE = -0.5f;
        p.m_fHighE = 0.5f;
        p.m_fSegments = p.m_fSweepSegments = 2;
        p.m_bFinalE = 1;
        p.m_fFinalE = finalE;
        p.CheckParams();
        EXPECT_EQ(p.m_fSweepSegments, segments) << finalE;
        EXPECT_EQ(p.m_bFinalE, segments == 1 ? 0 : 1) << finalE;
    }

    struct Case {
        float interval, rate, high;
        int autoSens;
        float after;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {0.0004f, 0.1f, 1, 1, 0.001f, {24}},
        {0.0004f, 0.0005f, 8, 0, 0.001f, {22}},
        {0.0001f, 0.0005f, 8, 0, 0.0002f, {23}},
        {0.0004f, 0.1f, 1, 0, 0.001f, {21}},
    };
    for (const Case& c : cases) {
        ScriptedUi box;
        CParam28B p;
        p.m_iTechnique = 0;
        p.m_fSampleInterval = c.interval;
        p.m_fScanRate = c.rate;
        p.m_fHighE = c.high;
        p.m_bAutoSens = c.autoSens;
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.m_fSampleInterval, c.after) << c.interval << " " << c.rate;
        std::vector<std::string> texts;
        for (int code : c.codes) texts.push_back(Text(code));
        EXPECT_EQ(box.Texts(), texts) << c.interval << " " << c.rate;
        EXPECT_EQ(box.beeps.size(), c.codes.size());
    }
}

TEST_F(Param28BTest, CaDialogIntervalFloor) {
    CParam28B p;
    p.m_iTechnique = 4;
    CurrentRecordingScript().set = {{{"m_fSampleInterval", 0}, 5e-7}};
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_FLOAT_EQ(p.m_fSampleInterval, 1e-6f);
    EXPECT_EQ(ui.Texts(), std::vector<std::string>{"Minimum sample interval 1e-6 sec."});
    EXPECT_EQ((CurrentRecordingScript().given[{"m_iSensitivityList", 0}]), 2);
}

TEST_F(Param28BTest, SnapsAndEmptyWarning) {
    const float cases[][3] = {
        {0.005f, 1, 0.01f}, {2e-13f, 11, 1e-12f}, {5e-14f, 4, 5e-14f}, {0.02f, 0, 0.2f}};
    for (const auto& c : cases) {
        CParam28B p;
        p.m_fSensitivity = c[0];
        p.SnapSensitivity();
        EXPECT_EQ(p.m_iSensIndex, int(c[1])) << c[0];
        EXPECT_EQ(p.m_fSensitivity, c[2]) << c[0];
    }
    CParam28B p;
    p.ShowWarning(25);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "");
    EXPECT_EQ(ui.beeps.size(), 1u);
}

}  // namespace
