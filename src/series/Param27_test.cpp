#include "series/Param27.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"

namespace {

class Param27Test : public RecordTest<CParam27> {
protected:
    std::vector<std::string> Texts() { return ui.Texts(); }
};

void Channels(CParam27& p, int n) {
    for (int c = 0; c < 8; ++c) p.m_bChannelOn[c] = c < n;
}

TEST_F(Param27Test, NoChannelSwitchesOnE1AndWarnsOnce) {
    CParam27 p;
    Channels(p, 0);
    p.m_iTechnique = 1;
    p.CheckParams();
    EXPECT_EQ(p.m_bChannelOn[0], 1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"At least one channel needs to be selected."});
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Warning");
}

TEST_F(Param27Test, WindowsIntervalsAndPulseTiming) {
    CParam27 p;
    p.m_iTechnique = 0;
    p.m_fInitE = 0.5f;
    p.m_fHighE = 0.2f;
    p.m_fLowE = -0.2f;
    p.m_fPolarity = 1;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.m_fHighE, 0.5f);
    EXPECT_EQ(p.m_fPolarity, 0);

    for (auto [init, fin, pol] : {std::tuple{0.3f, -0.2f, 0.0f}, std::tuple{-0.2f, 0.3f, 1.0f}}) {
        CParam27 l;
        l.m_iTechnique = 1;
        l.m_fInitE = init;
        l.m_fFinalE = fin;
        l.CheckParams();
        EXPECT_FLOAT_EQ(l.m_fHighE, 0.3f);
        EXPECT_FLOAT_EQ(l.m_fLowE, -0.2f);
        EXPECT_EQ(l.m_fPolarity, pol);
    }

    // CV/LSV interval onto 1 mV; a positive interval never becomes 0.
    const float intervals[][2] = {
        {0.0012f, 0.001f}, {0.0015f, 0.001f}, {0.0016f, 0.002f}, {0.0004f, 0.001f}, {0.0f, 0.0f}};
    for (const auto& si : intervals) {
        CParam27 s;
        s.m_iTechnique = 1;
        s.m_fSampleInterval = si[0];
        s.CheckParams();
        EXPECT_FLOAT_EQ(s.m_fSampleInterval, si[1]) << si[0];
    }

    struct Pulse {
        float width, sampling, period, w, s, per;
    };
    const Pulse pulses[] = {{0.1f, 0.2f, 0.15f, 0.075f, 0.0375f, 0.15f},
                            {0.05f, 0.049f, 0.1f, 0.05f, 0.049f, 0.1015f}};
    for (const Pulse& c : pulses) {
        CParam27 d;
        d.m_iTechnique = 6;
        d.m_fPulseWidth = c.width;
        d.m_fSamplingWidth = c.sampling;
        d.m_fPulsePeriod = c.period;
        d.CheckParams();
        EXPECT_NEAR(d.m_fPulseWidth, c.w, 1e-6);
        EXPECT_NEAR(d.m_fSamplingWidth, c.s, 1e-6);
        EXPECT_NEAR(d.m_fPulsePeriod, c.per, 1e-6);
    }
}

TEST_F(Param27Test, SnapsAndTheirEdges) {
    struct Case {
        float in;
        int index;
        float out;
    };
    const Case cases[] = {{6e-6f, 2, 1e-5f}, {3e-6f, 3, 1e-6f}, {5e-7f, 4, 1e-7f}, {0, 3, 0}};
    for (const Case& c : cases) {
        CParam27 p;
        p.m_fSensitivity[5] = c.in;
        p.SnapSensitivity6();
        EXPECT_EQ(p.m_iSensIndex[5], c.index) << c.in;
        EXPECT_EQ(p.m_fSensitivity[5], c.out) << c.in;
    }
    CParam27 p;
    p.ShowWarning(7);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "");
    EXPECT_EQ(ui.boxes[0].caption, "Warning");
}

// After-OK rules of the rows: clamps and the segment copy.
TEST_F(Param27Test, AfterOkRules) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        int technique;
        const char* member;
        double value;
        float CParam27::*field;
        float expected;
    };
    const Case cases[] = {
        {1, "m_fScanRate", 100, &CParam27::m_fScanRate, 10},
        {1, "m_fScanRate", 10, &CParam27::m_fScanRate, 10},
        {0, "m_iSweepSegments", 5, &CParam27::m_fSegments, 5},
        {4, "m_fSampleInterval", 1e-5, &CParam27::m_fSampleInterval, 2e-5f},
        {4, "m_fPulseWidth", 1e-4, &CParam27::m_fPulseWidth, 0.0002f},
        {5, "m_fPulseWidth", 1e-4, &CParam27::m_fPulseWidth, 0.001f},
        {19, "m_iNumberOfCycles", 5, &CParam27::m_fSegments, 5},
        // A value that is no number fails every range: it becomes the bound.
        {1, "m_fScanRate", kNaN, &CParam27::m_fScanRate, 10},
        {0, "m_fScanRate", kInf, &CParam27::m_fScanRate, 10},
        {4, "m_fSampleInterval", kNaN, &CParam27::m_fSampleInterval, 2e-5f},
        {4, "m_fSampleInterval", -kInf, &CParam27::m_fSampleInterval, 2e-5f},
        {5, "m_fPulseWidth", kNaN, &CParam27::m_fPulseWidth, 0.001f},
    };
    for (const Case& c : cases) {
        CParam27 p;
        p.m_iTechnique = c.technique;
        CurrentRecordingScript() = RecordingScript();
        CurrentRecordingScript().set = {{{c.member, 0}, c.value}};
        EXPECT_EQ(p.EditTechniqueParams(), 1);
        EXPECT_FLOAT_EQ(p.*c.field, c.expected) << c.technique << " " << c.member;
    }
    // i-t: Scales during Run 3 shows the third entry; the first entry stores 1.
    CParam27 it;
    it.m_iTechnique = 11;
    CurrentRecordingScript() = RecordingScript();
    CurrentRecordingScript().set = {{{"m_iScalesDuringRun", 0}, 0}};
    EXPECT_EQ(it.EditTechniqueParams(), 1);
    EXPECT_EQ((CurrentRecordingScript().given[{"m_iScalesDuringRun", 0}]), 2);
    EXPECT_EQ(it.m_iScales, 1);
}

// Each electrode's controls carry that electrode's fields.
TEST_F(Param27Test, ChannelBlockPairsEveryElectrodeWithItsOwnFields) {
    CParam27 p;
    p.m_iTechnique = 27;  // SSF keeps the electrode potentials in entries 7..13
    for (int k = 0; k < 14; ++k) p.m_fPotential[k] = 0.01f * float(k);
    for (int k = 0; k < 8; ++k) p.m_iSensIndex[k] = k % 7;
    CurrentRecordingScript() = RecordingScript();
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    auto& given = CurrentRecordingScript().given;
    for (int e = 2; e <= 8; ++e) {
        EXPECT_FLOAT_EQ(float((given[{"m_fElectrodePotential", e - 2}])), 0.01f * float(e + 5));
        EXPECT_EQ((given[{"m_iElectrodeSensitivity", e - 2}]), (e - 1) % 7);
    }
    EXPECT_EQ((given[{"m_bE1On", 0}]), 1);
}

}  // namespace
