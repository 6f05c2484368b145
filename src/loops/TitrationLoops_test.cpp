// Galvanostatic intermittent titration against the software instrument and its emulated
// cell, on virtual time: the potentials of a pulse-rest sequence beside the Nernst potential
// of the closed-form surface concentrations, the charge of the pulses, the pulse and rest
// texts, the polarity change at a limit, and the frame.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "run/RunDispatch.h"
#include "testing/loops/GalvanostaticLoopFixture.h"

namespace {

using namespace closedform;

class GittLoopTest : public GalvanostaticLoopFixture {
protected:
    // Anodic and cathodic current, pulse and rest times of both polarities.
    std::unique_ptr<CEcRun> Gitt(float anodic, float cathodic, float pulse, float rest, float interval)
    {
        auto r = Engine(45);
        r->Current = anodic;
        r->AnodicCurrent = cathodic;
        r->StepTime[0] = r->StepTime[1] = pulse;
        r->StepTime[2] = r->StepTime[3] = rest;
        r->HighE = 0.5f;
        r->LowE = -0.5f;
        r->InitE = 0;
        r->SampleInterval = interval;
        r->SweepSegments = 1;
        r->InitPN = 0;
        return r;
    }
    std::vector<std::string> TextsStarting(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (const std::string& t : dc.Texts())
            if (t.rfind(prefix, 0) == 0) out.push_back(t);
        return out;
    }
};

TEST_F(GittLoopTest, PotentialsFollowTheNernstPotentialOfTheSuperposedSurfaceConcentrations)
{
    Attach(ClosedFormCell());
    const double i = 5e-6, pulse = 2, rest = 3, interval = 0.5;
    auto r = Gitt(float(i), float(i), float(pulse), float(rest), float(interval));
    SetPumpHook([&] {
        if (r->PointCount >= 36) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    ASSERT_GE(r->PointCount, 36);
    // Cathodic pulses from the start of the run: the surface loses
    // 2 / (nFA (pi D)^1/2) sum_k di_k (t - t_k)^1/2 of O.
    const double k = 2 / (kF * 0.0707 * std::sqrt(kPi * 1e-5));
    auto nernst = [&](double t) {
        double lost = 0;
        for (double start = 0; start < t; start += pulse + rest) {
            lost += i * std::sqrt(t - start);
            if (t > start + pulse) lost -= i * std::sqrt(t - start - pulse);
        }
        const double o = 1e-6 - k * lost;
        return std::log(o / (1e-6 - o)) / kFRT;
    };
    for (int p = 1; p < 36; ++p) {
        // A stored point is the mean of its blocks over [p T, (p + 1) T].
        double mean = 0;
        constexpr int kN = 200;
        for (int j = 0; j < kN; ++j) mean += nernst(interval * (p + (j + 0.5) / kN));
        mean /= kN;
        EXPECT_NEAR(r->MainY[p], mean, 0.003) << p;
        EXPECT_NEAR(r->MainX[p], interval * (p + 1), 1e-5);
    }
    // Every pulse passed i x its time: four pulses in the 18 s read (the rest of the fourth
    // cycle runs to 20 s).
    const double passed = cell->Model().PassedCharge();
    EXPECT_NEAR(passed / (i * pulse * 4), 1.0, 1e-3);
}

TEST_F(GittLoopTest, StatusTextsFollowThePulseAndRestOfEachCycle)
{
    Attach(ClosedFormCell(1e-6));
    auto r = Gitt(1e-6f, 1e-6f, 10, 30, 1);
    r->InitPN = 1;
    SetPumpHook([&] {
        if (r->PointCount >= 80) g_bStopRun = 1;
    });
    ASSERT_EQ(r->Run(dc), 1);
    SetPumpHook({});
    const std::vector<std::string> texts = TextsStarting("Anodic ");
    ASSERT_GE(texts.size(), 79u);
    auto pulses = [&](size_t from, size_t to) {
        for (size_t j = from; j < to; ++j) EXPECT_EQ(texts[j].rfind("Anodic Pulse  Seg = 1  t = ", 0), 0u) << j;
    };
    auto rests = [&](size_t from, size_t to) {
        for (size_t j = from; j < to; ++j) EXPECT_EQ(texts[j].rfind("Anodic Rest  Seg = 1  t = ", 0), 0u) << j;
    };
    pulses(0, 9);
    rests(9, 39);
    pulses(39, 49);
    rests(49, 79);
    EXPECT_EQ(texts[0].substr(texts[0].size() - 14), "V" + std::string(13, ' '));
    // The frame: 10 pulse and 30 rest points, 0.1 s blocks, 10 of them a point.
    const std::vector<uint16_t> w = LastFrame(18);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[17], 10);
    EXPECT_EQ(w[13], 30);
    EXPECT_EQ(w[21], 49826);
    EXPECT_EQ(w[22], 10);
}

TEST_F(GittLoopTest, APulseReachingTheLimitStartsTheNextSegmentWithTheOtherPolarity)
{
    Attach(ClosedFormCell());
    auto r = Gitt(20e-6f, 20e-6f, 2, 1, 0.5f);
    r->SweepSegments = 2;
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(r->Stopped, 0);  // the instrument ended it after the second segment
    EXPECT_FALSE(TextsStarting("Cathodic Pulse  Seg = 1").empty());
    EXPECT_FALSE(TextsStarting("Anodic Pulse  Seg = 2").empty());
    EXPECT_TRUE(TextsStarting("Cathodic Pulse  Seg = 3").empty());
    // The window of 0.5 V: the 10 V range with a gain of 10.
    EXPECT_EQ(FrameBefore(8, 18), (std::vector<uint16_t>{0, 0, 1}));
    EXPECT_EQ(FrameBefore(9, 18)[0], 1);
    // The potential went below Low E in the first segment and above High E in the second.
    float lowest = 1, highest = -1;
    for (int k = 0; k < r->PointCount; ++k) {
        lowest = std::fmin(lowest, r->MainY[k]);
        highest = std::fmax(highest, r->MainY[k]);
    }
    EXPECT_LT(lowest, -0.2f);
    EXPECT_GT(highest, 0.2f);
    const std::vector<int> c = Commands();
    ASSERT_GE(c.size(), 2u);
    bool offThen41 = false;
    for (size_t j = 1; j < c.size(); ++j) offThen41 = offThen41 || (c[j] == 41 && c[j - 1] == 1);
    EXPECT_TRUE(offThen41);
}

TEST_F(GittLoopTest, IntervalsWithoutAWholeBlockAndCurrentsBeyondTheRangesAreRefused)
{
    Attach(ClosedFormCell());
    struct Case {
        float interval, anodic, cathodic;
        const char* text;
    };
    // clang-format off
    const Case cases[] = {
        {0.05f, 1e-6f, 1e-6f, "at least 0.1 s"},
        {NAN,   1e-6f, 1e-6f, "at least 0.1 s"},
        {1.0f,  0.5f,  1e-6f, "current ranges"},
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto r = Gitt(c.anodic, c.cathodic, 1, 1, c.interval);
        r->Run(dc);
        EXPECT_EQ(r->LoopRefused, 1);
        EXPECT_EQ(FrameCount(18), 0);
        ASSERT_FALSE(ui->Texts().empty());
        EXPECT_NE(ui->Texts().back().find(c.text), std::string::npos) << ui->Texts().back();
    }
}

TEST_F(GittLoopTest, PittCurrentsAreTheSuperposedCottrellTermsOfTheStepsAndTheLoopStopsTheRun)
{
    Attach(ClosedFormCell());
    auto r = Engine(46);
    r->HighE = 0.3f;
    r->LowE = -0.2f;
    r->IncrE = 0.05f;
    r->InitPN = 0;
    r->StepTime[0] = 2;  // pulse
    r->StepTime[1] = 3;  // rest
    r->SampleInterval = 1;
    r->SweepSegments = 2;
    ASSERT_EQ(r->Run(dc), 1);
    // From the rest potential 0.25 V: 9 steps down to Low E, then 10 back up; 5 points a step.
    const std::vector<uint16_t> w = LastFrame(15);
    ASSERT_EQ(w.size(), 37u);
    EXPECT_EQ(w[28], 9);
    EXPECT_EQ(w[29], 10);
    EXPECT_EQ(w[32], 95);  // word 295: the points of the run
    EXPECT_EQ(w[34], 500); // 0.05 V in 0.1 mV codes
    // The potentials follow the currents' points.
    const int n = r->PointCount;
    ASSERT_EQ(n, 95);
    EXPECT_EQ(r->Stopped, 0);
    // The loop stopped the instrument itself: two stop bytes, the cell off, no 41.
    EXPECT_EQ(ControlBytesAfter(15), (std::vector<int>{27, 27}));
    const std::vector<int> c = Commands();
    const auto run = std::find(c.rbegin(), c.rend(), 15);
    EXPECT_EQ(std::find(c.rbegin(), run, 41), run);
    EXPECT_NE(std::find(c.rbegin(), run, 1), run);

    const double f = kF / (8.314462618 * 298.15);
    auto reduced = [&](double e) { return 1 / (1 + std::exp(f * e)); };
    auto stepE = [](int m) { return m < 9 ? 0.2 - 0.05 * m : -0.15 + 0.05 * (m - 9); };
    const double cottrell = kF * 0.0707 * 1e-6 * std::sqrt(1e-5 / kPi);
    auto meanInvSqrt = [](double a, double b) { return 2 * (std::sqrt(b) - std::sqrt(a)) / (b - a); };
    int checked = 0;
    for (int p = 0; p < n; ++p) {
        const double a = p, b = p + 1.0;  // the point's second of the run
        double expected = 0, before = 0;
        for (int m = 0; m * 5.0 < b; ++m) {
            const double pm = reduced(stepE(m));
            expected += (pm - before) * meanInvSqrt(std::max(a - 5.0 * m, 0.0), b - 5.0 * m);
            before = pm;
        }
        expected *= cottrell;
        EXPECT_NEAR(r->MainY[n + p], stepE(p / 5), 0.002) << p;
        EXPECT_NEAR(r->MainX[p], p + 1.0, 1e-5);
        if (std::fabs(expected) < 1e-7) continue;
        EXPECT_NEAR(r->MainY[p] / expected, 1.0, 0.02) << p << " " << r->MainY[p] << " " << expected;
        ++checked;
    }
    EXPECT_GT(checked, 40);
    const std::string last = LastText("Seg = ");
    EXPECT_NE(last.find("t = +95.00s  i = "), std::string::npos) << last;
    EXPECT_EQ(last.substr(last.size() - 14), "V" + std::string(13, ' '));
}

}  // namespace
