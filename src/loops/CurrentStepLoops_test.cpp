// Multi-current steps against the software instrument and its emulated cell, on virtual time:
// the potentials of a step sequence beside the Nernst potential of the superposed surface
// concentrations, the shared range and codes the instrument gets, the loop's own stop at the
// window, and the longest tables within the buffers.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "run/RunDispatch.h"
#include "testing/loops/GalvanostaticLoopFixture.h"

namespace {

using namespace closedform;

class IstepLoopTest : public GalvanostaticLoopFixture {
protected:
    // Steps of (current, time); the rest of the table empty.
    std::unique_ptr<CEcRun> Steps(const std::vector<std::pair<float, float>>& steps, float interval, float cycles = 1)
    {
        auto r = Engine(32);
        for (int i = 0; i < 12; ++i) r->StepE[i] = r->StepTime[i] = 0;
        for (size_t i = 0; i < steps.size(); ++i) {
            r->StepE[i] = steps[i].first;
            r->StepTime[i] = steps[i].second;
        }
        // Steps 7 to 12 reach the run through their own fields.
        for (size_t i = 6; i < 12; ++i) {
            r->SegInitE[i - 6] = i < steps.size() ? steps[i].first : 0;
            r->SegFinalE[i - 6] = i < steps.size() ? steps[i].second : 0;
        }
        r->SampleInterval = interval;
        r->SweepSegments = cycles;
        r->HighE = 0.5f;
        r->LowE = -0.5f;
        r->CurrentPolarity = 1;
        return r;
    }
    // Words of the table rows in the last frame of 88 (entry i of a row at 48, 72, 84, 96).
    static int Row(const std::vector<uint16_t>& w, int row, int i) { return w[size_t(row + i)]; }
};

// Cathodic steps on a solution of O: while O lasts at the surface the potential is the
// Nernst potential of the concentrations that the superposed sqrt(t) terms of the current
// changes leave there.
TEST_F(IstepLoopTest, PotentialsFollowTheNernstPotentialOfTheSuperposedSurfaceConcentrations)
{
    Attach(ClosedFormCell());
    const double interval = 0.01;
    const std::vector<std::pair<float, float>> steps = {{8e-6f, 1}, {0, 1}, {4e-6f, 1}};
    auto r = Steps(steps, float(interval));
    ASSERT_EQ(r->Run(dc), 1);
    ASSERT_EQ(r->PointCount, 300);
    const double k = 2 / (kF * 0.0707 * std::sqrt(kPi * 1e-5));
    auto nernst = [&](double t) {
        double lost = 0, before = 0, start = 0;
        for (const auto& s : steps) {
            if (t <= start) break;
            lost += (s.first - before) * std::sqrt(t - start);
            before = s.first;
            start += s.second;
        }
        const double o = 1e-6 - k * lost;
        return std::log(o / (1e-6 - o)) / kFRT;
    };
    for (int p = 0; p < 300; ++p) {
        if (p % 100 < 2) continue;  // the double layer takes the first moments of a step
        double mean = 0;
        for (int j = 1; j <= 4; ++j) mean += nernst(interval * (p + j / 4.0));
        EXPECT_NEAR(r->MainY[p], mean / 4, 0.003) << p;
        EXPECT_NEAR(r->MainX[p], interval * (p + 1), 1e-5);
    }
    // Each step passed its current for its time.
    EXPECT_NEAR(cell->Model().PassedCharge() / (8e-6 + 4e-6), 1.0, 1e-3);
    EXPECT_EQ(LastText("t = ").rfind("t = +3.00s  E = +0.01", 0), 0u) << LastText("t = ");
    const std::vector<int> c = Commands();
    const auto run = std::find(c.begin(), c.end(), 88);
    ASSERT_NE(run, c.end());
    EXPECT_NE(std::find(c.begin(), run, 40), run);
    EXPECT_NE(std::find(run, c.end(), 41), c.end());
}

TEST_F(IstepLoopTest, StepsShareTheRangeOfTheLargestAndTheLoopStopsAtTheWindow)
{
    Attach(ClosedFormCell());
    auto r = Steps({{1e-3f, 1}, {-5e-3f, 1}, {2e-3f, 1}}, 0.01f);
    ASSERT_EQ(r->Run(dc), 1);
    const std::vector<uint16_t> w = LastFrame(88);
    ASSERT_GE(w.size(), 115u + 37u);
    const float scaled[3] = {0.1f, -0.5f, 0.2f};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Row(w, 48, i), 2) << i;
        EXPECT_EQ(Row(w, 84, i), r->PotentialCode(scaled[i])) << i;
        EXPECT_EQ(Row(w, 96, i), 1) << i;
        EXPECT_EQ(Row(w, 72, i), 100) << i;
    }
    EXPECT_EQ(Row(w, 96, 3), 0);
    // 1 mA exhausts O at the surface within a millisecond: the first reading is past Low E.
    EXPECT_EQ(r->PointCount, 1);
    EXPECT_LT(r->MainY[0], -0.5f);
    EXPECT_EQ(LastText("Potential exceeds"), "Potential exceeds limit! Experiment Stopped.");
    EXPECT_EQ(ControlBytesAfter(88), (std::vector<int>{27, 27}));
    const std::vector<int> c = Commands();
    EXPECT_NE(std::find(std::find(c.begin(), c.end(), 88), c.end(), 41), c.end());
}

TEST_F(IstepLoopTest, FastSamplingRunsOnPastTheWindow)
{
    Attach(ClosedFormCell());
    auto r = Steps({{1e-3f, 0.01f}}, 1e-4f);
    ASSERT_EQ(r->Run(dc), 1);
    EXPECT_EQ(LastFrame(88)[115 + 19], 1);
    EXPECT_EQ(r->PointCount, 100);
    EXPECT_LT(r->MainY[99], -0.5f);
    EXPECT_EQ(LastText("Potential exceeds"), "");
}

TEST_F(IstepLoopTest, StepsTooShortForTheIntervalAndAnEmptyTable)
{
    Attach(ClosedFormCell());
    struct Case {
        std::vector<std::pair<float, float>> steps;
        std::vector<int> enabled, points;
        int range;
    };
    const Case cases[] = {
        {{{1e-6f, 0.0005f}, {1e-6f, 0.001f}, {-1e-6f, 0.0025f}}, {0, 1, 1}, {0, 1, 2}, 6},
        // No current anywhere: zero codes in the 0 A row's range, no division.
        {{{0, 0.002f}, {0, 0.002f}}, {1, 1}, {2, 2}, 9},
    };
    for (const Case& c : cases) {
        auto r = Steps(c.steps, 0.001f);
        SetPumpHook([&] {
            if (r->PointCount >= 1) g_bStopRun = 1;
        });
        r->Run(dc);
        SetPumpHook({});
        const std::vector<uint16_t> w = LastFrame(88);
        ASSERT_GE(w.size(), 115u + 37u);
        for (size_t i = 0; i < c.enabled.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Row(w, 96, int(i)), c.enabled[i]);
            EXPECT_EQ(Row(w, 72, int(i)), c.points[i]);
            if (c.enabled[i]) {
                EXPECT_EQ(Row(w, 48, int(i)), c.range);
            }
            if (c.range == 9) {
                EXPECT_EQ(Row(w, 84, int(i)), r->PotentialCode(0));
            }
        }
    }
}

TEST_F(IstepLoopTest, RefusalsComeBeforeAnyTraffic)
{
    Attach(ClosedFormCell());
    struct Case {
        std::vector<std::pair<float, float>> steps;
        int aux, accessory;
        const char* box;
    };
    const Case cases[] = {
        {{{1.0f, 1}}, 0, 0, "current ranges"},  // would run at no current without the booster
        {{{1e-6f, 0.0005f}}, 0, 0, "All steps are empty"},
        {{{1e-6f, 1}}, 1, 0, "Multi-Current Steps"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto r = Steps(c.steps, 0.001f);
        r->AuxInputOn = c.aux;
        r->AccessoryCode = c.accessory;
        const size_t boxes = ui->Texts().size();
        EXPECT_EQ(r->Run(dc), 0);
        EXPECT_EQ(FrameCount(88), 0);
        ASSERT_GT(ui->Texts().size(), boxes);
        EXPECT_NE(ui->Texts().back().find(c.box), std::string::npos) << ui->Texts().back();
    }
}

// The longest tables: the run's samples never exceed the buffers, whatever the interval.
TEST_F(IstepLoopTest, TheSamplesOfTheLongestTablesFitTheBuffers)
{
    Attach(ClosedFormCell());
    struct Case {
        float stepTime, interval, cycles;
        uint32_t total;  // 0: anything within the buffers
        float interval2;
    };
    // clang-format off
    const Case cases[] = {
        {1,     0.001f, 10, 120000, 0.001f},
        {0.05f, 1e-5f,  50, 0,      3.2e-4f},  // below the averaged modes: the run's own budget
    };
    // clang-format on
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        std::vector<std::pair<float, float>> steps(12, {1e-6f, c.stepTime});
        auto r = Steps(steps, c.interval, c.cycles);
        r->DataLength = 131072;
        SetPumpHook([&] {
            if (r->PointCount >= 1) g_bStopRun = 1;
        });
        r->Run(dc);
        SetPumpHook({});
        const std::vector<uint16_t> w = LastFrame(88);
        ASSERT_GE(w.size(), 115u + 37u);
        const uint32_t total = uint32_t(w[115 + 15]) | uint32_t(w[115 + 16]) << 16;
        if (c.total) {
            EXPECT_EQ(total, c.total);
        }
        EXPECT_LE(total, 131072u);
        EXPECT_FLOAT_EQ(r->SampleInterval, c.interval2);
        EXPECT_LE(r->PointCount, 131072);
    }
}

}  // namespace
