#include "series/Param28.h"

#include <gtest/gtest.h>

#include <limits>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

using Param28Test = RecordTest<CParam28>;

// The rules around the CV dialog act on the record before it is shown and stay after Cancel;
// the dialog sees the cleared flag.
TEST_F(Param28Test, CvRulesBeforeTheDialogSurviveCancel) {
    CParam28 p;
    p.m_iTechnique = 0;
    p.m_fScanRate = 1;
    p.m_fSampleInterval = 0.001f;
    p.m_bAutoSens = 1;
    p.m_bAuxRecord = 1;
    CurrentRecordingScript().end = RecordingScript::End::Cancel;
    EXPECT_EQ(p.EditTechniqueParams(), 0);
    EXPECT_EQ(p.m_bAutoSens, 0);
    EXPECT_EQ(p.m_bAuxRecord, 0);
    EXPECT_EQ((CurrentRecordingScript().given[{"m_bAutoSens", 0}]), 0);

    // Auxiliary recording at a slow scan lifts a fine interval in the record only; the dialog
    // already holds the old value.
    CParam28 a;
    a.m_iTechnique = 0;
    a.m_fScanRate = 0.0001f;
    a.m_fSampleInterval = 0.0005f;
    a.m_bAuxRecord = 1;
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().end = RecordingScript::End::Cancel;
    EXPECT_EQ(a.EditTechniqueParams(), 0);
    EXPECT_FLOAT_EQ(a.m_fSampleInterval, 0.001f);
    EXPECT_FLOAT_EQ(float(CurrentRecordingScript().given[{"m_fSampleInterval", 0}]), 0.0005f);

    CParam28 s;
    s.m_iTechnique = 16;
    s.m_fCurrent[0] = -1e-6f;
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().end = RecordingScript::End::Cancel;
    EXPECT_EQ(s.EditTechniqueParams(), 0);
    EXPECT_EQ(s.m_fCurrent[0], 1e-6f);
}

TEST_F(Param28Test, NewRecordKeepsItsValueWhenNoEntryIsPicked) {
    CParam28 p;
    p.m_iTechnique = 4;
    // Index 15 selects nothing in the list; with no pick the list answers -1.
    CurrentRecordingScript().set = {{{"m_iSensitivity", 0}, -1}};
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    EXPECT_EQ((CurrentRecordingScript().given[{"m_iSensitivity", 0}]), 15);
    EXPECT_EQ(p.m_iSensIndex, -1);
    EXPECT_EQ(p.m_fSensitivity, 2.0f);
    for (int id : {14, 28}) {
        CParam28 q;
        q.m_iTechnique = id;
        q.m_iSensIndex = 3;
        CurrentRecordingScript() = RecordingScript();
        EXPECT_EQ(q.EditTechniqueParams(), 1);
        EXPECT_EQ(CurrentRecordingScript().created, 0);
        EXPECT_EQ(q.m_fSensitivity, 1e-4f);
    }
}

TEST_F(Param28Test, WindowsIntervalsAndSnaps) {
    CParam28 p;
    p.m_iTechnique = 0;
    p.m_fInitE = 0.5f;
    p.m_fHighE = 0.3f;
    p.m_fLowE = 0.4f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.m_fHighE, 0.5f);
    EXPECT_FLOAT_EQ(p.m_fLowE, 0.3f);
    EXPECT_EQ(p.m_fPolarity, 0);

    const float intervals[][2] = {{0.0003f, 0.0005f}, {0.0012f, 0.001f}, {4e-7f, 4e-7f}};
    for (const auto& si : intervals) {
        CParam28 c;
        c.m_iTechnique = 0;
        c.m_fHighE = 1;
        c.m_fSampleInterval = si[0];
        c.CheckParams();
        EXPECT_FLOAT_EQ(c.m_fSampleInterval, si[1]) << si[0];
    }

    struct Snap {
        float in;
        int index;
        float out;
    };
    const Snap snaps[] = {{6e-7f, 5, 1e-6f},
                          {3e-7f, 6, 1e-7f},
                          {4e-12f, 15, 4e-12f},
                          {0.04f, 1, 0.01f},
                          {0.06f, 0, 0.2f}};
    for (const Snap& s : snaps) {
        CParam28 c;
        c.m_fSensitivity = s.in;
        c.SnapSensitivity();
        EXPECT_EQ(c.m_iSensIndex, s.index) << s.in;
        EXPECT_EQ(c.m_fSensitivity, s.out) << s.in;
    }
}

// Caller-supplied values that would divide by zero or never end leave the fields alone.
TEST_F(Param28Test, GuardsOnBrokenValues) {
    const float inf = std::numeric_limits<float>::infinity();
    CParam28 acv;
    acv.m_iTechnique = 9;
    acv.m_fFrequency = inf;
    acv.CheckParams();
    EXPECT_EQ(acv.m_fFrequency, inf);

    CParam28 impt;
    impt.m_iTechnique = 17;
    impt.m_fFrequency = 0;
    impt.m_fSampleInterval = 3;
    impt.CheckParams();
    EXPECT_EQ(impt.m_fSampleInterval, 3);

    CParam28 f;
    f.m_iTechnique = 9;
    const float freqs[][2] = {{780, 500}, {99, 50}, {1.5f, 1}, {0.5f, 0.5f}};
    for (const auto& x : freqs) {
        f.m_fFrequency = x[0];
        f.CheckParams();
        EXPECT_EQ(f.m_fFrequency, x[1]) << x[0];
    }
}

}  // namespace
