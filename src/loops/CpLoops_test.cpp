// Chronopotentiometry against the software instrument and its emulated cell, on virtual time:
// Sand's transition time and the quarter-wave potential, the reverse transition, the holds
// and their place in the data, the frame the instrument gets, and the refusals.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "AnalogFrontEnd.h"
#include "loops/RunLoopList.h"
#include "run/RunDispatch.h"
#include "testing/loops/GalvanostaticLoopFixture.h"

namespace {

using namespace closedform;
// i tau^1/2 of Sand's equation for the closed-form cell (A s^1/2).
const double kSand = kF * 0.0707 * 1e-6 * std::sqrt(kPi * 1e-5) / 2;

class CpLoopTest : public GalvanostaticLoopFixture {
protected:
    std::unique_ptr<CEcRun> Cp(float cathodic, float anodic, float interval, float segments)
    {
        auto r = Engine(15);
        r->Current = cathodic;
        r->AnodicCurrent = anodic;
        r->HighE = 0.5f;
        r->LowE = -0.5f;
        r->InitE = 0;
        r->SampleInterval = interval;
        r->SweepSegments = segments;
        r->InitPN = 0;
        r->StepTime[0] = r->StepTime[1] = 100;
        return r;
    }
    // Index of the first stored point from `from` on whose potential is past `limit`.
    static int FirstPast(const CEcRun& r, int from, float limit)
    {
        for (int k = from; k < r.PointCount; ++k)
            if (limit < 0 ? r.MainY[k] < limit : r.MainY[k] > limit) return k;
        return -1;
    }
    std::vector<std::string> Boxes() const { return ui->Texts(); }
};

TEST_F(CpLoopTest, TransitionTimeFollowsSandAndTheQuarterWavePotentialIsTheFormalPotential)
{
    Attach(ClosedFormCell());
    const double i = 10e-6;
    auto r = Cp(float(i), float(i), 0.01f, 1);
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->Stopped, 0);
    const double tau = std::pow(kSand / i, 2);
    const int k = FirstPast(*r, 0, -0.5f);
    ASSERT_GT(k, 0);
    // The instrument switched at the first reading past Low E; the run then ended (one
    // segment), so that reading is the last stored point.
    EXPECT_EQ(k, r->PointCount - 1);
    EXPECT_NEAR(r->MainX[k] / tau, 1.0, 0.02);
    const int quarter = int(tau / 4 / 0.01) - 1;
    EXPECT_NEAR(r->MainY[quarter], 0.0, 0.003) << r->MainX[quarter];
    // The potential falls through the wave: positive early, negative late.
    EXPECT_GT(r->MainY[quarter / 4], 0.02);
    EXPECT_LT(r->MainY[int(0.9 * k)], -0.03);
    // The frame: one current range for both, window 0.5 V on the 10 V range with K = 10.
    const std::vector<uint16_t> w = LastFrame(28);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[7], 5);  // 10 uA: the 10 uA range
    EXPECT_EQ(FrameBefore(8, 28), (std::vector<uint16_t>{0, 0, 1}));
    EXPECT_EQ(FrameBefore(9, 28)[0], 1);
    // Galvanostat mode around the run, the cell off before it is left.
    const std::vector<int> c = Commands();
    const auto run = std::find(c.begin(), c.end(), 28);
    ASSERT_NE(run, c.end());
    EXPECT_NE(std::find(c.begin(), run, 40), run);
    EXPECT_NE(std::find(run, c.end(), 41), c.end());
    EXPECT_EQ(LastText("Seg = ").rfind("Seg = 1  t = +", 0), 0u) << LastText("Seg = ");
}

TEST_F(CpLoopTest, ReversalAtTheTransitionGivesAReverseTransitionOfAThird)
{
    Attach(ClosedFormCell());
    const double i = 10e-6;
    auto r = Cp(float(i), float(i), 0.005f, 2);
    ASSERT_EQ(r->Run(dc), 1);
    const int forward = FirstPast(*r, 0, -0.5f);
    ASSERT_GT(forward, 0);
    const int back = FirstPast(*r, forward + 1, 0.5f);
    ASSERT_GT(back, forward);
    const double t1 = r->MainX[forward], tr = r->MainX[back] - r->MainX[forward];
    EXPECT_NEAR(tr / (t1 / 3), 1.0, 0.03);
    EXPECT_EQ(back, r->PointCount - 1);
}

TEST_F(CpLoopTest, HoldsAreStoredAfterTheSegmentsOnTheirOwnTimeBase)
{
    Attach(ClosedFormCell(1e-6));
    auto r = Cp(20e-6f, 20e-6f, 0.01f, 3);
    r->HighE = 0.3f;
    r->LowE = -0.3f;
    r->InitPN = 1;  // anodic, cathodic, anodic
    r->SwitchByTime = 1;
    r->StepTime[0] = 0.5f;
    r->StepTime[1] = 0.5f;
    r->StepTime[2] = 0.2f;  // High E hold, after each anodic segment
    r->StepTime[3] = 0.3f;  // Low E hold, after the cathodic one
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->DualPanel, 1);
    const std::vector<uint16_t> w = LastFrame(28);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[13], 20);  // word 260
    EXPECT_EQ(w[14], 30);  // word 261
    EXPECT_EQ(w[20], 1);   // time priority
    // The holds run on the 10 V range without gain, whatever the window.
    EXPECT_EQ(FrameBefore(8, 28), (std::vector<uint16_t>{0, 0, 0}));
    EXPECT_NEAR((w[0] - 32768) * 10 * 1.02564 / 32767, 0.3, 1e-3);
    EXPECT_NEAR((w[1] - 32768) * 10 * 1.02564 / 32767, -0.3, 1e-3);
    // 150 segment points, then 2 x 20 + 30 hold points.
    ASSERT_EQ(r->PointCount, 150 + 70);
    EXPECT_EQ(r->HoldPoints, 70);
    EXPECT_NEAR(r->MainX[149], 1.5, 1e-5);
    EXPECT_NEAR(r->MainX[150], 0.01, 1e-6);
    EXPECT_NEAR(r->MainX[219], 0.70, 1e-5);
    // An anodic segment oxidises R: the potential rises; the cathodic one lowers it.
    EXPECT_GT(r->MainY[49], r->MainY[0]);
    EXPECT_LT(r->MainY[99], r->MainY[50]);
    // High E hold after an anodic segment: an anodic current (negative, cathodic positive);
    // the Low E hold a cathodic one.
    for (int j = 150; j < 170; ++j) EXPECT_LT(r->MainY[j], 0) << j;
    for (int j = 170; j < 200; ++j) EXPECT_GT(r->MainY[j], 0) << j;
    for (int j = 200; j < 220; ++j) EXPECT_LT(r->MainY[j], 0) << j;
    EXPECT_EQ(LastText("Seg = 3  t = ").rfind("Seg = 3  t = +0.70s  i = -", 0), 0u) << LastText("Seg = 3");
}

TEST_F(CpLoopTest, IntervalsDoubleUntilEachSegmentFitsItsCountWord)
{
    struct Case {
        float interval, cathodic, anodic;
        int byTime;
        float interval2;
        int w267, w268;
    };
    // clang-format off
    const Case cases[] = {
        {1e-4f, 10,     10, 0, 2e-4f, 50000, 50000},
        {0.01f, 0.001f, 1,  0, 0.01f, 1,     100},    // shorter than one interval: sent as 1
        {1e-4f, 1,      1,  1, 4e-4f, 2500,  2500},   // half the budget with time priority
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        TearDown();
        SetUp();
        Attach(ClosedFormCell());
        auto r = Cp(1e-6f, 1e-6f, c.interval, 200);
        r->SwitchByTime = c.byTime;
        r->StepTime[0] = c.cathodic;
        r->StepTime[1] = c.anodic;
        SetPumpHook([&] {
            if (r->PointCount >= 1) g_bStopRun = 1;
        });
        ASSERT_EQ(r->Run(dc), 1);
        SetPumpHook({});
        const std::vector<uint16_t> w = LastFrame(28);
        ASSERT_EQ(w.size(), 37u);
        EXPECT_EQ(w[17], c.w267);
        EXPECT_EQ(w[18], c.w268);
        EXPECT_FLOAT_EQ(r->SampleInterval, c.interval2);
        EXPECT_EQ(r->Stopped, 1);
    }
}

TEST_F(CpLoopTest, CurrentsBeyondTheRangesAreRefusedBeforeAnyTraffic)
{
    Attach(ClosedFormCell());
    struct Case {
        float cathodic, anodic;
        int accessory;
        bool refused;
    };
    // clang-format off
    const Case cases[] = {
        {1.0f,  1e-3f, 0, true},
        {1e-3f, -0.5f, 0, true},
        {1.0f,  1e-3f, 3, false},  // the booster carries it
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cathodic);
        auto r = Cp(c.cathodic, c.anodic, 0.01f, 1);
        r->AccessoryCode = c.accessory;
        const int before = FrameCount(28);
        if (!c.refused) {
            SetPumpHook([&] {
                if (r->PointCount >= 1) g_bStopRun = 1;
            });
        }
        r->Run(dc);
        SetPumpHook({});
        EXPECT_EQ(r->LoopRefused, c.refused ? 1 : 0);
        EXPECT_EQ(FrameCount(28) - before, c.refused ? 0 : 1);
    }
    int boxes = 0;
    for (const std::string& t : Boxes()) boxes += t.find("current ranges") != std::string::npos;
    EXPECT_EQ(boxes, 2);
}

TEST_F(CpLoopTest, StopLeavesAConsistentDataSet)
{
    Attach(ClosedFormCell(1e-6));
    auto r = Cp(20e-6f, 20e-6f, 0.01f, 3);
    r->SwitchByTime = 1;
    r->StepTime[0] = r->StepTime[1] = 0.5f;
    r->StepTime[2] = r->StepTime[3] = 0.2f;
    SetPumpHook([&] {
        if (r->HoldPoints >= 5) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    EXPECT_EQ(r->Stopped, 1);
    const int n = r->PointCount - r->HoldPoints;
    EXPECT_EQ(n, 50);
    ASSERT_GE(r->HoldPoints, 5);
    for (int k = 0; k < n; ++k) ASSERT_NEAR(r->MainX[k], 0.01 * (k + 1), 1e-5);
    for (int j = 0; j < r->HoldPoints; ++j) ASSERT_NEAR(r->MainX[n + j], 0.01 * (j + 1), 1e-5);
    // Cell off and out of galvanostat mode after the stop as after the end.
    const std::vector<int> c = Commands();
    const auto run = std::find(c.rbegin(), c.rend(), 28);
    EXPECT_NE(std::find(c.rbegin(), run, 41), run);
}

// The second channel: an auxiliary input wired to the cell potential reads what channel 1
// reads, through its own calibration and no gain; the transition still follows Sand.
TEST_F(CpLoopTest, SecondChannelRecordsTheAuxiliaryVoltageBesideThePotential)
{
    Attach(ClosedFormCell());
    const double i = 10e-6;
    auto r = Cp(float(i), float(i), 0.01f, 1);
    r->AuxInputOn = 1;
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(28);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[19], 14);  // both channels averaged, four bytes each
    EXPECT_EQ(FrameBefore(123, 28), (std::vector<uint16_t>{0, 0, 1}));  // window 0.5 V: K = 10
    const int n = r->PointCount;
    const int k = FirstPast(*r, 0, -0.5f);
    ASSERT_EQ(k, n - 1);
    EXPECT_NEAR(r->MainX[k] / std::pow(kSand / i, 2), 1.0, 0.02);
    // Channel 2 follows channel 1's points with the same times.
    for (int j = 0; j < n; j += 7) {
        ASSERT_FLOAT_EQ(r->MainX[n + j], r->MainX[j]) << j;
        ASSERT_NEAR(r->MainY[n + j], r->MainY[j], 0.002) << j;
    }
    // Out of galvanostat mode, then command 47.
    const std::vector<int> c = Commands();
    const auto run = std::find(c.rbegin(), c.rend(), 28);
    const auto off = std::find(c.rbegin(), run, 41);
    ASSERT_NE(off, run);
    EXPECT_NE(std::find(c.rbegin(), off, 47), off);
    EXPECT_NE(LastText("Seg = 1  t = +").find("V  V = "), std::string::npos) << LastText("Seg = ");
}

TEST_F(CpLoopTest, SecondChannelRecordsTheCurrentControlSignalOfEachSegment)
{
    Attach(ClosedFormCell(1e-6));
    const float i = 20e-6f;
    auto r = Cp(i, i, 0.01f, 2);
    r->SecondChannelData = 1;
    r->StepTime[2] = r->StepTime[3] = 0.2f;  // holds of the one-channel record, not of this one
    r->SwitchByTime = 1;
    r->StepTime[0] = r->StepTime[1] = 0.5f;
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(28);
    EXPECT_EQ(w[19], 19);
    EXPECT_EQ(w[17], 50);
    EXPECT_EQ(w[18], 50);
    EXPECT_EQ(w[13], 0);  // no holds
    EXPECT_EQ(w[14], 0);
    ASSERT_EQ(r->PointCount, 100);
    // Cathodic first: the signal is the set current, cathodic positive, then the anodic one.
    for (int j = 0; j < 50; ++j) ASSERT_NEAR(r->MainY[100 + j] / i, 1.0, 0.01) << j;
    for (int j = 50; j < 100; ++j) ASSERT_NEAR(r->MainY[100 + j] / i, -1.0, 0.01) << j;
    EXPECT_NE(LastText("Seg = 2  t = +1.00s  E = ").find("V  i = -1.99"), std::string::npos) << LastText("Seg = 2");
}

TEST_F(CpLoopTest, SecondChannelSamplingByIntervalAndTheIntervalNoModeReads)
{
    struct Case {
        float interval;
        bool currentSignal;
        int mode;  // 0: refused before any traffic
    };
    // clang-format off
    const Case cases[] = {
        {0.01f,   false, 14},
        {0.01f,   true,  19},
        {0.001f,  false, 13},
        {4e-5f,   false, 11},
        {4e-5f,   true,  16},
        {1e-4f,   false, 0},
        {5e-4f,   true,  0},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        TearDown();
        SetUp();
        Attach(ClosedFormCell());
        auto r = Cp(1e-6f, 1e-6f, c.interval, 1);
        r->StepTime[0] = r->StepTime[1] = 1;  // within one count word at every interval here
        r->AuxInputOn = c.currentSignal ? 0 : 1;
        r->AuxCurrentControl = c.currentSignal ? 1 : 0;
        const int before = FrameCount(28);
        SetPumpHook([&] {
            if (r->PointCount >= 2) g_bStopRun = 1;
        });
        r->Run(dc);
        SetPumpHook({});
        EXPECT_EQ(r->LoopRefused, c.mode == 0 ? 1 : 0);
        ASSERT_EQ(FrameCount(28) - before, c.mode == 0 ? 0 : 1);
        if (c.mode) {
            EXPECT_EQ(LastFrame(28)[19], c.mode);
            EXPECT_GE(r->PointCount, 2);
        }
        int boxes = 0;
        for (const std::string& t : Boxes()) boxes += t.find("cannot record a second channel") != std::string::npos;
        EXPECT_EQ(boxes, c.mode == 0 ? 1 : 0);
    }
}

TEST_F(CpLoopTest, DispatchRowsOfTheCurrentControlledTechniques)
{
    struct Case {
        int id, aux, second, currentControl, quiet;
        RunLoop loop;
        int quietAfter;
    };
    // clang-format off
    const Case cases[] = {
        {15, 0, 0, 0, 2, RunCp,             2},
        {15, 1, 0, 0, 2, RunCpTwoChannel,   1},
        {15, 0, 1, 0, 2, RunCpTwoChannel,   1},
        {15, 0, 0, 1, 2, RunCpTwoChannel,   1},
        {16, 0, 0, 0, 2, RunPsa,            2},
        {21, 0, 0, 0, 2, RunCpcr,           2},
        {32, 0, 0, 0, 2, RunIstep,          2},
        {45, 0, 0, 0, 2, RunGitt,           2},
        {46, 0, 0, 0, 2, RunPitt,           2},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id * 10 + c.aux + 2 * c.second + 4 * c.currentControl);
        auto r = Engine(c.id);
        r->AuxInputOn = c.aux;
        r->SecondChannelData = c.second;
        r->AuxCurrentControl = c.currentControl;
        r->QuietCurrentDisplay = c.quiet;
        EXPECT_EQ(SelectRunLoop(*r), c.loop);
        EXPECT_EQ(r->QuietCurrentDisplay, c.quietAfter);
        EXPECT_TRUE(bool(FindRunLoop(c.loop)));
    }
}

}  // namespace
