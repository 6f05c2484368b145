#include "series/Param28A.h"

#include <gtest/gtest.h>

#include <limits>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

class Param28ATest : public RecordTest<CParam28A> {
protected:
    void SetUp() override { ResetGlobalsForTests(); }
    void TearDown() override { ResetGlobalsForTests(); }
};

const std::string kBudget = "Too many data points. Automatically increase the sample interval.";

// The STEP point budget: {step times, cycles, interval, data length, fast link} -> {interval,
// boxes}. The box has no beep.
TEST_F(Param28ATest, StepPointBudget) {
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        float time;
        int steps;
        float cycles, interval;
        int dataLength, baud;
        float after;
        int boxes;
    };
    const Case cases[] = {
        {"twelve 10 s steps", 10, 12, 1000, 0.002f, 131072, 0, 1.024f, 1},
        {"one 100 s step", 100, 1, 1, 0.001f, 131072, 0, 0.002f, 1},
        {"fast link keeps the data length", 1, 1, 1, 0.0004f, 4096, 1, 0.0004f, 0},
        {"zero interval", 10, 12, 1000, 0, 131072, 0, 0, 0},
        {"infinite step", inf, 1, 1, 0.001f, 131072, 0, 0.001f, 0},
    };
    for (const Case& c : cases) {
        ScriptedUi box;
        g_nDataLength = c.dataLength;
        g_iBaud = c.baud;
        CParam28A p;
        p.m_iTechnique = 29;
        for (int i = 0; i < 6; ++i) {
            p.m_fStepTime[i] = i < c.steps ? c.time : 0;
            p.m_fSweepFinalE[i] = i + 6 < c.steps ? c.time : 0;
        }
        p.m_fSegments = c.cycles;
        p.m_fSampleInterval = c.interval;
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.m_fSampleInterval, c.after) << c.what;
        EXPECT_EQ(box.boxes.size(), size_t(c.boxes)) << c.what;
        if (c.boxes) {
            EXPECT_EQ(box.boxes[0].text, kBudget);
            EXPECT_EQ(box.boxes[0].caption, "Warning");
        }
        EXPECT_TRUE(box.beeps.empty()) << c.what;
    }
}

TEST_F(Param28ATest, SnapsOnTheFineScale) {
    const float cases[][3] = {{0.045f, 2, 0.04f}, {0.02f, 3, 0.01f}, {0.003f, 4, 0.005f}};
    for (const auto& c : cases) {
        CParam28A p;
        p.m_fSensitivity = c[0];
        p.SnapSensitivity();
        EXPECT_EQ(p.m_iSensIndex, int(c[1])) << c[0];
        EXPECT_EQ(p.m_fSensitivity, c[2]) << c[0];
    }
    CParam28A p;
    p.m_iTechnique = 99;
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.m_fSensitivity, 1e-6f);  // index 15 on this scale
}

TEST_F(Param28ATest, DialogRulesAndLists) {
    CParam28A p;
    p.m_iTechnique = 0;
    p.m_fScanRate = 0.3f;
    CurrentRecordingScript().set = {{{"m_bAutoSens", 0}, 1},
                                    {{"m_bAuxiliarySignalRecording", 0}, 1}};
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ(p.m_bAutoSens, 0);
    EXPECT_EQ(p.m_bAuxRecord, 0);

    // The sweep-step dialog's fifth entry is 1e-5 A/V, not the fifth of the record's scale.
    CParam28A s;
    s.m_iTechnique = 27;
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().set = {{{"m_iSensitivity", 0}, 4}};
    EXPECT_EQ(s.EditTechniqueParams(), 1);
    EXPECT_EQ((CurrentRecordingScript().given[{"m_iSensitivity", 0}]), 5);  // 1e-6 shown
    EXPECT_EQ((CurrentRecordingScript().given[{"m_iSensitivityList", 0}]), 1);
    EXPECT_EQ(s.m_fSensitivity, 1e-5f);
    EXPECT_EQ(s.m_iSensIndex, 12);

    // Without a ladder a fine CV interval keeps one grid step.
    CParam28A c;
    c.m_iTechnique = 0;
    c.m_fHighE = 1;
    c.m_fSampleInterval = 0.0004f;
    c.CheckParams();
    EXPECT_FLOAT_EQ(c.m_fSampleInterval, 0.001f);
}

}  // namespace
