/*
 * Feeds parameter records with off-grid, reversed or impossible values and compares what their own
 * correction methods leave behind. The snapping tests call the sensitivity methods of both record
 * types directly. The fixture's tests usually set a few fields on a new CParam23F, call
 * CheckParams, then read back the fields and the message boxes it raised. Those boxes collect in
 * the fixture's ScriptedUi, so a test with several calls has to clear them in between to see one
 * call's codes alone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "platform/ScriptedUi.h"
#include "techniques/Param23F.h"
#include "techniques/Param26DRecord.h"
#include "techniques/TechniqueTexts.h"

namespace {

// Pins three globals to known values and puts the previous ones back afterwards, so test order
// can't change a result. GoogleTest builds a new fixture object per test, which means ui starts
// with nothing recorded.
class ChecksTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dataLength = g_nDataLength;
        m_baud = g_iBaud;
        m_textInterval = g_nTextPointInterval;
        g_nDataLength = 0x20000;
        g_iBaud = 0;
        g_nTextPointInterval = 1;
    }
    void TearDown() override {
        g_nDataLength = m_dataLength;
        g_iBaud = m_baud;
        g_nTextPointInterval = m_textInterval;
    }
    // The codes of the warning boxes shown, in order.
    std::vector<int> Warnings() const {
        // Works back from text to code: code c sits at kWarnings[c - 1]. Boxes with another
        // caption, such as "Inform", are skipped, and a warning whose text matches no entry adds
        // nothing, so those are checked through ui.boxes.
        std::vector<int> codes;
        for (const auto& b : ui.boxes) {
            if (b.caption != TechText::kWarningCaption) continue;
            for (int c = 1; c <= 26; ++c) {
                if (b.text == TechText::kWarnings[c - 1]) codes.push_back(c);
            }
        }
        return codes;
    }
    static CParam23F Record(int id) {
        CParam23F p;
        p.TechniqueId = id;
        return p;
    }
    ScriptedUi ui;
    int m_dataLength = 0, m_baud = 0, m_textInterval = 0;
};

// ---- snapping ---------------------------------------------------------------------------

TEST(Snap, ValuesGoToTheDecadeAtOrAbove) {
    struct Case {
        int technique, index;
        float value;
        int wantIndex;
        float wantValue;
    };
    // Index k stands for 10^-(k+1) here, so 0.05 goes up to 0.1 with index 0. A value a hair above
    // a decade still belongs to it: 0.010005 stays at 0.01, while 0.0101 moves up to 0.1.
    // Technique 5 keeps index 14 and takes its value, 1e-8, from it; under technique 4 the same
    // index is dropped and the value decides. Zero, negative and 1e-14 inputs pass through with
    // their index untouched.
    const Case cases[] = {
        {0, 4, 5e-6f, 4, 1e-5f},      {0, 0, 1e-6f, 5, 1e-6f},   {0, 0, 1.0005e-6f, 5, 1e-6f},
        {0, 9, 0.5f, 0, 0.1f},        {0, 9, 0.05f, 0, 0.1f},    {0, 9, 0.01f, 1, 0.01f},
        {0, 9, 0.010005f, 1, 0.01f},  {0, 9, 0.0101f, 0, 0.1f},  {0, 9, 0.000002f, 4, 0.00001f},
        {0, 0, 1.5e-12f, 10, 1e-11f}, {5, 14, 0.3f, 14, 1e-8f},  {5, 12, 1e-6f, 12, 1e-6f},
        {5, 5, 1e-6f, 5, 1e-6f},      {4, 14, 0.3f, 0, 0.1f},    {0, 7, 1e-14f, 7, 1e-14f},
        {0, 7, 0.0f, 7, 0.0f},        {0, 7, -1e-6f, 7, -1e-6f},
    };
    for (const Case& c : cases) {
        CParam23F p;
        p.TechniqueId = c.technique;
        p.SensitivityIndex = c.index;
        p.Sensitivity = c.value;
        p.SnapSensitivity();
        EXPECT_EQ(p.SensitivityIndex, c.wantIndex) << c.value;
        EXPECT_EQ(p.Sensitivity, c.wantValue) << c.value;

        CParam26D s;
        s.m_iTechnique = c.technique;
        s.m_iSensitivity = c.index;
        s.m_fSensitivity = c.value;
        s.SnapSensitivity();
        EXPECT_EQ(s.m_iSensitivity, c.wantIndex) << c.value;
        EXPECT_EQ(s.m_fSensitivity, c.wantValue) << c.value;
    }
}

// Technique 5 keeps high indexes on the first channel, but on the second the value decides: index
// 13 with 5e-6 becomes index 4 with 1e-5.
TEST(Snap, SecondChannelHasNoChargeScalesAndTextImportKeepsZero) {
    CParam23F p;
    p.TechniqueId = 5;
    p.SensitivityIndex2 = 13;
    p.Sensitivity2 = 5e-6f;
    p.SnapSecondSensitivity();
    EXPECT_EQ(p.SensitivityIndex2, 4);
    EXPECT_EQ(p.Sensitivity2, 1e-5f);
    CParam26D d;  // the same scale on the readers' record: index 13 is no charge entry there
    d.m_iTechnique = 5;
    d.m_iSensitivity2 = 13;
    d.m_fSensitivity2 = 5e-6f;
    d.SnapSecondSensitivity();
    EXPECT_EQ(d.m_iSensitivity2, 4);
    EXPECT_EQ(d.m_fSensitivity2, 1e-5f);

    CParam26D imported;  // text importers set only the technique and the value
    imported.m_iTechnique = 0;
    imported.m_fSensitivity = 0;
    imported.SnapSensitivity();
    // The index was never set here. A zero value leaves it alone, as the table above shows for 7,
    // so 4 is what the new record started with.
    EXPECT_EQ(imported.m_iSensitivity, 4);
    EXPECT_EQ(imported.m_fSensitivity, 0.0f);
}

// ---- warnings ---------------------------------------------------------------------------

TEST_F(ChecksTest, WarningBoxesBeepAndOutOfRangeCodesAreEmpty) {
    // Codes 0 and 27 lie just outside 1 to 26. They must not index the text table, yet they still
    // give a beep and a box, with empty text.
    CParam23F p;
    p.ShowWarning(0);
    p.ShowWarning(27);
    p.ShowWarning(21);
    ASSERT_EQ(ui.boxes.size(), 3u);
    EXPECT_EQ(ui.beeps.size(), 3u);
    EXPECT_EQ(ui.boxes[0].text, "");
    EXPECT_EQ(ui.boxes[1].text, "");
    EXPECT_EQ(ui.boxes[2].text,
              "Minimum sample interval 0.001V when scan rate is greater than 0.001V/s.");
    for (const auto& b : ui.boxes) {
        EXPECT_EQ(b.caption, "Warning");
        EXPECT_EQ(b.type, MB_OK | MB_ICONWARNING);
    }
    EXPECT_EQ(ui.events[0], "beep");
}

// ---- offered techniques -----------------------------------------------------------------

TEST_F(ChecksTest, CommonRounding) {
    struct Case {
        float quiet, wantQuiet;
        float e, wantE;
    };
    // Quiet time is cut to tenths, not rounded: 0.19 gives 0.1. Potentials are rounded to
    // thousandths with halves going away from zero, so 0.0005 gives 0.001 and -0.0005 gives
    // -0.001.
    const Case cases[] = {{2, 2, 0.0004f, 0},
                          {0.25f, 0.2f, 0.0005f, 0.001f},
                          {0.15f, 0.1f, -0.0005f, -0.001f},
                          {0.19f, 0.1f, 0.1234f, 0.123f},
                          {0.05f, 0, -0.1236f, -0.124f}};
    for (const Case& c : cases) {
        CParam23F p = Record(3);
        p.QuietTime = c.quiet;
        p.InitE = c.e;
        p.FinalE = c.e;
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.QuietTime, c.wantQuiet) << c.quiet;
        EXPECT_FLOAT_EQ(p.InitE, c.wantE) << c.e;
    }
}

TEST_F(ChecksTest, CvWindowAndPolarity) {
    CParam23F p = Record(0);
    p.InitE = 0;
    // Both limits lie above InitE, so the window misses the starting potential. The low limit is
    // pulled to 0, which puts the start at the bottom, and InitPN becomes 1.
    p.HighE = p.LowE = 0.5f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.LowE, 0);
    EXPECT_FLOAT_EQ(p.HighE, 0.5f);
    EXPECT_EQ(p.InitPN, 1);

    p = Record(0);
    p.InitE = 0;
    p.HighE = 0.2f;
    p.LowE = 0.8f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.HighE, 0.8f);
    EXPECT_FLOAT_EQ(p.LowE, 0.2f);
    EXPECT_EQ(p.InitPN, 1);

    // A fresh record is CV with a zero window: nothing to order, polarity kept.
    p = Record(0);
    p.CheckParams();
    EXPECT_EQ(p.InitPN, 0);
    EXPECT_EQ(p.HighE, 0);
}

TEST_F(ChecksTest, CvFinalEDropsDegenerateLastSegment) {
    CParam23F p = Record(0);
    p.InitE = 0;
    p.HighE = 0.5f;
    p.LowE = -0.5f;
    p.InitPN = 0;
    p.SweepSegments = p.SweepSegments2 = 2;
    p.FinalEOn = 1;
    // FinalE is only 0.005 from LowE, so a last segment between them would hardly move. It is
    // dropped: both counts fall from 2 to 1 and FinalEOn is cleared.
    p.FinalE = -0.495f;
    p.CheckParams();
    EXPECT_EQ(p.SweepSegments, 1);
    EXPECT_EQ(p.SweepSegments2, 1);
    EXPECT_EQ(p.FinalEOn, 0);

    // A final potential well inside keeps both segments.
    p = Record(0);
    p.HighE = 0.5f;
    p.LowE = -0.5f;
    p.SweepSegments = p.SweepSegments2 = 2;
    p.FinalEOn = 1;
    p.FinalE = 0.2f;
    p.CheckParams();
    EXPECT_EQ(p.SweepSegments, 2);
    EXPECT_EQ(p.FinalEOn, 1);

    // One segment clears the option before anything else.
    p = Record(0);
    // FinalE is again 0.005 from LowE. If the short-segment rule ran before the option is cleared,
    // the count would drop from 1 to 0.
    p.SweepSegments = p.SweepSegments2 = 1;
    p.FinalEOn = 1;
    p.FinalE = -0.495f;
    p.HighE = 0.5f;
    p.LowE = -0.5f;
    p.CheckParams();
    EXPECT_EQ(p.FinalEOn, 0);
    EXPECT_EQ(p.SweepSegments, 1);
}

TEST_F(ChecksTest, SweepSampleIntervalGrid) {
    struct Case {
        float interval, scanRate, high, low;
        float want;
        std::vector<int> warnings;
    };
    // At scan rate 0.1 the interval goes to thousandths, tipping slightly above the half: 0.00151
    // gives 0.001 and 0.00152 gives 0.002. There 0.0003 is raised to 0.001 with code 21, while at
    // rate 0.0005 it becomes 0.0005 silently. A window of 8 (4 to -4) forces coarser steps with
    // codes 22 and 23; a window of 0.5 at the slow rate accepts 0.0000004 unchanged.
    const Case cases[] = {
        {0.0015f, 0.1f, 0.5f, 0, 0.001f, {}},
        {0.00151f, 0.1f, 0.5f, 0, 0.001f, {}},
        {0.00152f, 0.1f, 0.5f, 0, 0.002f, {}},
        {0.0003f, 0.0005f, 0.5f, 0, 0.0005f, {}},
        {0.0003f, 0.1f, 0.5f, 0, 0.001f, {21}},
        {0.0004f, 0.001f, 4, -4, 0.001f, {22}},
        {0.00009f, 0.0005f, 4, -4, 0.0002f, {23}},
        {0.0000004f, 0.0005f, 0.5f, 0, 0.0000004f, {}},
        {0.0000015f, 0.0005f, 0.5f, 0, 0.000002f, {}},
    };
    for (const Case& c : cases) {
        for (int id : {0, 1}) {
            ui.boxes.clear();
            CParam23F p = Record(id);
            p.SampleInterval2 = c.interval;
            p.ScanRate = c.scanRate;
            p.HighE = c.high;
            p.LowE = c.low;
            p.InitE = c.high;
            p.FinalE = c.low;
            p.CheckParams();
            EXPECT_EQ(p.SampleInterval2, c.want) << c.interval << " id " << id;
            EXPECT_EQ(Warnings(), c.warnings) << c.interval;
        }
    }
}

TEST_F(ChecksTest, SweepChannelOptionsAndAutoSensitivity) {
    CParam23F p = Record(0);
    p.ChannelSwap = 1;
    p.ScanRate = 7;
    p.AutoSensitivity = 1;
    p.SampleInterval2 = 0.0005f;
    p.CheckParams();
    EXPECT_EQ(p.ChannelSwap, 0);
    EXPECT_FLOAT_EQ(p.SampleInterval2, 0.001f);
    EXPECT_EQ(Warnings(), (std::vector<int>{18, 24}));

    p = Record(1);
    p.AuxInputOn = 1;
    p.ChannelSwap = p.SecondElectrodeOn = p.Electrode2Scan = p.Electrode2DiffScan = 1;
    p.CheckParams();
    EXPECT_EQ(p.ChannelSwap + p.SecondElectrodeOn + p.Electrode2Scan + p.Electrode2DiffScan, 0);
}

TEST_F(ChecksTest, StepTechniques) {
    CParam23F p = Record(4);
    p.PulseWidth = 0.01234f;
    p.InitE = 0;
    p.HighE = -0.2f;
    p.LowE = 0.3f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.PulseWidth, 0.012f);
    EXPECT_FLOAT_EQ(p.HighE, 0.3f);
    EXPECT_FLOAT_EQ(p.LowE, -0.2f);

    // CA with both limits on one side moves the near one to the initial potential.
    p = Record(4);
    p.InitE = 0;
    p.HighE = p.LowE = 0.4f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.LowE, 0);
    EXPECT_EQ(p.InitPN, 1);

    // Widths are cut to three significant digits, so the step depends on the size: 12.345 keeps
    // tenths, and 2.3456 gives 2.34 where rounding would give 2.35.
    const float widths[][2] = {
        {150.7f, 150}, {12.345f, 12.3f}, {2.3456f, 2.34f}, {0.4567f, 0.456f}};
    for (const auto& w : widths) {
        p = Record(5);
        p.PulseWidth = w[0];
        p.CheckParams();
        EXPECT_NEAR(p.PulseWidth, w[1], 1e-5) << w[0];
    }
}

TEST_F(ChecksTest, TimeBasedTechniques) {
    CParam23F p = Record(12);
    p.SampleInterval2 = 0.123f;
    p.PreelectrolysisTime = 2.6f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.SampleInterval2, 0.12f);
    EXPECT_FLOAT_EQ(p.PreelectrolysisTime, 3);

    p = Record(26);
    p.RunTime = 10.0005f;
    p.SampleInterval2 = 5;
    p.HighE = -1;
    p.LowE = 1;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.RunTime, 10);
    EXPECT_FLOAT_EQ(p.SampleInterval2, 1);
    EXPECT_FLOAT_EQ(p.HighE, 1);
}

TEST_F(ChecksTest, ImpedanceFrequencies) {
    CParam23F p = Record(14);
    // The cap comes first: 100000 is cut to 10000 with code 15. Only then is the low value, 50000,
    // above the high one, and it is set to a tenth of it, 1000.
    p.ImpMode = 2;
    p.HighFreq = 100000;
    p.LowFreq = 50000;
    p.CheckParams();
    EXPECT_EQ(p.HighFreq, 10000);
    EXPECT_EQ(p.LowFreq, 1000);
    EXPECT_EQ(Warnings(), std::vector<int>{15});

    ui.boxes.clear();
    p = Record(14);
    p.ImpMode = 0;
    p.HighFreq = 10;
    p.LowFreq = 1e6f;
    p.Amplitude = 0.0001f;
    p.CheckParams();
    EXPECT_EQ(p.HighFreq, 100000);
    EXPECT_EQ(p.LowFreq, 10);
    EXPECT_EQ(Warnings(), (std::vector<int>{17}));

    p = Record(14);
    p.HighFreq = p.LowFreq = 500;
    p.CheckParams();
    EXPECT_EQ(p.LowFreq, 50);
}

TEST_F(ChecksTest, ImpedanceTimeIntervals) {
    CParam23F p = Record(17);
    // Ten cycles at 1 Hz take 10 seconds, so an interval of 5 can't hold them. It is raised to 11,
    // one second more than the cycles need.
    p.Frequency = 1;
    p.Cycles1 = 10;
    p.SampleInterval2 = 5;
    p.CheckParams();
    EXPECT_EQ(p.SampleInterval2, 11);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Sample interval is adjusted to 11 sec.");

    ui.boxes.clear();
    ui.beeps.clear();
    p = Record(17);
    p.Frequency = 2000;
    p.SampleInterval2 = 1;
    p.CheckParams();
    EXPECT_EQ(p.SampleInterval2, 2);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Inform");
    EXPECT_EQ(ui.boxes[0].text, "When frequency above 1000 Hz, minimum sample interval is 2 sec.");
    EXPECT_TRUE(ui.beeps.empty());

    p = Record(17);
    p.Frequency = 5;
    p.Cycles1 = 1;
    p.SampleInterval2 = 7.4f;
    p.CheckParams();
    EXPECT_EQ(p.SampleInterval2, 7);
}

// ---- the other techniques ---------------------------------------------------------------

TEST_F(ChecksTest, PulseTechniques) {
    CParam23F p = Record(6);
    // 0.05 is more than half of the 0.06 period, so the pulse is shortened to 0.03; the sample
    // width still fits and stays.
    p.PulseWidth = 0.05f;
    p.SampleWidth = 0.0167f;
    p.Period = 0.06f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.PulseWidth, 0.03f);
    EXPECT_FLOAT_EQ(p.SampleWidth, 0.0167f);
    EXPECT_FLOAT_EQ(p.Period, 0.06f);

    const float incr[][2] = {{0.0003f, 0.0002f}, {0.0007f, 0.0005f}, {0.0015f, 0.001f}};
    for (const auto& c : incr) {
        p = Record(2);
        p.IncrE = c[0];
        p.CheckParams();
        EXPECT_FLOAT_EQ(p.IncrE, c[1]) << c[0];
    }

    p = Record(22);
    p.Period = 0.3f;
    p.PulseWidth = 0.2f;
    p.PulseWidth2 = 0.1f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.PulseWidth, 0.1f);
    EXPECT_FLOAT_EQ(p.PulseWidth2, 0.1f);
}

TEST_F(ChecksTest, ProbeTechniques) {
    CParam23F p = Record(25);
    p.XDistance = 0;
    p.IncrDist = 1;
    p.IncrTime = 1;
    p.CheckParams();
    EXPECT_EQ(p.XDistance, 1);
    EXPECT_EQ(Warnings(), std::vector<int>{4});

    ui.boxes.clear();
    p = Record(23);
    p.XDistance = 2000;
    p.YDistance = 10;
    p.IncrDist = 1;
    p.IncrTime = 1;
    p.CheckParams();
    EXPECT_EQ(p.IncrDist, 4);
    EXPECT_TRUE(Warnings().empty());

    p = Record(23);
    p.XDistance = 2000;
    p.YDistance = 5;
    p.IncrDist = 1;
    p.IncrTime = 1;
    p.CheckParams();
    EXPECT_EQ(Warnings(), std::vector<int>{3});

    ui.boxes.clear();
    p = Record(23);
    p.XDistance = p.YDistance = 100;
    p.IncrDist = 10;
    p.IncrTime = 0.001f;  // 10000 um/s: doubled until within 1500 um/s, one warning
    p.ControlMode = 1;
    p.SecondElectrodeOn = 1;
    p.CheckParams();
    // Three doublings give 0.002, 0.004 and 0.008. The speed falls through 5000 and 2500 to 1250,
    // the first value within the limit.
    EXPECT_FLOAT_EQ(p.IncrTime, 0.008f);
    EXPECT_EQ(p.SecondElectrodeOn, 0);
    EXPECT_EQ(Warnings(), (std::vector<int>{10, 19}));
}

TEST_F(ChecksTest, AcAmperometryLongData) {
    CParam23F p = Record(44);
    // 100 s at 0.0001 s would be 1,000,000 intervals; the quadrupled interval leaves 250,000. The
    // box is informative, so Warnings() would not list it.
    p.RunTime = 100;
    p.SampleInterval2 = 0.0001f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.SampleInterval2, 0.0004f);
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].caption, "Inform");
    EXPECT_EQ(ui.boxes[0].text, "Sample interval is adjusted due to long data length.");
    EXPECT_TRUE(ui.beeps.empty());
}

TEST_F(ChecksTest, MultiStepAndTitrationIntervals) {
    CParam23F p = Record(29);
    p.SampleInterval2 = 0.001f;
    p.StepTime1 = 1000;  // 1000 s at 1 ms: beyond 16 bits of intervals
    p.StepTime2 = p.StepTime3 = p.StepTime4 = p.StepTime5 = p.StepTime6 = 0;
    p.SweepSegments = 1;
    p.CheckParams();
    // At 0.008 the step would still take 125,000 intervals; 0.016 gives 62,500, which is below
    // 65,536. The warning appears once, however far the interval grows.
    EXPECT_FLOAT_EQ(p.SampleInterval2, 0.016f);
    EXPECT_EQ(Warnings(), std::vector<int>{20});

    p = Record(46);
    p.SampleInterval2 = 1;
    p.StepTime1 = 3;
    p.StepTime2 = 12.4f;
    // The window must hold whole increments: 0.75 is 7.5 steps of 0.1, so the low limit moves to
    // 0.2, which makes it 8 steps.
    p.HighE = 1;
    p.LowE = 0.25f;
    p.IncrE = 0.1f;
    p.CheckParams();
    EXPECT_FLOAT_EQ(p.StepTime1, 10);
    EXPECT_FLOAT_EQ(p.StepTime2, 12);
    EXPECT_NEAR(p.LowE, 0.2f, 1e-6);
}

// Bad input never hangs, divides by zero into the record or converts out of range.
TEST_F(ChecksTest, GuardsAgainstZeroAndInfiniteValues) {
    const float inf = INFINITY;
    struct Case {
        int id;
        void (*set)(CParam23F&);
    };
    // A zero can end up as a divisor, or stay zero however often a loop doubles it. C++ leaves
    // converting NaN, infinity or an oversized float to int undefined.
    const Case cases[] = {
        {17, [](CParam23F& p) { p.Frequency = 0; }},
        {23,
         [](CParam23F& p) {
             p.IncrDist = 0;
             p.XDistance = 10;
         }},
        {34, [](CParam23F& p) { p.IncrDist = 0; }},
        {25,
         [](CParam23F& p) {
             p.IncrTime = 0;
             p.IncrDist = 5;
         }},
        {44, [](CParam23F& p) { p.SampleInterval2 = 0; }},
        {29, [](CParam23F& p) { p.SampleInterval2 = 0; }},
        {46, [](CParam23F& p) { p.IncrE = 0; }},
        {46, [](CParam23F& p) { p.SampleInterval2 = 0.01f; }},
        {45, [](CParam23F& p) { p.SampleInterval2 = 0; }},
        {25, [](CParam23F& p) { p.XDistance = INFINITY; }},
        {0,
         [](CParam23F& p) {
             p.QuietTime = 1e12f;
             p.SweepSegments = NAN;
             p.FinalEOn = 1;
             p.SweepSegments2 = 3;
         }},
        {44, [](CParam23F& p) { p.SampleInterval2 = INFINITY; }},
        {31,
         [](CParam23F& p) {
             p.SweepRate2 = 1;
             p.StepTime2 = 1;
         }},
    };
    (void)inf;
    for (const Case& c : cases) {
        CParam23F p = Record(c.id);
        c.set(p);
        // Returning at all is half the test, since a loop that never reaches its limit would hang
        // here.
        p.CheckParams();
        for (float v : {p.SampleInterval2, p.LowE, p.HighE, p.IncrDist, p.IncrTime, p.StepTime1,
                        p.StepTime2, p.QuietTime}) {
            EXPECT_FALSE(std::isnan(v)) << "technique " << c.id;
        }
    }
}

}  // namespace
