/*
 * Pins down how CParam27 corrects its fields after an edit and how its dialogs exchange values
 * with the record. Check cases start from fields already in the record; dialog cases also script
 * what is entered and may state what the dialog must have been given. The remaining tests call the
 * sixth channel's snap directly and trace the electrode block field by field.
 */
#include "series/Param27.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/ScriptedUi.h"
#include "series/testing/RecordTest.h"
#include "series/testing/SeriesTestKit.h"

namespace {

using namespace SeriesTestKit;
using Param27Test = RecordTest<CParam27>;

TEST_F(Param27Test, NoChannelSwitchesOnE1AndWarnsOnce) {
    // An empty channel selection is repaired by switching entry 0 back on, with a single message.
    const CheckCase cases[] = {
        {"no channel", 1, Elements("m_bChannelOn", 8, 0), {{"m_bChannelOn[0]", 1}},
         {"At least one channel needs to be selected."}, {}, -1, "Warning"},
    };
    ExpectChecks<CParam27>(cases);
}

TEST_F(Param27Test, WindowsIntervalsAndPulseTiming) {
    const auto pulse = [](float width, float sampling, float period) {
        return std::vector<Field>{
            {"m_fPulseWidth", width}, {"m_fSamplingWidth", sampling}, {"m_fPulsePeriod", period}};
    };
    // The expected LSV window comes from the two end potentials: the larger becomes high, the
    // smaller low, and polarity is 1 when the scan rises. For DPV, a sampling width above the
    // pulse width gives width 0.15 / 2 = 0.075 and sampling 0.075 / 2 = 0.0375. In the stretched
    // case the period ends 2.5 ms above width plus sampling: 0.05 + 0.049 + 0.0025 = 0.1015.
    const CheckCase cases[] = {
        {"CV high below init", 0, {{"m_fInitE", 0.5f}, {"m_fHighE", 0.2f}, {"m_fLowE", -0.2f}, {"m_fPolarity", 1}},
         {{"m_fHighE", 0.5f}, {"m_fPolarity", 0}}, {}},
        {"LSV falling", 1, {{"m_fInitE", 0.3f}, {"m_fFinalE", -0.2f}},
         {{"m_fHighE", 0.3f}, {"m_fLowE", -0.2f}, {"m_fPolarity", 0}}, {}},
        {"LSV rising", 1, {{"m_fInitE", -0.2f}, {"m_fFinalE", 0.3f}},
         {{"m_fHighE", 0.3f}, {"m_fLowE", -0.2f}, {"m_fPolarity", 1}}, {}},
        // CV/LSV interval onto 1 mV; a positive interval never becomes 0.
        {"LSV 0.0012", 1, {{"m_fSampleInterval", 0.0012f}}, {{"m_fSampleInterval", 0.001f}}, {}},
        {"LSV 0.0015", 1, {{"m_fSampleInterval", 0.0015f}}, {{"m_fSampleInterval", 0.001f}}, {}},
        {"LSV 0.0016", 1, {{"m_fSampleInterval", 0.0016f}}, {{"m_fSampleInterval", 0.002f}}, {}},
        {"LSV 0.0004", 1, {{"m_fSampleInterval", 0.0004f}}, {{"m_fSampleInterval", 0.001f}}, {}},
        {"LSV 0", 1, {{"m_fSampleInterval", 0}}, {{"m_fSampleInterval", 0}}, {}},
        {"DPV sampling above the width", 6, pulse(0.1f, 0.2f, 0.15f), pulse(0.075f, 0.0375f, 0.15f), {}},
        {"DPV period stretched", 6, pulse(0.05f, 0.049f, 0.1f), pulse(0.05f, 0.049f, 0.1015f), {}},
    };
    ExpectChecks<CParam27>(cases);
}

TEST_F(Param27Test, SnapsAndTheirEdges) {
    struct Case {
        float in;
        int index;
        float out;
    };
    // A value goes up to the next decade unless it is at most five times the lower one: 6e-6 gives
    // 1e-5, but 3e-6 gives 1e-6 and exactly five times, 5e-7, gives 1e-7. Zero must stay zero,
    // with index 3.
    const Case cases[] = {{6e-6f, 2, 1e-5f}, {3e-6f, 3, 1e-6f}, {5e-7f, 4, 1e-7f}, {0, 3, 0}};
    for (const Case& c : cases) {
        // A fresh record per case keeps an index left by the previous snap from hiding a failure.
        CParam27 p;
        p.m_fSensitivity[5] = c.in;
        p.SnapSensitivity6();
        EXPECT_EQ(p.m_iSensIndex[5], c.index) << c.in;
        EXPECT_EQ(p.m_fSensitivity[5], c.out) << c.in;
    }
    ExpectEmptyWarning<CParam27>(7);
}

// After-OK rules of the rows: clamps and the segment copy.
TEST_F(Param27Test, AfterOkRules) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    // The scan rate bound of 10 is inclusive. CA and CC have different smallest widths, 0.0002 and
    // 0.001, so the two must not share one clamp. The NaN cases guard the form of the comparison:
    // a plain "v > 10" is false for NaN and would let it through.
    const DialogCase cases[] = {
        {"LSV 100 V/s", 1, {}, {{"m_fScanRate", 100}}, {}, {{"m_fScanRate", 10}}},
        {"LSV 10 V/s", 1, {}, {{"m_fScanRate", 10}}, {}, {{"m_fScanRate", 10}}},
        {"CV segments", 0, {}, {{"m_iSweepSegments", 5}}, {}, {{"m_fSegments", 5}}},
        {"CA 1e-5 s", 4, {}, {{"m_fSampleInterval", 1e-5}}, {}, {{"m_fSampleInterval", 2e-5f}}},
        {"CA width 1e-4", 4, {}, {{"m_fPulseWidth", 1e-4}}, {}, {{"m_fPulseWidth", 0.0002f}}},
        {"CC width 1e-4", 5, {}, {{"m_fPulseWidth", 1e-4}}, {}, {{"m_fPulseWidth", 0.001f}}},
        {"TPA cycles", 19, {}, {{"m_iNumberOfCycles", 5}}, {}, {{"m_fSegments", 5}}},
        // A value that is no number fails every range: it becomes the bound.
        {"LSV NaN", 1, {}, {{"m_fScanRate", kNaN}}, {}, {{"m_fScanRate", 10}}},
        {"CV infinite", 0, {}, {{"m_fScanRate", kInf}}, {}, {{"m_fScanRate", 10}}},
        {"CA NaN", 4, {}, {{"m_fSampleInterval", kNaN}}, {}, {{"m_fSampleInterval", 2e-5f}}},
        {"CA -inf", 4, {}, {{"m_fSampleInterval", -kInf}}, {}, {{"m_fSampleInterval", 2e-5f}}},
        {"CC NaN", 5, {}, {{"m_fPulseWidth", kNaN}}, {}, {{"m_fPulseWidth", 0.001f}}},
        // i-t: Scales during Run 3 shows the third entry; the first entry stores 1.
        {"i-t scales", 11, {}, {{"m_iScalesDuringRun", 0}}, {{"m_iScalesDuringRun", 2}}, {{"m_iScales", 1}}},
    };
    ExpectDialogs<CParam27>(cases, Match::Float);
}

// Each electrode's controls carry that electrode's fields.
TEST_F(Param27Test, ChannelBlockPairsEveryElectrodeWithItsOwnFields) {
    CParam27 p;
    p.m_iTechnique = 27;  // SSF keeps the electrode potentials in entries 7..13
    // Distinct values make a swapped pair visible.
    for (int k = 0; k < 14; ++k) p.m_fPotential[k] = 0.01f * float(k);
    for (int k = 0; k < 8; ++k) p.m_iSensIndex[k] = k % 7;
    CurrentRecordingScript() = RecordingScript();
    EXPECT_EQ(p.EditTechniqueParams(), 1);
    auto& given = CurrentRecordingScript().given;
    for (int e = 2; e <= 8; ++e) {
        // Electrode 2 sits at dialog position 0 and reads potential entry 7, so 0.07; electrode 8
        // sits at position 6 and reads entry 13, so 0.13. Sensitivities count from channel 1
        // instead, hence e - 1.
        EXPECT_FLOAT_EQ(float((given[{"m_fElectrodePotential", e - 2}])), 0.01f * float(e + 5));
        EXPECT_EQ((given[{"m_iElectrodeSensitivity", e - 2}]), (e - 1) % 7);
    }
    EXPECT_EQ((given[{"m_bE1On", 0}]), 1);
}

}  // namespace
