// Sweep-step functions against the software instrument and its emulated cell, on virtual
// time: a live sweep against Randles-Sevcik, a live step against Cottrell, a segment kept in
// the instrument against the same segment run live, a stop that still brings the kept
// segments home, 5-byte step sums, the auxiliary voltage recorded beside the current, and the
// refusals before any traffic.
#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/Globals.h"
#include "loops/RunLoopList.h"
#include "run/RunDispatch.h"
#include "testing/run/DcLoopFixture.h"
#include "loops/TimeBaseRunLoops.h"

namespace {

constexpr double kF = 96485.33212;
constexpr double kR = 8.314462618;
constexpr double kPi = 3.14159265358979323846;
constexpr double kArea = 0.0707, kC = 1e-6, kD = 1e-5, kCdl = 10e-6;
const double kCottrell = kF * kArea * kC * std::sqrt(kD / kPi);
double MeanInvSqrt(double t1, double t2) { return 2 * (std::sqrt(t2) - std::sqrt(t1)) / (t2 - t1); }

struct Sweep {
    float from, to, rate;
};
struct Step {
    float e, time;
};

class SsfLoopTest : public DcLoopFixture {
protected:
    void SetUp() override
    {
        DcLoopFixture::SetUp();
        RegisterTimeBaseRunLoops();
    }
    void TearDown() override
    {
        g_iBaud = 0;
        DcLoopFixture::TearDown();
    }
    // Sweep k and step k of the lists are segments 2k and 2k + 1; the rest are empty.
    std::unique_ptr<CEcRun> Ssf(std::initializer_list<Sweep> sweeps, std::initializer_list<Step> steps,
                                float sweepSi, float stepSi)
    {
        auto r = Engine(27);
        r->InitE = 0.3f;  // no current: the default cell holds only the oxidised form
        r->HighE = 0.3f;
        r->LowE = -0.3f;
        for (int k = 0; k < 6; ++k) {
            r->SegInitE[k] = r->SegFinalE[k] = 0.3f;
            r->SegScanRate[k] = 0.1f;
        }
        int k = 0;
        for (const Sweep& s : sweeps) {
            r->SegInitE[k] = s.from;
            r->SegFinalE[k] = s.to;
            r->SegScanRate[k] = s.rate;
            ++k;
        }
        k = 0;
        for (const Step& s : steps) {
            r->StepE[k] = s.e;
            r->StepTime[k] = s.time;
            ++k;
        }
        r->SampleInterval2 = sweepSi;  // Sweep S.I.: the run takes the sweeps' interval from here
        r->RunTime = stepSi;
        return r;
    }
    // Frame words of the segment table (after the count word 152) and of the common block.
    static int Row(const std::vector<uint16_t>& w, int firstWord, int entry) { return w[48 + (firstWord - 342) + entry]; }
};

}  // namespace

TEST_F(SsfLoopTest, ALiveSweepPeaksAtTheRandlesSevcikCurrent)
{
    Attach();
    auto r = Ssf({{0.3f, -0.3f, 0.1f}}, {}, 0.001f, 0.001f);
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->DataLength, 131072);  // the run's record for the segments
    const std::vector<uint16_t> w = LastFrame(81);
    ASSERT_EQ(w.size(), 152u);
    EXPECT_EQ(Row(w, 342, 0), 4);    // averaged sums
    EXPECT_EQ(Row(w, 366, 0), 600);  // millivolts on the wire
    EXPECT_EQ(Row(w, 390, 0), 1);
    EXPECT_EQ(Row(w, 390, 1), 0);    // the empty step and sweep take no part
    EXPECT_EQ(Row(w, 390, 2), 0);
    EXPECT_EQ(w[108], 0);            // falling
    EXPECT_EQ(w[114], 37);
    ASSERT_EQ(r->PointCount, 600);
    EXPECT_NEAR(r->MainX[0], 0.299, 1e-5);
    EXPECT_NEAR(r->MainX[599], -0.3, 1e-4);

    // Randles-Sevcik for the reversible couple, plus the double layer's charging current.
    const double f = kF / (kR * 298.15);
    const double ip = 0.4463 * kF * kArea * kC * std::sqrt(f * 0.1 * kD) + kCdl * kArea * 0.1;
    const float peak = *std::max_element(r->MainY, r->MainY + 600);
    EXPECT_NEAR(peak, ip, 0.01 * ip);
    // Past the peak, at about E0' - 28.5 mV.
    const int at = int(std::max_element(r->MainY, r->MainY + 600) - r->MainY);
    EXPECT_NEAR(r->MainX[at], -1.109 / f, 0.003);
}

TEST_F(SsfLoopTest, ALiveStepFollowsCottrellAndTheSegmentEndsAccumulate)
{
    Attach();
    auto r = Ssf({}, {{-0.3f, 1.0f}}, 0.001f, 0.01f);
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(81);
    ASSERT_EQ(w.size(), 152u);
    EXPECT_EQ(Row(w, 342, 1), 4);
    EXPECT_EQ(Row(w, 354, 1), 4826);  // conversions per sample at 10 ms
    EXPECT_EQ(Row(w, 366, 1), 100);
    ASSERT_EQ(r->PointCount, 100);
    for (int k : {9, 29, 99}) {
        const double t2 = 0.01 * (k + 1), t1 = t2 - 0.01;
        const double expected = kCottrell * MeanInvSqrt(t1, t2);
        EXPECT_NEAR(r->MainX[k], t2, 1e-6);
        EXPECT_NEAR(r->MainY[k], expected, 0.01 * expected) << k;
    }
    // After the run the points row holds each segment's end in the record.
    EXPECT_EQ(r->ProbeTables[5][0], 0);
    for (int i = 1; i < 12; ++i) EXPECT_EQ(r->ProbeTables[5][i], 100) << i;
}

TEST_F(SsfLoopTest, AKeptSegmentArrivesAfterTheRunAsTheSameSegmentRunLive)
{
    // A step of 0.1 ms samples is kept in the instrument on the standard link and sent live
    // on the fast one.
    std::vector<float> kept, live;
    for (int baud : {0, 1}) {
        Attach();
        g_iBaud = baud;
        auto r = Ssf({}, {{-0.3f, 0.05f}}, 0.001f, 0.0001f);
        ASSERT_EQ(r->Run(dc), 1);
        const std::vector<uint16_t> w = LastFrame(81);
        ASSERT_EQ(w.size(), 152u);
        EXPECT_EQ(Row(w, 342, 1), baud == 0 ? 1 : 2);
        ASSERT_EQ(r->PointCount, 500);
        (baud == 0 ? kept : live).assign(r->MainY, r->MainY + 500);
        if (baud == 0) {
            EXPECT_NEAR(r->MainX[1], 0.0001, 1e-7);  // kept points from t = 0
        }
    }
    // One code of the range apart at most: the live sample is the instrument's own mean.
    const double code = 1e-4 * 10 / 32768;
    for (int k = 0; k < 500; ++k) ASSERT_NEAR(kept[size_t(k)], live[size_t(k)], 1.5 * code) << k;
    EXPECT_NEAR(kept[99], kCottrell * MeanInvSqrt(0.0099, 0.01), 0.02 * kCottrell * MeanInvSqrt(0.0099, 0.01));
}

TEST_F(SsfLoopTest, AStopInALaterSegmentStillBringsTheKeptSegmentsHome)
{
    Attach();
    // Sweep 1 too fast for the link (kept), step 1 kept, sweep 2 live; Stop in sweep 2.
    auto r = Ssf({{0.3f, -0.3f, 10.0f}, {0.3f, -0.3f, 0.1f}}, {{0.3f, 0.05f}}, 0.001f, 0.0001f);
    bool pressed = false;  // one press of Stop
    SetPumpHook([&] {
        if (!pressed && r->PointCount >= 600 + 500 + 50) {
            pressed = true;
            g_bStopRun = 1;
        }
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    const std::vector<uint16_t> w = LastFrame(81);
    ASSERT_EQ(w.size(), 152u);
    EXPECT_EQ(Row(w, 342, 0), 1);
    EXPECT_EQ(Row(w, 342, 1), 1);
    EXPECT_EQ(Row(w, 342, 2), 4);
    const int n = r->PointCount;
    EXPECT_GE(n, 1150);
    EXPECT_LT(n, 1155);
    // The kept sweep starts at its Init E and reaches the reduction peak near E0'.
    EXPECT_NEAR(r->MainX[0], 0.3, 1e-6);
    EXPECT_NEAR(r->MainX[599], -0.299, 1e-4);
    const float peak = *std::max_element(r->MainY, r->MainY + 600);
    EXPECT_GT(peak, 1e-4);
    // The kept step at Init E after it: the reduced form is oxidised back (anodic current).
    EXPECT_NEAR(r->MainX[600 + 10], 0.001, 1e-7);
    EXPECT_LT(r->MainY[600 + 10], 0);
    // The live sweep's points sit where the stop left them; the segment ends are clipped.
    EXPECT_NEAR(r->MainX[1100], 0.299, 1e-5);
    EXPECT_EQ(r->ProbeTables[5][0], 600);
    EXPECT_EQ(r->ProbeTables[5][1], 1100);
    for (int i = 2; i < 12; ++i) EXPECT_EQ(r->ProbeTables[5][i], n) << i;
}

TEST_F(SsfLoopTest, LongStepSamplesTravelAsFiveByteSums)
{
    Attach();
    // 0.5 s samples give mode 5; its count's high 16 bits ride in the block's word 263.
    auto r = Ssf({}, {{-0.3f, 2.0f}, {0.3f, 2.0f}}, 0.001f, 0.5f);
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(81);
    ASSERT_EQ(w.size(), 152u);
    EXPECT_EQ(Row(w, 342, 1), 5);
    EXPECT_EQ(Row(w, 342, 3), 5);
    EXPECT_EQ(w[115 + 22], 3);
    ASSERT_EQ(r->PointCount, 8);
    // In step with the stream: the reduction, then its reverse, every sample.
    for (int k : {1, 3, 5, 7}) {
        const double t2 = 0.5 * (k + 1), t1 = t2 - 0.5;
        double expected = kCottrell * MeanInvSqrt(t1, t2);
        if (k >= 4) expected -= kCottrell * MeanInvSqrt(t1 - 2, t2 - 2);
        EXPECT_NEAR(r->MainY[k], expected, 0.02 * std::fabs(expected)) << k;
    }
}

TEST_F(SsfLoopTest, ShortSegmentsAreSkippedAndBadRunsRefusedBeforeTraffic)
{
    Attach();
    // A 5 mV sweep and a step of two intervals take no part; the rest runs.
    auto r = Ssf({{0.100f, 0.105f, 0.1f}}, {{-0.3f, 0.002f}, {-0.3f, 0.1f}}, 0.001f, 0.001f);
    ASSERT_EQ(r->Run(dc), 1);
    std::vector<uint16_t> w = LastFrame(81);
    ASSERT_EQ(w.size(), 152u);
    EXPECT_EQ(Row(w, 390, 0), 0);
    EXPECT_EQ(Row(w, 342, 0), 0);
    EXPECT_EQ(Row(w, 366, 0), 0);
    EXPECT_EQ(Row(w, 390, 1), 0);
    EXPECT_EQ(Row(w, 390, 3), 1);
    EXPECT_EQ(r->PointCount, 100);

    struct Case {
        const char* what;
        Sweep sweep;
        float stepSi;
        bool aux;
    };
    // clang-format off
    const Case cases[] = {
        {"span above 13.1 V", {-7.0f, 7.0f, 0.1f}, 0.001f, false},
        {"no scan rate",      {0.3f, -0.3f, 0.0f}, 0.001f, false},
        {"no step interval",  {0.3f, -0.3f, 0.1f}, 0.0f,   false},
        // Paired samples leave no time for conversions: 0.54 ms a millivolt, 0.52 ms a step.
        {"aux, fast sweep",   {0.3f, -0.3f, 2.0f}, 0.01f,  true},
        {"aux, short step",   {0.3f, 0.3f, 0.1f},  0.0005f, true},
    };
    // clang-format on
    for (const Case& c : cases) {
        const int before = FrameCount(81);
        auto s = Ssf({c.sweep}, {{-0.3f, 0.1f}}, 0.001f, c.stepSi);
        s->AuxInputOn = c.aux;
        ui->QueueAnswer(IDOK);
        s->Run(dc);
        EXPECT_EQ(FrameCount(81), before) << c.what;
        EXPECT_EQ(s->PointCount, 0) << c.what;
        EXPECT_TRUE(s->LoopRefused) << c.what;
    }
}

TEST_F(SsfLoopTest, TheSweepSampleIntervalSpacesThePointsAndEachSegmentTitlesItsAxis)
{
    Attach();
    struct Case {
        float sweepSi;
        int points;
    };
    // clang-format off
    const Case cases[] = {
        {0.001f, 600},
        {0.002f, 300},
        {0.005f, 120},
    };
    // clang-format on
    for (const Case& c : cases) {
        auto r = Ssf({{0.3f, -0.3f, 0.1f}}, {}, c.sweepSi, 0.01f);
        ASSERT_EQ(r->Run(dc), 1) << c.sweepSi;
        ASSERT_EQ(r->PointCount, c.points) << c.sweepSi;
        EXPECT_NEAR(r->MainX[0], 0.3 - c.sweepSi, 1e-5) << c.sweepSi;
        EXPECT_NEAR(r->MainX[1] - r->MainX[0], -c.sweepSi, 1e-5) << c.sweepSi;
        EXPECT_EQ(r->Plot.m_strXTitle, "Potential / V") << c.sweepSi;
    }
    // A step segment last: its live plot runs on time.
    auto r = Ssf({{0.3f, -0.3f, 0.1f}}, {{0.3f, 0.5f}}, 0.002f, 0.01f);
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->PointCount, 350);
    EXPECT_EQ(r->Plot.m_strXTitle, "Time / sec");
}

TEST_F(SsfLoopTest, AuxiliaryRecordingKeepsTheCellPotentialBesideTheCurrent)
{
    Attach();
    // The software instrument wires the auxiliary input to the cell potential: a sweep's
    // voltage is the mean of the ramp over each point, a step's its Step E.
    {
        auto r = Ssf({{0.3f, -0.3f, 0.1f}}, {}, 0.002f, 0.01f);
        r->AuxInputOn = 1;
        EXPECT_EQ(SelectRunLoop(*r), RunSsfTwoChannel);
        EXPECT_TRUE(r->SecondChannelData);
        ASSERT_EQ(r->Run(dc), 1);
        const std::vector<uint16_t> w = LastFrame(81);
        ASSERT_EQ(w.size(), 152u);
        EXPECT_EQ(Row(w, 342, 0), 14);
        EXPECT_EQ(Row(w, 354, 0), 473);  // (10 ms - 6 byte times) / 2 us / 10 a millivolt
        const int n = r->PointCount;
        ASSERT_EQ(n, 300);
        for (int k : {0, 100, 299}) {
            const double ramp = r->MainX[k] + 0.001;  // the point's 2 mV, ending at x
            EXPECT_NEAR(r->MainY[n + k], ramp, 2e-4) << k;
        }
        const double f = kF / (kR * 298.15);
        const double ip = 0.4463 * kF * kArea * kC * std::sqrt(f * 0.1 * kD) + kCdl * kArea * 0.1;
        EXPECT_NEAR(*std::max_element(r->MainY, r->MainY + n), ip, 0.01 * ip);
    }
    {
        Attach();  // a fresh solution for the step
        auto r = Ssf({}, {{-0.3f, 1.0f}}, 0.001f, 0.01f);
        r->AuxInputOn = 1;
        ASSERT_EQ(r->Run(dc), 1);
        const std::vector<uint16_t> w = LastFrame(81);
        ASSERT_EQ(w.size(), 152u);
        EXPECT_EQ(Row(w, 342, 1), 14);
        EXPECT_EQ(Row(w, 354, 1), 2369);  // (10 ms - 6 byte times) / 2 / 2 us
        const int n = r->PointCount;
        ASSERT_EQ(n, 100);
        for (int k : {9, 29, 99}) {
            const double t2 = 0.01 * (k + 1), t1 = t2 - 0.01;
            const double expected = kCottrell * MeanInvSqrt(t1, t2);
            EXPECT_NEAR(r->MainY[k], expected, 0.01 * expected) << k;
            EXPECT_NEAR(r->MainY[n + k], -0.3, 2e-4) << k;
        }
        for (int i = 1; i < 12; ++i) EXPECT_EQ(r->ProbeTables[5][i], 100) << i;
    }
}

// A repaint during a two-channel run (an expose or a resize) draws what the live drawing draws:
// the current titles the left panel, the auxiliary voltage the right one. The repaint is taken
// either while the loop waits for the instrument or right after a sweep point is drawn.
TEST_F(SsfLoopTest, ARepaintKeepsEachPanelsTitle)
{
    using Kind = RecordingDrawContext::Kind;
    // The Y-axis title each panel shows after the primitives [from, to): the last one drawn in
    // it, by the panel's left edge (its viewport origin).
    auto titles = [&](size_t from, size_t to) {
        std::map<int, std::string> out;
        const auto& prims = dc.Primitives();
        for (size_t k = from; k < to; ++k)
            if (prims[k].kind == Kind::Text &&
                (prims[k].text.rfind("Current", 0) == 0 || prims[k].text.rfind("Voltage", 0) == 0))
                out[prims[k].mapping.viewportOrg.x] = prims[k].text;
        return out;
    };
    struct Case {
        const char* name;
        std::initializer_list<Sweep> sweeps;
        std::initializer_list<Step> steps;
        bool afterPoint;  // asked once the newest point is stored but not yet counted
    };
    // clang-format off
    const Case cases[] = {
        {"sweep, waiting",     {{0.3f, -0.3f, 0.1f}}, {},              false},
        {"sweep, after point", {{0.3f, -0.3f, 0.1f}}, {},              true},
        {"step, waiting",      {},                    {{-0.3f, 0.5f}}, false},
    };
    // clang-format on
    for (const Case& c : cases) {
        Attach();
        auto r = Ssf(c.sweeps, c.steps, 0.002f, 0.01f);
        r->AuxInputOn = 1;
        dc.Clear();
        std::map<int, std::string> live, repainted;
        size_t mark = 0;
        bool asked = false, taken = false;
        SetPumpHook([&] {
            // Neither point has x = 0: a stored point not yet counted reads non-zero here.
            const bool pending = r->MainX[r->PointCount] != 0;
            if (!asked && r->PointCount >= 20 && pending == c.afterPoint) {
                live = titles(0, dc.Primitives().size());
                mark = dc.Primitives().size();
                asked = true;
                g_bLivePlotRepaint = 1;
            } else if (asked && !taken && !g_bLivePlotRepaint) {
                taken = true;
                repainted = titles(mark, dc.Primitives().size());
            }
        });
        ASSERT_EQ(r->Run(dc), 1) << c.name;
        SetPumpHook({});
        ASSERT_TRUE(taken) << c.name;
        ASSERT_EQ(live.size(), 2u) << c.name;
        EXPECT_EQ(live.begin()->second.rfind("Current", 0), 0u) << c.name;
        EXPECT_EQ(live.rbegin()->second.rfind("Voltage", 0), 0u) << c.name;
        EXPECT_EQ(repainted, live) << c.name;
    }
}
